#pragma once

// The printed rows of the time cards (scratch table StaCart), which the card
// report files read. Each card print writes the fields it needs; a field left
// empty here is Null in the table.

#include <QDate>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace data {
class Database;
}

namespace clockcards {

struct PrintedRow {
    std::int64_t employee = 0;                             // Dipendente
    QString surname, name;                                 // Cognome, Nome
    QString headingDepartment;                             // RepTest
    QDate day;                                             // Data
    std::optional<QString> weekday;                        // GioSet
    std::optional<std::int64_t> year, order, progressive;  // Anno, Ordine, Progressivo
    std::array<std::optional<QString>, 5> entries;         // Inizio1..5
    std::array<std::optional<QString>, 5> exits;           // Fine1..5
    std::optional<QString> code;                           // OraErr
    double hours = 0;                                      // TotOre
    std::optional<QString> rowDepartment;                  // RepRiga
};

// Replaces the rows of StaCart with these, in order.
void writePrintedRows(data::Database& scratch, std::span<const PrintedRow> rows);

// The employee of a card: number, surname, first name and department of
// Dipendenti, each the empty text when Null; found is false when the
// company has no such employee.
struct CardEmployee {
    std::int64_t number = 0;
    QString surname, name, department;
    bool found = false;
};
CardEmployee lookUpEmployee(data::Database& db, std::int64_t number);

struct CardRow;

// The printed row of a card row of the employee and marks cards: the
// employee, the day and its weekday label, the ten clock times written with
// a comma (empty for hour 0).
PrintedRow dayRowPrint(const CardEmployee& employee, const CardRow& row);

}  // namespace clockcards
