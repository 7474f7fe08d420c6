/*
 * Tests the Jet SQL translation, Jet-style LIKE matching, the Val conversion, the Jet functions
 * available on a Database connection, and the regional date and number helpers. Translation, LIKE
 * and Val cases are pure string or number checks. Function and criteria cases run real queries
 * through a Database that TempArea builds from SQL text. The trim test compares the program's
 * connection against a plain in-memory sqlite3 connection. Regional settings are process-wide
 * state, so any test that changes them restores them through RegionalGuard.
 */
#include "data/jetsql.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QLocale>
#include <limits>
#include <string>
#include <vector>

#include "common/temparea.h"
#include "data/database.h"
#include "data/regional.h"

using data::Database;

// The cases show that True and False become -1 and 0 only outside quotes, brackets, comments and
// qualified names such as T.True. A #...# literal is read month first: #03/05/2004# gives
// 2004-03-05, and a time part is dropped. A literal that is not a date, such as #x#, is kept. Left
// and Right become JetLeft and JetRight only when a call follows, even after a space, so LEFT JOIN
// stays.
TEST(JetSql, Translation) {
    struct Case {
        const char* jet;
        const char* sqlite;
    } cases[] = {
        {"Select * from Ordini Where Chiuso = true", "Select * from Ordini Where Chiuso = -1"},
        {"Chiuso = False And x = 'true'", "Chiuso = 0 And x = 'true'"},
        {"Data = #03/05/2004#", "Data = '2004-03-05'"},
        {"Data >= #2004-05-03#", "Data >= '2004-05-03'"},
        {"Cognome & ' ' & Nome", "Cognome || ' ' || Nome"},
        {"a Mod 7", "a % 7"},
        {"Select Left(Nome, 2), Right(Nome,1) from T LEFT JOIN U",
         "Select JetLeft(Nome, 2), JetRight(Nome,1) from T LEFT JOIN U"},
        {"Nome like 'D''A*'", "Nome like 'D''A*'"},
        {"T.True = 1", "T.True = 1"},
        {"[Nome & Cognome] = 1", "[Nome & Cognome] = 1"},
        {"Left (Nome, 2)", "JetLeft (Nome, 2)"},
        // Comments are copied as written, apostrophes included, and hide nothing.
        {"Select /* l'ordine */ True, 'a&b' from T", "Select /* l'ordine */ -1, 'a&b' from T"},
        {"Select x -- l'ordine\n, True & 'a&b'", "Select x -- l'ordine\n, -1 || 'a&b'"},
        {"Select 1 /* #1/2/2004# & True */", "Select 1 /* #1/2/2004# & True */"},
        {"Data = #1/2/2004 10:30# Or Data = #x#", "Data = '2004-01-02' Or Data = #x#"},
    };
    // Streaming the Jet input into the expectation names the failing case in the test output.
    for (const auto& c : cases) EXPECT_EQ(data::translateJetSql(c.jet), QString(c.sqlite)) << c.jet;
}

