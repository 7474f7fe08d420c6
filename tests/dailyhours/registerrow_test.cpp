/*
 * Tests checkRegisterRow, which checks one register row's boxes in place. It refuses with a
 * message and the box to focus, and fills or restores boxes as it goes. Whether the row is new,
 * and which key boxes changed, decide which refusals apply.
 */
#include "dailyhours/registerrow.h"

#include <gtest/gtest.h>

using namespace dailyhours;

namespace {

// Only the first hours box is set; the other nine stay empty for the check to fill.
RegisterRowBoxes row(const QString& employee, const QString& type, const QString& date,
                     const QString& ora1 = {}) {
    RegisterRowBoxes b{employee, type, date, {}};
    b.hours[0] = ora1;
    return b;
}

TEST(RegisterRowCheck, RefusesInOrderAndFillsWhatIsLeftEmpty) {
    struct Case {
        const char* what;
        RegisterRowBoxes boxes;
        bool isNew;
        ChangedKey changed;
        const char* message;
        RegisterBox box;
    };
    // The key a stored row had: employee 12, type 1, 15 March 2024.
    const RegisterRowBoxes stored = row("12", "1", "15/03/2024");
    // A changed employee, type or date box is refused only on a stored row, where isNew is false.
    // A new row without hours is refused with no box to focus, while 00 and a letter count as
    // hours. 31 February is not a valid date.
    const Case cases[] = {
        {"no employee", row("", "", ""), true, {}, "Numero non valido", RegisterBox::Employee},
        {"employee changed",
         row("13", "1", "15/03/2024", "8"),
         false,
         {true, false, false},
         "Non e' possibile variare il numero",
         RegisterBox::Employee},
        {"type changed",
         row("12", "2", "15/03/2024", "8"),
         false,
         {false, true, false},
         "Non e' possibile variare il tipo",
         RegisterBox::Type},
        {"type no number",
         row("12", "x", "15/03/2024", "8"),
         true,
         {},
         "Controllare la validita' dei dati inseriti",
         RegisterBox::Type},
        {"no date", row("12", "", "", "8"), true, {}, "Data non valida", RegisterBox::Date},
        {"date changed",
         row("12", "1", "16/03/2024", "8"),
         false,
         {false, false, true},
         "Non e' possibile variare la data",
         RegisterBox::Date},
        {"date no date",
         row("12", "1", "31/02/2024", "8"),
         true,
         {},
         "Data non valida",
         RegisterBox::Date},
        {"no hours",
         row("12", "1", "15/03/2024"),
         true,
         {},
         "Inserire le ore lavorate",
         RegisterBox::None},
        {"a double zero passes",
         row("12", "1", "15/03/2024", "00"),
         true,
         {},
         "",
         RegisterBox::None},
        {"a letter passes", row("12", "1", "15/03/2024", "M"), true, {}, "", RegisterBox::None},
        {"hours on a stored row",
         row("12", "1", "15/03/2024", "7"),
         false,
         {},
         "",
         RegisterBox::None},
    };
    for (const Case& c : cases) {
        RegisterRowBoxes b = c.boxes;
        const RegisterRowCheck r = checkRegisterRow(b, c.isNew, c.changed, stored);
        EXPECT_EQ(r.ok, QString(c.message).isEmpty()) << c.what;
        EXPECT_EQ(r.message, c.message) << c.what;
        EXPECT_EQ(r.box, c.box) << c.what;
    }

    // A changed key box gets the stored value back; empty boxes are filled.
    RegisterRowBoxes b = row("13", "", "15/03/2024", "8");
    checkRegisterRow(b, false, {true, false, false}, stored);
    EXPECT_EQ(b.employee, "12");
    // A new row's empty type becomes 1, and its empty hours boxes become 0.
    RegisterRowBoxes n = row("12", "", "15/03/2024", "8");
    ASSERT_TRUE(checkRegisterRow(n, true, {}, stored).ok);
    EXPECT_EQ(n.type, "1");
    EXPECT_EQ(n.hours[1], "0");
    EXPECT_EQ(n.hours[9], "0");
}

}  // namespace
