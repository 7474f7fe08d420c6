// Key filters: the routines on key codes, and the filters fitted to entry
// fields (typed keys and pasted text).

#include "framework/keyfilters.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>

#include "platform/beep.h"

using namespace framework;

// Each routine takes a key code by reference, leaves an accepted code as it is, and sets a refused
// one to 0 with one beep.
TEST(KeyFilters, RoutinesPassTheirCharactersAndRefuseTheRestWithABeep) {
    struct Case {
        void (*filter)(int&);
        const char* name;
        const char* pass;
        std::vector<int> refuse;
    };
    const Case cases[] = {
        {SoloCifre,
         "SoloCifre",
         "0123456789",
         {'+', ',', '-', '.', '/', ' ', 'a', 13, 3, 22, 0, 224}},
        {SoloNumeri, "SoloNumeri", "0123456789+,-.", {' ', '/', 'e', '*', 13, 3, 22, 0}},
        {SoloDate, "SoloDate", "0123456789/", {'-', '.', ',', ' ', 13, 3, 22, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::BeepRecorder beeps;
        std::vector<int> passing(c.pass, c.pass + std::strlen(c.pass));
        // Backspace passes every routine on top of its listed characters.
        passing.push_back(8);  // Backspace
        for (int code : passing) {
            int k = code;
            c.filter(k);
            EXPECT_EQ(k, code);
        }
        EXPECT_EQ(beeps.count(), 0);
        for (int code : c.refuse) {
            int k = code;
            c.filter(k);
            EXPECT_EQ(k, 0) << code;
        }
        // The beeps equal the refusals, one each, with none for passing codes.
        EXPECT_EQ(beeps.count(), static_cast<int>(c.refuse.size()));
    }
}

namespace {

// Each press carries key 0 and only the text, so the filter must judge by the character typed.
void type(QLineEdit& edit, const QString& text) {
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(&edit, &press);
    }
}

void key(QLineEdit& edit, int k, Qt::KeyboardModifiers mods = Qt::NoModifier,
         const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, k, mods, text);
    QApplication::sendEvent(&edit, &press);
}

}  // namespace

// A filtered field drops refused typed characters with a beep, and filters pasted text down to its
// accepted characters. For example, Digits typed with "12a3-" gives "123" with two beeps; pasting
// "4x5 6" then appends "456".
TEST(KeyFilters, FieldDropsRefusedKeysAndFiltersPastedText) {
    struct Case {
        KeyFilter filter;
        const char* typed;
        const char* afterTyping;
        int typingBeeps;
        const char* pasted;
        const char* afterPaste;
    };
    const Case cases[] = {
        {KeyFilter::Digits, "12a3-", "123", 2, "4x5 6", "123456"},
        {KeyFilter::Numbers, "1,5 e+", "1,5+", 2, "-2.5kg", "1,5+-2.5"},
        {KeyFilter::Dates, "01-02/24", "0102/24", 1, "3.1/12/2024", "0102/2431/12/2024"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit edit;
        applyKeyFilter(&edit, c.filter);
        platform::BeepRecorder beeps;
        type(edit, c.typed);
        EXPECT_EQ(edit.text(), c.afterTyping);
        EXPECT_EQ(beeps.count(), c.typingBeeps);

        // Backspace and Enter are keys, not characters.
        key(edit, Qt::Key_Return, Qt::NoModifier, "\r");
        EXPECT_EQ(edit.text(), c.afterTyping);
        EXPECT_EQ(beeps.count(), c.typingBeeps);

        QApplication::clipboard()->setText(c.pasted);
        // end(false) moves the cursor to the end without selecting, so the paste appends.
        edit.end(false);
        edit.paste();
        EXPECT_EQ(edit.text(), c.afterPaste);
        // A paste beeps once however many characters it drops, such as two for "4x5 6".
        EXPECT_EQ(beeps.count(), c.typingBeeps + 1);  // one beep for the paste

        key(edit, Qt::Key_Backspace, Qt::NoModifier, "\b");
        // Backspace still deletes exactly one character from the filtered field.
        EXPECT_EQ(edit.text().size(), QString(c.afterPaste).size() - 1);
    }
}

TEST(KeyFilters, PasteOfAcceptableTextIsSilent) {
    QLineEdit edit;
    applyKeyFilter(&edit, KeyFilter::Dates);
    platform::BeepRecorder beeps;
    QApplication::clipboard()->setText("15/03/2024");
    edit.paste();
    EXPECT_EQ(edit.text(), "15/03/2024");
    EXPECT_EQ(beeps.count(), 0);
}
