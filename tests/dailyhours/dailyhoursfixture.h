#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

#include "common/temparea.h"
#include "data/database.h"

namespace dailytest {

// A company directory with its database, and helpers that write the rows the
// daily hours read and read back the rows they write.
class DailyHoursFixture : public ::testing::Test {
protected:
    DailyHoursFixture()
        : file_(area_.makeDatabase(QStringLiteral("DorviLavoro"), area_.company())),
          db_(std::make_unique<data::Database>(file_)) {}

    data::Database& db() { return *db_; }

    void addEmployee(int number, const QString& surname, const QVariant& ore = 8,
                     const QVariant& minuti = 0, const QVariant& codOr = QVariant(),
                     bool mondayOff = false) {
        db().exec(QStringLiteral("INSERT INTO Dipendenti (NumOrdine, Cognome, Ore, Minuti, CodOr, "
                                 "Lunedi) VALUES (?, ?, ?, ?, ?, ?)"),
                  {number, surname, ore, minuti, codOr, mondayOff ? -1 : 0});
    }
    void addSchedule(int code, const QVariant& sabLav, const QVariant& domLav,
                     const QVariant& pausa = 0, const QVariant& arrStr = 0,
                     const QVariant& arrInSup = QStringLiteral("I"), const QVariant& arrOrd = 0) {
        db().exec(QStringLiteral("INSERT INTO Orari (CodOr, SabLav, DomLav, Pausa, ArrStr, "
                                 "ArrInSup, ArrOrd) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {code, sabLav, domLav, pausa, arrStr, arrInSup, arrOrd});
    }
    void addHoliday(const QString& day) {
        db().exec(QStringLiteral("INSERT INTO Calendario (Data) VALUES (?)"), {day});
    }
    // One order-hours row; each order of a day needs its own number.
    void addOrderHours(int employee, const QString& day, const QVariant& ora1, const QVariant& min1,
                       int order = 1) {
        db().exec(QStringLiteral("INSERT INTO OreLavoro (Dipend, Data, Anno, Ordine, Progressivo, "
                                 "Ora1, Min1) VALUES (?, ?, 24, ?, 0, ?, ?)"),
                  {employee, day, order, ora1, min1});
    }
    // A daily-hours row with the ten hour fields given in order Ora1, Min1,
    // Ora2, ... Min5.
    void addDay(int employee, const QString& day, int type, const QStringList& pairs,
                const QVariant& causale = QVariant()) {
        QVariantList values{employee, day, type};
        for (const QString& v : pairs) values << v;
        values << causale;
        db().exec(QStringLiteral("INSERT INTO OreDip (Dipend, Data, Tipo, Ora1, Min1, Ora2, Min2, "
                                 "Ora3, Min3, Ora4, Min4, Ora5, Min5, Causale) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  values);
    }
    // The ten hour fields of a daily-hours row, "|"-joined with the cause
    // last ("<null>" for no value); empty when there is no such row.
    QString day(int employee, const QString& day, int type = 1) {
        data::Statement st = db().prepare(
            QStringLiteral("SELECT Ora1, Min1, Ora2, Min2, Ora3, Min3, Ora4, Min4, Ora5, Min5, "
                           "Causale FROM OreDip WHERE Dipend = ? AND Data = ? AND Tipo = ?"));
        st.bindAll({employee, day, type});
        if (!st.step()) return {};
        QStringList fields;
        for (int i = 0; i < 11; ++i)
            fields << (st.isNull(i) ? QStringLiteral("<null>") : st.columnText(i));
        return fields.join(QLatin1Char('|'));
    }
    int count(const QString& sql, const QVariantList& params = {}) {
        return db().scalar(sql, params).toInt();
    }

    testing_support::TempArea area_;

private:
    std::filesystem::path file_;
    std::unique_ptr<data::Database> db_;
};

}  // namespace dailytest
