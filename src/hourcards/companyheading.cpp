/*
 * Reads the company name and the top blank-line count from the data file. It retries with a
 * shorter read so a short file still gives the name.
 */
#include "hourcards/companyheading.h"

#include <algorithm>
#include <cmath>

#include "companies/dittadat.h"
#include "data/jetsql.h"

namespace hourcards {

namespace {

constexpr int NameField = 1;
constexpr int TopLinesField = 113;
constexpr int NameLength = 40;
constexpr int MaxTopLines = 999;

}  // namespace

CompanyHeading readCompanyHeading(const std::filesystem::path& dittaFile) {
    CompanyHeading heading;
    // A file of the full length is read once; a short one field by field.
    companies::DittaRead read = companies::readDitta(dittaFile, TopLinesField);
    // A file too short to reach field 113 is read again only up to field 1, so the name still
    // comes.
    if (read.status != platform::ReadStatus::Ok) read = companies::readDitta(dittaFile, NameField);
    if (read.status != platform::ReadStatus::Ok) return heading;
    heading.name = read.fields.value(NameField - 1).left(NameLength);
    if (read.fields.size() >= TopLinesField) {
        // The count is rounded, a non-finite value becomes 0, and the result is clamped. For
        // example, 1500 gives 999 and -4 gives 0.
        const double count = std::round(data::vbVal(read.fields.at(TopLinesField - 1)));
        heading.topLines =
            int(std::clamp(std::isfinite(count) ? count : 0.0, 0.0, double(MaxTopLines)));
    }
    return heading;
}

}  // namespace hourcards
