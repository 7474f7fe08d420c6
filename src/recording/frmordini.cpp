/*
 * Builds the orders archive form on table Ordini. A key strip of year, number and progressive
 * stays in sight, above a field page of date, department, description and closed flag, and a grid
 * view whose cells are edited in place through OrderGridModel. Data1's repositioned and
 * recordsetReplaced signals call followCurrentOrder, which makes the boxes read-only whenever
 * there is no current order. Controlli validates the number through checkOrderNumber and reports
 * failure in ErrOp, and Rice opens the Ricordini search dialog wired to replace the base query and
 * recount. ImpostaRpt prepares Stampa1 on each activation, and Stampa prints it.
 */
#include "recording/frmordini.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

#include "data/datacontrol.h"
#include "framework/commandsurface.h"
#include "framework/corvanem.h"
#include "framework/fieldwidgets.h"
#include "framework/gridmodel.h"
#include "framework/keyfilters.h"
#include "framework/layout.h"
#include "framework/printsetup.h"
#include "framework/recordcommands.h"
#include "platform/dialogrunner.h"
#include "recording/entryfield.h"
#include "recording/orderregister.h"
#include "recording/registerwindow.h"
#include "recording/ricordini.h"

namespace recording {

namespace {

const QString CompanyDb = QStringLiteral("DorviLavoro.mdb");
// Base colour of the grid view.
const QColor LightYellow(255, 255, 192);
// As designed, in twips: the page below the key strip, the grid under the
// grid view's caption.
constexpr int StripHeight = 480, PageWidth = 6255, GridTop = 240;

// The columns of the grid view: field, caption, width in twips, right-aligned.
struct Column {
    const char* field;
    const char* caption;
    int twips;
    bool right;
};
// Seven columns; their order is the grid column index used both by data() for alignment and by
// afterLoad for widths.
constexpr Column Columns[] = {
    {"Anno", "Anno", 690, true},        {"Numero", "Numero", 1050, true},
    {"Progressivo", "Pro", 510, true},  {"Descrizione", "Descrizione", 1860, false},
    {"Chiuso", "Chiuso", 960, true},    {"Data", "Data", 1770, true},
    {"Reparto", "Reparto", 1860, false}};

const QString Numero = QStringLiteral("Numero");
const QString Chiuso = QStringLiteral("Chiuso");

// The grid view's rows, each cell typed into in place and written into its
// order at once: the closed flag reads Sì/No, the number of an order cannot
// be changed, and a key value that is no number is refused.
class OrderGridModel : public framework::GridModel {
public:
    using GridModel::GridModel;

    // Every cell accepts editing; setData is where the number and bad values are refused.
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return GridModel::flags(index) | Qt::ItemIsEditable;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        // Columns beyond the bound field names have no data.
        if (!index.isValid() || index.column() >= fieldNames().size()) return {};
        // Looks the alignment up in Columns by column index, which matches because setGridView is
        // given its fields in Columns order.
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignVCenter |
                       (Columns[index.column()].right ? Qt::AlignRight : Qt::AlignLeft));
        const QVariant v = GridModel::data(index, role);
        // For the closed flag, any nonzero value reads "Sì" and 0 reads "No", so a stored -1 shows
        // "Sì". A null value passes through untouched.
        if (fieldNames().at(index.column()) == Chiuso && v.isValid() &&
            (role == Qt::DisplayRole || role == Qt::EditRole))
            return v.toInt() != 0 ? QStringLiteral("Sì") : QStringLiteral("No");
        return v;
    }

