/*
 * Holds the table of the 109 fields of the company data file that have a box on the company data
 * form, and converts between the file's record of 154 positions and a map of box texts keyed by
 * control name. dittaField finds a position's entry through an index from position to table slot,
 * built on first use. recordFromBoxes walks positions 1 to 154 through that index, so positions
 * with no entry come out empty. boxesFromRecord walks the table instead and picks each field's
 * value at its position minus one. pageCaption and keyFilterOf map a tab and a field kind to the
 * tab's caption and the key filter of its box.
 */
#include "companies/dittafields.h"

#include <array>

#include "companies/dittadat.h"

namespace companies {

namespace {

using K = FieldKind;
using P = DittaPage;
// Short names keep each table row on one line. A row gives, in order, the file position, the
// control, the tab, the kind, the length limit (0 for none), the description box and whether the
// description is looked up again on leaving. Rows stay in file order, as dittaFields() hands them
// out in that order.
constexpr P A = P::Anagrafica, M = P::Magazzino, C1 = P::Contabilita1, C2 = P::Contabilita2,
            CZ = P::Contabilizzazione, PR = P::Produzione;

// clang-format off
constexpr std::array<DittaField, 109> kFields{{
    {1, "FRag", A, K::Text, 40, nullptr, false},
    {2, "FDInd", A, K::Text, 30, nullptr, false},
    {3, "FDCap", A, K::Text, 0, nullptr, false},
    {4, "FDLoc", A, K::Text, 20, nullptr, false},
    {5, "FDPr", A, K::Text, 2, nullptr, false},
    {6, "FSInd", A, K::Text, 30, nullptr, false},
    {7, "FSCap", A, K::Text, 0, nullptr, false},
    {8, "FSLoc", A, K::Text, 20, nullptr, false},
    {9, "FSPr", A, K::Text, 2, nullptr, false},
    {10, "FTel", A, K::Text, 16, nullptr, false},
    {11, "FFax", A, K::Text, 16, nullptr, false},
    {12, "FPiva", A, K::Text, 11, nullptr, false},
    {13, "FCfis", A, K::Text, 16, nullptr, false},
    {14, "FLet", M, K::Text, 1, nullptr, false},
    {20, "FUm", M, K::Text, 2, nullptr, false},
    {21, "FAli", M, K::Digits, 3, nullptr, false},
    {28, "FSCli", C2, K::SubAccount, 0, "FDsc", true},
    {29, "FSfor", C2, K::SubAccount, 0, "FDsf", true},
    {30, "FAlic(0)", C1, K::Digits, 2, nullptr, false},
    {31, "FAlic(1)", C1, K::Digits, 2, nullptr, false},
    {32, "FAlic(2)", C1, K::Digits, 2, nullptr, false},
    {33, "FAlic(3)", C1, K::Digits, 2, nullptr, false},
    {34, "FAlic(4)", C1, K::Digits, 2, nullptr, false},
    {35, "FAlic(5)", C1, K::Digits, 2, nullptr, false},
    {36, "FAlic(6)", C1, K::Digits, 2, nullptr, false},
    {37, "FAlic(7)", C1, K::Digits, 2, nullptr, false},
    {38, "FAlic(8)", C1, K::Digits, 2, nullptr, false},
    {39, "FAlic(9)", C1, K::Digits, 2, nullptr, false},
    {40, "FAlic(10)", C1, K::Digits, 2, nullptr, false},
    {62, "FSia", C2, K::SubAccount, 0, "FDsia", true},
    {63, "FSiv", C2, K::SubAccount, 0, "FDsiv", true},
    {64, "FSic", C2, K::SubAccount, 0, "FDsic", true},
    {65, "FSisa", C2, K::SubAccount, 0, "FDsisa", true},
    {66, "FSisv", C2, K::SubAccount, 0, "FDSisv", true},
    {67, "FSii", C2, K::SubAccount, 0, "FDsii", true},
    {68, "FCgi", C2, K::ReasonCode, 2, "FDcgi", true},
    {69, "FCve1", M, K::CodeCA, 2, nullptr, false},
    {70, "FCve2", M, K::CodeCA, 2, nullptr, false},
    {71, "FCve3", M, K::CodeCA, 2, nullptr, false},
    {72, "FSve1", CZ, K::SubAccount, 0, "FDsv1", true},
    {73, "FSve2", CZ, K::SubAccount, 0, "FDsv2", true},
    {74, "FSve3", CZ, K::SubAccount, 0, "FDsv3", true},
    {75, "FSba", CZ, K::SubAccount, 0, "FDba", true},
    {76, "FSim", CZ, K::SubAccount, 0, "FDim", true},
    {77, "FStr", CZ, K::SubAccount, 0, "FDtr", true},
    {78, "FSes", CZ, K::SubAccount, 0, "FDes", true},
    {79, "FCfa", CZ, K::ReasonCode, 2, "FDcf", true},
    {80, "FCnc", CZ, K::ReasonCode, 2, "FDcn", true},
    {81, "FBan", M, K::Text, 6, nullptr, false},
    {89, "FTco", C1, K::Text, 1, nullptr, false},
    {90, "FDetr", C1, K::Text, 0, nullptr, false},
    {91, "FLiq", C1, K::Text, 1, nullptr, false},
    {92, "FInt", C1, K::Flag, 0, nullptr, false},
    {93, "FCba", C2, K::ReasonCode, 2, "FDcba", false},
    {94, "FCbc", C2, K::ReasonCode, 2, "FDcbc", false},
    {95, "FGes", M, K::Text, 1, nullptr, false},
    {96, "FSmm", C2, K::SubAccount, 0, "FDSmm", true},
    {99, "FCle", PR, K::Code2, 2, nullptr, false},
    {100, "FCim", PR, K::Code2, 2, nullptr, false},
    {101, "FCcp", PR, K::Code2, 2, nullptr, false},
    {102, "FCsp", PR, K::Code2, 2, nullptr, false},
    {103, "FCli", PR, K::Code2, 2, nullptr, false},
    {104, "FMia", M, K::Flag, 0, nullptr, false},
    {105, "FMdi", M, K::Flag, 0, nullptr, false},
    {106, "FCdi", PR, K::Code2, 2, nullptr, false},
    {107, "FSpb", M, K::Amount, 0, nullptr, false},
    {108, "FSPa", CZ, K::SubAccount, 0, "FDpa", true},
    {109, "FCrb", CZ, K::ReasonCode, 2, "FDcrb", true},
    {110, "FCrd", CZ, K::ReasonCode, 2, "FDcrd", true},
    {111, "FLpa", M, K::Text, 2, nullptr, false},
    {112, "FRbi", C1, K::Text, 0, nullptr, false},
    {113, "FRbc", C1, K::Text, 0, nullptr, false},
    {116, "FAsp", M, K::Text, 30, nullptr, false},
    {117, "FPor", M, K::Text, 20, nullptr, false},
    {118, "FCop", M, K::Digits, 3, nullptr, false},
    {119, "FPre", M, K::Flag, 0, nullptr, false},
    {120, "FCac", M, K::Code2, 2, nullptr, false},
    {123, "FSCa", CZ, K::SubAccount, 0, "FDca", true},
    {124, "FSra", CZ, K::SubAccount, 0, "FDra", true},
    {125, "FCrl", CZ, K::ReasonCode, 2, "FDcrl", true},
    {126, "FIvaIn", M, K::Flag, 0, nullptr, false},
    {127, "FMan", M, K::Flag, 0, nullptr, false},
    {128, "FSppr", C2, K::SubAccount, 0, "FDppr", false},
    {129, "FSupe", C2, K::SubAccount, 0, "FDupe", false},
    {130, "FRiCo", M, K::Flag, 0, nullptr, false},
    {131, "FCin", C2, K::ReasonCode, 2, "FDCin", false},
    {132, "FCpa", C2, K::ReasonCode, 2, "FDCpa", false},
    {133, "FScas", C2, K::SubAccount, 0, "FDScas", false},
    {134, "FPnos", C1, K::Text, 1, nullptr, false},
    {135, "FLifo", M, K::Flag, 0, nullptr, false},
    {136, "FNma", M, K::Flag, 0, nullptr, false},
    {137, "FAlp", M, K::Flag, 0, nullptr, false},
    {138, "FSpno", C1, K::Flag, 0, nullptr, false},
    {139, "FCins", C2, K::ReasonCode, 2, "FDcins", false},
    {140, "FCacc", C2, K::ReasonCode, 2, "FDCacc", false},
    {141, "FCadd", C2, K::ReasonCode, 2, "FDCadd", false},
    {142, "FCon", CZ, K::Text, 0, nullptr, false},
    {143, "FPcb", M, K::Text, 3, nullptr, false},
    {144, "FREA", A, K::Text, 7, nullptr, false},
    {145, "FSpf", M, K::Flag, 0, nullptr, false},
    {146, "FSbcc", C2, K::SubAccount, 0, "FDSbcc", false},
    {147, "FApl", M, K::Flag, 0, nullptr, false},
    {148, "FCsv", M, K::Flag, 0, nullptr, false},
    {149, "FDaint", C1, K::Flag, 0, nullptr, false},
    {150, "FCldb", M, K::Flag, 0, nullptr, false},
    {151, "FNrif", M, K::Flag, 0, nullptr, false},
    {152, "FCalo", M, K::Flag, 0, nullptr, false},
    {153, "FPCal", M, K::Number, 5, nullptr, false},
    {154, "FQuo", M, K::Number, 7, nullptr, false},
}};
// clang-format on

// Position in the file (from 1) to its entry of kFields, -1 for no box.
const std::array<int, DittaFieldCount + 1>& indexByNumber() {
    // Built once, on the first call, as a function-local static. It has 155 slots so a position
    // indexes it directly, and slot 0 stays unused. Positions of no box keep -1. Example: slot 14
    // holds 13 (FLet), slot 20 holds 14 (FUm) and slot 15 holds -1.
    static const auto index = [] {
        std::array<int, DittaFieldCount + 1> a;
        a.fill(-1);
        // Every number in kFields must lie from 1 to 154, or this write falls outside the array.
        for (int i = 0; i < int(kFields.size()); ++i) a[kFields[i].number] = i;
        return a;
    }();
    return index;
}

}  // namespace

// Captions of the six tabs, an apostrophe standing for the accent. The return after the switch
// gives an empty caption for a value outside the enum.
QString pageCaption(DittaPage page) {
    switch (page) {
        case DittaPage::Anagrafica:
            return QStringLiteral("Anagrafica");
        case DittaPage::Magazzino:
            return QStringLiteral("Magazzino");
        case DittaPage::Contabilita1:
            return QStringLiteral("Contabilita' 1");
        case DittaPage::Contabilita2:
            return QStringLiteral("Contabilita' 2");
        case DittaPage::Contabilizzazione:
            return QStringLiteral("Contabilizzazione");
        case DittaPage::Produzione:
            return QStringLiteral("Produzione");
    }
    return {};
}

// Digits and SubAccount boxes take digits only, and Number and Amount boxes take the numeric
// filter. Text, code and flag boxes are unfiltered.
KeyFilter keyFilterOf(FieldKind kind) {
    switch (kind) {
        case FieldKind::Digits:
        case FieldKind::SubAccount:
            return KeyFilter::Digits;
        case FieldKind::Number:
        case FieldKind::Amount:
            return KeyFilter::Numbers;
        default:
            return KeyFilter::None;
    }
}

// The table lives for the whole run, so this span and pointers into it stay valid.
std::span<const DittaField> dittaFields() {
    return kFields;
}

// The range check comes first because the index has only 155 slots. Example: 15 lies in range but
// its slot holds -1, so it gives nullptr; 154 gives the FQuo entry.
const DittaField* dittaField(int number) {
    if (number < 1 || number > DittaFieldCount) return nullptr;
    const int i = indexByNumber()[number];
    return i < 0 ? nullptr : &kFields[i];
}

// A flag is normalised: exactly "S" stays "S", and any other text becomes "N". So FInt, absent
// from the map, writes "N" at position 92, while an absent text box writes an empty field.
QStringList recordFromBoxes(const QHash<QString, QString>& boxes) {
    QStringList fields;
    fields.reserve(DittaFieldCount);
    for (int n = 1; n <= DittaFieldCount; ++n) {
        const DittaField* f = dittaField(n);
        if (!f) {
            fields << QString();
            continue;
        }
        const QString text = boxes.value(QString::fromLatin1(f->control));
        fields << (f->kind == FieldKind::Flag ? flagText(flagValue(text)) : text);
    }
    return fields;
}

// QStringList::value gives an empty string past the end, so a short record gives empty texts. With
// 148 fields, FCsv (position 148) gets the last one and FDaint (149) gets an empty text. Values at
// positions of no box are dropped.
QHash<QString, QString> boxesFromRecord(const QStringList& fields) {
    QHash<QString, QString> boxes;
    for (const DittaField& f : kFields)
        boxes.insert(QString::fromLatin1(f.control), fields.value(f.number - 1));
    return boxes;
}

}  // namespace companies
