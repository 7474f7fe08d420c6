#pragma once

// The order search (Ricordini) over the order register: find mode moves the
// register's current row to the matching orders; an exclusive selection
// narrows the register to them.

#include <QString>
#include <functional>

#include "recording/boundquery.h"

namespace data {
class DataControl;
}

namespace recording {

// The dialog's boxes as typed.
struct OrderSearchBoxes {
    QString year;            // FRAnno
    QString number;          // FRNum
    QString progressive;     // FRProg
    QString date;            // FRDat
    QString department;      // FRRep
    QString description;     // FRDes: a prefix
    bool closed = false;     // FRChi "Chiusi"
    bool open = false;       // FRApe "Aperti"
    bool exclusive = false;  // FEsc "Selezione esclusiva"
};

// What "Trova" searches for.
struct OrderSearchRequest {
    enum class Kind { Refused, Key, Criteria };
    Kind kind = Kind::Refused;
    QString message;  // Refused: the warning
    // The find criterion (" Numero = 123 And Anno = 5 And Progressivo = 0",
    // "Anno = 5 And Chiuso = true ") and the exclusive selection's query
    // ("Select * from Ordini Where ...").
    BoundQuery criterion;
    BoundQuery selection;
};
// The checks of "Trova" and the criterion of its key or criteria search.
OrderSearchRequest buildOrderSearch(const OrderSearchBoxes& boxes);

// The order register as the search drives it: its working data control, and
// what the register does when its base query changes (SqlBase and its values
// kept for its sorts, the record count shown).
struct OrderRegisterLink {
    data::DataControl* control = nullptr;
    std::function<void(const BoundQuery&)> setBase;
    std::function<void()> contaRecord;
};

// The search's state for the whole run: the criterion of the last successful
// find (UltimoCriterio) or an exclusive selection with orders (ModoSelezione).
class OrderSearch {
public:
    enum class DefaultButton { Trova, TrovaSucc };

    // "Trova". Messages are titled TitoloMsg.
    void trova(const OrderSearchBoxes& boxes, const OrderRegisterLink& reg);
    // "Trova succ.".
    void trovaSuccessivo(const OrderRegisterLink& reg);

    const BoundQuery& UltimoCriterio() const { return lastCriterion_; }
    bool ModoSelezione() const { return selectionMode_; }
    DefaultButton defaultButton() const { return default_; }
    // A new opening of the dialog: "Trova" is the default again; the last
    // criterion and the selection mode stay.
    void reopened() { default_ = DefaultButton::Trova; }

private:
    void wholeTable(const OrderRegisterLink& reg, const QString& text);

    BoundQuery lastCriterion_;
    bool selectionMode_ = false;
    DefaultButton default_ = DefaultButton::Trova;
};

}  // namespace recording