    // Only EditRole writes are accepted.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole || !index.isValid() || index.column() >= fieldNames().size())
            return false;
        const QString field = fieldNames().at(index.column());
        const QString text = value.toString().trimmed();
        // The number is never written. The warning appears only when the new text reads as a
        // different whole number than the stored one; otherwise the edit is refused quietly.
        if (field == Numero) {
            // The number of a stored order stays as it is.
            if (wholeNumber(text) != wholeNumber(GridModel::data(index, Qt::EditRole).toString()))
                warnRegister(QStringLiteral("Non e' possibile variare il numero"));
            return false;
        }
        // An empty cell is stored as null.
        QVariant stored = text.isEmpty() ? QVariant() : QVariant(text);
        // Case-insensitive: "sì", "si" or "s" store -1, and "no" or "n" store 0. Anything else
        // becomes null and is refused below.
        if (field == Chiuso) {
            const QString t = text.toLower();
            if (t == QLatin1String("sì") || t == QLatin1String("si") || t == QLatin1String("s"))
                stored = -1;
            else if (t == QLatin1String("no") || t == QLatin1String("n"))
                stored = 0;
            else
                stored = QVariant();
        }
        // Year and progressive are key parts, so their text must read as a whole number.
        const bool key = field == QLatin1String("Anno") || field == QLatin1String("Progressivo");
        if ((key && !wholeNumber(text)) || (field == Chiuso && !stored.isValid())) {
            warnRegister(invalidDataMessage());
            return false;
        }
        return writeCell(index.row(), field, stored);
    }
};

// Builds an entry box for the key strip, with its text right-aligned.
QLineEdit* keyBox(QWidget* parent, const QString& name, int length) {
    QLineEdit* b = entryBox(parent, name, length);
    b->setAlignment(Qt::AlignRight);
    return b;
}

}  // namespace

FrmOrdini::FrmOrdini(QWidget* parent) : ArchiveForm(FormName, parent) {
    // The key strip stays in sight in both views.
    FAnno = keyBox(this, QStringLiteral("FAnno"), 2);
    FNum = keyBox(this, QStringLiteral("FNum"), 5);
    MaskEdBox1 = keyBox(this, QStringLiteral("MaskEdBox1"), 1);
    // Shown zero-padded: two digits for the year and five for the number.
    framework::setDisplayFormat(FAnno, QStringLiteral("00"));
    framework::setDisplayFormat(FNum, QStringLiteral("00000"));
    auto* strip = new QHBoxLayout;
    strip->setContentsMargins(4, 2, 4, 2);
    strip->addWidget(new QLabel(QStringLiteral("Anno Numero Progr"), this));
    strip->addWidget(FAnno);
    strip->addWidget(FNum);
    strip->addWidget(MaskEdBox1);
    strip->addStretch();

    framework::FieldPage page(this, 0);
    FDat = page.field(QStringLiteral("Data"), QStringLiteral("FDat"), 10, 10);
    FRep = page.field(QStringLiteral("Reparto"), QStringLiteral("FRep"), 3, 3);
    // Department and closed flag are shown but never typed into.
    FRep->setEnabled(false);
    FDes = page.field(QStringLiteral("Descrizione"), QStringLiteral("FDes"), 40);
    FChi = page.check(QStringLiteral("Chiuso"), QStringLiteral("FChi"));
    FChi->setEnabled(false);
    Pagina.append(page.frame());

    QTableView* grid = nullptr;
    // gridFrame returns the frame and hands back the table it contains through grid.
    Griglia = framework::gridFrame(this, &grid);
    Griglia->setAutoFillBackground(true);
    DBGriglia = grid;
    auto* caption = new QLabel(QStringLiteral("Elenco ordini"), Griglia);
    caption->setAlignment(Qt::AlignCenter);
    // The caption spans the full page width and is GridTop twips high, above the grid.
    caption->setGeometry(framework::twipsRect(caption, 0, 0, PageWidth, GridTop));
    // Row height is the font height plus 6 pixels.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    QPalette yellow = grid->palette();
    yellow.setColor(QPalette::Base, LightYellow);
    grid->setPalette(yellow);

    setTable(framework::inCompany(CompanyDb), QStringLiteral("Ordini"));
    const std::pair<QWidget*, const char*> bound[] = {
        {FAnno, "Anno"},       {FNum, "Numero"}, {MaskEdBox1, "Progressivo"},
        {FDes, "Descrizione"}, {FChi, "Chiuso"}, {FDat, "Data"},
        {FRep, "Reparto"}};
    for (const auto& [widget, field] : bound) bindField(widget, QString::fromLatin1(field));
    QStringList fields, captions;
    for (const Column& c : Columns) {
        fields << QString::fromLatin1(c.field);
        captions << QString::fromLatin1(c.caption);
    }
    // The grid's model works over Data1, the same data control the page's fields are bound to, so
    // a cell edit and the boxes show the same order.
    setGridView(grid, fields, captions, new OrderGridModel(Data1.front()));
    // Typing into a cell corrects it; a double click goes back to the record.
    grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    setPages();
    // Orders are sorted by Numero, and FNum is the box that carries the key.
    setSortKey(Numero);
    setKeyField(FNum, Numero);

    framework::applyKeyFilter(FAnno, framework::KeyFilter::Digits);
    framework::applyKeyFilter(FNum, framework::KeyFilter::Digits);
    framework::applyKeyFilter(FDat, framework::KeyFilter::Dates);

    // The key strip above the page; the grid view in the page's place, the
    // grid under its caption.
    data::DataControl* data1 = Data1.front();
    // Both moving to another order and replacing the recordset re-evaluate whether the boxes can
    // be typed into.
    connect(data1, &data::DataControl::repositioned, this, &FrmOrdini::followCurrentOrder);
    connect(data1, &data::DataControl::recordsetReplaced, this, &FrmOrdini::followCurrentOrder);

    setDesignSize(4035, 6375);
    auto* keys = new QWidget(this);
    keys->setLayout(strip);
    placePages(keys, StripHeight, {120, GridTop}, {360, 1260});
}

