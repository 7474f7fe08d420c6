#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "framework/corvanem.h"
#include "platform/messages.h"

namespace {

// The texts of a real question's buttons, read as it shows and answered No.
QStringList questionButtons(platform::Buttons buttons) {
    QStringList texts;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        for (QAbstractButton* b : box->buttons()) texts << b->text().remove(QLatin1Char('&'));
        if (QAbstractButton* no = box->button(QMessageBox::No)) no->click();
    });
    const platform::MessageService* previous = platform::setMessageService(nullptr);
    EXPECT_EQ(platform::ask(QStringLiteral("Dipendenti"),
                            QStringLiteral("Confermi cancellazione dipendente"),
                            platform::Icon::Question, buttons),
              platform::Answer::No);
    platform::setMessageService(const_cast<platform::MessageService*>(previous));
    texts.sort();
    return texts;
}

TEST(MessageLanguage, TheToolkitsButtonsSpeakTheMessageLanguage) {
    struct Case {
        int flagLingua;
        platform::Buttons buttons;
        QStringList texts;  // sorted
    };
    using B = platform::Buttons;
    const Case cases[] = {
        {0, B::YesNo, {"No", "Sì"}},
        {0, B::YesNoCancel, {"Annulla", "No", "Sì"}},
        {1, B::YesNo, {"No", "Yes"}},
        {1, B::YesNoCancel, {"Cancel", "No", "Yes"}},
        {0, B::YesNo, {"No", "Sì"}},  // and back again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flagLingua);
        framework::setMessageLanguage(c.flagLingua);
        EXPECT_EQ(framework::english(), c.flagLingua != 0);
        EXPECT_EQ(questionButtons(c.buttons), c.texts);
    }
    framework::setMessageLanguage(0);
}

}  // namespace
