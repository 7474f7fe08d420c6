#include "data/btreereader.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "common/temparea.h"
#include "data/dberror.h"
#include "storedvalues.h"

namespace {

using data::StoredValue;
using Type = StoredValue::Type;
using testing_support::blob;
using testing_support::integer;
using testing_support::real;
using testing_support::text;

// A repair compares an index's entry with a stored row by the hash of their
// values: values the engine finds equal hash alike (an integer and a real of
// the same number, as a real column keeps a whole number), others apart.
TEST(ValueHash, EqualValuesHashAlikeAndOthersApart) {
    struct Case {
        const char* what;
        StoredValue a, b;
        bool alike;
    };
    const Case cases[] = {
        {"integer 5 and real 5.0", integer(5), real(5.0), true},
        {"integer 0 and real -0.0", integer(0), real(-0.0), true},
        {"integer -7 and real -7.0", integer(-7), real(-7.0), true},
        {"integer 5 and real 5.5", integer(5), real(5.5), false},
        {"real 2^70 and itself", real(1180591620717411303424.0), real(1180591620717411303424.0),
         true},
        {"integer 5 and text 5", integer(5), text("5"), false},
        {"text and blob of the same bytes", text("abc"), blob("abc"), false},
        {"null and integer 0", StoredValue{}, integer(0), false},
        {"null and empty text", StoredValue{}, text(""), false},
        {"texts apart in their ninth byte", text("2026-03-04x"), text("2026-03-04y"), false},
        {"texts apart in their last byte", text("2026-03-04"), text("2026-03-05"), false},
        {"a text and the same with a blank more", text("ab"), text("ab "), false},
        {"equal texts", text("Cognome1234"), text("Cognome1234"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(data::valueHash(0, c.a) == data::valueHash(0, c.b), c.alike);
    }
    // The hash of several values follows their order.
    EXPECT_NE(data::valueHash(data::valueHash(0, integer(1)), integer(2)),
              data::valueHash(data::valueHash(0, integer(2)), integer(1)));
}

// A small database file of 1 KiB pages (or of the size given), its bytes in
// memory, and what the page reader makes of them.
struct SmallFile {
    std::string bytes;
    int pageSize = 1024;

    explicit SmallFile(const char* script, int size = 1024) : pageSize(size) {
        testing_support::TempArea area;
        const std::string path = (area.root() / "file.db").string();
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        const std::string all = "PRAGMA page_size=" + std::to_string(size) + "; " + script;
        EXPECT_EQ(sqlite3_exec(db, all.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
        const QByteArray file = testing_support::readFile(path);
        bytes.assign(file.constData(), std::size_t(file.size()));
    }
    data::BtreeReader reader(bool ownFile = false) const {
        return data::BtreeReader(
            [this](std::uint64_t at, void* buffer, std::size_t n) {
                if (at + n > bytes.size()) return false;
                std::memcpy(buffer, bytes.data() + at, n);
                return true;
            },
            bytes.size(), ownFile);
    }
    std::size_t start(int page) const { return std::size_t(page - 1) * std::size_t(pageSize); }
    int get16(std::size_t at) const {
        return (std::uint8_t(bytes[at]) << 8) | std::uint8_t(bytes[at + 1]);
    }
    int get32(std::size_t at) const { return (get16(at) << 16) | get16(at + 2); }
    void put32(std::size_t at, int v) {
        for (int i = 0; i < 4; ++i) bytes[at + std::size_t(i)] = char(v >> (24 - 8 * i));
    }
    bool interior(int page) const {
        const std::uint8_t type = std::uint8_t(bytes[start(page)]);
        return type == 0x02 || type == 0x05;
    }
    int cells(int page) const { return get16(start(page) + 3); }
    // Where the child pointer of cell i of an inner page is.
    std::size_t childOf(int page, int i) const {
        return start(page) + std::size_t(get16(start(page) + 12 + 2 * std::size_t(i)));
    }
    // The leaves of a tree (its root not page 1), in key order.
    void leaves(int page, std::vector<int>& out) const {
        if (!interior(page)) {
            out.push_back(page);
            return;
        }
        for (int i = 0; i < cells(page); ++i) leaves(get32(childOf(page, i)), out);
        leaves(get32(start(page) + 8), out);
    }
};

// The schema of SmallFile: the root page of each object by name.
int rootOf(const SmallFile& file, const char* name) {
    data::BtreeReader reader = file.reader();
    int root = 0;
    reader.readTable(
        1, [](std::int64_t, const std::vector<StoredValue>&) { return data::RowFit::Plausible; },
        [&](std::int64_t, const std::vector<StoredValue>& v, bool) {
            if (v.size() >= 4 && v[1].bytes == name) root = int(v[3].integer);
        });
    return root;
}

// The room made for an index's entries counts them as the reading does: a
// page another tree also reaches is read by neither, and counted by neither;
// an index the survey did not walk (one that lost its schema row) is counted
// from its pages, a page one other tree reaches among them.
TEST(BtreeReaderSurvey, CountsAnIndexsEntriesAsTheyAreRead) {
    SmallFile file(
        "CREATE TABLE T (a INTEGER); CREATE INDEX T_a ON T (a);"
        "CREATE TABLE U (b INTEGER); CREATE INDEX U_b ON U (b);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
        "INSERT INTO T SELECT i FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
        "INSERT INTO U SELECT i FROM n;");
    const int ta = rootOf(file, "T_a"), ub = rootOf(file, "U_b");
    ASSERT_TRUE(file.interior(ta));
    std::vector<int> leaves;
    file.leaves(ub, leaves);
    // T_a's first child is one of U_b's leaves as well.
    file.put32(file.childOf(ta, 0), leaves[leaves.size() / 2]);
    const auto order = [](const std::vector<StoredValue>& a, const std::vector<StoredValue>& b) {
        return a[0].integer < b[0].integer ? -1 : a[0].integer > b[0].integer ? 1 : 0;
    };
    const std::uint32_t a = std::uint32_t(ta), b = std::uint32_t(ub);
    struct Case {
        std::vector<std::uint32_t> surveyed;
        std::uint32_t read;
        bool whole;
    };
    const Case cases[] = {
        {{1, a, b}, a, false},
        {{1, a, b}, b, false},
        {{1, a}, b, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "surveyed " << c.surveyed.size() << ", read " << c.read);
        data::BtreeReader reader = file.reader();
        reader.survey(c.surveyed);
        const std::size_t room = reader.entriesSurveyed(c.read);
        const data::IndexContents contents = reader.readIndex(c.read, 1, order);
        EXPECT_EQ(contents.whole, c.whole);
        EXPECT_EQ(room, contents.entries.size());
        EXPECT_GT(room, 0u);
    }
}

// A file of the program's own is read under its header's page size where
// that is one the format allows and the pages show no other: a file cut or
// grown mid-page, or a damaged page 1, leaves it standing. Where the
// header's size is damaged the pages tell the size, free or zeroed pages and
// the free list swaying nothing, and a full leaf is a tree's page. Of two
// sizes under which as many pages read whole, the smaller is taken; a page
// whose cell pointers run into its content area, or whose cells and free
// blocks do not take its content area byte for byte, reads whole under none.
TEST(BtreeReaderPageSize, AFileOfTheProgramsIsReadUnderThePageSizeItsHeaderAndPagesAgreeOn) {
    // Rows of T (short, or long enough for an overflow page each), the oldest
    // deleted, and rows of U after them.
    const auto lived = [](int rows, bool longRows, int deleted, bool zeroed) {
        return std::string("PRAGMA secure_delete=") + (zeroed ? "ON; " : "OFF; ") +
               "CREATE TABLE T (a INTEGER, t TEXT); CREATE INDEX T_a ON T (a); "
               "CREATE TABLE U (b TEXT); "
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
               std::to_string(rows) + ") INSERT INTO T SELECT i, " +
               (longRows ? "printf('%.*c', 2000, 'x') || i" : "'riga ' || i") +
               " FROM n; "
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
               "INSERT INTO U SELECT 'u ' || i FROM n; "
               "DELETE FROM T WHERE a <= " +
               std::to_string(deleted) + ";";
    };
    struct Shape {
        const char* what;
        std::string script;
    };
    const Shape shapes[] = {
        {"500 short rows, none deleted", lived(500, false, 0, true)},
        {"3000 short rows, the oldest 4/5 deleted, their pages zeroed",
         lived(3000, false, 2400, true)},
        {"20000 short rows, the oldest 4/5 deleted, their pages zeroed",
         lived(20000, false, 16000, true)},
        {"300 long rows, the oldest 4/5 deleted, their pages zeroed", lived(300, true, 240, true)},
        {"3000 long rows, the older half deleted, their pages zeroed",
         lived(3000, true, 1500, true)},
        {"500 short rows, the oldest 4/5 deleted, their pages left as they were",
         lived(500, false, 400, false)},
        // After a table of one page, each row a leaf of its own and an
        // overflow page: under twice the size every page starts a leaf.
        {"rows of a leaf and an overflow page each",
         "CREATE TABLE P (x); INSERT INTO P VALUES (1); CREATE TABLE T (a INTEGER, t TEXT); "
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
         "INSERT INTO T SELECT i, printf('%.*c', 1910, 'x') FROM n;"},
        // Its first 600 pages past page 1 freed and zeroed.
        {"a dropped table's pages zeroed before the rest",
         "PRAGMA secure_delete=ON; CREATE TABLE Old (t TEXT); "
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
         "INSERT INTO Old SELECT printf('%.*c', 2000, 'x') FROM n; "
         "CREATE TABLE T (a INTEGER, t TEXT); "
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
         "INSERT INTO T SELECT i, 'riga ' || i FROM n; DROP TABLE Old;"},
    };
    struct Header {
        const char* what;
        std::function<void(SmallFile&)> change;
    };
    const auto sized = [](int size) {
        return [size](SmallFile& f) {
            f.bytes[16] = char(size >> 8);
            f.bytes[17] = char(size);
        };
    };
    const Header headers[] = {
        {"as it is", [](SmallFile&) {}},
        {"its page size changed to 512", sized(512)},
        {"its page size changed to 2048", sized(2048)},
        {"its page size changed to 4096", sized(4096)},
        {"its page size changed to 1 (65536)", sized(1)},
        {"its page size changed to 0", sized(0)},
        {"its page size changed to 0x1234", sized(0x1234)},
        {"its page size changed to 0x0300", sized(0x0300)},
        {"its magic text changed", [](SmallFile& f) { f.bytes[0] = 's'; }},
        {"its page size changed to 0x1234 and its free list lost",
         [sized](SmallFile& f) {
             sized(0x1234)(f);
             std::fill(f.bytes.begin() + 32, f.bytes.begin() + 40, '\0');
         }},
        // The header's size stands where page 1 does not read as the
        // schema's, or the file is no whole number of pages.
        {"the file cut 100 bytes into its last page",
         [](SmallFile& f) { f.bytes.resize(f.bytes.size() - 100); }},
        {"the file grown by 100 bytes", [](SmallFile& f) { f.bytes.append(100, 'z'); }},
        {"page 1's fragment byte one more", [](SmallFile& f) { ++f.bytes[107]; }},
        {"page 1's cell count one more", [](SmallFile& f) { ++f.bytes[104]; }},
        {"page 1's cell count one fewer", [](SmallFile& f) { --f.bytes[104]; }},
        // Where page 1 does not read, the other pages tell; where they do not
        // either, page 1 tells, and where no page does, the header.
        {"its page size changed to 0x0300 and page 1's fragment byte one more",
         [sized](SmallFile& f) {
             sized(0x0300)(f);
             ++f.bytes[107];
         }},
        {"its page size changed to 0x0300 and every page past page 1 zeroed",
         [sized](SmallFile& f) {
             sized(0x0300)(f);
             std::fill(f.bytes.begin() + 1024, f.bytes.end(), '\0');
         }},
        {"page 1's fragment byte one more and every page past it zeroed",
         [](SmallFile& f) {
             ++f.bytes[107];
             std::fill(f.bytes.begin() + 1024, f.bytes.end(), '\0');
         }},
        // Where as many pages read whole under two sizes, the smaller is
        // taken: past page 1 all is zeroed but an empty leaf of 1 KiB at page
        // 2 and one of 2 KiB after it, the second page of 2 KiB.
        {"page 1's fragment byte one more, all past it zeroed but an empty leaf of 1 KiB and "
         "one of 2 KiB",
         [](SmallFile& f) {
             ++f.bytes[107];
             std::fill(f.bytes.begin() + 1024, f.bytes.end(), '\0');
             for (const int size : {1024, 2048}) {
                 f.bytes[std::size_t(size)] = char(0x0d);
                 f.bytes[std::size_t(size) + 5] = char(size >> 8);
             }
         }},
        // A page of 2 KiB whose cell and free block account for its every
        // byte, but whose one cell pointer lies in its content area (the
        // cell's own first bytes, pointing at itself): no tree wrote it, so
        // no page reads whole under any size and the header's size stands.
        {"page 1's fragment byte one more, all past it zeroed but a page of 2 KiB whose cell "
         "pointer lies in its content",
         [](SmallFile& f) {
             ++f.bytes[107];
             std::fill(f.bytes.begin() + 1024, f.bytes.end(), '\0');
             const std::size_t page = 2048;
             f.bytes[page] = char(0x0d);
             f.bytes[page + 2] = char(12);  // the free block, from byte 12 to the end
             f.bytes[page + 4] = char(1);   // one cell
             f.bytes[page + 6] = char(8);   // the content area, from byte 8
             f.bytes[page + 9] = char(8);   // the cell, at byte 8: no payload, row id 8
             f.bytes[page + 14] = char((2048 - 12) >> 8);
             f.bytes[page + 15] = char(2048 - 12);
         }},
        // Pages of 2 KiB whose cells and free block add up to the bytes of
        // their content area, but not byte for byte: two cells overlap, two
        // bytes past them none takes; a cell lies before the content area,
        // its first bytes none takes.
        {"page 1's fragment byte one more, all past it zeroed but a page of 2 KiB whose two "
         "cells overlap",
         [](SmallFile& f) {
             ++f.bytes[107];
             std::fill(f.bytes.begin() + 1024, f.bytes.end(), '\0');
             const std::size_t page = 2048;
             f.bytes[page] = char(0x0d);
             f.bytes[page + 2] = char(20);   // the free block, from byte 20 to the end
             f.bytes[page + 4] = char(2);    // two cells
             f.bytes[page + 6] = char(12);   // the content area, from byte 12
             f.bytes[page + 9] = char(12);   // a cell at byte 12, to byte 16
             f.bytes[page + 11] = char(14);  // a cell at byte 14, to byte 18
             f.bytes[page + 13] = char(12);  // their row ids, no payload
             f.bytes[page + 15] = char(14);
             f.bytes[page + 22] = char((2048 - 20) >> 8);
             f.bytes[page + 23] = char(2048 - 20);
         }},
        {"page 1's fragment byte one more, all past it zeroed but a page of 2 KiB whose cell "
         "lies before its content area",
         [](SmallFile& f) {
             ++f.bytes[107];
             std::fill(f.bytes.begin() + 1024, f.bytes.end(), '\0');
             const std::size_t page = 2048;
             f.bytes[page] = char(0x0d);
             f.bytes[page + 2] = char(104);  // the free block, from byte 104 to the end
             f.bytes[page + 4] = char(1);    // one cell
             f.bytes[page + 6] = char(100);  // the content area, from byte 100
             f.bytes[page + 9] = char(20);   // the cell, at byte 20: no payload, row id 20
             f.bytes[page + 21] = char(20);
             f.bytes[page + 106] = char((2048 - 104) >> 8);
             f.bytes[page + 107] = char(2048 - 104);
         }},
        // A free block of no bytes within the cell, the next one from its
        // end to the page's.
        {"page 1's fragment byte one more, all past it zeroed but a page of 2 KiB with a free "
         "block of no bytes within its cell",
         [](SmallFile& f) {
             ++f.bytes[107];
             std::fill(f.bytes.begin() + 1024, f.bytes.end(), '\0');
             const std::size_t page = 2048;
             f.bytes[page] = char(0x0d);
             f.bytes[page + 2] = char(12);  // the free block of no bytes, at byte 12
             f.bytes[page + 4] = char(1);   // one cell
             f.bytes[page + 6] = char(10);  // the content area, from byte 10
             f.bytes[page + 9] = char(10);  // the cell, at byte 10 to byte 14: row id 10
             f.bytes[page + 11] = char(10);
             f.bytes[page + 13] = char(14);  // the next free block, from byte 14 to the end
             f.bytes[page + 16] = char((2048 - 14) >> 8);
             f.bytes[page + 17] = char(2048 - 14);
         }},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.what);
        const SmallFile file(shape.script.c_str());
        ASSERT_EQ(file.get16(16), 1024);
        for (const Header& header : headers) {
            SCOPED_TRACE(header.what);
            SmallFile changed = file;
            header.change(changed);
            EXPECT_EQ(changed.reader(true).pageSize(), 1024u)
                << "the file is " << file.bytes.size() / 1024 << " pages of 1 KiB";
        }
    }
    // A file not the program's is no database where its header's page size
    // is not one the format allows.
    SmallFile other(lived(500, false, 0, true).c_str());
    EXPECT_EQ(other.reader().pageSize(), 1024u);
    for (const int size : {0, 256, 0x0300, 0x1234, 0x8001}) {
        SCOPED_TRACE(size);
        SmallFile changed = other;
        sized(size)(changed);
        EXPECT_THROW(changed.reader(), data::DbError);
    }
}

// Every page size the format allows is read right from the pages where the
// header's size is damaged, or page 1, or both: of a file of tables without
// rows (each an empty page, whose content area at 64 KiB starts at 0), of
// short rows, and of rows long enough for overflow pages, those of a file
// whose only pages but page 1 are such rows' leaves and overflow pages
// among them.
TEST(BtreeReaderPageSize, EveryPageSizeIsReadFromThePages) {
    const auto rows = [](int count, int length) {
        return "CREATE TABLE T (a INTEGER, t TEXT); CREATE INDEX T_a ON T (a); "
               "CREATE TABLE U (b TEXT); CREATE TABLE V (c TEXT); "
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
               std::to_string(count) + ") INSERT INTO T SELECT i, printf('%.*c', " +
               std::to_string(length) + ", 'x') || i FROM n WHERE i <= " + std::to_string(count) +
               ";";
    };
    struct Shape {
        const char* what;
        std::string script;
    };
    const Shape shapes[] = {
        {"tables without rows", rows(0, 0)},
        {"3000 short rows", rows(3000, 10)},
        {"100 rows of 20000 bytes", rows(100, 20000)},
        // Each table's one leaf a single cell, which ends in the number of
        // its first overflow page.
        {"two tables of a row of 100000 bytes each",
         "CREATE TABLE T (t TEXT); CREATE TABLE U (u TEXT); "
         "INSERT INTO T VALUES (printf('%.*c', 100000, 'x')); "
         "INSERT INTO U VALUES (printf('%.*c', 100000, 'y'));"},
    };
    struct Damage {
        const char* what;
        std::function<void(SmallFile&)> apply;
    };
    const auto unsized = [](SmallFile& f) {
        f.bytes[16] = char(0x03);
        f.bytes[17] = char(0x00);
    };
    const Damage damages[] = {
        {"its page size changed to 0x0300", unsized},
        {"page 1 zeroed past its header",
         [](SmallFile& f) {
             std::fill(f.bytes.begin() + 100, f.bytes.begin() + f.pageSize, '\0');
         }},
        {"its page size changed to 0x0300 and page 1's fragment byte one more",
         [unsized](SmallFile& f) {
             unsized(f);
             ++f.bytes[107];
         }},
        // A size the format allows, but not the file's.
        {"its page size halved (512 doubled) and page 1 zeroed past its header",
         [](SmallFile& f) {
             const int other = f.pageSize == 512 ? 1024 : f.pageSize / 2;
             f.bytes[16] = char(other >> 8);
             f.bytes[17] = char(other);
             std::fill(f.bytes.begin() + 100, f.bytes.begin() + f.pageSize, '\0');
         }},
    };
    for (int size = 512; size <= 65536; size *= 2)
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(testing::Message() << size << ", " << shape.what);
            const SmallFile file(shape.script.c_str(), size);
            ASSERT_EQ(file.get16(16), size == 65536 ? 1 : size);
            for (const Damage& damage : damages) {
                SCOPED_TRACE(damage.what);
                SmallFile damaged = file;
                damage.apply(damaged);
                EXPECT_EQ(damaged.reader(true).pageSize(), std::uint32_t(size));
            }
        }
}

// A leaf the free list holds too is the tree's, the free list being
// nobody's: its rows are kept and named to check, the others plainly kept.
TEST(BtreeReaderTable, ALeafTheFreeListHoldsTooIsKeptAndItsRowsNamedToCheck) {
    SmallFile file(
        "CREATE TABLE T (t TEXT);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
        "INSERT INTO T SELECT 'riga ' || i FROM n;"
        "DELETE FROM T WHERE rowid > 1800;");
    const int root = rootOf(file, "T");
    std::vector<int> leaves;
    file.leaves(root, leaves);
    ASSERT_NE(file.get32(32), 0) << "the file has free pages";
    const int listed = leaves[leaves.size() / 2];
    file.put32(32, listed);
    data::BtreeReader reader = file.reader();
    reader.survey({1, std::uint32_t(root)});
    std::size_t rows = 0, toCheck = 0;
    const auto lost = reader.readTable(
        std::uint32_t(root),
        [](std::int64_t, const std::vector<StoredValue>&) { return data::RowFit::Plausible; },
        [&](std::int64_t, const std::vector<StoredValue>&, bool check) {
            ++rows;
            toCheck += check;
        });
    EXPECT_EQ(rows, 1800u);
    EXPECT_GT(toCheck, 10u);
    EXPECT_LT(toCheck, 100u);
    EXPECT_TRUE(lost.empty() || lost.size() == 1);
}

// Other tables' indexes are asked of every row the table's own evidence
// does not confirm, on whatever leaf, and of no row it confirms: a leaf in
// its place whose rows the table could have stored, in a table without
// indexes, is another's where another table's indexes list its rows.
TEST(BtreeReaderTable, OtherTablesAreAskedOfEveryRowItsOwnDoNotConfirm) {
    SmallFile file(
        "CREATE TABLE T (a INTEGER, b TEXT);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
        "INSERT INTO T SELECT i, 'testo ' || i FROM n;");
    const int root = rootOf(file, "T");
    std::vector<int> leaves;
    file.leaves(root, leaves);
    data::BtreeReader reader = file.reader();
    reader.survey({1, std::uint32_t(root)});
    // The ids of two leaves: the rows of one another table's indexes list,
    // those of the other the table's own confirm.
    const auto idsOf = [&](int leaf) {
        std::vector<std::int64_t> ids;
        data::BtreeReader probe = file.reader();
        probe.readTable(
            std::uint32_t(leaf),
            [](std::int64_t, const std::vector<StoredValue>&) { return data::RowFit::Plausible; },
            [&](std::int64_t id, const std::vector<StoredValue>&, bool) { ids.push_back(id); });
        return ids;
    };
    const std::vector<std::int64_t> listed = idsOf(leaves[leaves.size() / 2]),
                                    confirmed = idsOf(leaves[leaves.size() / 2 + 1]);
    ASSERT_GT(listed.size(), 4u);
    const auto in = [](const std::vector<std::int64_t>& ids, std::int64_t id) {
        return std::binary_search(ids.begin(), ids.end(), id);
    };
    std::vector<std::int64_t> handed, asked;
    std::vector<data::BtreeReader::Stray> strays;
    reader.readTable(
        std::uint32_t(root),
        [&](std::int64_t id, const std::vector<StoredValue>&) {
            return in(confirmed, id) ? data::RowFit::Confirmed : data::RowFit::Plausible;
        },
        [&](std::int64_t id, const std::vector<StoredValue>&, bool) { handed.push_back(id); },
        [&](std::int64_t id, const std::vector<StoredValue>&, bool) {
            asked.push_back(id);
            return in(listed, id) ? data::BtreeReader::OtherOwner{3, true, data::RowFit::Confirmed}
                                  : data::BtreeReader::OtherOwner{};
        },
        &strays);
    EXPECT_EQ(handed.size(), 1000 - listed.size());
    EXPECT_EQ(strays.size(), listed.size());
    EXPECT_EQ(asked.size(), 1000 - confirmed.size());
    EXPECT_TRUE(std::none_of(asked.begin(), asked.end(),
                             [&](std::int64_t id) { return in(confirmed, id); }));
}

// A leaf whose records the table could never have stored is another's: its
// rows are not handed on, the other table's indexes take them back, and its
// range is named.
TEST(BtreeReaderTable, ALeafOfRowsTheTableCannotHoldIsAnothers) {
    SmallFile file(
        "CREATE TABLE T (a INTEGER, b TEXT);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
        "INSERT INTO T SELECT i, 'testo ' || i FROM n;");
    const int root = rootOf(file, "T");
    std::vector<int> leaves;
    file.leaves(root, leaves);
    const int foreign = leaves[leaves.size() / 2];
    data::BtreeReader reader = file.reader();
    reader.survey({1, std::uint32_t(root)});
    // The rows of one leaf are found not to fit; another table claims every
    // other of them.
    std::vector<std::int64_t> ofLeaf;
    {
        data::BtreeReader probe = file.reader();
        std::vector<int> only{foreign};
        probe.readTable(
            std::uint32_t(foreign),
            [](std::int64_t, const std::vector<StoredValue>&) { return data::RowFit::Plausible; },
            [&](std::int64_t id, const std::vector<StoredValue>&, bool) { ofLeaf.push_back(id); });
    }
    ASSERT_GT(ofLeaf.size(), 4u);
    const auto onLeaf = [&](std::int64_t id) {
        return id >= ofLeaf.front() && id <= ofLeaf.back();
    };
    // The first row of the leaf the table could have stored; of the others,
    // another table's indexes list every other one, and its definition could
    // have stored the rest: the leaf is that table's, the first row too.
    const auto first = [&](std::int64_t id) { return id == ofLeaf.front(); };
    std::vector<std::int64_t> handed;
    std::vector<data::BtreeReader::Stray> strays;
    const auto lost = reader.readTable(
        std::uint32_t(root),
        [&](std::int64_t id, const std::vector<StoredValue>&) {
            return onLeaf(id) && !first(id) ? data::RowFit::Foreign : data::RowFit::Plausible;
        },
        [&](std::int64_t id, const std::vector<StoredValue>&, bool) { handed.push_back(id); },
        [&](std::int64_t id, const std::vector<StoredValue>&, bool foreign) {
            if (!onLeaf(id) || first(id)) return data::BtreeReader::OtherOwner{};
            if (id % 2) return data::BtreeReader::OtherOwner{7, true, data::RowFit::Confirmed};
            EXPECT_TRUE(foreign);
            return data::BtreeReader::OtherOwner{7, false, data::RowFit::Plausible};
        },
        &strays);
    EXPECT_EQ(handed.size(), 1000 - ofLeaf.size());
    EXPECT_TRUE(std::none_of(handed.begin(), handed.end(), onLeaf));
    ASSERT_FALSE(strays.empty());
    for (const auto& s : strays) {
        EXPECT_EQ(s.owner, 7);
        EXPECT_EQ(s.rowid % 2, 1);
        EXPECT_EQ(std::uint32_t(foreign), s.page);
        std::vector<StoredValue> values;
        ASSERT_TRUE(reader.rowAt(s.page, s.cell, values));
        EXPECT_EQ(values[0].integer, s.rowid);
    }
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_LE(lost.front().first.value_or(1), ofLeaf.front());
    EXPECT_GE(lost.front().last.value_or(1 << 30), ofLeaf.back());
}

// An opening judges a table's text by the most values a record of the
// table's first leaf holds, counted from the records' headers without
// decoding their values: whatever one byte of that leaf holds, the count is
// the one decoding its records gives. A header made one byte longer, over a
// first value 8 that then reads as a value of no bytes, is no record; nor is
// one whose 0 or 1 of no bytes turned into a type no record holds.
TEST(BtreeReaderTable, TheMostValuesOfTheFirstLeafAreThoseItsDecodedRecordsHold) {
    // T's first leaf holds many records, some going on in overflow pages;
    // U's one record alone; V's records have row ids of nine bytes.
    const SmallFile file(
        "CREATE TABLE T (a, b, c);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
        "INSERT INTO T SELECT 8, i % 2, CASE WHEN i % 7 THEN 'cd' ELSE zeroblob(i * 10) END "
        "FROM n;"
        "CREATE TABLE U (a, b, c); INSERT INTO U VALUES (8, 1, 'cd');"
        // Negative row ids take nine bytes, the ninth of them whole.
        "CREATE TABLE V (a, b, c); INSERT INTO V (rowid, a, b, c) VALUES "
        "(-1, 8, 1, 'cd'), (-9000000000000000000, 8, 0, 'cd');");
    for (const char* table : {"T", "U", "V"}) {
        SCOPED_TRACE(table);
        const int root = rootOf(file, table);
        std::vector<int> leaves;
        file.leaves(root, leaves);
        const int first = leaves.front();
        const std::size_t leaf = file.start(first);
        const std::size_t content = leaf + std::size_t(file.get16(leaf + 5));
        const auto decoded = [&](const SmallFile& f) {
            data::BtreeReader reader = f.reader();
            std::optional<std::size_t> most;
            for (int i = 0; i < f.cells(first); ++i) {
                std::vector<StoredValue> values;
                if (reader.rowAt(std::uint32_t(first),
                                 std::uint32_t(f.get16(leaf + 8 + 2 * std::size_t(i))), values))
                    most = std::max(most.value_or(0), values.size());
            }
            return most;
        };
        EXPECT_EQ(file.reader().mostValuesOfFirstLeaf(std::uint32_t(root)),
                  std::optional<std::size_t>(3));
        int differing = 0;
        for (std::size_t at = content; at < leaf + std::size_t(file.pageSize); ++at)
            for (const int change : {1, -1, 0x00, 0x0a, 0x80, 0xff}) {
                SmallFile damaged = file;
                char& byte = damaged.bytes[at];
                byte = change == 1 || change == -1 ? char(byte + change) : char(change);
                const std::optional<std::size_t> expected = decoded(damaged);
                if (damaged.reader().mostValuesOfFirstLeaf(std::uint32_t(root)) != expected &&
                    ++differing <= 5)
                    ADD_FAILURE() << "byte " << at - leaf << " of the leaf made " << change
                                  << ": decoding gives " << expected.value_or(0);
            }
        EXPECT_EQ(differing, 0);
    }
}
}  // namespace