// In these patterns, * matches any run, ? one character and # one digit, while [..] is a class and
// ! negates it. % and _ match only themselves. Matching ignores case, accented letters included,
// so ÈR* matches èrba. An unclosed [ matches nothing, not even its own text.
TEST(JetSql, LikePatterns) {
    struct Case {
        const char* pattern;
        const char* text;
        bool match;
    } cases[] = {
        {"Ros*", "rossi", true},
        {"Ros*", "Bianchi", false},
        {"R?ssi", "Rossi", true},
        {"R?ssi", "Rssi", false},
        {"1*", "15", true},
        {"*=*", "a=b", true},
        {"*=*", "ab", false},
        {"##", "12", true},
        {"##", "1a", false},
        {"*[a-zA-Z]*", "12b", true},
        {"*[a-zA-Z]*", "123", false},
        {"[!a]*", "bx", true},
        {"ÈR*", "èrba", true},
        {"100%", "100%", true},
        {"a_b", "axb", false},
        {"*", "", true},
        {"*a*b", "aab", true},
        {"*a*b", "aba", false},
        {"a*?c", "abbc", true},
        {"a*?c", "ac", false},
        {"*ab*ab", "abxab", true},
        {"*ab*ab", "abab", true},
        {"*[0-9]#", "x12", true},
        {"*[0-9]#", "x1a2", false},
        {"[a-z", "[a-z", false},
        {"**?", "x", true},
        // Many stars against a text they do not match (the old matcher took seconds).
        {"*a*a*a*a*a*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(data::jetLike(c.pattern, c.text), c.match) << c.pattern << " ~ " << c.text;

    // A typed prefix: its own wildcard characters match only themselves.
    const struct {
        const char* prefix;
        const char* text;
        bool match;
    } prefixes[] = {
        {"D'A", "d'amico", true}, {"D'A", "Dalla", false}, {"R*", "R*ossi", true},
        {"R*", "Rossi", false},   {"A?", "A?x", true},     {"A?", "Ab", false},
        {"#1", "#12", true},      {"#1", "11", false},     {"[a]", "[a]b", true},
        {"[a]", "a", false},      {"", "anything", true},
    };
    for (const auto& c : prefixes)
        EXPECT_EQ(data::jetLike(data::jetLikePrefix(c.prefix), c.text), c.match)
            << c.prefix << " ~ " << c.text;
}

// vbVal skips leading spaces and ignores embedded ones, so "1 2" gives 12. It stops at the first
// character that cannot continue a number. A comma is not a decimal point, so "0,5" gives 0. A
// leading zero does not change the base: "075" gives 75. Text with no leading digits gives 0.
TEST(JetSql, Val) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {{"", 0},
                 {"  12", 12},
                 {"12abc", 12},
                 {"1 2", 12},
                 {"3.5x", 3.5},
                 {"-4", -4},
                 {"abc", 0},
                 {"N ", 0},
                 {"0,5", 0},
                 {"8", 8},
                 {"075", 75},
                 {"999999999999999", 999999999999999.0},
                 {"12345678901234567", 12345678901234567.0},
                 {"12 ", 12}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(data::vbVal(c.text), c.value) << c.text;
    // Beyond the range of doubles: infinite, never read as 0.
    const QString huge = QStringLiteral("1") + QString(400, QLatin1Char('0'));
    EXPECT_EQ(data::vbVal(huge), std::numeric_limits<double>::infinity());
    EXPECT_EQ(data::vbVal(QLatin1Char('-') + huge), -std::numeric_limits<double>::infinity());
}

// Each test gets a fresh TempArea and database with four rows. Dipendente 12 appears twice, then
// 15 and 150. Ora1 holds a number, 'N ' with a trailing space, and a NULL, so text, padding and
// null handling all show up in the criteria.
class JetFunctions : public ::testing::Test {
protected:
    testing_support::TempArea area;
    Database db{area.makeDatabaseFromSql(area.company() / "F.mdb", R"(
        CREATE TABLE Movimenti (Dipendente INTEGER, Data TEXT, Ora1 TEXT);
        INSERT INTO Movimenti VALUES (12, '2004-03-01', '8');
        INSERT INTO Movimenti VALUES (12, '2004-03-31', 'N ');
        INSERT INTO Movimenti VALUES (15, '2004-04-01', '10');
        INSERT INTO Movimenti VALUES (150, '2003-12-09', NULL);
    )")};

    // The expression must form a whole select list; the first column of the first row comes back.
    QVariant one(const QString& expr) { return db.scalar("Select " + expr); }
    // The where clause is pasted after Where as written, so it goes through the same Jet
    // translation as any query text.
    int count(const QString& where) {
        return db.scalar("Select count(*) from Movimenti Where " + where).toInt();
    }
};

// DateValue reads day first, unlike #...# literals. With a two-digit year, 04 gives 2004 and 95
// gives 1995. Weekday counts Sunday as 1, since 2024-01-07 is a Sunday. Format uses a comma as
// decimal separator, and '#####' shows zero as an empty string.
TEST_F(JetFunctions, ScalarFunctions) {
    struct Case {
        const char* expr;
        QVariant value;
    } cases[] = {
        {"DateValue('03/05/2004')", "2004-05-03"},
        {"DateValue(' 31/03/2004')", "2004-03-31"},
        {"DateValue('1/3/04')", "2004-03-01"},
        {"DateValue('1/3/95')", "1995-03-01"},
        {"Year('2004-03-31')", 2004},
        {"Month(DateValue('09/12/2003'))", 12},
        {"Day('2004-03-31')", 31},
        {"Weekday('2024-01-07')", 1},
        {"Val('12abc')", 12},
        {"Val('')", 0},
        {"IIf(1 = 1, 'si', 'no')", "si"},
        {"IIf(Null, 'si', 'no')", "no"},
        {"Format('2004-03-05', 'ddddd')", "05/03/2004"},
        {"Format(7, '00')", "07"},
        {"Format(0, '#####')", ""},
        {"Format(3.456, '0.00')", "3,46"},
        {"Left('Rossi', 3)", "Ros"},
        {"Right('Rossi', 2)", "si"},
        {"Mid('Rossi', 2, 3)", "oss"},
        {"Mid('Rossi', 4)", "si"},
        {"Trim('  a b  ')", "a b"},
        {"UCase('àb')", "ÀB"},
        {"LCase('AB')", "ab"},
        {"Len('abc')", 3},
        {"'a' & 'b'", "ab"},
        {"DateValue(Null)", QVariant()},
    };
    for (const auto& c : cases) {
        const QVariant v = one(c.expr);
        // An invalid expected value stands for SQL NULL. Otherwise, both sides are compared as
        // text, so an integer result equals its expected number whatever its storage type.
        if (!c.value.isValid())
            EXPECT_FALSE(v.isValid()) << c.expr;
        else
            EXPECT_EQ(v.toString(), c.value.toString()) << c.expr;
    }
}

// LIKE on the integer column matches its text form: '1*' takes 12, 12, 15 and 150, giving 4.
// #04/01/2004# is 1 April, so three rows fall before it. Val of the NULL Ora1 does not satisfy >=
// 8, leaving only '8' and '10'.
TEST_F(JetFunctions, CriteriaWrittenInJetSpelling) {
    struct Case {
        const char* where;
        int count;
    } cases[] = {
        {"Data between DateValue('01/03/2004') And Datevalue('31/03/2004')", 2},
        {"Data = DateValue('31/03/2004')", 1},
        {"Year(Data) = 2004 And Month(Data) = 3", 2},
        {"Dipendente like '1*'", 4},
        {"Dipendente like '15*'", 2},
        {"Dipendente Between 12 And 15", 3},
        {"Dipendente = 00012", 2},
        {"Data < #04/01/2004#", 3},
        {"Ora1 like 'N*'", 1},
        {"Val(Ora1) >= 8", 2},
    };
    for (const auto& c : cases) EXPECT_EQ(count(c.where), c.count) << c.where;
}

// Trim, LTrim and RTrim give on a program connection what the engine's own
// trim functions give on a plain one, byte for byte and type for type: the
// partial index on open hours rows (rtrim(Ora1) = 'N') stays the same index
// whichever program wrote the rows.
TEST(JetSql, TrimsAreTheEnginesOwn) {
    testing_support::TempArea area;
    Database db{area.makeDatabaseFromSql(area.company() / "T.mdb", "CREATE TABLE T (X TEXT);")};
    // The plain connection has none of the program's functions, so its trim results are the
    // engine's built-in ones.
    sqlite3* plain = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &plain), SQLITE_OK);
    // Each query below yields 'type:hex', never NULL, even for a NULL input, because typeof gives
    // 'null' and hex of NULL is empty. That keeps the text pointer read here non-null.
    const auto plainResult = [&](const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(plain, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql;
        EXPECT_EQ(sqlite3_step(st), SQLITE_ROW) << sql;
        // The text is copied into a std::string before finalize releases the statement's memory.
        const std::string v = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        return v;
    };
    // The inputs cover NULL, numbers, empty text and blobs. They also include tabs, newlines,
    // non-breaking and ideographic spaces, an embedded zero byte and invalid UTF-8. The engine's
    // default trim removes only spaces, and every one of these must come out the same on both
    // connections.
    const char* inputs[] = {
        "NULL",
        "12",
        "-1.5",
        "''",
        "'N '",
        "'N'",
        "'  a b  '",
        "'N\t'",
        "char(9) || 'N'",
        "'N' || char(10)",
        "'N' || char(160)",
        "'N' || char(12288) || ' '",
        "' àè  '",
        "'a' || char(0) || ' '",
        "X'4E20'",
        "X''",
        "X'FF20'",
        "X'C320'",
        "' ' || X'80'",
    };
    // Each spelling is tried, so the program's function must answer to every capitalisation the
    // engine accepts.
    for (const char* fn : {"rtrim", "RTrim", "ltrim", "LTrim", "trim", "Trim"}) {
        for (const char* in : inputs) {
            const std::string call = std::string(fn) + "(" + in + ")";
            // typeof and hex expose both the result type and its exact bytes. A text-versus-blob
            // difference or one stripped character more would therefore fail.
            const std::string sql = "SELECT typeof(" + call + ") || ':' || hex(" + call + ")";
            EXPECT_EQ(db.scalar(QString::fromStdString(sql)).toString().toStdString(),
                      plainResult(sql))
                << call;
        }
    }
    sqlite3_close(plain);
}

// Separators may be /, - or . in these cases. Two-digit years split 29 to 2029 and 30 to 1930.
// Three-digit years from 100 up are kept as written, but "099" is refused. An ISO date is also
// read. parseNumber takes a dot as thousands separator and a comma as decimal separator, and
// refuses non-finite results.
TEST(Regional, ShortDatesAndNumbers) {
    using data::parseShortDate;
    EXPECT_EQ(parseShortDate("31/01/2024"), QDate(2024, 1, 31));
    EXPECT_EQ(parseShortDate("1-2-29"), QDate(2029, 2, 1));
    EXPECT_EQ(parseShortDate("1.2.30"), QDate(1930, 2, 1));
    EXPECT_EQ(parseShortDate("29/02/2023"), std::nullopt);
    EXPECT_EQ(parseShortDate("01/01/100"), QDate(100, 1, 1));
    EXPECT_EQ(parseShortDate("31/12/999"), QDate(999, 12, 31));
    EXPECT_EQ(parseShortDate("01/01/099"), std::nullopt);
    EXPECT_EQ(parseShortDate(data::formatShortDate(QDate(100, 1, 1))), QDate(100, 1, 1));
    EXPECT_EQ(parseShortDate("29/02/2024"), QDate(2024, 2, 29));
    EXPECT_EQ(parseShortDate("2024-01-31"), QDate(2024, 1, 31));
    EXPECT_EQ(parseShortDate("31/1"), std::nullopt);
    EXPECT_EQ(parseShortDate("abc"), std::nullopt);
    EXPECT_EQ(data::formatShortDate(QDate(2024, 1, 5)), "05/01/2024");
    EXPECT_EQ(data::parseNumber("1.234,5"), 1234.5);
    EXPECT_EQ(data::parseNumber(" 7 "), 7.0);
    EXPECT_EQ(data::parseNumber("x"), std::nullopt);
    for (const char* notFinite : {"nan", "NaN", "inf", "-inf", "+Inf", "1e999"})
        EXPECT_EQ(data::parseNumber(notFinite), std::nullopt) << notFinite;
    EXPECT_EQ(data::formatNumber(3.5, 2), "3,50");
    EXPECT_EQ(data::daysInMonth(2000, 2), 29);
    EXPECT_EQ(data::daysInMonth(2100, 2), 28);
    EXPECT_EQ(data::daysInMonth(2024, 2), 29);
    EXPECT_EQ(data::daysInMonth(2023, 4), 30);
}

namespace {

// Restores the regional settings a test changed.
struct RegionalGuard {
    // The settings are copied when the guard is built, before the test changes anything.
    data::RegionalSettings saved = data::regional();
    // Restoring in the destructor also covers an ASSERT that leaves the test early.
    ~RegionalGuard() { data::setRegional(saved); }
};

}  // namespace

// setRegional must refuse a format it cannot read back and leave the settings unchanged. The dates
// cover all of 2024, both ends of every year from 1900 to 2099, and years of three and four
// digits.
TEST(Regional, EveryDateShownIsReadBack) {
    RegionalGuard guard;
    // Every short-date format the locales offer: those the program can be set
    // to must read back each date they show; the others are refused.
    QStringList formats{QStringLiteral("dd/MM/yyyy"), QStringLiteral("yyyy. MM. dd.")};
    for (const QLocale& l :
         QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory))
        formats << l.dateFormat(QLocale::ShortFormat);
    formats.removeDuplicates();
    std::vector<QDate> dates;
    for (QDate d(2024, 1, 1); d.year() == 2024; d = d.addDays(1)) dates.push_back(d);
    for (int year = 1900; year <= 2099; ++year) {
        dates.emplace_back(year, 1, 1);
        dates.emplace_back(year, 12, 31);
    }
    for (int year : {100, 999, 1000, 9999}) dates.emplace_back(year, 2, 28);
    QStringList taken, refused;
    for (const QString& format : formats) {
        data::RegionalSettings s;
        s.shortDateFormat = format;
        if (!data::setRegional(s)) {
            refused << format;
            EXPECT_EQ(data::regional().shortDateFormat, guard.saved.shortDateFormat)
                << format.toStdString();
            continue;
        }
        taken << format;
        for (const QDate& d : dates) {
            const QString shown = data::formatShortDate(d);
            // ASSERT ends the test at the first date that fails to come back, and the guard then
            // restores the settings.
            ASSERT_EQ(data::parseShortDate(shown), d)
                << format.toStdString() << " shows " << shown.toStdString();
        }
        // Restoring after each accepted format lets the next refused format be checked against the
        // saved settings.
        data::setRegional(guard.saved);
    }
    for (const char* format : {"dd/MM/yyyy", "M/d/yy", "yyyy-MM-dd", "dd.MM.yyyy", "d-M-yy"})
        EXPECT_TRUE(taken.contains(QLatin1String(format))) << format;
    for (const char* format : {"yyyy. MM. dd.", "d MMM yyyy", "dd/MM yyyy", "d. M. yyyy"})
        EXPECT_TRUE(refused.contains(QLatin1String(format))) << format;
}

// The stored form of a date: four-digit year, month and day with their
// leading zeros, read back as the same date.
TEST(Regional, StoredDatesKeepEveryDigit) {
    // The year is padded to four digits, and a five-digit year keeps all five. An invalid date
    // gives an empty string.
    const struct {
        QDate date;
        const char* stored;
    } cases[] = {
        {QDate(2024, 3, 5), "2024-03-05"},
        {QDate(1999, 12, 31), "1999-12-31"},
        {QDate(2000, 1, 1), "2000-01-01"},
        {QDate(5, 10, 20), "0005-10-20"},
        {QDate(9999, 11, 9), "9999-11-09"},
        {QDate(10000, 1, 2), "10000-01-02"},
        {QDate(), ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(data::isoDate(c.date), QLatin1String(c.stored)) << c.stored;
        // The round trip is checked only for valid dates with at most four-digit years.
        if (c.date.isValid() && c.date.year() <= 9999) {
            EXPECT_EQ(data::fromIsoDate(data::isoDate(c.date)), c.date) << c.stored;
        }
    }
}

// Even with a yy format, the year is shown with four digits. A year such as 1931 therefore never
// depends on the two-digit split when read back.
TEST(Regional, TwoDigitYearsAreShownWithFour) {
    RegionalGuard guard;
    data::RegionalSettings s;
    s.shortDateFormat = QStringLiteral("d.M.yy");
    ASSERT_TRUE(data::setRegional(s));
    EXPECT_EQ(data::formatShortDate(QDate(1931, 2, 3)), QStringLiteral("3.2.1931"));
}
