/*
 * Gives each test its own temporary area holding a company database and a FileCorvane database,
 * both created in the area's company directory and opened through data::Database. Tests reach them
 * through company() and banks(), seed rows with employee() and schedule(), and read results back
 * with column().
 */
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QVariantList>
#include <memory>

#include "common/temparea.h"
#include "data/database.h"

namespace mdtest {

// A company directory with its company database and its FileCorvane.mdb,
// both made from the program's schemas.
class MasterFixture : public ::testing::Test {
protected:
    // The initializers depend on declaration order: area_ is declared first, so it exists before
    // companyFile_ and banksFile_ are made from it. The two Database objects are opened in the
    // body, once both paths are set.
    MasterFixture()
        : companyFile_(area_.makeDatabase(QStringLiteral("DorviLavoro"), area_.company())),
          banksFile_(area_.makeDatabase(QStringLiteral("FileCorvane"), area_.company())) {
        company_ = std::make_unique<data::Database>(companyFile_);
        banks_ = std::make_unique<data::Database>(banksFile_);
    }

    data::Database& company() { return *company_; }
    data::Database& banks() { return *banks_; }
    const std::filesystem::path& companyFile() const { return companyFile_; }
    const testing_support::TempArea& area() const { return area_; }

    // Adds an employee on schedule 1 (CodOr); an empty department is stored as NULL rather than as
    // empty text, and personnel defaults to a null value.
    void employee(int number, const QString& surname, const QString& department = {},
                  const QVariant& personnel = {}) {
        company().exec(
            QStringLiteral("INSERT INTO Dipendenti (NumOrdine, Cognome, Reparto, "
                           "Matricola, CodOr) VALUES (?, ?, ?, ?, 1)"),
            {number, surname, department.isEmpty() ? QVariant() : department, personnel});
    }
    // Adds a schedule with ArrInSup 'I' and SabLav and DomLav 'N', the same letters for every
    // schedule added this way.
    void schedule(int code, const QString& description) {
        company().exec(QStringLiteral("INSERT INTO Orari (CodOr, Descrizione, ArrInSup, SabLav, "
                                      "DomLav) VALUES (?, ?, 'I', 'N', 'N')"),
                       {code, description});
    }

    // The first column of every row of a query, in order, as text.
    QStringList column(data::Database& db, const QString& sql, const QVariantList& params = {}) {
        data::Statement st = db.prepare(sql);
        st.bindAll(params);
        QStringList values;
        while (st.step()) values << st.columnText(0);
        return values;
    }

private:
    // Members are destroyed in reverse order, so banks_ and company_ are closed before area_ is
    // destroyed.
    testing_support::TempArea area_;
    std::filesystem::path companyFile_;
    std::filesystem::path banksFile_;
    std::unique_ptr<data::Database> company_;
    std::unique_ptr<data::Database> banks_;
};

}  // namespace mdtest