void FrmOrdini::afterLoad() {
    // The columns as designed, until the procedure's grid layout says otherwise.
    for (int i = 0; i < int(std::size(Columns)); ++i)
        DBGriglia->setColumnWidth(i, framework::twipsToPixels(Columns[i].twips, logicalDpiX()));
}

// Without a current order, the key boxes, date and description become read-only; department and
// flag are disabled anyway.
void FrmOrdini::followCurrentOrder() {
    const data::Recordset* rs = Data1.front()->recordset();
    const bool shown = rs && rs->hasCurrent();
    for (QLineEdit* box : {FAnno, FNum, MaskEdBox1, FDat, FDes}) box->setReadOnly(!shown);
}

// Checks the order number before saving, and sets ErrOp to 1 on refusal.
void FrmOrdini::Controlli() {
    auto& m = framework::corvaneM();
    m.ErrOp = 0;
    data::DataControl* data1 = Data1.front();
    data::Recordset* rs = data1->recordset();
    OrderNumberBox box;
    box.adding = rs && rs->editMode() == data::EditMode::AddPending;
    box.number = FNum->text();
    box.changed = data1->dataChanged(FNum);
    // The stored number is put into FNum's display form, so it compares with the box's padded
    // text.
    if (rs && rs->hasCurrent())
        box.stored = framework::shownText(FNum, rs->field(Numero).toString());
    const RowCheck check = checkOrderNumber(box);
    // A rewritten number is written back and flagged unchanged, whether the check passed or not.
    if (FNum->text() != box.number) {
        FNum->setText(box.number);
        data1->setDataChanged(FNum, false);
    }
    if (!check.ok) {
        warnRegister(check.message);
        m.ErrOp = 1;
    }
}

void FrmOrdini::Rice() {
    // The dialog receives Data1, a callback that replaces the form's base query, and a callback
    // that recounts the records.
    OrderRegisterLink link{Data1.front(),
                           [this](const BoundQuery& base) { setBaseQuery(base.sql, base.params); },
                           [this] { framework::ContaRecord(*this); }};
    Ricordini dialog(link, this);
    platform::runDialog(dialog);
}

void FrmOrdini::ImpostaRpt() {
    // With no report data file for this entry, an empty path is passed.
    framework::setUpReport(Stampa1, framework::reportDataFile(entry()).value_or(""));
}

void FrmOrdini::Stampa() {
    framework::StampaReport(*this, Stampa1);
}

// The report is set up again on every activation, before the command surface's Elenco.
void FrmOrdini::afterActivation() {
    ImpostaRpt();
    framework::commandSurface().Elenco();
}

}  // namespace recording
