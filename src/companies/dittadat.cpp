#include "companies/dittadat.h"

#include "framework/workspace.h"

namespace fs = std::filesystem;
using platform::FieldReader;
using platform::ReadStatus;

namespace companies {

namespace {

// Number of fields a reader finds in one line of text.
int fieldsIn(const QString& line) {
    FieldReader reader = FieldReader::fromText(line.toUtf8());
    int n = 0;
    while (reader.next()) ++n;
    return n;
}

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

    // Short: the first line, lengthened by the empty fields it lacks.
    FieldReader reader(file);
    const QString line = reader.nextLine().value_or(QString());
    QByteArray bytes;
    if (line.trimmed().isEmpty()) {
        bytes = platform::quotedRecord(emptyFields(DittaFieldCount));
    } else {
        QString lengthened = line;
        for (int n = fieldsIn(line); n < DittaFieldCount; ++n)
            lengthened += QStringLiteral(",\"\"");
        bytes = (lengthened + QStringLiteral("\r\n")).toUtf8();
    }
    // A line the lengthening cannot make whole (a quote left open, a line
    // break inside quotes) would grow at every opening: it stays as it is.
    if (!FieldReader::fromText(bytes).next(DittaFieldCount)) return {ReadStatus::PastEnd, {}, true};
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
