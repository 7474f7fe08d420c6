#pragma once

#include <QString>
#include <vector>

#include "companies/dittafields.h"

namespace companies {

// Where the boxes of the company data form stand: for each tab its rows from
// top to bottom, each row one or two cells (the warehouse tab has a left and
// a right half), each cell a caption and its items from left to right. The
// tab order follows the same order. Description boxes are not listed: each
// code field that has one (dittaFields()) is followed by it.
struct LayoutItem {
    enum Kind {
        Field,   // an entry box of the field table, by control name
        Check,   // a check box of the field table, with its caption
        Label,   // a caption inside a row
        Picker,  // the selection button of the field before it
        Heading  // a caption on a row of its own, over the rows below it
    };
    Kind kind;
    QString name;  // control name (Field, Check, Picker)
    QString text;  // caption (Check, Label, Heading)
};

struct LayoutCell {
    QString caption;
    std::vector<LayoutItem> items;
};

struct LayoutRow {
    std::vector<LayoutCell> cells;
};

const std::vector<LayoutRow>& pageLayout(DittaPage page);

// The selection buttons and the field each fills.
struct PickerButton {
    const char* button;
    const char* field;
};
inline constexpr PickerButton kPickers[] = {{"SSCommand13", "FSve1"},
                                            {"SSCommand14", "FSve2"},
                                            {"SSCommand15", "FSve3"},
                                            {"SSCommand16", "FSba"},
                                            {"SSCommand17", "FSim"}};

}  // namespace companies
