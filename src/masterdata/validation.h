#pragma once

#include <QString>

namespace masterdata {

// The outcome of a window's checks before a save or a record move: the first
// check that fails gives its warning, and nothing is written.
struct Verdict {
    QString message;          // empty when the values pass
    bool putBackKey = false;  // the key box gets the stored key back, unmarked
    bool passed() const { return message.isEmpty(); }
};

// The warning of a code that cannot be saved.
inline const QString kCodiceNonValido = QStringLiteral("Codice non valido");

// Employees: the number must be a non-zero number ("Numero non valido") and
// cannot change once the employee is stored ("Non e' possibile variare il
// numero"); a schedule code is required ("Inserire tabella orario"), but
// need not name a stored schedule. Numbers are read as their leading number.
Verdict checkEmployee(const QString& number, bool numberEdited, bool adding,
                      const QString& schedule);

// Work schedules: the code must be a non-zero number ("Codice non valido")
// and cannot change once the schedule is stored ("Non e' possibile variare
// il codice"), even when the same number is typed back.
Verdict checkSchedule(const QString& code, bool codeEdited, bool adding);

// A schedule's break, counted in hours as the daily-hours computation reads
// it: empty (saved as 0) or a whole number from 0 to 23, else "Controllare la
// validita' dei dati inseriti".
Verdict checkBreakHours(const QString& text);

// Table types and coded tables: a code is required ("Codice non valido");
// any characters, blanks included, make a code.
Verdict checkCode(const QString& code);

// Reasons: the code is a whole number ("Codice non valido" when it is empty
// or is not one).
Verdict checkReasonCode(const QString& code);

// The value saved for a minutes box left empty: "0" ("Minuti" of an
// employee, the overtime step and break of a schedule); a filled box as typed.
QString zeroWhenEmpty(const QString& text);

}  // namespace masterdata
