// One order's movements and hours are sought through an index, never by
// reading the whole table: the order card, the transfer of an order and the
// registers' order box stay fast on years of data.

#include <gtest/gtest.h>

#include <QString>

#include "common/temparea.h"
#include "data/database.h"

namespace {

TEST(OrderIndexes, OneOrdersRowsAreSoughtNotScanned) {
    testing_support::TempArea area;
    data::Database db(area.makeDatabase(QStringLiteral("DorviLavoro"), area.company()));
    const struct {
        const char* what;
        const char* sql;
        const char* table;
    } cases[] = {
        {"order card",
         "SELECT * FROM Movimenti WHERE Anno = ? AND Ordine = ? AND Progressivo = ? "
         "AND Dipendente <> 0 ORDER BY Data, Dipendente",
         "Movimenti"},
        {"transfer of movements",
         "UPDATE Movimenti SET Anno = 1 WHERE Anno = ? AND Ordine = ? AND "
         "Progressivo = ?",
         "Movimenti"},
        {"transfer of hours",
         "UPDATE OreLavoro SET Anno = 1 WHERE Anno = ? AND Ordine = ? AND "
         "Progressivo = ?",
         "OreLavoro"},
        {"movement register's order box", "SELECT * FROM MovimentiA WHERE Ordine = ?", "m"},
        {"order-hours register's order box", "SELECT * FROM OreLavoroA WHERE Ordine = ?", "o"},
    };
    for (const auto& c : cases) {
        data::Statement plan = db.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + c.sql, false);
        bool sought = false;
        while (plan.step()) {
            const QString step = plan.columnText(3);
            EXPECT_FALSE(step.startsWith(QStringLiteral("SCAN ") + c.table))
                << c.what << ": " << step.toStdString();
            sought = sought || step.startsWith(QStringLiteral("SEARCH ") + c.table);
        }
        EXPECT_TRUE(sought) << c.what;
    }
}

}  // namespace
