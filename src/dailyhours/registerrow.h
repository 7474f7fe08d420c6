#pragma once

#include <QString>
#include <array>

namespace dailyhours {

// The edit frame of the daily-hours register as typed: employee number,
// type, date and the ten hour boxes (FOra1, FMin1, ... FOra5, FMin5). The
// stored key of the row shown, for a row that is not new.
struct RegisterRowBoxes {
    QString employee;
    QString type;
    QString date;
    std::array<QString, 10> hours;
};

// Which box the check names: the focus goes there.
enum class RegisterBox { None, Employee, Type, Date };

struct RegisterRowCheck {
    bool ok = false;
    QString message;
    RegisterBox box = RegisterBox::None;
};

// The checks before a save, in order. They change the boxes as the register
// does: an empty type becomes "1", empty hour boxes "0", and a key box changed
// on a stored row gets the stored value back. `changed` tells which key boxes
// differ from the stored row. A type that is no whole number or a date that
// is no date is refused too, so that a save never fails on them.
struct ChangedKey {
    bool employee = false;
    bool type = false;
    bool date = false;
};
RegisterRowCheck checkRegisterRow(RegisterRowBoxes& boxes, bool isNew, const ChangedKey& changed,
                                  const RegisterRowBoxes& stored);

}  // namespace dailyhours
