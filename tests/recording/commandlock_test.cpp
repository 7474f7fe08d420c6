#include "recording/commandlock.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>

#include "common/forms/fakecommandsurface.h"
#include "framework/catalogue.h"
#include "framework/commandsurface.h"
#include "framework/corvanem.h"
#include "framework/formarchivio.h"
#include "platform/messages.h"

using namespace recording;

namespace {

bool saveDeleteOn(const framework::FormArchivio& form) {
    framework::CommandSurface& s = framework::commandSurface();
    return form.GFzAggio && form.GFzCanc && s.menuEnabled(QStringLiteral("mnuAggio")) &&
           s.menuEnabled(QStringLiteral("mnuCanc")) && s.keyEnabled(1, framework::key::Aggiorna) &&
           s.keyEnabled(1, framework::key::Cancella);
}

bool saveDeleteOff(const framework::FormArchivio& form) {
    framework::CommandSurface& s = framework::commandSurface();
    return !form.GFzAggio && !form.GFzCanc && !s.menuEnabled(QStringLiteral("mnuAggio")) &&
           !s.menuEnabled(QStringLiteral("mnuCanc")) &&
           !s.keyEnabled(1, framework::key::Aggiorna) && !s.keyEnabled(1, framework::key::Cancella);
}

}  // namespace

// The key box turns save and delete off while it has the focus; leaving it
// with a text that fails its check keeps them off until it is left with a
// passing text; a window taking the focus away itself changes nothing.
TEST(CommandLockTest, SaveAndDeleteFollowTheKeyBox) {
    platform::MessageRecorder recorder;
    testing_support::FakeCommandSurface surface;
    framework::FormArchivio form(
        framework::Procedure{.form = "frmprova", .caption = "Prova", .procedure = "Prova"});
    auto* key = new QLineEdit(&form);
    auto* other = new QLineEdit(&form);
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(key);
    layout->addWidget(other);
    CommandLock lock(form, key, FieldKind::WholeNumber);
    int leaves = 0;
    lock.setOnLeave([&] { ++leaves; });

    setSaveDeleteEnabled(form, true);
    lock.entered();
    EXPECT_TRUE(saveDeleteOff(form));

    key->setText(QStringLiteral("2147483648"));
    lock.left();
    EXPECT_TRUE(saveDeleteOff(form));
    EXPECT_EQ(recorder.texts(),
              QStringList{QStringLiteral("Controllare la validita' dei dati inseriti")});
    EXPECT_EQ(leaves, 0);

    lock.entered();
    key->setText(QString());  // leaving it empty passes
    lock.left();
    EXPECT_TRUE(saveDeleteOn(form));
    EXPECT_EQ(leaves, 1);

    lock.entered();
    {
        CommandLock::Suspend closing(lock);
        lock.left();
    }
    EXPECT_TRUE(saveDeleteOff(form));
    EXPECT_EQ(leaves, 1);
}
