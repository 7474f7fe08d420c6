/*
 * Checks checkEmployeeRange through a table of cases. Each case gives the single-employee flag,
 * the two typed ends and the empty-ends policy. The test then compares the verdict, the message,
 * the echoed texts and, on success only, the parsed numeric bounds.
 */
#include "framework/sceltadipendenti.h"

#include <gtest/gtest.h>

using framework::checkEmployeeRange;
using framework::EmptyEnds;

TEST(SceltaDipendenti, ChecksOfTheEmployeeRange) {
    const QString check = QStringLiteral("Verificare che i dati siano inseriti correttamente");
    struct Case {
        const char* what;
        bool single;
        QString first, last;
        EmptyEnds ends;
        QString message;  // empty: passes
        QString firstText, lastText;
        std::int64_t from, to;
    };
    // Under Defaulted an empty first end becomes "0" and an empty last end "99999". Under Refused
    // each empty end gets its own message. "10" to "9" fails because the ends are compared as
    // numbers, not as text.
    const std::vector<Case> cases = {
        {"both empty: the widest range", false, "", "", EmptyEnds::Defaulted, "", "0", "99999", 0,
         99999},
        {"only the last", false, "", "5", EmptyEnds::Defaulted, "", "0", "5", 0, 5},
        {"compared as numbers", false, "10", "9", EmptyEnds::Defaulted,
         "Intervallo tra dipendenti errato", "10", "9", 0, 0},
        {"9 to 10", false, "9", "10", EmptyEnds::Defaulted, "", "9", "10", 9, 10},
        {"equal ends", false, "12", "12", EmptyEnds::Refused, "", "12", "12", 12, 12},
        {"single copies the first", true, "7", "3", EmptyEnds::Defaulted, "", "7", "7", 7, 7},
        {"single without employee", true, "", "3", EmptyEnds::Defaulted, "Inserire un dipendente",
         "", "3", 0, 0},
        {"letters", false, "A1", "3", EmptyEnds::Defaulted, check, "A1", "3", 0, 0},
        {"beyond 32 bits", false, "9e99", "3", EmptyEnds::Defaulted, check, "9e99", "3", 0, 0},
        {"purge: no first end", false, "", "4", EmptyEnds::Refused,
         "Inserire il dipendente iniziale", "", "4", 0, 0},
        {"purge: no last end", false, "1", "", EmptyEnds::Refused, "Inserire il dipendente finale",
         "1", "", 0, 0},
        {"purge: single mode", true, "", "", EmptyEnds::Refused, "Inserire un dipendente", "", "",
         0, 0},
    };
    for (const Case& c : cases) {
        const auto r = checkEmployeeRange(c.single, c.first, c.last, c.ends);
        // ok must match an empty expected message, so every passing case also asserts that no
        // message was set.
        EXPECT_EQ(r.ok, c.message.isEmpty()) << c.what;
        EXPECT_EQ(r.message, c.message) << c.what;
        EXPECT_EQ(r.firstText, c.firstText) << c.what;
        EXPECT_EQ(r.lastText, c.lastText) << c.what;
        // Failing cases list 0, 0, which are never compared.
        if (r.ok) {
            EXPECT_EQ(r.first, c.from) << c.what;
            EXPECT_EQ(r.last, c.to) << c.what;
        }
    }
}
