/*
 * Base fixture for the register tests, built on the company database fixture. It resets the
 * regional settings to their defaults. It offers helpers that insert employees, movements and
 * hours. Its column helper runs a BoundQuery's parameterised SQL and returns one field from each
 * row, so tests check which rows a query selects and not only its text.
 */
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QVariantList>

#include "calculation/companyfixture.h"
#include "data/recordset.h"
#include "data/regional.h"
#include "recording/boundquery.h"

namespace rectest {

// A company database for the registers' routines.
class RegisterFixture : public calctest::CompanyFixture {
protected:
    // Default regional settings, set before any test reads a date box.
    RegisterFixture() { data::setRegional(data::RegionalSettings{}); }

    const std::filesystem::path& file() { return db().file(); }

    void employee(int number, const QString& surname) {
        db().exec(
            QStringLiteral("INSERT INTO Dipendenti (NumOrdine, Cognome, Nome) VALUES (?, ?, 'N')"),
            {number, surname});
    }
    // A movement with the fields the selections read; day ISO.
    void movement(int progr, int employee, const QString& day, int year = 4, int order = 123,
                  int progressive = 0, int terminal = 0, int reason = 0) {
        // Ora, Minuti and Flag are fixed at 8, 0 and 0. Unless given, the year is 4, the order is
        // 123, and the progressive, terminal and reason are 0.
        db().exec(
            QStringLiteral("INSERT INTO Movimenti (Progr, Dipendente, Terminale, Data, Causale, "
                           "Anno, Ordine, Progressivo, Ora, Minuti, Flag) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 8, 0, 0)"),
            {progr, employee, terminal, day, reason, year, order, progressive});
    }
    void hours(int employee, const QString& day, int order, const QString& ora1,
               const QString& min1) {
        addHours(employee, day, order, ora1, min1, 4, 0);
    }

    // The values of one column of every row a query selects, in its order.
    QVariantList column(const recording::BoundQuery& q, const QString& field) {
        // Runs the sql with its params rather than the shown text, so the bound form is what gets
        // tested.
        data::Recordset rs(db(), q.sql, q.params);
        QVariantList out;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) out << rs.field(field);
        return out;
    }
    // Builds a QVariantList of ints to compare with what column returns.
    static QVariantList ints(std::initializer_list<int> values) {
        QVariantList out;
        for (int v : values) out << v;
        return out;
    }
};

}  // namespace rectest
