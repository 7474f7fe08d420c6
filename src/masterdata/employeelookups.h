#pragma once

#include <QString>
#include <optional>

#include "masterdata/query.h"

namespace data {
class Database;
}

namespace masterdata {

// The description of the schedule whose code the schedule box holds (the
// number its text begins with); empty when the box is empty, no schedule has
// the code, or the schedule has no description.
QString scheduleDescription(data::Database& companyDb, const QString& scheduleBox);

// The bank box of an employee holds the bank code in characters 1 to 3 and
// the agency code in 4 to 6, each padded with blanks (or cut) to three.
QString bankBox(const QString& bankCode, const QString& agencyCode);

// The names shown beside the bank box: the bank's name cut to 15 characters,
// then, when the agency has a name, the two joined by one blank (the bank part
// trimmed). Empty unless both codes are given and the pair names an agency of
// BancAge (in the company's FileCorvane.mdb).
QString bankNames(data::Database& banksDb, const QString& bankBoxText);

// The query of the schedule picker: the schedules whose code begins with the
// typed code, by code; else those whose description begins with the typed
// description, by description; else all of them by description.
struct PickerQuery {
    Query query;
    QString refusal{};  // a warning instead of the picker; empty when the picker opens
};
PickerQuery schedulePicker(const QString& scheduleBox, const QString& descriptionBox);

// The query of the bank picker: every agency, by bank name and agency name.
Query bankPicker();

}  // namespace masterdata
