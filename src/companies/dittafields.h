#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <span>

namespace companies {

// The tabs of the company data form, in their order.
enum class DittaPage {
    Anagrafica,
    Magazzino,
    Contabilita1,
    Contabilita2,
    Contabilizzazione,
    Produzione
};
inline constexpr int DittaPageCount = 6;
QString pageCaption(DittaPage page);

// What a field of the company data file holds, and so how its box behaves.
enum class FieldKind {
    Text,        // free text
    Digits,      // digits only
    Number,      // digits and + , - .
    SubAccount,  // ledger sub-account code: digits, description from Sottoconti
    ReasonCode,  // two characters, description from the coded tables of type "CC"
    CodeCA,      // two characters, a code of the coded tables of type "CA"
    Code2,       // two characters, no lookup
    Flag,        // check box, "S" ticked, "N" not
    Amount       // the bank charges, shown in the company's amount format
};

// The key filter a kind of field types through.
enum class KeyFilter { None, Digits, Numbers };
KeyFilter keyFilterOf(FieldKind kind);

// One field of the company data file and the box of the company data form
// that shows it.
struct DittaField {
    int number;           // position in the file, from 1
    const char* control;  // the box ("FRag"; "FAlic(0)" for the array)
    DittaPage page;       // the tab that shows it
    FieldKind kind;
    int maxLength;               // characters; 0 when unlimited
    const char* descriptionBox;  // box of the looked-up description, or nullptr
    bool lookupOnLeave;          // looked up again when the box is left
};

// The 109 fields that belong to a box, in file order. The other 45 positions
// are written empty and their content is ignored when read.
std::span<const DittaField> dittaFields();
// The field at a position (1 to 154); nullptr for a position of no box.
const DittaField* dittaField(int number);

// The fields of the file from the texts of the boxes (by control name; a
// missing box gives an empty field): 154 values, check boxes as "S" / "N"
// from their text, positions of no box empty.
QStringList recordFromBoxes(const QHash<QString, QString>& boxes);
// The texts of the boxes from the fields of the file (154 or fewer).
QHash<QString, QString> boxesFromRecord(const QStringList& fields);

}  // namespace companies
