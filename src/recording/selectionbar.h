#pragma once

// The selection bar of the registers: the boxes a user fills to narrow the
// rows a register lists and edits, the two queries its "OK" builds
// (CondizioneSelezione), and the state of the bar that decides what is shown
// and which button Enter presses.

#include <QString>

#include "recording/boundquery.h"

namespace recording {

// The two queries of a confirmed selection: the grid's, over the saved query
// with the employee's name, and the working data control's, over the table.
struct SelectionQueries {
    BoundQuery grid;
    BoundQuery edit;
};

struct SelectionOutcome {
    enum class Failure {
        None,
        NotANumber,  // a whole-number box does not convert: checkDataMessage()
        Rejected     // a value the engine cannot read (a date): stop without a message
    };
    Failure failure = Failure::None;
    SelectionQueries queries;  // only without a failure
    bool ok() const { return failure == Failure::None; }
};

// The boxes of the movement register's bar, as typed.
struct MovementBar {
    QString progr;        // FSProgr: Progr >= whole number
    QString employee;     // FSDipen: Dipendente = whole number
    QString year;         // FSAnno: Anno = numeric value
    QString order;        // FSOrd: Ordine = whole number
    QString progressive;  // FSProg: Progressivo = numeric value
    QString terminal;     // FSTerm: Terminale = numeric value
    QString date;         // FSDat: Data = DateValue(text)
    QString reason;       // FSCaus: Causale = numeric value
};
// "Select * from MovimentiA Where Progr >= 120 And Dipendente = 15 And Data =
// DateValue('03/05/2004') Order by Progr", and the same on Movimenti.
SelectionOutcome movementSelection(const MovementBar& bar);

// The boxes of the order-hours register's bar that narrow the list.
struct OrderHoursBar {
    QString employee;  // FSCod: Dipend = whole number
    QString order;     // FSOrd: Ordine = the text as typed (read as a whole number)
    QString year;      // FSAnn: Year(Data) = numeric value
    QString month;     // FSMes: Month(Data) = numeric value
};
// "Select * from OreLavoroA Where Dipend = 12 And Year(Data) = 2004 And
// Month(Data) = 3 Order by Dipend, Ordine, Data", and the same on OreLavoro.
SelectionOutcome orderHoursSelection(const OrderHoursBar& bar);

// What the bar shows and allows, by the register's state.
class SelectionBarState {
public:
    enum class State { NoSelection, SelectionShown, RowRecalled };
    enum class DefaultButton { None, Ok, Recall };

    // okDefaultOnChange: a change of a box makes "OK" the default button
    // (the movement register); the order-hours register sets none.
    explicit SelectionBarState(bool okDefaultOnChange)
        : okOnChange_(okDefaultOnChange),
          default_(okDefaultOnChange ? DefaultButton::Ok : DefaultButton::None) {}

    // A box was changed, by the user or by code: the list is withdrawn.
    void boxChanged();
    // The bar's employee lookup starts: the list is withdrawn, the default
    // button stays.
    void lookupStarted();
    // "OK" completed.
    void confirmed();
    // A listed row was opened in the edit frame.
    void rowRecalled();
    // The edit frame closed (saved, deleted, abandoned): the list again.
    void backToList();

    State state() const { return state_; }
    DefaultButton defaultButton() const { return default_; }
    bool gridVisible() const { return state_ != State::NoSelection; }
    bool gridEnabled() const { return state_ == State::SelectionShown; }
    bool recallFrameVisible() const { return state_ == State::SelectionShown; }
    bool insertAllowed() const { return state_ == State::SelectionShown; }

private:
    bool okOnChange_;
    State state_ = State::NoSelection;
    DefaultButton default_;
};

}  // namespace recording
