// The repair of a damaged company database of 100,000 and 1,000,000
// movements (one leaf page of Movimenti in the middle of the table zeroed, as
// a lost write leaves it, so that the repair reads the file page by page and
// builds a new one; and, of 100,000, Movimenti's root page zeroed, so that
// every leaf of the table is one no tree reaches; of 300,000, that root and
// also the schema's leaf of Movimenti's definition, so that its rows are
// found by the trees no schema row reaches; of 100,000, four fifths of the
// movements deleted and then a leaf zeroed), against a plain-SQLite
// floor: the engine copying every row of the same file, undamaged, into a
// new file with the same tables, indexes, views and triggers, in one
// transaction.
//
// Each run works on a fresh copy of the damaged file, made outside the
// measured time; the repair's run includes its safety copy of the damaged
// bytes. The company file of each size is made once per process.
//
// Counters: movements, fileKB (the company file's size), skipped (the
// stretches the repair names) or rows (the rows the floor copies),
// peakRssGrowthKB (the peak resident memory of a run above the memory in use
// before it, measured once in a run of its own) and peakRssKB (the process's
// peak resident memory during the runs).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDate>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/benchsupport.h"
#include "data/database.h"
#include "data/regional.h"
#include "data/repair.h"
#include "data/schema.h"

namespace fs = std::filesystem;
using bench::check;
using bench::PeakRss;

