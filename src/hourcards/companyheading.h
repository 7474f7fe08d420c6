#pragma once

// What the direct printouts take from the working company's data file
// Ditta.dat: the company name of their page headings and the count of blank
// lines at the top of each page of the attendance sheets.

#include <QString>
#include <filesystem>

namespace hourcards {

struct CompanyHeading {
    QString name;      // field 1, cut to its first 40 characters
    int topLines = 0;  // field 113 by its leading number, rounded; 0 to 999
};

// Reads the file once and closes it. A missing file, or one too short to
// hold a field, counts that field as empty (no name, no top lines): the
// printout still prints. A count below 0 is 0; one above 999 is 999.
CompanyHeading readCompanyHeading(const std::filesystem::path& dittaFile);

}  // namespace hourcards
