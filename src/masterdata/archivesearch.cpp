/*
 * Runs a search dialog's finds over the archive window it is given. A find either moves the
 * archive to the first row of the whole table that meets the criterion, keeping that criterion, or
 * replaces the archive's record source with the matching rows and marks a selection. findNext
 * continues from whichever of the two the last find left behind.
 */
#include "masterdata/archivesearch.h"

#include "data/datacontrol.h"

namespace masterdata {

Query ArchiveSearch::wholeTable() const {
    return {QStringLiteral("Select * from ") + texts_.table, {}};
}

void ArchiveSearch::showWholeTable(SearchTarget& target) const {
    const Query whole = wholeTable();
    target.archive().setRecordSource(whole.sql, whole.params);
    target.archive().refresh();
    target.countRecords();
    target.setBaseQuery(whole);
}

SearchStep ArchiveSearch::find(SearchTarget& target, const std::optional<Criterion>& criterion,
                               bool exclusive) {
    // Nothing is cleared on this warning, so an earlier search stays available to findNext.
    if (!criterion) return {kNoSearchValue};
    // A plain find first puts the whole table back, dropping any earlier selection.
    if (!exclusive) showWholeTable(target);
    criterion_.reset();
    selecting_ = false;
    const bool byKey = criterion->kind == Criterion::Kind::Key;
    data::DataControl& archive = target.archive();

    if (!exclusive) {
        // No match leaves the archive on the row it was on.
        if (!archive.recordset()->findFirst(criterion->where, criterion->params))
            return {byKey ? texts_.keyNotFound : texts_.noneMatch};
        criterion_ = criterion;
        target.repaint();
        return {{}, SearchStep::Default::FindNext};
    }

    const Query selection{wholeTable().sql + QStringLiteral(" Where ") + criterion->where,
                          criterion->params};
    archive.setRecordSource(selection.sql, selection.params);
    archive.refresh();
    // An empty selection puts the whole table back.
    if (archive.recordset()->recordCount() == 0) {
        showWholeTable(target);
        return {byKey ? texts_.keyNoneSelected : texts_.noneMatch};
    }
    target.setBaseQuery(selection);
    selecting_ = true;
    target.repaint();
    target.countRecords();
    return {{}, SearchStep::Default::FindNext};
}

SearchStep ArchiveSearch::findNext(SearchTarget& target) {
    data::DataControl& archive = target.archive();
    data::Recordset* rows = archive.recordset();
    if (!rows || !rows->hasCurrent()) return {};
    if (criterion_) {
        // No further match: the archive stays on the last one.
        if (!rows->findNext(criterion_->where, criterion_->params))
            return {texts_.noMore, SearchStep::Default::Find};
        return {};
    }
    if (selecting_) {
        archive.moveNext();
        // Past the selection's last row, the archive is refreshed and put on its last row.
        if (archive.recordset()->eof()) {
            archive.refresh();
            archive.moveLast();
            return {texts_.noMore, SearchStep::Default::Find};
        }
    }
    return {};
}

}  // namespace masterdata