namespace {

constexpr int kEmployees = 200;
constexpr int kOrders = 2'000;
constexpr int kCauses = 20;
constexpr int kPrices = 5'000;

// A company database with the given number of movements: 200 employees
// clocking four times a working day on one or two of 2,000 orders, from
// 2019 on, with the order hours, daily hours and time-card rows of those
// days (fewer than the movements, as the program keeps them), the schedules,
// reasons, holidays and a price list.
void makeCompany(int movements, const fs::path& file) {
    data::createFromSchema(QStringLiteral("DorviLavoro"), file);
    data::Database db(file, data::Database::Open::ExistingOnly, data::Sharing::Scratch);
    data::Transaction tx(db);
    for (int s = 1; s <= 4; ++s)
        db.exec(QStringLiteral("INSERT INTO Orari (CodOr, Descrizione, SabLav, DomLav, Pausa, "
                               "ArrStr, ArrInSup, ArrOrd) VALUES (?, ?, 'N', 'N', ?, ?, ?, 15)"),
                {s, QStringLiteral("Orario %1").arg(s), s % 2, s * 10, s % 2 ? "S" : "I"});
    for (int c = 1; c <= kCauses; ++c)
        db.exec(QStringLiteral(
                    "INSERT INTO Causali (Codice, Descrizione, CodImput) VALUES (?, ?, ?)"),
                {c, QStringLiteral("Causale %1").arg(c), QStringLiteral("IMP%1").arg(c)});
    for (int year = 2019; year <= 2030; ++year)
        for (const char* day : {"01-01", "01-06", "04-25", "05-01", "06-02", "08-15", "11-01",
                                "12-08", "12-25", "12-26"})
            db.exec(QStringLiteral("INSERT INTO Calendario (Data) VALUES (?)"),
                    {QStringLiteral("%1-%2").arg(year).arg(QLatin1String(day))});
    data::Statement employee = db.prepare(
        QStringLiteral("INSERT INTO Dipendenti (Matricola, Cognome, Nome, Indirizzo, CAP, "
                       "Localita, Prov, DataNascita, DataAssunz, Qualifica, Reparto, NumOrdine, "
                       "CodOr, Ore, Minuti, Venerdi) VALUES (?, ?, ?, ?, '20100', 'Milano', "
                       "'MI', '1980-05-17', '2015-09-01', 'Operaio', ?, ?, ?, 8, 0, 0)"),
        false);
    for (int e = 1; e <= kEmployees; ++e) {
        employee.bindInt(1, 1000 + e)
            .bindText(2, QStringLiteral("Cognome%1").arg(e))
            .bindText(3, QStringLiteral("Nome%1").arg(e))
            .bindText(4, QStringLiteral("Via Roma %1").arg(e))
            .bindText(5, QStringLiteral("R%1").arg(e % 10, 2, 10, QLatin1Char('0')))
            .bindInt(6, e)
            .bindInt(7, 1 + e % 4);
        employee.run();
    }
    data::Statement order = db.prepare(
        QStringLiteral("INSERT INTO Ordini (Anno, Numero, Progressivo, Descrizione, Chiuso, "
                       "Data, Reparto) VALUES (?, ?, 0, ?, ?, ?, ?)"),
        false);
    for (int o = 1; o <= kOrders; ++o) {
        order.bindInt(1, 19 + o % 8)
            .bindInt(2, o)
            .bindText(3, QStringLiteral("Commessa %1").arg(o))
            .bindInt(4, o % 3 == 0 ? -1 : 0)
            .bindText(5, QStringLiteral("20%1-03-01").arg(19 + o % 8))
            .bindText(6, QStringLiteral("R%1").arg(o % 10, 2, 10, QLatin1Char('0')));
        order.run();
    }
    data::Statement price = db.prepare(
        QStringLiteral("INSERT INTO Listino (Codice, Descrizione, Prezzo) VALUES (?, ?, ?)"),
        false);
    for (int p = 1; p <= kPrices; ++p) {
        price.bindText(1, QStringLiteral("ART-%1-XL").arg(p, 8, 10, QLatin1Char('0')))
            .bindText(2, QStringLiteral("Articolo %1").arg(p))
            .bindDouble(3, p * 0.25);
        price.run();
    }

    data::Statement movement = db.prepare(
        QStringLiteral("INSERT INTO Movimenti (Progr, Dipendente, Terminale, Data, Causale, Anno, "
                       "Ordine, Progressivo, Ora, Minuti, Flag, DataComp, OrdComp, RepOrd, "
                       "RepDip) VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, ?, 0, ?, ?, ?, ?)"),
        false);
    data::Statement hours = db.prepare(
        QStringLiteral("INSERT OR IGNORE INTO OreLavoro (Dipend, Data, Anno, Ordine, Progressivo, "
                       "Ora1, Min1) VALUES (?, ?, ?, ?, 0, ?, ?)"),
        false);
    data::Statement daily = db.prepare(
        QStringLiteral("INSERT INTO OreDip (Dipend, Data, Tipo, Ora1, Min1, Ora2, Min2, Ora3, "
                       "Min3, Ora4, Min4, Ora5, Min5) VALUES (?, ?, 1, '8', '0', '0', '0', ?, "
                       "'0', '0', '0', '0', '0')"),
        false);
    data::Statement card = db.prepare(
        QStringLiteral("INSERT INTO Cartellino (Data, Dipend, Anno, Ordine, Progressivo, "
                       "Reparto, OraE1, MinE1, OraU1, MinU1, OraE2, MinE2, OraU2, MinU2) "
                       "VALUES (?, ?, ?, ?, 0, ?, 8, 0, 12, 0, 13, 0, 17, ?)"),
        false);
    std::mt19937 rnd(52);
    int written = 0;
    for (QDate day(2019, 1, 2); written < movements; day = day.addDays(1)) {
        if (day.dayOfWeek() > 5) continue;
        const QByteArray date = data::isoDate(day).toUtf8();
        const int year = day.year() % 100;
        for (int e = 1; e <= kEmployees && written < movements; ++e) {
            const int first = 1 + int(rnd() % kOrders);
            const int second = rnd() % 3 == 0 ? 1 + int(rnd() % kOrders) : first;
            const QByteArray department = QByteArray("R0") + char('0' + e % 10);
            // In, out, in, out: the morning on the first order, the afternoon
            // on the second.
            const int times[4][2] = {{8, int(rnd() % 10)}, {12, 0}, {13, 0}, {17, int(rnd() % 30)}};
            for (int m = 0; m < 4 && written < movements; ++m) {
                const int orderOf = m < 2 ? first : second;
                ++written;
                movement.bindInt(1, written)
                    .bindInt(2, e)
                    .bindInt(3, 1 + e % 4)
                    .bindTextNoCopy(4, std::string_view(date.constData(), size_t(date.size())))
                    .bindInt(5, 1 + m % 2)
                    .bindInt(6, year)
                    .bindInt(7, orderOf)
                    .bindInt(8, times[m][0])
                    .bindInt(9, times[m][1])
                    .bindTextNoCopy(10, std::string_view(date.constData(), size_t(date.size())))
                    .bindInt(11, orderOf)
                    .bindTextNoCopy(12, std::string_view(department.constData(), 3))
                    .bindTextNoCopy(13, std::string_view(department.constData(), 3));
                movement.run();
            }
            // The hours, daily and time-card rows of one employee-day in
            // three: the program purges them sooner than the movements.
            if ((written / 4 + e) % 3 != 0) continue;
            for (const int orderOf : {first, second}) {
                hours.bindInt(1, e)
                    .bindTextNoCopy(2, std::string_view(date.constData(), size_t(date.size())))
                    .bindInt(3, year)
                    .bindInt(4, orderOf)
                    .bindText(5, orderOf == first ? std::string_view("4") : std::string_view("8"))
                    .bindText(6, std::string_view("0"));
                hours.run();
            }
            daily.bindInt(1, e)
                .bindTextNoCopy(2, std::string_view(date.constData(), size_t(date.size())))
                .bindText(3, QString::number(rnd() % 2));
            daily.run();
            card.bindTextNoCopy(1, std::string_view(date.constData(), size_t(date.size())))
                .bindInt(2, e)
                .bindInt(3, year)
                .bindInt(4, first)
                .bindTextNoCopy(5, std::string_view(department.constData(), 3))
                .bindInt(6, int(rnd() % 30));
            card.run();
        }
    }
    tx.commit();
}

std::uint32_t bigEndian(const unsigned char* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}

// Zeroes the leaf page of Movimenti in the middle of its tree, found by
// walking the tree down the middle child of each interior page; or, where
// root, the root page of its tree, so that no tree reaches its leaves.
void zeroMiddleLeaf(const fs::path& file, bool root = false) {
    std::int64_t rootPage = 0;
    int pageSize = 0;
    {
        data::Database db(file, data::Database::Open::ExistingOnly, data::Sharing::Scratch);
        rootPage = db.scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE type = "
                                            "'table' AND name = 'Movimenti'"))
                       .toLongLong();
        pageSize = db.scalar(QStringLiteral("PRAGMA page_size")).toInt();
    }
    const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open the company file");
    std::vector<unsigned char> page(std::size_t(pageSize), 0);
    std::int64_t at = rootPage;
    while (!root) {
        if (::pread(fd, page.data(), page.size(), off_t(at - 1) * pageSize) != pageSize)
            throw std::runtime_error("cannot read a page");
        if (page[0] == 0x0d) break;  // a leaf of a table
        if (page[0] != 0x05) throw std::runtime_error("not a page of a table");
        const int cells = int(bigEndian(&page[3], 2));
        const int cell = int(bigEndian(&page[12 + 2 * (cells / 2)], 2));
        at = bigEndian(&page[std::size_t(cell)], 4);
    }
    std::fill(page.begin(), page.end(), 0);
    const bool written = ::pwrite(fd, page.data(), page.size(), off_t(at - 1) * pageSize) ==
                         pageSize;
    ::close(fd);
    if (!written) throw std::runtime_error("cannot write a page");
}

