#pragma once

// One day of the hour card opened for editing: which day a pick of a card
// line names, the day's OreDip row (Tipo 1), and its save.

#include <QDate>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace data {
class Database;
}

namespace hourcards {

// The day a card line names: the whole number in its first cell, for the
// month and year of the selection boxes (their leading numbers). Nothing for
// the totals line "TOT.", a cell that is not a day number, or a day the
// month does not have.
std::optional<QDate> pickedDay(const QString& firstCell, const QString& month, const QString& year);

// The texts of the edit frame: the date, the five pairs and the cause.
struct DayEntry {
    QString date;
    std::array<QString, 5> ora;
    std::array<QString, 5> min;
    QString causale;
};

// The OreDip row of an employee's day with Tipo 1, as the frame shows it;
// nullopt when the day has none. `rowid` names the row for its save.
struct DayRow {
    std::int64_t rowid = 0;
    DayEntry entry;
};
std::optional<DayRow> findDay(data::Database& db, std::int64_t employee, const QDate& day);

// The save of the frame, in order:
//   - every empty hour box becomes "0" (the texts come back in `entry`);
//   - all ten boxes "0": "Inserire le ore" (shown without a title);
//   - a date that is not a date, or an employee that is not a whole number:
//     "Controllare la validita' dei dati inseriti";
//   - a day that already has a row of the employee with Tipo 1 (other than
//     the row under edit): "Attenzione: posizione occupata - codice gia'
//     utilizzato".
// Nothing is written unless every check passes; then the row under edit
// (rowid) is changed, or a new row added, with Tipo 1 and the texts as typed.
struct DaySave {
    bool saved = false;
    QString message;
    bool untitled = false;  // the message has no title
    DayEntry entry;         // the texts after the empty boxes became "0"
};
DaySave saveDay(data::Database& db, std::optional<std::int64_t> rowid, const QString& employee,
                DayEntry entry);

}  // namespace hourcards
