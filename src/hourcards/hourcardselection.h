#pragma once

// The selection of the hour card window: the checks of its "OK" (employee,
// year, month) and the employee list that the previous and next keys walk.

#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>
#include <vector>

namespace data {
class Database;
}

namespace hourcards {

// The checks, in order: an empty employee "Inserire il dipendente"; an empty
// year "Inserire l'anno"; an empty month "Inserire il mese"; a year whose
// leading number is 0 "Anno errato"; a month whose leading number is not 1
// to 12 "Mese errato" ("1/" counts as 1). An employee text that is not a
// whole number above 0 counts as no employee. Every card build runs them, so
// no card is made of a selection that does not pass.
struct HourCardSelection {
    bool ok = false;
    QString message;
    std::int64_t employee = 0;
    int year = 0;
    int month = 0;
};
HourCardSelection checkHourCardSelection(const QString& employee, const QString& year,
                                         const QString& month);

// The fields of an employee that the hour card window shows beside the
// number; Null fields stay Null.
struct EmployeeHeader {
    QVariant cognome, dataNascita, dataAssunz, matricola, reparto, qualifica, dataLic;
};
std::optional<EmployeeHeader> findEmployee(data::Database& company, std::int64_t number);

// The employees by number, with a position that may stand before the first
// or past the last one, as the previous and next keys move it.
class EmployeeList {
public:
    // Every employee of the company database by NumOrdine; the position
    // before the first.
    void read(data::Database& company);
    // For tests and callers that have the numbers already.
    void assign(std::vector<std::int64_t> numbers);

    // One back / forward; nullopt when that leaves the list (the position
    // then stays before the first / past the last).
    std::optional<std::int64_t> previous();
    std::optional<std::int64_t> next();
    // Positions on the employee with the number, or on the first one with a
    // greater number; nullopt when none (the position is then past the last).
    // `exact` tells which of the two it found.
    std::optional<std::int64_t> seek(std::int64_t number, bool* exact = nullptr);

    bool beforeFirst() const { return pos_ < 0; }
    bool pastLast() const { return pos_ >= std::int64_t(numbers_.size()); }

private:
    std::vector<std::int64_t> numbers_;
    std::int64_t pos_ = -1;
};

}  // namespace hourcards