// Zeroes the leaf of the schema's tree that holds Movimenti's definition:
// the table's schema row is lost, and its tree is one no schema row reaches.
void zeroSchemaLeafOfMovimenti(const fs::path& file) {
    int pageSize = 0;
    {
        data::Database db(file, data::Database::Open::ExistingOnly, data::Sharing::Scratch);
        pageSize = db.scalar(QStringLiteral("PRAGMA page_size")).toInt();
    }
    const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open the company file");
    std::vector<unsigned char> first(std::size_t(pageSize), 0), page(first.size(), 0);
    if (::pread(fd, first.data(), first.size(), 0) != pageSize || first[100] != 0x05) {
        ::close(fd);
        throw std::runtime_error("the schema is not a tree of several pages");
    }
    const std::string wanted = "CREATE TABLE Movimenti";
    const int cells = int(bigEndian(&first[103], 2));
    bool zeroed = false;
    for (int i = 0; i <= cells && !zeroed; ++i) {
        const std::uint32_t child =
            i < cells ? bigEndian(&first[bigEndian(&first[112 + 2 * i], 2)], 4)
                      : bigEndian(&first[108], 4);
        if (::pread(fd, page.data(), page.size(), off_t(child - 1) * pageSize) != pageSize)
            break;
        if (std::search(page.begin(), page.end(), wanted.begin(), wanted.end()) == page.end())
            continue;
        std::fill(page.begin(), page.end(), 0);
        zeroed = ::pwrite(fd, page.data(), page.size(), off_t(child - 1) * pageSize) == pageSize;
    }
    ::close(fd);
    if (!zeroed) throw std::runtime_error("no leaf of the schema holds Movimenti's definition");
}

// The company of each size, whole and damaged, made once and kept in the
// benchmark's temporary folder.
struct Fixture {
    fs::path sound;
    fs::path damaged;
    fs::path rootless;  // Movimenti's root page zeroed, made when first asked for
    // Movimenti's root page and the schema's leaf of its definition zeroed,
    // made when first asked for.
    fs::path lost;
    // Four fifths of the movements, the oldest, deleted through the
    // program's connection (the engine zeroes the pages it frees), then the
    // middle leaf of Movimenti zeroed; made when first asked for.
    fs::path lived;
};

