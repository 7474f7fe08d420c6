// The company data file: what is written, what a reading gives back, and how
// a missing or short file is completed for the company data form.

#include "companies/dittadat.h"

#include <gtest/gtest.h>

#include "common/temparea.h"
#include "companies/dittafields.h"
#include "companies/dittalayout.h"

namespace {

using companies::DittaFieldCount;
using companies::DittaWrite;
using platform::ReadStatus;
using testing_support::readFile;
using testing_support::TempArea;
using testing_support::writeFile;

// Builds one line of `fields` empty quoted fields joined by commas and ended by CRLF;
// emptyRecord(2) gives "\"\",\"\"\r\n", and the open cases use 154 for a file made from nothing.
QByteArray emptyRecord(int fields) {
    QByteArray line;
    for (int i = 0; i < fields; ++i) line += i ? ",\"\"" : "\"\"";
    return line + "\r\n";
}

// Each test gets its own temporary area, and file() is the data file that dittaFile names inside
// that area's company folder.
class DittaDat : public ::testing::Test {
protected:
    std::filesystem::path file() const { return companies::dittaFile(area_.company()); }
    TempArea area_;
};

TEST_F(DittaDat, ValuesWithCommasAndBlanksComeBackUnchanged) {
    QStringList fields;
    for (int i = 0; i < DittaFieldCount; ++i) fields << QString();
    fields[0] = QStringLiteral("Rossi, Bianchi & C. s.n.c.");
    fields[1] = QStringLiteral("  Via Roma, 5  ");
    fields[91] = QStringLiteral("S");
    fields[153] = QStringLiteral("1.234,50");
    // Indices are 0-based: index 91 is file position 92 and index 153 is the 154th and last field.
    ASSERT_EQ(companies::writeDitta(file(), fields), DittaWrite::Written);

    const QByteArray bytes = readFile(file());
    // The blanks around "Via Roma, 5" stay inside the quotes, and the embedded comma is not taken
    // as a separator.
    EXPECT_TRUE(bytes.startsWith("\"Rossi, Bianchi & C. s.n.c.\",\"  Via Roma, 5  \",\"\","));
    EXPECT_TRUE(bytes.endsWith("\"1.234,50\"\r\n"));
    // 154 fields need 153 separators, and "Rossi, Bianchi", "Via Roma, 5" and "1.234,50" add one
    // comma each, giving 156.
    EXPECT_EQ(bytes.count(','), 153 + 3);  // separators and the commas of three values
    EXPECT_EQ(bytes.count('\n'), 1);

    const companies::DittaRead read = companies::readDitta(file());
    ASSERT_EQ(read.status, ReadStatus::Ok);
    EXPECT_EQ(read.fields, fields);
}

TEST_F(DittaDat, AValueWithADoubleQuoteIsRefusedAndTheFileKept) {
    const QByteArray before = "\"Alfa\"\r\n";
    writeFile(file(), before);
    QStringList fields = companies::newCompanyFields(QStringLiteral("Alfa \"nuova\""));
    // A refused write must leave the earlier bytes exactly as they were, not a truncated or partly
    // written file.
    EXPECT_EQ(companies::writeDitta(file(), fields), DittaWrite::HoldsQuote);
    EXPECT_EQ(readFile(file()), before);
}

TEST_F(DittaDat, AFileThatCannotBeWrittenIsReportedAndNothingIsLeftBehind) {
    const auto missing = area_.root() / "Nessuna" / "Ditta.dat";
    // The folder "Nessuna" does not exist, so the write has to fail, and the check below shows the
    // folder is not created to make it succeed.
    EXPECT_EQ(companies::writeDitta(missing, companies::newCompanyFields(QStringLiteral("A"))),
              DittaWrite::Failed);
    EXPECT_FALSE(std::filesystem::exists(missing.parent_path()));
}

TEST_F(DittaDat, ReadingTakesTheFieldsAskedForAndKnowsAShortFile) {
    // Blanks before a field are skipped; an unquoted field runs to the comma;
    // a quoted one stops at its closing quote; a line end separates as a comma.
    writeFile(file(), "  \"a, b\" ,c d,,\"e\"xyz,\"f\"\r\n\"g\"\r\n");
    // Tracing the bytes: "a, b" is quoted, "c d" runs to its comma, the empty field comes next,
    // the "xyz" after e's closing quote is dropped, then f, and g comes from the second line.
    const companies::DittaRead six = companies::readDitta(file(), 6);
    ASSERT_EQ(six.status, ReadStatus::Ok);
    EXPECT_EQ(six.fields, (QStringList{"a, b", "c d", "", "e", "f", "g"}));
    // Asking for fewer fields stops early and ignores the rest of the line.
    EXPECT_EQ(companies::readDitta(file(), 3).fields, (QStringList{"a, b", "c d", ""}));
    // Only six fields exist, so asking for seven reports PastEnd.
    EXPECT_EQ(companies::readDitta(file(), 7).status, ReadStatus::PastEnd);
    EXPECT_EQ(companies::readDitta(area_.company() / "Altro.dat").status, ReadStatus::FileMissing);
}

// after is the exact set of bytes expected on disk once openDitta returns, and first is the
// expected fields[0].
struct OpenCase {
    const char* name;
    QByteArray before;  // nullptr: no file
    QByteArray after;
    QString first;  // field 1 as read
};

// The run's listing shows a case by its name, not as its raw bytes.
void PrintTo(const OpenCase& c, std::ostream* os) {
    *os << c.name;
}

// Each parameter runs in a fresh temporary area from the DittaDat fixture.
class DittaOpen : public DittaDat, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(DittaOpen, LeavesAWholeRecordOnDiskAndReadsIt) {
    const OpenCase& c = GetParam();
    // A null QByteArray means no file is written, while QByteArray("") writes an empty file; the
    // Missing and Empty cases depend on this difference.
    if (!c.before.isNull()) writeFile(file(), c.before);
    const companies::DittaRead read = companies::openDitta(file());
    ASSERT_EQ(read.status, ReadStatus::Ok);
    // Even for the 160-field Long case the read gives exactly DittaFieldCount fields, while the
    // file stays as it was.
    ASSERT_EQ(read.fields.size(), DittaFieldCount);
    EXPECT_EQ(read.fields[0], c.first);
    EXPECT_EQ(readFile(file()), c.after);
}

// The record a new company starts with: its name plus 147 empty fields, so 148 fields and fewer
// than a whole record.
QByteArray registerFirstFile() {
    return companies::dittaRecord(companies::newCompanyFields(QStringLiteral("Alfa Srl")));
}

// A first line followed by empty fields up to the whole record.
QByteArray lengthened(QByteArray line, int fieldsInLine) {
    // Adds ",\"\"" for each position from fieldsInLine up to DittaFieldCount; with 154 fields and
    // 3 already in the line, it adds 151 empty fields.
    for (int i = fieldsInLine; i < DittaFieldCount; ++i) line += ",\"\"";
    return line + "\r\n";
}

QByteArray lengthenedRegisterFile() {
    return lengthened("\"Alfa Srl\"", 1);
}

// 160 fields in all: "Beta" and then 159 "x".
QByteArray longRecord() {
    QByteArray line = "\"Beta\"";
    for (int i = 1; i < 160; ++i) line += ",\"x\"";
    return line + "\r\n";
}

// Each case is named by its name field through the lambda. The expected bytes show that fields
// spread over several lines, an empty first line and unquoted values all end up on one quoted line
// of 154 fields.
INSTANTIATE_TEST_SUITE_P(
    Cases, DittaOpen,
    ::testing::Values(
        OpenCase{"Missing", QByteArray(), emptyRecord(154), ""},
        OpenCase{"Empty", QByteArray(""), emptyRecord(154), ""},
        OpenCase{"NewCompany", registerFirstFile(), lengthenedRegisterFile(), "Alfa Srl"},
        // Every field read survives a lengthening, in its order, on one line.
        OpenCase{"TwoShortLines", "\"Gamma\",\"x\"\r\n\"y\"\r\n",
                 lengthened("\"Gamma\",\"x\",\"y\"", 3), "Gamma"},
        OpenCase{"FieldsAcrossLines", "\"Ditta Rossi\",\"Via Roma 1\"\r\n\"Milano\",\"20100\"\r\n",
                 lengthened("\"Ditta Rossi\",\"Via Roma 1\",\"Milano\",\"20100\"", 4),
                 "Ditta Rossi"},
        OpenCase{"EmptyLineFirst", "\r\n\"Delta\",\"Via Po, 3\"\r\n",
                 lengthened("\"Delta\",\"Via Po, 3\"", 2), "Delta"},
        // Unquoted fields are written quoted, as the reader took them.
        OpenCase{"Unquoted", "Epsilon , 20100,\r\n", lengthened("\"Epsilon\",\"20100\",\"\"", 3),
                 "Epsilon"},
        // A longer file is read as it is; the next save writes 154 fields.
        OpenCase{"Long", longRecord(), longRecord(), "Beta"}),
    [](const auto& info) { return std::string(info.param.name); });

// A short file whose fields cannot be read whole is damaged and stays as it
// was, however often it is opened.
TEST_F(DittaDat, AShortFileThatCannotBeReadWholeIsDamagedAndKept) {
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"a quote left open", "\"Zeta\",\"Via Po\r\n"},
        {"a quote left open at the end", "\"Zeta\",\"Via Po"},
        {"a line break inside quotes", "\"Zeta\",\"Via\r\nPo\",\"x\"\r\n"},
        {"a double quote inside a value", "\"Zeta\",\"Via \"\"Po\"\"\"\r\n"},
    };
    // The same file path is rewritten for each case, so every case starts from its own bytes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(file(), c.bytes);
        // Opening twice shows that the first attempt changes nothing, so the second sees the same
        // bytes and reaches the same verdict.
        for (int opening = 0; opening < 2; ++opening) {
            const companies::DittaRead read = companies::openDitta(file());
            EXPECT_EQ(read.status, ReadStatus::PastEnd);
            EXPECT_TRUE(read.damaged);
            EXPECT_TRUE(read.fields.isEmpty());
            EXPECT_EQ(readFile(file()), c.bytes);
        }
    }
}

