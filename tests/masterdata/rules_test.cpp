/*
 * Checks the master-data validation functions against a table of cases. Each case holds the
 * Verdict a check returned, the message expected (empty means accepted), and whether the key field
 * is to be put back. The loop compares the message and the put-back flag of every case, labelled
 * by its rule name, and requires passed() to be true exactly when the message is empty.
 * zeroWhenEmpty is checked separately at the end.
 */
#include <gtest/gtest.h>

#include "masterdata/validation.h"

namespace {

using namespace masterdata;

// The checks run while the array is built, so any mismatch shows up only in the loop. In the
// employee cases the second argument marks a changed number and the third a new record. Only a
// stored record with a changed number is refused with fixedNumber and a put-back. Because the
// checks take no database, a schedule no row holds (999) still passes. 12ab passes because it
// begins with a number, while ab or 0 is refused.
TEST(Validation, EachRuleAcceptsAndRefusesItsValues) {
    const QString badNumber = "Numero non valido";
    const QString fixedNumber = "Non e' possibile variare il numero";
    const QString noSchedule = "Inserire tabella orario";
    const QString badCode = "Codice non valido";
    const QString fixedCode = "Non e' possibile variare il codice";
    const QString validity = "Controllare la validita' dei dati inseriti";
    // One row of expectations: the rule name used as a label, the verdict produced, the message
    // expected, and whether the key is to be put back.
    struct Case {
        const char* rule;
        Verdict got;
        QString message;
        bool putBack;
    } cases[] = {
        // Employees: number, then number fixed once stored, then schedule.
        {"employee ok", checkEmployee("12", false, true, "1"), {}, false},
        {"employee stored, number untouched", checkEmployee("12", false, false, "3"), {}, false},
        {"employee new, number changed", checkEmployee("13", true, true, "3"), {}, false},
        {"employee schedule 12 with letters", checkEmployee("12", false, true, "12ab"), {}, false},
        {"employee schedule nobody has", checkEmployee("1", false, true, "999"), {}, false},
        {"employee empty number", checkEmployee("", false, true, "1"), badNumber, false},
        {"employee number 0", checkEmployee("0", false, true, "1"), badNumber, false},
        {"employee number 000", checkEmployee("000", false, true, ""), badNumber, false},
        {"employee stored, number changed", checkEmployee("5", true, false, "1"), fixedNumber,
         true},
        {"employee no schedule", checkEmployee("5", false, true, ""), noSchedule, false},
        {"employee schedule 0", checkEmployee("5", false, true, "0"), noSchedule, false},
        {"employee schedule letters", checkEmployee("5", false, true, "ab"), noSchedule, false},
        // Schedules.
        {"schedule ok", checkSchedule("4", false, true), {}, false},
        {"schedule 12 with letters", checkSchedule("12xy", false, true), {}, false},
        {"schedule stored, untouched", checkSchedule("4", false, false), {}, false},
        {"schedule empty", checkSchedule("", false, true), badCode, false},
        {"schedule 0", checkSchedule("0", false, true), badCode, false},
        {"schedule letters", checkSchedule("abc", false, true), badCode, false},
        {"schedule stored, retyped", checkSchedule("4", true, false), fixedCode, true},
        // A schedule's break in hours: 0 to 23, empty meaning 0.
        {"break empty", checkBreakHours(""), {}, false},
        {"break 0", checkBreakHours("0"), {}, false},
        {"break 23", checkBreakHours("23"), {}, false},
        {"break 24", checkBreakHours("24"), validity, false},
        {"break letters", checkBreakHours("1h"), validity, false},
        {"break negative", checkBreakHours("-1"), validity, false},
        // Table types and coded tables: any text, blanks too.
        {"code", checkCode("CC"), {}, false},
        {"code of blanks", checkCode("  "), {}, false},
        {"code empty", checkCode(""), badCode, false},
        // Reasons: a whole number.
        {"reason", checkReasonCode("97"), {}, false},
        {"reason 0", checkReasonCode("0"), {}, false},
        {"reason empty", checkReasonCode(""), badCode, false},
        {"reason letters", checkReasonCode("9x"), badCode, false},
        {"reason fraction", checkReasonCode("1,5"), badCode, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got.message, c.message) << c.rule;
        EXPECT_EQ(c.got.putBackKey, c.putBack) << c.rule;
        // A verdict must never pass while it carries a message, and must never fail without one.
        EXPECT_EQ(c.got.passed(), c.message.isEmpty()) << c.rule;
    }

    // An empty box becomes "0" and any other text stays as typed, matching the break check, where
    // empty counts as zero hours.
    EXPECT_EQ(zeroWhenEmpty(""), "0");
    EXPECT_EQ(zeroWhenEmpty("15"), "15");
}

}  // namespace
