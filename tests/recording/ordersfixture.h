/*
 * Gives the order-search tests five orders in Ordini and a data control opened on them, sorted by
 * number as the register opens. An OrderRegisterLink is wired to that control. Its setBase
 * callback copies each base query it receives into base, and contaRecord counts its calls in
 * counts. Tests can thus see what the search asked of the register, while messages records what it
 * showed.
 */
#pragma once

#include "data/datacontrol.h"
#include "framework/corvanem.h"
#include "platform/messages.h"
#include "recording/ordersearch.h"
#include "registerfixture.h"

namespace rectest {

// Five orders and the order register's data control over them, sorted by
// number as the register opens.
class OrdersFixture : public RegisterFixture {
protected:
    OrdersFixture() {
        framework::corvaneM().TitoloMsg = QStringLiteral("Ordini");
        order(4, 1, 0, "PROVA uno", false, "2004-01-10", "A1");
        order(4, 2, 0, "Altro", true, "2004-02-10", "B2");
        // These two rows share year 5 and number 123 and differ only in progressive, so a key
        // search must tell them apart by it.
        order(5, 123, 0, "PROVA due", true, "2005-03-10", "A1");
        order(5, 123, 1, "Prova riaperto", false, "2005-04-10", "A1");
        order(5, 7, 0, "D'Amico 50%", false, "2005-05-10", "C'3");
        control.setDatabaseName(file());
        control.setRecordSource(QStringLiteral("Select * From Ordini Order By Numero"));
        control.refresh();
        link.control = &control;
        link.setBase = [this](const recording::BoundQuery& q) { base = q; };
        link.contaRecord = [this] { ++counts; };
    }
    void order(int year, int number, int progressive, const char* description, bool closed,
               const char* day, const char* department) {
        // Chiuso is written as -1 for a closed order and 0 for an open one.
        db().exec(QStringLiteral("INSERT INTO Ordini (Anno, Numero, Progressivo, Descrizione, "
                                 "Chiuso, Data, Reparto) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {year, number, progressive, QString::fromUtf8(description), closed ? -1 : 0,
                   QString::fromUtf8(day), QString::fromUtf8(department)});
    }
    // Numero/Progressivo of the register's current row.
    QString current() {
        data::Recordset* rs = control.recordset();
        // Returns "none" when there is no current row, so a comparison fails readably instead of
        // reading a field.
        if (!rs->hasCurrent()) return QStringLiteral("none");
        return rs->field(QStringLiteral("Numero")).toString() + QLatin1Char('/') +
               rs->field(QStringLiteral("Progressivo")).toString();
    }

    platform::MessageRecorder messages;
    data::DataControl control;
    recording::OrderRegisterLink link;
    recording::BoundQuery base;
    int counts = 0;
};

}  // namespace rectest