TEST_F(DittaDat, TheFirstFileOfANewCompanyHoldsItsNameAnd147EmptyFields) {
    const QByteArray bytes =
        companies::dittaRecord(companies::newCompanyFields(QStringLiteral("Alfa Srl")));
    // "\"Alfa Srl\"" is 10 bytes, 147 × ",\"\"" is 441 and CRLF is 2, giving 453; when lengthened
    // to 154 fields there are 153 × 3 + 10 + 2 = 471 bytes.
    EXPECT_EQ(bytes.size(), 453);
    EXPECT_TRUE(bytes.startsWith("\"Alfa Srl\",\"\","));
    EXPECT_EQ(lengthenedRegisterFile().size(), 471);
}

TEST_F(DittaDat, OpeningAFileInAMissingDirectoryFailsAndMakesNothing) {
    const auto inMissing = area_.root() / "Sparita" / "Ditta.dat";
    // Unlike the Missing open case, where the folder exists and a record is made, a missing folder
    // gives a status other than Ok and makes nothing.
    const companies::DittaRead read = companies::openDitta(inMissing);
    EXPECT_NE(read.status, ReadStatus::Ok);
    EXPECT_TRUE(read.fields.isEmpty());
    EXPECT_FALSE(std::filesystem::exists(inMissing.parent_path()));
}

