#pragma once

// The row an edit frame holds, for a window that keeps its own edit state
// beside its working data control: a new row it started, or a stored row it
// recalled into the frame. A save writes the frame only into that row, so
// what is typed never lands on a stored row that was not recalled (after the
// new row was dropped meanwhile, or the data control moved on).

#include "data/recordset.h"

namespace framework {

class OpenRow {
public:
    // A new row was started (NuovoRecord).
    void started() { state_ = State::New; }
    // The current row of rows was recalled into the frame.
    void recalled(const data::Recordset& rows) {
        state_ = State::Recalled;
        bookmark_ = rows.bookmark();
    }
    // The frame was closed: no row is held.
    void closed() { state_ = State::None; }

    // Whether the working rows stand on the row the frame holds: the new row
    // still pending, or the recalled row current.
    bool heldBy(const data::Recordset* rows) const {
        if (!rows) return false;
        switch (state_) {
            case State::New:
                return rows->editMode() == data::EditMode::AddPending;
            case State::Recalled:
                return rows->editMode() != data::EditMode::AddPending && rows->hasCurrent() &&
                       rows->bookmark() == bookmark_;
            case State::None:
                break;
        }
        return false;
    }

private:
    enum class State { None, New, Recalled };
    State state_ = State::None;
    data::Bookmark bookmark_ = data::NoBookmark;
};

}  // namespace framework
