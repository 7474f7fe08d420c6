#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <filesystem>

#include "platform/settingsfile.h"

namespace companies {

// The company data file Ditta.dat of a company directory: one line of 154
// quoted, comma-separated text fields ended by CR LF. A quoted value keeps its
// commas and blanks; a value cannot hold a double quote.
inline constexpr int DittaFieldCount = 154;
// The first file the company register writes: the name and 147 empty fields.
inline constexpr int NewCompanyFieldCount = 148;
inline constexpr const char* kDittaFileName = "Ditta.dat";

std::filesystem::path dittaFile(const std::filesystem::path& companyDir);

// What a reading gives: status Ok and the fields asked for, or the reason
// (FileMissing 53, PathMissing 76, PastEnd 62 for a file with fewer fields,
// Failed 75 when it cannot be read). Fields past those asked for are ignored.
struct DittaRead {
    platform::ReadStatus status = platform::ReadStatus::Ok;
    QStringList fields;
    bool damaged = false;  // short, and lengthening cannot make it whole
};
DittaRead readDitta(const std::filesystem::path& file, int count = DittaFieldCount);

// The record as the system writes it: every value quoted, CR LF at the end.
// Empty when a value holds a double quote.
QByteArray dittaRecord(const QStringList& fields);

// Outcome of a writing.
enum class DittaWrite {
    Written,
    HoldsQuote,  // a value holds a double quote: nothing written
    Failed       // the file cannot be written: the old one is untouched
};
// Writes the whole file through a temporary file renamed over the old one.
DittaWrite writeDitta(const std::filesystem::path& file, const QStringList& fields);

// The first data file of a new company: its name and 147 empty fields.
QStringList newCompanyFields(const QString& name);

// Opens the file for the company data form: a missing file is created with
// 154 empty fields; a file with fewer than 154 fields is rewritten on one
// line as every field the reader finds in it, in their order, followed by as
// many empty fields as it lacks (a file with no text becomes 154 empty
// fields). Then the 154 fields are read. A short file whose fields cannot be
// read whole (a quote left open, a line break or a double quote inside a
// value) is damaged: it is left as it is and comes back as PastEnd with
// damaged set. Any other
// failure (the directory missing, the file unreadable or not writable)
// comes back as its status with no fields, and nothing is written.
DittaRead openDitta(const std::filesystem::path& file);

// A check-box field: ticked only when its value is exactly "S".
bool flagValue(const QString& value);
QString flagText(bool ticked);

}  // namespace companies
