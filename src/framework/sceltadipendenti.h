#pragma once

// SceltaDipendenti: the employee block of the windows that work on one
// employee or a range of employee numbers (the marks-and-hours print, the
// purge, the printed hour cards).

#include <QString>
#include <cstdint>

namespace framework {

// What an empty end of the range means.
enum class EmptyEnds {
    Defaulted,  // the first end becomes 0, the last 99999
    Refused     // "Inserire il dipendente iniziale" / "... finale"
};

// The checks of the block when its window runs, in order:
//   - single mode with the first box empty: "Inserire un dipendente";
//     otherwise in single mode the last box takes the text of the first;
//   - empty ends defaulted or refused;
//   - both texts must be whole numbers: "Verificare che i dati siano
//     inseriti correttamente" (a number beyond 32 bits, such as 9e99, too);
//   - first greater than last: "Intervallo tra dipendenti errato".
// The texts the checks wrote into the boxes come back in firstText and
// lastText, also when a later check fails.
struct EmployeeRangeCheck {
    bool ok = false;
    QString message;  // the warning when not ok
    QString firstText, lastText;
    std::int64_t first = 0, last = 0;
};
EmployeeRangeCheck checkEmployeeRange(bool single, const QString& firstText,
                                      const QString& lastText, EmptyEnds emptyEnds);

}  // namespace framework
