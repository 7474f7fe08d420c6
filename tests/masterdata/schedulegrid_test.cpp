/*
 * Checks scheduleGridCell, which turns text typed into a schedule grid cell into the value to
 * store or a refusal. It also checks the helpers that map tick boxes to and from the letters S, N
 * and I. Each case gives the field, the typed text and, when accepted, the value expected. A
 * refused cell that is editable must carry the validity message.
 */
#include "masterdata/schedulegrid.h"

#include <gtest/gtest.h>

namespace {

using namespace masterdata;

TEST(ScheduleGrid, CellsEditedInPlaceAreCheckedOneByOne) {
    const QString invalid = "Controllare la validita' dei dati inseriti";
    // Numeric fields store numbers: an empty ArrStr or Pausa gives 0, while an empty ArrOrd stays
    // a null value. Pausa is trimmed before it is read.
    const struct {
        const char* field;
        const char* typed;
        QVariant stored;  // invalid when refused or not editable
        bool accepted;
    } cases[] = {
        {"CodOr", "7", {}, false},  // the code stays as the employees know it
        {"Descrizione", "Turno 'B'", "Turno 'B'", true},
        {"Descrizione", "", "", true},
        {"ArrStr", "15", 15, true},
        {"ArrStr", "", 0, true},
        {"Pausa", " 1 ", 1, true},  // hours, as the window's box takes them
        {"Pausa", "23", 23, true},
        {"Pausa", "24", {}, false},
        {"Pausa", "30", {}, false},
        {"Pausa", "", 0, true},
        {"Pausa", "3x", {}, false},
        {"Pausa", "-5", {}, false},
        {"ArrOrd", "", {}, true},  // the margin stays empty
        {"ArrOrd", "10", 10, true},
        {"ArrOrd", "1,5", {}, false},
        {"ArrInSup", "s", "S", true},
        {"ArrInSup", "I", "I", true},
        {"ArrInSup", "N", {}, false},
        {"SabLav", "n", "N", true},
        {"DomLav", "S", "S", true},
        {"DomLav", "si", {}, false},
        {"DomLav", "", {}, false},
    };
    for (const auto& c : cases) {
        const GridCell cell = scheduleGridCell(c.field, c.typed);
        SCOPED_TRACE(std::string(c.field) + " '" + c.typed + "'");
        EXPECT_EQ(cell.accepted(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(cell.value, c.stored);
        } else if (cell.editable) {
            EXPECT_EQ(cell.message, invalid);
        }
    }
    // CodOr is refused because it is not editable, which is why the loop's message check skips it.
    EXPECT_FALSE(scheduleGridCell("CodOr", "7").editable);

    // The boxes of the window and their letters.
    EXPECT_TRUE(flagTicked("S"));
    // Only an exact uppercase S ticks a box; a lowercase letter, a leading blank or any other
    // letter does not.
    for (const char* other : {"N", "I", "s", "", " S"}) EXPECT_FALSE(flagTicked(other)) << other;
    EXPECT_EQ(flagLetter(true, "N"), "S");
    EXPECT_EQ(flagLetter(false, "N"), "N");
    EXPECT_EQ(flagLetter(false, "I"), "I");
}

}  // namespace
