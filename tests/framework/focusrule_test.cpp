// The focus rule: a field entered from the keyboard selects from its caret
// to the end; a text the program put there is selected whole.

#include "framework/focusrule.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

namespace {

class FocusRuleTest : public ::testing::Test {
protected:
    FocusRuleTest() {
        auto* layout = new QVBoxLayout(&window);
        first = new QLineEdit(&window);
        field = new QLineEdit(&window);
        layout->addWidget(first);
        layout->addWidget(field);
        framework::applyFocusRule(field);
        window.show();
        QApplication::setActiveWindow(&window);
        first->setFocus();
        QApplication::processEvents();
    }
    void enter(Qt::FocusReason reason = Qt::TabFocusReason) {
        first->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        field->setFocus(reason);
        QApplication::processEvents();
    }

    QWidget window;
    QLineEdit* first;
    QLineEdit* field;
};

TEST_F(FocusRuleTest, AFilledFieldIsSelectedWholeAndAnEditedOneFromTheCaret) {
    field->setText(QStringLiteral("Rossi"));
    enter();
    EXPECT_EQ(field->selectedText(), "Rossi");

    // The user puts the caret after "Ro" and leaves; coming back selects "ssi".
    field->setCursorPosition(2);
    enter();
    EXPECT_EQ(field->selectedText(), "ssi");

    // The program fills the field again: whole text once more.
    field->setText(QStringLiteral("Bianchi"));
    enter(Qt::OtherFocusReason);
    EXPECT_EQ(field->selectedText(), "Bianchi");
}

}  // namespace
