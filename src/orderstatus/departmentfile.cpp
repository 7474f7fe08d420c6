/*
 * Reads the first field of the first line of the given file, returning empty text when the file
 * cannot be read or has no line.
 */
#include "orderstatus/departmentfile.h"

#include "platform/settingsfile.h"

namespace orderstatus {

QString readDefaultDepartment(const std::filesystem::path& file) {
    platform::FieldReader reader(file);
    if (reader.status() != platform::ReadStatus::Ok) return {};
    const auto line = reader.nextLine();
    if (!line) return {};
    return platform::FieldReader::fromText(line->toUtf8()).next().value_or(QString());
}

}  // namespace orderstatus
