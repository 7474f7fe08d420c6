#include "companies/dittadat.h"

#include <algorithm>

#include "framework/workspace.h"

namespace fs = std::filesystem;
using platform::FieldReader;
using platform::ReadStatus;

namespace companies {

namespace {

QStringList emptyFields(int count) {
    QStringList fields;
    fields.reserve(count);
    for (int i = 0; i < count; ++i) fields << QString();
    return fields;
}

}  // namespace

fs::path dittaFile(const fs::path& companyDir) {
    return companyDir / kDittaFileName;
}

DittaRead readDitta(const fs::path& file, int count) {
    FieldReader reader(file);
    DittaRead r;
    if (reader.status() != ReadStatus::Ok) {
        r.status = reader.status();
        return r;
    }
    std::optional<QStringList> fields = reader.next(count);
    if (!fields) {
        r.status = ReadStatus::PastEnd;
        return r;
    }
    r.fields = *fields;
    return r;
}

QByteArray dittaRecord(const QStringList& fields) {
    if (framework::anyHoldsDoubleQuote(fields)) return {};
    return platform::quotedRecord(fields);
}

DittaWrite writeDitta(const fs::path& file, const QStringList& fields) {
    const QByteArray bytes = dittaRecord(fields);
    if (bytes.isEmpty()) return DittaWrite::HoldsQuote;
    return platform::writeFileAtomically(file, bytes) ? DittaWrite::Written : DittaWrite::Failed;
}

QStringList newCompanyFields(const QString& name) {
    QStringList fields = emptyFields(NewCompanyFieldCount);
    fields[0] = name;
    return fields;
}

DittaRead openDitta(const fs::path& file) {
    DittaRead r = readDitta(file);
    if (r.status == ReadStatus::FileMissing) {
        if (!platform::writeFileAtomically(file,
                                           platform::quotedRecord(emptyFields(DittaFieldCount))))
            return {ReadStatus::Failed, {}};
        return readDitta(file);
    }
    if (r.status != ReadStatus::PastEnd) return r;

    // Short: every field the reader finds, in their order, followed by the
    // empty fields they lack, on one line.
    FieldReader reader(file);
    QStringList fields;
    while (std::optional<QString> field = reader.next()) fields << *field;
    // Fields that cannot be read whole (a quote left open, a line break or a
    // double quote inside a value) cannot be written back as they are: the
    // file stays as it is.
    const bool whole =
        !reader.quoteLeftOpen() && std::none_of(fields.begin(), fields.end(), [](const QString& f) {
            return f.contains(u'\r') || f.contains(u'\n');
        });
    fields += emptyFields(DittaFieldCount - int(fields.size()));
    const QByteArray bytes = whole ? dittaRecord(fields) : QByteArray();
    if (bytes.isEmpty()) return {ReadStatus::PastEnd, {}, true};
    if (!platform::writeFileAtomically(file, bytes)) return {ReadStatus::Failed, {}};
    return readDitta(file);
}

bool flagValue(const QString& value) {
    return value == QLatin1String("S");
}

QString flagText(bool ticked) {
    return ticked ? QStringLiteral("S") : QStringLiteral("N");
}

}  // namespace companies