TEST(DittaFields, TheMapCoversEveryBoxOnceAndLeavesTheUnusedPositionsEmpty) {
    QSet<QString> controls;
    int flags = 0, subAccounts = 0, reasons = 0;
    for (const companies::DittaField& f : companies::dittaFields()) {
        EXPECT_FALSE(controls.contains(QString::fromLatin1(f.control))) << f.control;
        controls.insert(QString::fromLatin1(f.control));
        // Looking a field up by its number must return this very table entry, so numbers are
        // unique as well.
        EXPECT_EQ(companies::dittaField(f.number), &f);
        flags += f.kind == companies::FieldKind::Flag;
        subAccounts += f.kind == companies::FieldKind::SubAccount;
        reasons += f.kind == companies::FieldKind::ReasonCode;
        // A description box exists exactly for the sub-account and reason-code kinds.
        EXPECT_EQ(f.descriptionBox != nullptr, f.kind == companies::FieldKind::SubAccount ||
                                                   f.kind == companies::FieldKind::ReasonCode)
            << f.control;
    }
    EXPECT_EQ(controls.size(), 109);
    EXPECT_EQ(flags, 18);
    EXPECT_EQ(subAccounts, 23);
    EXPECT_EQ(reasons, 13);
    // These file positions belong to no box, so their lookup gives nullptr.
    for (int n : {15, 19, 22, 27, 41, 61, 82, 88, 97, 98, 114, 115, 121, 122})
        EXPECT_EQ(companies::dittaField(n), nullptr) << n;
}

