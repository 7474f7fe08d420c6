#pragma once

#include <QString>
#include <optional>

#include "masterdata/query.h"
#include "masterdata/searchcriteria.h"

namespace data {
class DataControl;
}

namespace masterdata {

// The archive window a search dialog works on.
class SearchTarget {
public:
    virtual ~SearchTarget() = default;
    // The window's working data control (Data1(0)).
    virtual data::DataControl& archive() = 0;
    // The window's base query, which its sorting builds on (SqlBase).
    virtual void setBaseQuery(const Query& query) = 0;
    // The record count of the window and the status bar (ContaRecord).
    virtual void countRecords() = 0;
    virtual void repaint() = 0;
};

// What one search dialog searches and the warnings it gives.
struct SearchTexts {
    QString table;            // "Dipendenti"
    QString keyNotFound;      // a find by key that finds nothing
    QString keyNoneSelected;  // an exclusive selection by key that finds nothing
    QString noneMatch;        // any other search that finds nothing
    QString noMore;           // "Trova succ." past the last match
};

// The warning for a search without any value typed.
inline const QString kNoSearchValue = QStringLiteral("Inserire almeno un parametro di ricerca");

// The outcome of a button of a search dialog.
struct SearchStep {
    enum class Default { Unchanged, Find, FindNext };
    QString message;                             // the warning to show; empty when none
    Default defaultButton = Default::Unchanged;  // the button Enter presses from now on

    bool operator==(const SearchStep&) const = default;
};

// The search behind the employee and schedule search dialogs ("Trova",
// "Trova succ."). A find moves the archive to the first matching row of the
// whole table; an exclusive selection makes the archive show only the
// matching rows and makes that query its base query. The last find's
// criterion, or the selection, is kept for "Trova succ." across openings of
// the dialog: keep one object for the whole run.
class ArchiveSearch {
public:
    explicit ArchiveSearch(SearchTexts texts) : texts_(std::move(texts)) {}

    // "Trova". nullopt (no value typed) only warns and changes nothing.
    SearchStep find(SearchTarget& target, const std::optional<Criterion>& criterion,
                    bool exclusive);
    // "Trova succ.": the next row meeting the kept criterion, or the next row
    // of the selection. Nothing without a current row or a search behind it.
    SearchStep findNext(SearchTarget& target);

    bool finding() const { return criterion_.has_value(); }
    // Forgets the kept criterion and selection (a new run of the program).
    void reset() {
        criterion_.reset();
        selecting_ = false;
    }
    bool selecting() const { return selecting_; }

    // The whole table, as the archive shows it before a find.
    Query wholeTable() const;

private:
    void showWholeTable(SearchTarget& target) const;

    SearchTexts texts_;
    std::optional<Criterion> criterion_;
    bool selecting_ = false;
};

}  // namespace masterdata
