#pragma once

// The life of a production order: opening, closing, reopening and moving it
// to another number. Each operation checks the order dialog's values, then
// writes everything it changes in one transaction, so that a refused or
// failed operation leaves the company database as it was.

#include <QDate>
#include <QString>
#include <QTime>
#include <cstdint>
#include <optional>

#include "calculation/orderhours.h"
#include "data/database.h"

namespace orderstatus {

// The boxes of the order dialog, as typed.
struct OrderDialog {
    QString year;            // FAnno
    QString number;          // FCod
    QString progressive;     // FProg
    QString date;            // FDat, short date
    QString department;      // FRep
    QString description;     // FDes
    QString newNumber;       // FNOrd (transfer)
    QString newProgressive;  // FNProg (transfer)
};

// The box a refusal puts the focus on.
enum class DialogBox { None, Number, Department, Date, Progressive, NewNumber };

struct OperationResult {
    bool done = false;
    QString message;  // the refusal's warning when not done
    DialogBox focus = DialogBox::None;
    std::int64_t journalProgr = 0;  // the journal movement written, 0 for none
};

enum class OrderOperation { Open, Close, Reopen };

// Journal reason of an operation: 97 opening, 99 closing, 98 reopening.
int journalReason(OrderOperation operation);

// The dialog's boxes checked before anything is looked up, in the dialog's
// order: "Inserire numero", "Inserire reparto", "Inserire data" (transfer:
// "Inserire nuovo numero ordine" for an empty or 0 new number), a number or
// date that does not convert ("Controllare la validità dei dati inseriti"),
// then "Numero ordine troppo alto" for an opening above 32767 (transfer: "Nuovo
// numero ordine troppo alto"). A refusal names a box that can take the focus:
// the number when it can be typed, otherwise the first box of the mode
// (department; transfer: the new number).
struct CheckedDialog {
    std::optional<OperationResult> refusal;
    calculation::OrderKey key;     // (Val(FAnno), FCod, Val(FProg))
    calculation::OrderKey newKey;  // transfer: (Val(FAnno), FNOrd, Val(FNProg))
    QDate date;                    // FDat; transfer: nothing checked
};
CheckedDialog checkOrderDialog(OrderOperation operation, const OrderDialog& dialog);
// The order of the dialog's boxes: (Val(FAnno), FCod, Val(FProg)); nullopt
// when the number is not a whole number.
std::optional<calculation::OrderKey> dialogOrderKey(const OrderDialog& dialog);
CheckedDialog checkTransferDialog(const OrderDialog& dialog);

// Opening, closing or reopening: the journal movement (employee 0, the
// dialog's date, the clock's hour and minute) and the change of Ordini
// (a new open row for opening and reopening; Chiuso set on the key's row for
// closing, when it exists). Refused before anything is written: an empty
// number, department or date, a number or date that does not convert, an
// opening numbered above 32767, an opening or reopening whose key exists,
// a closing of an order with work still running. The window prints the card
// of a closed order afterwards.
OperationResult saveOrderOperation(data::Database& db, OrderOperation operation,
                                   const OrderDialog& dialog, const QTime& clock);

// The progressive proposed for reopening an order: the highest of its year
// and number plus one; nullopt when the order has no row.
std::optional<std::int64_t> reopeningProgressive(data::Database& db, std::int64_t year,
                                                 std::int64_t number);

// Whether an order has work running: an hours row with the open-work marker.
bool hasRunningWork(data::Database& db, const calculation::OrderKey& order);
bool orderExists(data::Database& db, const calculation::OrderKey& order);

// Moves an open order to another number and progressive of the same year:
// its movements (journal included, RepOrd = the dialog's department), its
// hours and its Ordini row. Onto an order that exists (the user confirmed
// going on) the movements join it, the hours of an employee's day that both
// orders have are rebuilt from the joined movements, and the existing row
// keeps its date, department and closed flag and takes the description.
// Otherwise a new open row is dated with the dialog's date, or with the
// processing date when that box holds no date. Refused before anything is
// written: an empty number or department, a new number empty, 0, above 32767
// or not a number, work still running on the order.
OperationResult transferOrder(data::Database& db, const OrderDialog& dialog,
                              const QDate& processingDate);

}  // namespace orderstatus
