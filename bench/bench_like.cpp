// The Like operator of queries against SQLite's own GLOB (the same * and ?
// wildcards) over the same rows: texts of 40 characters against patterns of
// many stars that match nothing, the worst case of a backtracking matcher.

#include <benchmark/benchmark.h>

#include <QString>
#include <QTemporaryDir>
#include <filesystem>

#include "bench/benchsupport.h"
#include "data/database.h"

namespace {

constexpr int kTextLength = 40;

// A scratch table of `rows` texts of 40 letters "a", shared while it lives.
class Texts {
public:
    explicit Texts(int rows) {
        file_ = std::filesystem::path(dir_.path().toStdString()) / "Testi.mdb";
        db_ = data::Database(file_, data::Database::Open::Create, data::Sharing::Scratch);
        db_.execScript("CREATE TABLE Testi (Testo TEXT)");
        data::Transaction tx(db_);
        data::Statement ins = db_.prepare("INSERT INTO Testi VALUES (?)", false);
        for (int i = 0; i < rows; ++i)
            ins.bindText(1, QString(kTextLength, QLatin1Char('a'))).run();
        tx.commit();
    }
    data::Database& db() { return db_; }

private:
    QTemporaryDir dir_;
    std::filesystem::path file_;
    data::Database db_;
};

// "*a*a...*b": `stars` stars, then a letter the texts do not hold.
QString manyStars(int stars) {
    QString p;
    for (int i = 1; i < stars; ++i) p += QStringLiteral("*a");
    return p + QStringLiteral("*b");
}

void run(benchmark::State& state, const char* op) {
    const int rows = int(state.range(0));
    const int stars = int(state.range(1));
    Texts texts(rows);
    data::Statement st = texts.db().prepare(
        QStringLiteral("SELECT count(*) FROM Testi WHERE Testo %1 ?").arg(op), false);
    const QString pattern = manyStars(stars);
    for (auto _ : state) {
        st.reset();
        st.bind(1, pattern);
        st.step();
        if (st.columnInt(0) != 0) state.SkipWithError("the pattern matched");
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

void BM_LikeManyStars(benchmark::State& state) {
    run(state, "Like");
}
// The floor: SQLite's GLOB with the same pattern over the same rows.
void BM_GlobManyStarsFloor(benchmark::State& state) {
    run(state, "GLOB");
}

}  // namespace

BENCHMARK(BM_LikeManyStars)->Args({1, 12})->Args({10000, 12})->Args({10000, 4});
BENCHMARK(BM_GlobManyStarsFloor)->Args({1, 12})->Args({10000, 12})->Args({10000, 4});

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv);
}
