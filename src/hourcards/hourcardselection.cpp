/*
 * Checks the boxes of the hour card selection, reads an employee's header fields and keeps a
 * cursor over the employee order numbers for the previous and next keys. checkHourCardSelection
 * returns the first failing message in box order. EmployeeList needs read or assign before
 * previous, next or seek, and seek relies on the numbers being ascending, as the ORDER BY of read
 * gives them.
 */
#include "hourcards/hourcardselection.h"

#include <algorithm>
#include <cmath>

#include "data/database.h"
#include "data/jetsql.h"
#include "data/regional.h"

namespace hourcards {

HourCardSelection checkHourCardSelection(const QString& employee, const QString& year,
                                         const QString& month) {
    HourCardSelection s;
    const auto number = data::parseWholeNumber(employee);
    // A number that cannot be read, or one that is zero or negative, fails the first check.
    if (employee.isEmpty() || !number || *number <= 0) {
        s.message = QStringLiteral("Inserire il dipendente");
        return s;
    }
    if (year.isEmpty()) {
        s.message = QStringLiteral("Inserire l'anno");
        return s;
    }
    if (month.isEmpty()) {
        s.message = QStringLiteral("Inserire il mese");
        return s;
    }
    // The boxes take digits and '/' only: a year or month is its leading
    // number, taken to the nearest whole number.
    const double y = std::round(data::vbVal(year));
    const double m = std::round(data::vbVal(month));
    // Rounding comes before the range test, so a month of "12.6" becomes 13 and fails, and a year
    // of "0" fails.
    if (!(y >= 1 && y <= 9999)) {
        s.message = QStringLiteral("Anno errato");
        return s;
    }
    if (!(m >= 1 && m <= 12)) {
        s.message = QStringLiteral("Mese errato");
        return s;
    }
    s.ok = true;
    s.employee = *number;
    s.year = int(y);
    s.month = int(m);
    return s;
}

std::optional<EmployeeHeader> findEmployee(data::Database& company, std::int64_t number) {
    data::Statement q = company.prepare(
        QStringLiteral("SELECT Cognome, DataNascita, DataAssunz, Matricola, Reparto, Qualifica, "
                       "DataLic FROM Dipendenti WHERE NumOrdine = ?"),
        false);
    q.bindInt(1, number);
    // Only the first matching row is used; when no row matches there is no header.
    if (!q.step()) return std::nullopt;
    return EmployeeHeader{q.columnValue(0), q.columnValue(1), q.columnValue(2), q.columnValue(3),
                          q.columnValue(4), q.columnValue(5), q.columnValue(6)};
}

void EmployeeList::read(data::Database& company) {
    std::vector<std::int64_t> numbers;
    data::Statement q = company.prepare(
        QStringLiteral("SELECT NumOrdine FROM Dipendenti ORDER BY NumOrdine"), false);
    while (q.step()) numbers.push_back(q.columnInt(0));
    assign(std::move(numbers));
}

void EmployeeList::assign(std::vector<std::int64_t> numbers) {
    numbers_ = std::move(numbers);
    // Position -1 puts the cursor before the first number, so next returns the first.
    pos_ = -1;
}

std::optional<std::int64_t> EmployeeList::previous() {
    // At or before the first number the cursor parks at -1, so a following next returns the first
    // number again.
    if (pos_ <= 0) {
        pos_ = -1;
        return std::nullopt;
    }
    --pos_;
    return numbers_[size_t(pos_)];
}

std::optional<std::int64_t> EmployeeList::next() {
    const auto size = std::int64_t(numbers_.size());
    // Past the end the cursor parks at the size, so a following previous returns the last number.
    if (pos_ + 1 >= size) {
        pos_ = size;
        return std::nullopt;
    }
    ++pos_;
    return numbers_[size_t(pos_)];
}

std::optional<std::int64_t> EmployeeList::seek(std::int64_t number, bool* exact) {
    // lower_bound needs the numbers ascending. The cursor moves to the first number not below the
    // one sought: seeking 7 in 3, 5, 9 lands on 9 with exact false.
    const auto it = std::lower_bound(numbers_.begin(), numbers_.end(), number);
    pos_ = std::int64_t(it - numbers_.begin());
    if (exact) *exact = it != numbers_.end() && *it == number;
    // Beyond the last number the cursor sits at the size, so a following previous returns the last
    // number.
    if (it == numbers_.end()) return std::nullopt;
    return *it;
}

}  // namespace hourcards
