#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <memory>

#include "common/forms/formtestenvironment.h"
#include "data/database.h"
#include "framework/password.h"
#include "platform/dialogrunner.h"

namespace rectest {

// A register window's test: the company database, the password of the fast
// deletion ("segreto"), and a user's focus moving through a box.
class RegisterWindowTest : public ::testing::Test {
protected:
    RegisterWindowTest() {
        db = std::make_unique<data::Database>(env.makeCompanyDatabase());
        data::Database settings(env.area.dataArea() / "Impostazioni.mdb");
        framework::setPassword(settings, QStringLiteral("segreto"));
    }
    // The focus enters the box and leaves it.
    static void leave(QWidget* box) {
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(box, &in);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(box, &out);
    }
    int count(const QString& sql) { return db->scalar(sql).toInt(); }
    // The password dialog answered with the right password.
    static platform::DialogScript rightPassword() {
        return platform::DialogScript([](QDialog& dialog) {
            auto& p = dynamic_cast<framework::Password&>(dialog);
            p.TPassword->setText(QStringLiteral("segreto"));
            p.ok();
            return 1;
        });
    }

    testing_support::FormTestEnvironment env;
    std::unique_ptr<data::Database> db;
};

}  // namespace rectest