class Companies {
public:
    const Fixture& get(int movements) {
        auto it = made_.find(movements);
        if (it == made_.end()) {
            const fs::path dir = root_.path() / ("ditta" + std::to_string(movements));
            fs::create_directories(dir / "danneggiata");
            fs::create_directories(dir / "senzaradice");
            fs::create_directories(dir / "senzaschema");
            fs::create_directories(dir / "vissuta");
            Fixture f{dir / "DorviLavoro.mdb", dir / "danneggiata" / "DorviLavoro.mdb",
                      dir / "senzaradice" / "DorviLavoro.mdb",
                      dir / "senzaschema" / "DorviLavoro.mdb", dir / "vissuta" / "DorviLavoro.mdb"};
            makeCompany(movements, f.sound);
            fs::copy_file(f.sound, f.damaged);
            zeroMiddleLeaf(f.damaged);
            it = made_.emplace(movements, f).first;
        }
        return it->second;
    }
    // A folder where a run makes its files, emptied before each run.
    fs::path work() {
        const fs::path dir = root_.path() / "lavoro";
        std::error_code ec;
        fs::remove_all(dir, ec);
        fs::create_directories(dir);
        return dir;
    }

private:
    bench::TempFolder root_{"bench_repair"};
    std::map<int, Fixture> made_;
};

Companies& companies() {
    static Companies c;
    return c;
}

void setCounters(benchmark::State& state, const fs::path& file, const char* what,
                 std::int64_t count, long peakKb) {
    state.counters["peakRssKB"] = double(PeakRss::peakKb());
    state.counters["movements"] = double(state.range(0));
    state.counters["fileKB"] = double(fs::file_size(file) / 1024);
    state.counters[what] = double(count);
    state.counters["peakRssGrowthKB"] = double(peakKb);
}

// ---- the repair ----------------------------------------------------------------

// The damage a run repairs.
enum class Damage {
    Leaf,            // one leaf of Movimenti zeroed
    Root,            // Movimenti's root zeroed, every leaf of it reached by no tree
    RootAndSchema,   // and the schema's leaf of its definition: its tree is found by its rows
    LeafAfterDeletes // one leaf zeroed in a file four fifths of whose movements were deleted
};

// The repair of the file with the damage given.
void repairRun(benchmark::State& state, Damage damage) {
    static std::map<Damage, bench::PeakGrowth> memories;
    bench::PeakGrowth& memory = memories[damage];
    const int size = int(state.range(0));
    const Fixture& f = companies().get(size);
    const fs::path& damaged = damage == Damage::Leaf            ? f.damaged
                              : damage == Damage::Root          ? f.rootless
                              : damage == Damage::RootAndSchema ? f.lost
                                                                : f.lived;
    if (!fs::exists(damaged)) {
        fs::copy_file(f.sound, damaged);
        if (damage == Damage::LeafAfterDeletes) {
            data::Database db(damaged, data::Database::Open::ExistingOnly,
                              data::Sharing::Scratch);
            db.exec(QStringLiteral("DELETE FROM Movimenti WHERE rowid <= ?"), {size / 5 * 4});
        }
        zeroMiddleLeaf(damaged, damage == Damage::Root || damage == Damage::RootAndSchema);
        if (damage == Damage::RootAndSchema) zeroSchemaLeafOfMovimenti(damaged);
    }
    auto fresh = [&] {
        const fs::path folder = companies().work();
        fs::copy_file(damaged, folder / "DorviLavoro.mdb");
        return folder;
    };
    auto once = [&](const fs::path& folder) {
        const fs::path file = folder / "DorviLavoro.mdb";
        const std::vector<data::SkippedRows> skipped = data::repair(
            file, folder / "Dorvilavoro01061200.Mdb", folder / ".Dorvilavoro01061200.Mdb.tmp");
        if (skipped.empty()) throw std::runtime_error("the repair found no damage");
        return std::int64_t(skipped.size());
    };
    if (!memory.measured(size)) {
        const fs::path folder = fresh();
        memory.measure(size, [&] { once(folder); });
        // A lost root, and a lost schema row beside it, lose no movement:
        // every leaf of the table is still in the file.
        if (damage == Damage::Root || damage == Damage::RootAndSchema) {
            data::Database db(folder / "DorviLavoro.mdb", data::Database::Open::ExistingOnly,
                              data::Sharing::Scratch);
            if (db.scalar(QStringLiteral("SELECT count(*) FROM Movimenti")).toInt() != size)
                throw std::runtime_error("the repair lost movements");
        }
    }
    std::int64_t skipped = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path folder = fresh();
        state.ResumeTiming();
        skipped = once(folder);
    }
    setCounters(state, damaged, "skipped", skipped, memory.kb(size));
}

