#pragma once

// Copies what a damaged file's pages hold of a table into the file a repair
// builds, and names what it could not.

#include <QString>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "data/btreereader.h"
#include "data/damagedschema.h"
#include "data/indexevidence.h"
#include "data/repair.h"

namespace data {

class Database;

namespace repairing {

// Copies the rows a table's pages still hold into the same table of the new
// file, with their row ids, as judgeLeaf rules, and names what it could not:
// stretches of row ids where pages were unreadable or damaged or held rows
// that are not the table's, row ids its indexes list that no row kept has,
// and rows the new file's keys refused; and names the rows kept that are to
// be checked.
//
// The invariant: a row is kept only as the row its table's pages store under
// its id. Every row id of a range the table's inner pages give that no row
// kept holds is named under the table, whatever stood there.
class TableCopy {
public:
    TableCopy(Database& target, const QString& table, const TableLayout& layout, int encoding,
              const TableEvidence& evidence);

    // Copies the table whose tree starts at root. owner tells whose indexes
    // list a row in doubt, and strays gets the rows of other tables found;
    // checked gets what the table's evidence says of each row kept that is
    // named to check. A column the program's definition puts past the file's
    // text that no row kept holds is named as restored, and values past every
    // column as not foreseen.
    void copy(BtreeReader& reader, std::uint32_t root, const BtreeReader::OwnerCheck& owner,
              std::vector<BtreeReader::Stray>& strays, std::vector<SkippedRows>& skipped,
              std::map<std::int64_t, RowFit>& checked);

private:
    void name(std::vector<RowIdStretch>& lost, std::vector<SkippedRows>& skipped) const;

    Database& target_;
    QString table_;
    const TableLayout& layout_;
    int encoding_;
    const TableEvidence& evidence_;
    std::vector<std::int64_t> kept_;  // rising, once the table is read
};

// Names the rows of ids, rising, as stretches of kind of table.
void nameStretches(const QString& table, const std::vector<std::int64_t>& ids,
                   SkippedRows::Kind kind, std::vector<SkippedRows>& skipped);

// Gives table back its rows found among other tables' pages (strays, each
// listed by table's indexes as it stands): of the copies of one id, the one
// copyKept keeps is written under its id where no row was kept there, or in
// place of the row kept there where strayReplaces chooses it (checked tells
// what the table's evidence said of each row kept that is named to check; any
// other row kept it confirmed), and is no longer named in skipped but, where
// toCheck, as one to check unless every index of its table that lists its id
// confirms it. A row the new file's keys refuse where it replaces nothing is
// named lost (refusedIds, when given, gets its id: a row read, whatever the
// table's indexes list); passedOver, when given, gets the rows not written:
// another copy of their id kept or held, or refused by the new file's keys.
// A copy on one of freedLeaves, when given, is an old one where a copy
// standing as well stands elsewhere.
void takeBackStrays(Database& target, const QString& table, const TableLayout& layout, int encoding,
                    BtreeReader& reader, std::vector<BtreeReader::Stray> strays,
                    const std::map<std::int64_t, RowFit>& checked,
                    std::vector<SkippedRows>& skipped, bool toCheck = false,
                    std::vector<BtreeReader::Stray>* passedOver = nullptr,
                    std::vector<std::int64_t>* refusedIds = nullptr,
                    const std::set<std::uint32_t>* freedLeaves = nullptr);

}  // namespace repairing
}  // namespace data
