/*
 * Gives each calculation test a temporary area with a freshly made DorviLavoro company database,
 * plus helpers that write clock movements and hours rows and read them back. The initializer
 * builds the database file through area_ before the body opens it. This works because members are
 * constructed in declaration order and area_ is declared before file_.
 */
#pragma once

#include <gtest/gtest.h>

#include <QDate>
#include <QString>
#include <QVariantList>
#include <optional>
#include <vector>

#include "common/temparea.h"
#include "data/database.h"

namespace calctest {

// One clock movement as a test writes it.
struct Mov {
    // Fields without a default must be given in each brace list; the rest default to reason 0,
    // year 24, order 345, progressive 0 and a blank RepOrd, which match the hours helpers'
    // defaults.
    int employee;
    QString day;  // ISO
    int hour;
    int minute;
    int reason = 0;
    int year = 24;
    int order = 345;
    int progressive = 0;
    QString repOrd = QStringLiteral(" ");
};

// A company directory with its database, and a work area.
class CompanyFixture : public ::testing::Test {
protected:
    CompanyFixture() : file_(area_.makeDatabase(QStringLiteral("DorviLavoro"), area_.company())) {
        db_ = std::make_unique<data::Database>(file_);
    }

    data::Database& db() { return *db_; }
    const testing_support::TempArea& area() const { return area_; }

    void add(const Mov& m) {
        // Progr comes from a per-fixture counter that starts at 1, so movements added in one test
        // never repeat the key; Terminale, Flag and RepDip are fixed.
        db().exec(
            QStringLiteral("INSERT INTO Movimenti (Progr, Dipendente, Terminale, Data, Causale, "
                           "Anno, Ordine, Progressivo, Ora, Minuti, Flag, RepOrd, RepDip) "
                           "VALUES (?, ?, 0, ?, ?, ?, ?, ?, ?, ?, 0, ?, ' ')"),
            {++progr_, m.employee, m.day, m.reason, m.year, m.order, m.progressive, m.hour,
             m.minute, m.repOrd});
    }
    void add(std::initializer_list<Mov> movements) {
        for (const Mov& m : movements) add(m);
    }

    // An hours row as if left by an earlier run or typed by hand.
    void addHours(int employee, const QString& day, int order, const QString& ora1,
                  const QString& min1, int year = 24, int progressive = 0) {
        db().exec(QStringLiteral("INSERT INTO OreLavoro (Dipend, Data, Anno, Ordine, Progressivo, "
                                 "Ora1, Min1) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {employee, day, year, order, progressive, ora1, min1});
    }

    // Ora1 and Min1 of one hours row; nullopt when there is none.
    std::optional<std::pair<QString, QString>> hours(int employee, const QString& day,
                                                     int order = 345, int year = 24,
                                                     int progressive = 0) {
        data::Statement st = db().prepare(
            QStringLiteral("SELECT Ora1, Min1 FROM OreLavoro WHERE Dipend = ? AND Data = ? AND "
                           "Anno = ? AND Ordine = ? AND Progressivo = ?"));
        st.bindAll({employee, day, year, order, progressive});
        if (!st.step()) return std::nullopt;
        return std::make_pair(st.columnText(0), st.columnText(1));
    }

    // Converts the query's scalar result to int, for count(*) queries with optional bound
    // parameters.
    int count(const QString& sql, const QVariantList& params = {}) {
        return db().scalar(sql, params).toInt();
    }

private:
    testing_support::TempArea area_;
    std::filesystem::path file_;
    std::unique_ptr<data::Database> db_;
    int progr_ = 0;
};

}  // namespace calctest
