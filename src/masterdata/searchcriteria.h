#pragma once

#include <QString>
#include <QVariantList>
#include <optional>

namespace masterdata {

// A search condition over one archive table: a WHERE text made only of the
// program's field names and '?', and the typed values bound to them.
struct Criterion {
    enum class Kind {
        Key,    // the table's key (employee number, schedule code)
        Other,  // any other field or fields
    };
    Kind kind = Kind::Other;
    QString where;
    QVariantList params;

    bool operator==(const Criterion&) const = default;
};

// The boxes of the employee search dialog, as typed.
struct EmployeeSearch {
    QString number{};      // "Numero ordine": NumOrdine, exact
    QString surname{};     // "Cognome": beginning of Cognome
    QString department{};  // "Organico": Reparto, exact
    QString personnel{};   // "Matricola": Matricola, exact
};

// The boxes of the schedule search dialog, as typed.
struct ScheduleSearch {
    QString code{};         // "Codice": CodOr, by the number the text begins with
    QString description{};  // "Descrizione": beginning of Descrizione
};

// The employee criterion. A number alone decides (the other boxes are then
// not looked at); otherwise surname, department and personnel number are
// joined with And. A box holding only blanks counts as empty; with every box
// empty there is no criterion (nullopt). A number or personnel number that is
// not a whole number matches no employee.
std::optional<Criterion> employeeCriterion(const EmployeeSearch& boxes);

// The schedule criterion: by code when the code box is filled (its leading
// number; a code with a fractional part matches no schedule), else by the
// beginning of the description. nullopt when both boxes are empty or blank.
std::optional<Criterion> scheduleCriterion(const ScheduleSearch& boxes);

}  // namespace masterdata