void BM_Repair(benchmark::State& state) {
    repairRun(state, Damage::Leaf);
}

void BM_RepairRootZeroed(benchmark::State& state) {
    repairRun(state, Damage::Root);
}

void BM_RepairRootAndSchemaLeafZeroed(benchmark::State& state) {
    repairRun(state, Damage::RootAndSchema);
}

void BM_RepairAfterDeletes(benchmark::State& state) {
    repairRun(state, Damage::LeafAfterDeletes);
}

// ---- the floor: plain SQLite -----------------------------------------------------

void exec(sqlite3* db, const std::string& sql) {
    check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db);
}

std::string quoted(const std::string& name) {
    std::string q = "\"";
    for (const char c : name) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

// Makes in a new file every table of the source as the source defines it,
// copies each table's rows with one INSERT ... SELECT, then makes the
// indexes, views and triggers, all in one transaction; the new file has the
// source's page size and is written as the repair writes its new file, with
// the page cache of the program's connections.
std::int64_t floorRun(const fs::path& source, const fs::path& target) {
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(target.c_str(), &db,
                          SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                          nullptr),
          db);
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, "ATTACH DATABASE ? AS src", -1, &st, nullptr), db);
    sqlite3_bind_text(st, 1, source.c_str(), -1, SQLITE_TRANSIENT);
    check(sqlite3_step(st), db, SQLITE_DONE);
    sqlite3_finalize(st);
    check(sqlite3_prepare_v2(db, "PRAGMA src.page_size", -1, &st, nullptr), db);
    check(sqlite3_step(st), db, SQLITE_ROW);
    const int pageSize = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    // The page cache every connection of the program takes (16 MiB), for the
    // file read and the file written.
    exec(db, "PRAGMA synchronous=FULL; PRAGMA main.page_size=" + std::to_string(pageSize) +
                 "; PRAGMA main.cache_size=-16384; PRAGMA src.cache_size=-16384; BEGIN");
    std::vector<std::pair<std::string, std::string>> tables;  // name, definition
    std::vector<std::string> others;
    check(sqlite3_prepare_v2(db,
                             "SELECT type, name, sql FROM src.sqlite_master WHERE sql IS NOT NULL "
                             "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid",
                             -1, &st, nullptr),
          db);
    while (sqlite3_step(st) == SQLITE_ROW) {
        const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        const std::string sql = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        if (type == "table")
            tables.emplace_back(name, sql);
        else
            others.push_back(sql);
    }
    sqlite3_finalize(st);
    std::int64_t rows = 0;
    for (const auto& [name, sql] : tables) {
        exec(db, sql);
        exec(db, "INSERT INTO main." + quoted(name) + " SELECT * FROM src." + quoted(name));
        rows += sqlite3_changes64(db);
    }
    for (const std::string& sql : others) exec(db, sql);
    exec(db, "COMMIT");
    exec(db, "DETACH DATABASE src");
    sqlite3_close_v2(db);
    return rows;
}

void BM_Floor(benchmark::State& state) {
    static bench::PeakGrowth memory;
    const int size = int(state.range(0));
    const Fixture& f = companies().get(size);
    auto target = [] { return companies().work() / "DorviLavoro.new"; };
    if (!memory.measured(size)) {
        const fs::path t = target();
        memory.measure(size, [&] { floorRun(f.sound, t); });
    }
    std::int64_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path t = target();
        state.ResumeTiming();
        rows = floorRun(f.sound, t);
    }
    setCounters(state, f.sound, "rows", rows, memory.kb(size));
}

// One run of the repair of 1,000,000 movements takes seconds: each
// repetition times one run.
void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
}

BENCHMARK(BM_Floor)->Apply(sizes);
BENCHMARK(BM_Repair)->Apply(sizes);
BENCHMARK(BM_RepairRootZeroed)
    ->Arg(100'000)
    ->Arg(300'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
// A lost schema row beside a lost root: at most half as long again as the
// root alone, and as much memory.
BENCHMARK(BM_Floor)->Arg(300'000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_RepairRootAndSchemaLeafZeroed)
    ->Arg(300'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_RepairAfterDeletes)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv);
}
