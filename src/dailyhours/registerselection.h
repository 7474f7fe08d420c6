#pragma once

#include <QString>
#include <QVariantList>

namespace dailyhours {

// The daily-hours register's selection bar as typed: employee number, year
// and month; an empty box selects nothing by it.
struct SelectionBar {
    QString employee;
    QString year;
    QString month;
};

// A query of the register with its values bound, never written into it.
struct BoundQuery {
    QString sql;
    QVariantList params;
    bool operator==(const BoundQuery&) const = default;
};

// The two queries a confirmed bar gives: the list (OreDipA, with the names)
// and the edit rows (OreDip), with one condition and one order, by employee,
// type and day. The employee number is read as a whole number ("007" is 7);
// year and month as the number their text begins with ("04" is the year 4,
// "/3" is 0). A month without a year selects that month of every year.
struct RegisterSelection {
    bool ok = false;
    QString message;  // when the employee number is not a whole number
    BoundQuery list;
    BoundQuery rows;
};
RegisterSelection buildRegisterSelection(const SelectionBar& bar);

// The surname search of an employee box: every employee by surname for an
// empty prefix, else those whose surname begins with it (letter case aside;
// the prefix matches as typed, wildcards included). A prefix holding an
// apostrophe is refused with the register's message.
struct SurnameSearch {
    bool ok = false;
    QString message;
    BoundQuery query;
};
SurnameSearch employeeSurnameSearch(const QString& prefix);

}  // namespace dailyhours