TEST(DittaFields, BoxesToRecordWritesFlagsAsSOrNAndEmptiesPositionsOfNoBox) {
    QHash<QString, QString> boxes{{"FRag", "Delta"},   {"FInt", "S"},    {"FRiCo", "s"},
                                  {"FAlic(10)", "22"}, {"FQuo", "12,5"}, {"FCon", "T"}};
    const QStringList record = companies::recordFromBoxes(boxes);
    ASSERT_EQ(record.size(), DittaFieldCount);
    EXPECT_EQ(record[0], "Delta");
    EXPECT_EQ(record[91], "S");   // FInt
    // FRiCo was given a lowercase "s", which does not tick it.
    EXPECT_EQ(record[129], "N");  // FRiCo: only a capital S ticks
    EXPECT_EQ(record[103], "N");  // FMia, not given
    EXPECT_EQ(record[39], "22");
    EXPECT_EQ(record[153], "12,5");
    EXPECT_EQ(record[141], "T");
    // Of the 18 flags only FInt is "S", so 17 are "N"; no other value given here is "N".
    EXPECT_EQ(record.count(QStringLiteral("N")), 17);

    // A value put by hand at a position of no box does not reach a box.
    QStringList fields = record;
    // Index 14 is position 15, one of the positions with no box, so the round trip through the
    // boxes leaves it empty again.
    fields[14] = QStringLiteral("a mano");
    const QHash<QString, QString> back = companies::boxesFromRecord(fields);
    EXPECT_EQ(companies::recordFromBoxes(back), record);
}

}  // namespace

namespace {

TEST(DittaLayout, EveryBoxStandsOnceOnItsOwnTab) {
    QHash<QString, companies::DittaPage> placed;
    QStringList pickers;
    // Pages are walked by index from 0 to DittaPageCount − 1, cast to the enum.
    for (int p = 0; p < companies::DittaPageCount; ++p) {
        const auto page = static_cast<companies::DittaPage>(p);
        for (const companies::LayoutRow& row : companies::pageLayout(page))
            for (const companies::LayoutCell& cell : row.cells)
                for (const companies::LayoutItem& item : cell.items) {
                    // Pickers are collected in layout order, so the comparison below also checks
                    // their order against kPickers.
                    if (item.kind == companies::LayoutItem::Picker) pickers << item.name;
                    // Only Field and Check items count as boxes; other kinds are skipped.
                    if (item.kind != companies::LayoutItem::Field &&
                        item.kind != companies::LayoutItem::Check)
                        continue;
                    EXPECT_FALSE(placed.contains(item.name)) << item.name.toStdString();
                    placed.insert(item.name, page);
                }
    }
    // The same 109 as the field map's distinct controls, so each box appears once in the layout.
    EXPECT_EQ(placed.size(), 109);
    for (const companies::DittaField& f : companies::dittaFields()) {
        const QString name = QString::fromLatin1(f.control);
        ASSERT_TRUE(placed.contains(name)) << f.control;
        EXPECT_EQ(placed.value(name), f.page) << f.control;
    }
    QStringList expected;
    for (const companies::PickerButton& b : companies::kPickers) expected << b.button;
    EXPECT_EQ(pickers, expected);
}

}  // namespace
