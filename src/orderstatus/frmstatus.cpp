/*
 * Runs the order-status window. Six buttons on the left each pick a mode, and every mode except
 * opening loads a list of open, closed or running orders, filtered by department, into the grid.
 * Operazione holds the current mode letter, and every handler branches on it. Picking a grid row
 * copies the order's key into the dialog boxes, then shows the order dialog (close, reopen,
 * transfer), the running-work exit panel or the hours-entry panel, each laid along the grid's
 * lower edge. Confirming writes through the company database under underPolicy, and any result
 * other than Done leaves the panel as it is. A successful save or an Annulla calls backToMode,
 * which hides every panel and reloads the mode's list through Rivedi; a saved close also prints
 * the order's status card.
 */
#include "orderstatus/frmstatus.h"

#include <QAbstractTableModel>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTime>
#include <QTimer>
#include <algorithm>

#include "clockcards/carddatabase.h"
#include "clockcards/cardwindows.h"
#include "data/jetsql.h"
#include "data/regional.h"
#include "data/wholenumber.h"
#include "framework/corvanem.h"
#include "framework/fieldwidgets.h"
#include "framework/focusrule.h"
#include "framework/keyfilters.h"
#include "framework/layout.h"
#include "framework/printsetup.h"
#include "framework/recordcommands.h"
#include "framework/waitcursor.h"
#include "orderstatus/departmentfile.h"
#include "orderstatus/hoursentry.h"
#include "orderstatus/runningwork.h"
#include "orderstatus/statuscard.h"
#include "platform/messages.h"

namespace orderstatus {

using framework::twipsRect;

// The list grid's rows: kept as read, their cells built as they are shown.
class OrderListModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Swaps the rows and the list kind in one model reset. The captions depend on the kind too, so
    // the view is told that every horizontal header changed.
    void show(OrderList list, std::vector<OrderListRow> rows) {
        beginResetModel();
        list_ = list;
        rows_ = std::move(rows);
        endResetModel();
        emit headerDataChanged(Qt::Horizontal, 0, kListColumns - 1);
    }
    // An empty open-orders list: the grid shows nothing and the captions return to those of the
    // open list.
    void clear() { show(OrderList::Open, {}); }
    OrderList list() const { return list_; }
    // Cells are formatted from the stored row each time they are asked for; at() throws for a row
    // outside the list.
    QStringList cells(int row) const { return listCells(list_, rows_.at(std::size_t(row))); }

    // A flat table: only the invisible root has rows, so any valid parent gets none.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : kListColumns;
    }
    // Display text only; a column past the cells built for the row yields an empty QVariant
    // through value().
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        return cells(index.row()).value(index.column());
    }
    // Only column captions, taken from the current list kind; row headers get nothing.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        return listHeaders(list_).value(section);
    }

private:
    // Which list the rows came from; it decides both the captions and how each row becomes cells.
    OrderList list_ = OrderList::Open;
    std::vector<OrderListRow> rows_;
};

namespace {

// File name of the company database; every read and write of this window goes through inCompany
// with it.
const QString CompanyDatabase = QStringLiteral("DorviLavoro.mdb");

// The list and its frames as designed, in twips.
constexpr int PaginaLeft = 1440, PaginaWidth = 6615, PaginaHeight = 5535;
// Offsets of the grid inside the page frame, not inside the window.
constexpr int GridLeft = 120, GridTop = 240, GridWidth = 6255, GridHeight = 5055;
// ButtonStep is the distance from one button's top to the next: 780 twips, leaving 120 twips
// between buttons that are 660 high.
constexpr int ButtonLeft = 120, ButtonWidth = 1215, ButtonHeight = 660, ButtonStep = 780;

// Every message from the window goes out with the application title and an exclamation icon.
void tell(const QString& text) {
    platform::tell(framework::corvaneM().TitoloMsg, text, platform::Icon::Exclamation);
}

using clockcards::processingDate;

QLineEdit* box(QWidget* parent, const QString& name, int maxLength, int chars) {
    return framework::entryBox(parent, name, maxLength, chars);
}

QLabel* label(QWidget* parent, const QString& text) {
    return new QLabel(text, parent);
}

}  // namespace

FrmStatus::FrmStatus(QWidget* parent) : FormArchivio(FormName, parent) {
    // The six buttons in a column at the left edge.
    const std::pair<QPushButton**, std::pair<const char*, const char*>> buttons[] = {
        {&SSApri, {"Apertura", "SSApri"}},       {&SSChiudi, {"Chiusura", "SSChiudi"}},
        {&SSRiapri, {"Riapertura", "SSRiapri"}}, {&SSTrasf, {"Trasferimento", "SSTrasf"}},
        {&SSMod, {"In Lavoraz.", "SSMod"}},      {&SSCommand5, {"Inserisci Ore", "SSCommand5"}}};
    // As designed, unless this workstation's font needs wider buttons or a
    // wider department box; the page then starts further right.
    int buttonWidth = framework::twipsToPixels(ButtonWidth, logicalDpiX());
    // Creates the six buttons and keeps the widest size hint, never narrower than the designed
    // 1215 twips, so all the buttons share one width.
    for (const auto& [member, texts] : buttons) {
        *member = framework::button(this, QString::fromUtf8(texts.first),
                                    QString::fromLatin1(texts.second));
        buttonWidth = std::max(buttonWidth, (*member)->sizeHint().width());
    }
    const int buttonLeft = framework::twipsToPixels(ButtonLeft, logicalDpiX());
    int top = 120;
    for (const auto& [member, texts] : buttons) {
        // Each button keeps its designed twip position, stacked from 120 twips down by ButtonStep.
        // After six buttons, top is 120 + 6 × 780 = 4800 twips, which is where the department row
        // goes.
        QRect r = twipsRect(this, ButtonLeft, top, ButtonWidth, ButtonHeight);
        r.setWidth(buttonWidth);
        (*member)->setGeometry(r);
        top += ButtonStep;
    }
    Label11 = label(this, QStringLiteral("Reparto"));
    Label11->setObjectName(QStringLiteral("Label11"));
    Label11->adjustSize();
    // The label sits 60 twips below the box's top so that its text lines up with the box.
    Label11->move(twipsRect(this, ButtonLeft, top + 60, 0, 0).topLeft());
    FReparto = box(this, QStringLiteral("FReparto"), 2, 2);
    // Beside its label, short of the page's frame where there is room.
    const int repartoLeft =
        std::min(twipsRect(this, 960, 0, 0, 0).left(),
                 framework::twipsToPixels(PaginaLeft, logicalDpiX()) - 3 - FReparto->width());
    // Never closer than 4 pixels to the label's right edge, even when that pushes the box past its
    // designed place.
    FReparto->move(std::max(repartoLeft, Label11->geometry().right() + 4),
                   twipsRect(this, 0, top, 0, 0).top());
    // The page starts right of the buttons and of the department box.
    const int paginaLeft =
        std::max({framework::twipsToPixels(PaginaLeft, logicalDpiX()),
                  buttonLeft + buttonWidth + buttonLeft / 2, FReparto->geometry().right() + 3});
    // shift_ is how many pixels the page moved right of its design. At 96 dpi PaginaLeft is 96
    // pixels; with an 8-pixel button margin and 100-pixel buttons the page starts at 8 + 100 + 4 =
    // 112, so shift_ is 16. sizeHint and overGrid add it as well.
    shift_ = paginaLeft - framework::twipsToPixels(PaginaLeft, logicalDpiX());

    // The one page with the list grid.
    auto* pagina = new QFrame(this);
    pagina->setObjectName(QStringLiteral("Pagina0"));
    pagina->setFrameShape(QFrame::StyledPanel);
    // The page's designed rectangle, moved right by shift_; its width and height stay as designed.
    pagina->setGeometry(
        twipsRect(this, PaginaLeft, 0, PaginaWidth, PaginaHeight).translated(shift_, 0));
    Pagina.append(pagina);
    DBGrid = new QTableView(pagina);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    // The grid is a child of the page, so its designed offsets need no shift.
    DBGrid->setGeometry(twipsRect(this, GridLeft, GridTop, GridWidth, GridHeight));
    // Whole rows are selected, one at a time, and cells cannot be edited in place.
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid->verticalHeader()->hide();
    // Row height follows the font, four pixels taller than a line of text.
    DBGrid->verticalHeader()->setDefaultSectionSize(DBGrid->fontMetrics().height() + 4);
    list_ = new OrderListModel(this);
    DBGrid->setModel(list_);
    // Designed column widths in twips; showList widens them later for the rows it loads.
    for (int c = 0; c < kListColumns; ++c)
        DBGrid->setColumnWidth(
            c, framework::twipsToPixels(listColumnWidths()[std::size_t(c)], logicalDpiX()));
    // A single click picks a row; Enter on the grid does the same through eventFilter.
    connect(DBGrid, &QTableView::clicked, this,
            [this](const QModelIndex& index) { DBGrid_RowPick(index.row()); });
    DBGrid->installEventFilter(this);

    // The page keeps its designed width; the window is as much wider as the
    // page starts further right.
    setDesignSize(DesignHeight, DesignWidth + framework::pixelsToTwips(shift_, logicalDpiX()));
    followWindow(pagina);
    followWindow(DBGrid);

    // The three overlay panels are built after the page, so as later siblings they lie above it
    // when shown. Frame1 and Frame2 start hidden; afterLoad hides Conferma.
    buildDialog();
    buildFrame1();
    buildFrame2();

    // Each mode button only calls its handler; the handlers below set Operazione.
    connect(SSApri, &QPushButton::clicked, this, [this] { SSApri_Click(); });
    connect(SSChiudi, &QPushButton::clicked, this, [this] { SSChiudi_Click(); });
    connect(SSRiapri, &QPushButton::clicked, this, [this] { SSRiapri_Click(); });
    connect(SSTrasf, &QPushButton::clicked, this, [this] { SSTrasf_Click(); });
    connect(SSMod, &QPushButton::clicked, this, [this] { SSMod_Click(); });
    connect(SSCommand5, &QPushButton::clicked, this, [this] { SSCommand5_Click(); });
    setFirstField(SSApri);

    // Data1(0) on the orders; the lists and operations use the window's
    // connection to the same database.
    addDataControl(QStringLiteral("Data1"), framework::inCompany(CompanyDatabase),
                   QStringLiteral("Ordini"));
    // Starts at sizeHint, which already includes shift_.
    resize(sizeHint());
}

// The designed width plus shift_, since the page kept its designed width after moving right.
QSize FrmStatus::sizeHint() const {
    return {framework::twipsToPixels(DesignWidth, logicalDpiX()) + shift_,
            framework::twipsToPixels(DesignHeight, logicalDpiY())};
}

// The rectangle's bottom matches the grid's bottom. For Frame1, which is 1300 twips high, the top
// is 240 + 5055 − 1300 = 3995 twips and the left is 1440 + 120 = 1560 twips, both in window
// coordinates, then moved by shift_.
QRect FrmStatus::overGrid(int width, int height) const {
    // Along the grid's bottom edge, so that the rows at its top stay in view.
    return twipsRect(this, PaginaLeft + GridLeft, GridTop + GridHeight - height, width, height)
        .translated(shift_, 0);
}

FrmStatus::~FrmStatus() = default;

// The order dialog shared by opening, closing, reopening and transfer. SSApri_Click and
// openDialogForPick set, per mode, which boxes show and which are enabled.
void FrmStatus::buildDialog() {
    Conferma = new QFrame(this);
    Conferma->setObjectName(QStringLiteral("Conferma"));
    Conferma->setFrameShape(QFrame::Box);
    Conferma->setAutoFillBackground(true);
    Conferma->setGeometry(overGrid(GridWidth - 1200, 2900));

    // Each box takes a maximum length and a width in characters.
    FAnno = box(Conferma, QStringLiteral("FAnno"), 2, 4);
    FCod = box(Conferma, QStringLiteral("FCod"), 5, 7);
    FProg = box(Conferma, QStringLiteral("FProg"), 3, 5);
    FNOrd = box(Conferma, QStringLiteral("FNOrd"), 5, 7);
    FNProg = box(Conferma, QStringLiteral("FNProg"), 3, 5);
    // Display formats pad the year to two digits and both order numbers to five.
    framework::setDisplayFormat(FAnno, QStringLiteral("00"));
    for (QLineEdit* number : {FCod, FNOrd})
        framework::setDisplayFormat(number, QStringLiteral("00000"));
    FDat = box(Conferma, QStringLiteral("FDat"), 10, 13);
    FRep = box(Conferma, QStringLiteral("FRep"), 3, 5);
    FDes = box(Conferma, QStringLiteral("FDes"), 40, 30);
    // The order's key boxes stand out in light yellow.
    for (QLineEdit* key : {FAnno, FCod, FProg})
        key->setStyleSheet(QStringLiteral("QLineEdit { background-color: rgb(255, 255, 192); }"));
    for (QLineEdit* digits : {FCod, FProg, FNOrd})
        framework::applyKeyFilter(digits, framework::KeyFilter::Digits);
    framework::applyKeyFilter(FDat, framework::KeyFilter::Dates);
    // FCod and FDat are checked as a whole number and a date when the focus leaves them.
    clockcards::checkOnLeave(FCod, clockcards::BoxKind::WholeNumber);
    clockcards::checkOnLeave(FDat, clockcards::BoxKind::Date);

    LabelNOrd = label(Conferma, QStringLiteral("Nuovo numero"));
    LabelNProg = label(Conferma, QStringLiteral("Progr"));
    LabelDat = label(Conferma, QStringLiteral("Data"));
    SSCommand2 =
        framework::button(Conferma, QStringLiteral("Conferma"), QStringLiteral("SSCommand2"));
    SSCommand3 =
        framework::button(Conferma, QStringLiteral("Annulla"), QStringLiteral("SSCommand3"));
    // Watched so that Tab from Annulla wraps to the mode's first box (see eventFilter).
    SSCommand3->installEventFilter(this);

    // Rows: year; number and progressive; new number and new progressive (transfer only); date;
    // department; description; buttons.
    auto* grid = new QGridLayout(Conferma);
    grid->addWidget(label(Conferma, QStringLiteral("Anno")), 0, 0);
    grid->addWidget(FAnno, 0, 1);
    grid->addWidget(label(Conferma, QStringLiteral("Numero")), 1, 0);
    grid->addWidget(FCod, 1, 1);
    grid->addWidget(label(Conferma, QStringLiteral("Progr")), 1, 2);
    grid->addWidget(FProg, 1, 3);
    grid->addWidget(LabelNOrd, 2, 0);
    grid->addWidget(FNOrd, 2, 1);
    grid->addWidget(LabelNProg, 2, 2);
    grid->addWidget(FNProg, 2, 3);
    grid->addWidget(LabelDat, 3, 0);
    grid->addWidget(FDat, 3, 1, 1, 3);
    grid->addWidget(label(Conferma, QStringLiteral("Reparto")), 4, 0);
    grid->addWidget(FRep, 4, 1);
    grid->addWidget(label(Conferma, QStringLiteral("Descrizione")), 5, 0);
    grid->addWidget(FDes, 5, 1, 1, 4);
    grid->addLayout(framework::buttonRow({SSCommand2, SSCommand3}), 6, 0, 1, 5);
    // The spare column and row take the slack, so the boxes stay packed at the top left.
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(7, 1);

    connect(SSCommand2, &QPushButton::clicked, this, [this] { SSCommand2_Click(); });
    connect(SSCommand3, &QPushButton::clicked, this, [this] { SSCommand3_Click(); });
}

// The panel where the exit hour and minute of running work are typed, 3600 by 1300 twips at the
// grid's bottom.
void FrmStatus::buildFrame1() {
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::Box);
    Frame1->setAutoFillBackground(true);
    Frame1->setGeometry(overGrid(3600, 1300));
    Text1 = box(Frame1, QStringLiteral("Text1"), 2, 4);
    Text2 = box(Frame1, QStringLiteral("Text2"), 2, 4);
    SSCommand4 =
        framework::button(Frame1, QStringLiteral("Conferma"), QStringLiteral("SSCommand4"));
    SSCommand1 = framework::button(Frame1, QStringLiteral("Annulla"), QStringLiteral("SSCommand1"));
    auto* grid = new QGridLayout(Frame1);
    grid->addWidget(label(Frame1, QStringLiteral("Ora ")), 0, 0);
    grid->addWidget(Text1, 0, 1);
    grid->addWidget(label(Frame1, QStringLiteral("Min")), 0, 2);
    grid->addWidget(Text2, 0, 3);
    grid->setColumnStretch(4, 1);
    grid->addLayout(framework::buttonRow({SSCommand4, SSCommand1}), 1, 0, 1, 5);
    // Shown only when a row is picked in mode K.
    Frame1->hide();
    connect(SSCommand4, &QPushButton::clicked, this, [this] { SSCommand4_Click(); });
    connect(SSCommand1, &QPushButton::clicked, this, [this] { SSCommand1_Click(); });
}

// The hours-entry panel, as large as the grid: the employee on top, then kEntryRows rows of date,
// from, to and hours.
void FrmStatus::buildFrame2() {
    Frame2 = new QFrame(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setFrameShape(QFrame::Box);
    Frame2->setAutoFillBackground(true);
    Frame2->setGeometry(overGrid(GridWidth, GridHeight));
    auto* grid = new QGridLayout(Frame2);
    auto* caption = label(Frame2, QStringLiteral("Inseriemento ore"));
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    grid->addWidget(caption, 0, 0, 1, 6);

    TextDip = box(Frame2, QStringLiteral("TextDip"), 0, 6);
    framework::applyKeyFilter(TextDip, framework::KeyFilter::Digits);
    // The ? button opens the employee picker; it is four characters wide.
    Command1 = framework::button(Frame2, QStringLiteral("?"), QStringLiteral("Command1"));
    Command1->setFixedWidth(framework::charWidth(Command1, 4));
    TextNome = box(Frame2, QStringLiteral("TextNome"), 0, 20);
    auto* employee = new QHBoxLayout;
    employee->addWidget(label(Frame2, QStringLiteral("Operaio")));
    employee->addWidget(TextDip);
    employee->addWidget(Command1);
    employee->addWidget(TextNome);
    employee->addStretch();
    grid->addLayout(employee, 1, 0, 1, 6);

    grid->addWidget(label(Frame2, QStringLiteral("Data")), 2, 0);
    grid->addWidget(label(Frame2, QStringLiteral("Dalle Ore")), 2, 1, 1, 2);
    grid->addWidget(label(Frame2, QStringLiteral("Alle Ore")), 2, 3, 1, 2);
    grid->addWidget(label(Frame2, QStringLiteral("Tot. Ore")), 2, 5);
    // Row i of the periods sits on grid row 3 + i, under the captions on row 2.
    for (int i = 0; i < kEntryRows; ++i) {
        const QString n = QString::number(i);
        TextData[std::size_t(i)] = box(Frame2, QStringLiteral("TextData") + n, 10, 13);
        TextOra1[std::size_t(i)] = box(Frame2, QStringLiteral("TextOra1") + n, 2, 3);
        TextMin1[std::size_t(i)] = box(Frame2, QStringLiteral("TextMin1") + n, 2, 3);
        TextOra2[std::size_t(i)] = box(Frame2, QStringLiteral("TextOra2") + n, 2, 3);
        TextMin2[std::size_t(i)] = box(Frame2, QStringLiteral("TextMin2") + n, 2, 3);
        TextOre[std::size_t(i)] = box(Frame2, QStringLiteral("TextOre") + n, 0, 7);
        // Hours are never typed: leaveExitMinutes fills them when the exit minutes box is left.
        TextOre[std::size_t(i)]->setReadOnly(true);
        framework::applyKeyFilter(TextData[std::size_t(i)], framework::KeyFilter::Dates);
        for (QLineEdit* time : {TextOra1[std::size_t(i)], TextMin1[std::size_t(i)],
                                TextOra2[std::size_t(i)], TextMin2[std::size_t(i)]})
            framework::applyKeyFilter(time, framework::KeyFilter::Digits);
        // The date box gets today's date on entry and a check on leaving. Leaving the exit minutes
        // computes the row's hours. Both happen in eventFilter.
        TextData[std::size_t(i)]->installEventFilter(this);
        TextMin2[std::size_t(i)]->installEventFilter(this);
        grid->addWidget(TextData[std::size_t(i)], 3 + i, 0);
        grid->addWidget(TextOra1[std::size_t(i)], 3 + i, 1);
        grid->addWidget(TextMin1[std::size_t(i)], 3 + i, 2);
        grid->addWidget(TextOra2[std::size_t(i)], 3 + i, 3);
        grid->addWidget(TextMin2[std::size_t(i)], 3 + i, 4);
        grid->addWidget(TextOre[std::size_t(i)], 3 + i, 5);
        connect(TextOre[std::size_t(i)], &QLineEdit::textChanged, this,
                [this] { TotOre->setText(totalText(entryRows())); });
    }
    // TotOre is recomputed from all rows each time any row's hours box changes, including when
    // showEntryRows sets it.
    TotOre = box(Frame2, QStringLiteral("TotOre"), 0, 7);
    TotOre->setReadOnly(true);
    // The total stands under the last row, the buttons one row further down, and the stretch row
    // after them.
    grid->addWidget(label(Frame2, QStringLiteral("Totale Ore")), 3 + kEntryRows, 3, 1, 2,
                    Qt::AlignRight);
    grid->addWidget(TotOre, 3 + kEntryRows, 5);
    Command2 = framework::button(Frame2, QStringLiteral("Conferma"), QStringLiteral("Command2"));
    Command3 = framework::button(Frame2, QStringLiteral("Annulla"), QStringLiteral("Command3"));
    grid->addLayout(framework::buttonRow({Command2, Command3}), 4 + kEntryRows, 0, 1, 6);
    grid->setColumnStretch(6, 1);
    grid->setRowStretch(5 + kEntryRows, 1);

    // Focus order: the employee, then row by row.
    QWidget* previous = TextDip;
    // Each row chains date, from hour, from minute, to hour, to minute and the read-only hours,
    // then moves on to the next row's date.
    for (int i = 0; i < kEntryRows; ++i)
        for (QWidget* w : std::initializer_list<QWidget*>{
                 TextData[std::size_t(i)], TextOra1[std::size_t(i)], TextMin1[std::size_t(i)],
                 TextOra2[std::size_t(i)], TextMin2[std::size_t(i)], TextOre[std::size_t(i)]}) {
            setTabOrder(previous, w);
            previous = w;
        }
    // Shown only when a row is picked in mode I.
    Frame2->hide();

    // Every change of the employee number looks up the surname again.
    connect(TextDip, &QLineEdit::textChanged, this, [this] { lookUpEmployee(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
}

// --- Life cycle ----------------------------------------------------------------------

void FrmStatus::afterLoad() {
    // On load no list is shown: the dialog and grid stay hidden until a mode button is pressed.
    Conferma->hide();
    DBGrid->hide();
    // The department filter starts from the default department file, and is empty when that file
    // cannot be read.
    FReparto->setText(readDefaultDepartment(framework::defaultDepartmentFile()));
    framework::corvaneM().SqlBase = QStringLiteral("Select * from Ordini");
    FCod->clear();
    // The dialog's date starts at the processing date.
    FDat->setText(data::formatShortDate(processingDate()));
    FRep->clear();
}

void FrmStatus::afterActivation() {
    // The report is set up again on every activation.
    ImpostaRpt();
}

void FrmStatus::ImpostaRpt() {
    framework::setUpReport(Stampa1, framework::scratchDatabase());
}

// The window's own connection to the company database, used by every list and operation.
data::Database& FrmStatus::company() {
    return database(framework::inCompany(CompanyDatabase));
}

bool FrmStatus::eventFilter(QObject* watched, QEvent* event) {
    // Enter on the grid picks the current row, as a click does, and the key is consumed.
    if (watched == DBGrid && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            DBGrid->currentIndex().isValid()) {
            DBGrid_RowPick(DBGrid->currentIndex().row());
            return true;
        }
    }
    // The dialog's Tab chain runs through its boxes to "Conferma" and
    // "Annulla", then back to the first box of the mode.
    if (watched == SSCommand3 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        if (QLineEdit* first = firstDialogBox()) {
            first->setFocus();
            return true;
        }
    }
    // Leaving a box, not the window losing its activation.
    const bool left = event->type() == QEvent::FocusOut && framework::entersOrLeavesBox(*event);
    for (int i = 0; i < kEntryRows; ++i) {
        QLineEdit* date = TextData[std::size_t(i)];
        // An empty date box gets today's date when it takes the focus.
        if (watched == date && event->type() == QEvent::FocusIn && date->text().isEmpty())
            date->setText(data::formatShortDate(QDate::currentDate()));
        if (watched == date && left) {
            if (const auto problem = entryDateProblem(date->text())) {
                platform::tell(QString(), *problem, platform::Icon::None);
                // The focus is set back once the current focus change has finished, because the
                // focus is still moving on when FocusOut arrives.
                QTimer::singleShot(0, date, [date] { date->setFocus(); });
            }
        }
        // Leaving row i's exit minutes computes that row's hours.
        if (watched == TextMin2[std::size_t(i)] && left) TextMin2_LostFocus(i);
    }
    // Every event continues to the base class, except Enter on the grid and the Tab wrap above.
    return FormArchivio::eventFilter(watched, event);
}

// --- The lists -------------------------------------------------------------------------

void FrmStatus::showList(OrderList list, const QString& mode) {
    // The old list and dialog vanish before reading, so a failed or empty read leaves nothing
    // stale on screen.
    list_->clear();
    DBGrid->hide();
    Conferma->hide();
    // Operazione is set before reading, so Rivedi repeats this mode even when the list came out
    // empty.
    Operazione = mode;
    std::vector<OrderListRow> rows;
    // Rows are read with the department typed in FReparto; any result other than Done ends here
    // with the grid hidden.
    const auto done = framework::underPolicy(
        *this, [&] { rows = readOrderList(company(), list, FReparto->text()); });
    if (done != framework::PolicyResult::Done) return;
    if (rows.empty()) {
        // An empty list shows that list's own message and leaves the grid hidden.
        tell(emptyListMessage(list));
        return;
    }
    list_->show(list, std::move(rows));
    DBGrid->show();
    // Columns as designed, wider where this workstation's font needs it
    // for the header or the rows in view.
    for (int c = 0; c < kListColumns; ++c) {
        DBGrid->resizeColumnToContents(c);
        // Fitted to the content, then never below the design. A column that fits in 40 pixels but
        // is designed at 60 stays at 60; one needing 90 grows to 90.
        DBGrid->setColumnWidth(c, std::max(DBGrid->columnWidth(c),
                                           framework::twipsToPixels(
                                               listColumnWidths()[std::size_t(c)], logicalDpiX())));
    }
}

// Closing works on the open orders, in mode C.
void FrmStatus::SSChiudi_Click() {
    showList(OrderList::Open, QStringLiteral("C"));
}

// Hours entry works on the open orders, in mode I.
void FrmStatus::SSCommand5_Click() {
    showList(OrderList::Open, QStringLiteral("I"));
}

// Transfer works on the open orders, in mode T.
void FrmStatus::SSTrasf_Click() {
    showList(OrderList::Open, QStringLiteral("T"));
}

// Reopening works on the closed orders, in mode R.
void FrmStatus::SSRiapri_Click() {
    showList(OrderList::Closed, QStringLiteral("R"));
}

// Running work uses the running list, in mode K.
void FrmStatus::SSMod_Click() {
    showList(OrderList::Running, QStringLiteral("K"));
}

// Row count, row cells and captions of the shown list, all read through the model.
int FrmStatus::listRowCount() const {
    return list_->rowCount();
}

QStringList FrmStatus::listRow(int row) const {
    return list_->cells(row);
}

QString FrmStatus::listHeader(int column) const {
    return list_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

// Reruns the handler of the current mode. List modes reload their list, A shows an empty dialog
// again, and any other letter does nothing.
void FrmStatus::Rivedi() {
    if (Operazione == QLatin1String("A"))
        SSApri_Click();
    else if (Operazione == QLatin1String("C"))
        SSChiudi_Click();
    else if (Operazione == QLatin1String("R"))
        SSRiapri_Click();
    else if (Operazione == QLatin1String("T"))
        SSTrasf_Click();
    else if (Operazione == QLatin1String("K"))
        SSMod_Click();
    else if (Operazione == QLatin1String("I"))
        SSCommand5_Click();
}

// Hides every panel and the grid, puts the focus on the first button, then reloads the mode
// through Rivedi so that a saved change shows in the list at once.
void FrmStatus::backToMode() {
    Conferma->hide();
    Frame1->hide();
    Frame2->hide();
    DBGrid->hide();
    SSApri->setFocus();
    Rivedi();
}

// --- The row pick ------------------------------------------------------------------

void FrmStatus::DBGrid_RowPick(int row) {
    // Rows outside the current list are ignored.
    if (row < 0 || row >= list_->rowCount()) return;
    // The cells shown in the grid are parsed back into the order key and the rest of the row.
    const PickedRow picked = pickedRow(list_->cells(row));
    // The picked key as the boxes show a typed one: with the format's digits.
    FAnno->setText(framework::shownText(FAnno, picked.year));
    FCod->setText(framework::shownText(FCod, picked.number));
    FProg->setText(picked.progressive);
    FRep->setText(picked.department);
    FDes->setText(picked.description);
    // Employee and day of the picked row; only SSCommand4_Click uses them, to name the running
    // work to close.
    DipRiga = picked.employee;
    DataRiga = picked.day;
    // The new number is reset on every pick; transfer clears it again in openDialogForPick.
    FNOrd->setText(QStringLiteral("0"));
    // Records whether the row came from the running list; SSCommand4_Click refuses any other pick.
    pickedRunningWork_ = list_->list() == OrderList::Running;

    if (Operazione == QLatin1String("K")) {
        Frame1->show();
        Frame1->raise();
        Text1->setFocus();
    } else if (Operazione == QLatin1String("I")) {
        Frame2->show();
        Frame2->raise();
        TextData[0]->setText(data::formatShortDate(QDate::currentDate()));
        TextDip->setFocus();
    } else if (Operazione == QLatin1String("C") || Operazione == QLatin1String("R") ||
               Operazione == QLatin1String("T")) {
        openDialogForPick();
    }
}

// --- The order dialog ------------------------------------------------------------------

void FrmStatus::SSApri_Click() {
    // Opening needs no list: it clears the grid and shows the dialog empty in mode A.
    list_->clear();
    DBGrid->hide();
    Conferma->hide();
    Operazione = QStringLiteral("A");
    const QDate elab = processingDate();
    // Defaults are the filter's department, the processing date, progressive 0 and the last two
    // digits of the processing year; number and description start empty.
    FRep->setText(FReparto->text());
    FCod->clear();
    FDat->setText(data::formatShortDate(elab));
    FDes->clear();
    FProg->setText(QStringLiteral("0"));
    FAnno->setText(QString::number(elab.year()).right(2));
    // New number and new progressive belong to transfer only.
    for (QWidget* w : std::initializer_list<QWidget*>{LabelNOrd, FNOrd, LabelNProg, FNProg})
        w->hide();
    LabelDat->show();
    FDat->show();
    Conferma->show();
    Conferma->raise();
    // The number is the only key box enabled here, since it is typed for a new order.
    FCod->setEnabled(true);
    FCod->setFocus();
}

void FrmStatus::openDialogForPick() {
    // The key boxes hold the picked order and are locked.
    Conferma->show();
    Conferma->raise();
    FCod->setEnabled(false);
    FAnno->setEnabled(false);
    FProg->setEnabled(false);
    // Transfer asks for a new number instead of a date. The date row hides, the new-number row
    // shows, and FNOrd is emptied and takes the focus.
    if (Operazione == QLatin1String("T")) {
        LabelDat->hide();
        FDat->hide();
        for (QWidget* w : std::initializer_list<QWidget*>{LabelNOrd, FNOrd, LabelNProg, FNProg})
            w->show();
        FNOrd->setEnabled(true);
        FNOrd->clear();
        FNOrd->setFocus();
        return;
    }
    if (Operazione == QLatin1String("R")) {
        // Reopening reads the next progressive for the picked year and number. When the key does
        // not parse, the read is skipped and next stays empty.
        const auto key = dialogOrderKey(dialogBoxes());
        std::optional<std::int64_t> next;
        if (key && framework::underPolicy(*this, [&] {
                       next = reopeningProgressive(company(), key->year, key->number);
                   }) != framework::PolicyResult::Done)
            return;
        // No progressive means the order was not found: the message shows and the dialog stays up
        // with its boxes locked.
        if (!next) {
            tell(QStringLiteral("Ordine non esistente"));
            return;
        }
        FProg->setText(QString::number(*next));
        // The reopening progressive is proposed and left editable.
        FProg->setEnabled(true);
    }
    // Close and reopen date the operation on the processing date and start the focus at the
    // department.
    FDat->setText(data::formatShortDate(processingDate()));
    LabelDat->show();
    FDat->show();
    for (QWidget* w : std::initializer_list<QWidget*>{LabelNOrd, FNOrd, LabelNProg, FNProg})
        w->hide();
    FRep->setFocus();
}

// A snapshot of every dialog box as text, hidden boxes included; the checks parse it.
OrderDialog FrmStatus::dialogBoxes() const {
    OrderDialog d;
    d.year = FAnno->text();
    d.number = FCod->text();
    d.progressive = FProg->text();
    d.date = FDat->text();
    d.department = FRep->text();
    d.description = FDes->text();
    d.newNumber = FNOrd->text();
    d.newProgressive = FNProg->text();
    return d;
}

// The box that the Tab wrap and a disabled focus target fall back to; null in modes without the
// dialog.
QLineEdit* FrmStatus::firstDialogBox() const {
    if (Operazione == QLatin1String("A")) return FCod;
    if (Operazione == QLatin1String("C") || Operazione == QLatin1String("R")) return FRep;
    if (Operazione == QLatin1String("T")) return FNOrd;
    return nullptr;
}

// Moves the focus to the box a check or save named; None leaves the focus where it is.
void FrmStatus::focusDialogBox(DialogBox box) {
    QLineEdit* target = nullptr;
    switch (box) {
        case DialogBox::Number:
            target = FCod;
            break;
        case DialogBox::Department:
            target = FRep;
            break;
        case DialogBox::Date:
            target = FDat;
            break;
        case DialogBox::Progressive:
            target = FProg;
            break;
        case DialogBox::NewNumber:
            target = FNOrd;
            break;
        case DialogBox::None:
            break;
    }
    // A box the mode disabled cannot take the focus: the mode's first box does.
    if (target && !target->isEnabled()) target = firstDialogBox();
    if (target) target->setFocus();
}

OperationResult FrmStatus::Salva() {
    // The wait cursor stays until return, across the whole save.
    framework::WaitCursor wait;
    const OrderDialog boxes = dialogBoxes();
    OperationResult r;
    // Transfer has its own write, dated on the processing date.
    if (Operazione == QLatin1String("T")) {
        r = transferOrder(company(), boxes, processingDate());
        return r;
    }
    // Any mode other than A and C saves as a reopening. SSCommand2_Click only reaches here with
    // the dialog of A, C, R or T.
    const OrderOperation operation = Operazione == QLatin1String("A")   ? OrderOperation::Open
                                     : Operazione == QLatin1String("C") ? OrderOperation::Close
                                                                        : OrderOperation::Reopen;
    // The operation carries the current clock time.
    r = saveOrderOperation(company(), operation, boxes, QTime::currentTime());
    // Only a successful close prints the status card.
    if (r.done && operation == OrderOperation::Close) Stampa();
    return r;
}

void FrmStatus::SSCommand2_Click() {
    // Transfer is checked before saving: first the dialog's fields, then whether the new key is
    // already taken.
    const OrderDialog boxes = dialogBoxes();
    if (Operazione == QLatin1String("T")) {
        const CheckedDialog checked = checkTransferDialog(boxes);
        if (checked.refusal) {
            tell(checked.refusal->message);
            // A refusal names the box to correct, and the dialog stays open.
            return focusDialogBox(checked.refusal->focus);
        }
        bool exists = false;
        if (framework::underPolicy(*this, [&] {
                exists = orderExists(company(), checked.newKey);
            }) != framework::PolicyResult::Done)
            return;
        // An existing new number needs a Yes to go on; No returns to the new-number box without
        // saving.
        if (exists &&
            platform::ask(framework::corvaneM().TitoloMsg,
                          QStringLiteral("Nuovo numero ordine già esistente - Continuo ?"),
                          platform::Icon::Question,
                          platform::Buttons::YesNo) != platform::Answer::Yes) {
            FNOrd->setFocus();
            return;
        }
    }
    OperationResult r;
    // When the policy does not report Done, the dialog stays as it is.
    if (framework::underPolicy(*this, [&] { r = Salva(); }) != framework::PolicyResult::Done)
        return;
    if (!r.done) {
        tell(r.message);
        // Work still running on the order: nothing written, the list again.
        if (r.focus != DialogBox::None) return focusDialogBox(r.focus);
    }
    // Whether saved, or refused without a box to correct, the dialog closes and the mode's list
    // reloads.
    Conferma->hide();
    backToMode();
}

void FrmStatus::SSCommand3_Click() {
    // Annulla drops the dialog and reloads the mode.
    backToMode();
}

void FrmStatus::Stampa() {
    // The status card is printed for the key in the dialog; a key that does not parse prints
    // nothing.
    const auto key = dialogOrderKey(dialogBoxes());
    if (!key) return;
    try {
        const auto& m = framework::corvaneM();
        // The card file is prepared in the work folder before the card database is opened on it.
        clockcards::CardDatabase::prepareFile(m.DirLavoro);
        clockcards::CardDatabase cards(
            database(framework::inWorkArea(clockcards::cardDatabaseName())), m.DirDitta);
        // writeStatusCard fills StaCart; false means there is nothing to print.
        if (!writeStatusCard(cards, *key, FRep->text())) return;
    } catch (const data::DbError& error) {
        // A database failure shows its message, and nothing is printed.
        clockcards::tellCardFailure(error);
        return;
    }
    // StaCart rows print by day, then by employee.
    Stampa1.SortFields[0] = QStringLiteral("+{StaCart.Data}");
    Stampa1.SortFields[1] = QStringLiteral("+{StaCart.Dipendente}");
    framework::StampaReport(*this, Stampa1);
}

// --- Closing running work -------------------------------------------------------------

void FrmStatus::SSCommand4_Click() {
    // The order key comes from the dialog boxes the pick filled, and the employee from the picked
    // row's text.
    const auto key = dialogOrderKey(dialogBoxes());
    const auto employee = data::parseWholeNumber(DipRiga);
    // Only a picked row of the running-work list names the work to close.
    if (Operazione != QLatin1String("K") || !pickedRunningWork_ || !key || !employee || !DataRiga) {
        Frame1->hide();
        return;
    }
    RunningWorkExit exit;
    exit.employee = *employee;
    exit.day = *DataRiga;
    exit.order = *key;
    // Hour and minute go as typed; closeRunningWork checks them and names the box to correct.
    exit.hour = Text1->text();
    exit.minute = Text2->text();
    RunningWorkResult r;
    if (framework::underPolicy(*this, [&] { r = closeRunningWork(company(), exit); }) !=
        framework::PolicyResult::Done)
        return;
    // A refusal puts the focus in the minute box when that box is named, otherwise in the hour
    // box, and keeps the panel open.
    if (!r.done) {
        tell(r.message);
        (r.focus == RunningWorkResult::Box::Minute ? Text2 : Text1)->setFocus();
        return;
    }
    // Success hides the panel and reloads the running list.
    backToMode();
}

void FrmStatus::SSCommand1_Click() {
    // Annulla on the exit panel also reloads the mode.
    backToMode();
}

// --- Hours entry -----------------------------------------------------------------------

void FrmStatus::lookUpEmployee() {
    // The name is cleared first, so an unknown number or a failed read leaves it empty.
    TextNome->clear();
    // Text that is not a number reads through vbVal, and an empty result queries 0.
    const auto number = data::wholeNumber<std::int64_t>(data::vbVal(TextDip->text()));
    QVariant surname;
    // The policy result is not checked; on failure surname stays invalid.
    framework::underPolicy(*this, [&] {
        surname =
            company().scalar(QStringLiteral("SELECT Cognome FROM Dipendenti WHERE NumOrdine = ?"),
                             {qlonglong(number.value_or(0))});
    });
    // A null or missing surname leaves the name empty.
    if (surname.isValid() && !surname.isNull()) TextNome->setText(surname.toString());
}

void FrmStatus::Command1_Click() {
    // The picker receives the number box and the current name.
    clockcards::pickEmployee(TextDip, TextNome->text());
}

// The kEntryRows rows as text, one EntryRow per row of boxes.
EntryRows FrmStatus::entryRows() const {
    EntryRows rows;
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = EntryRow{TextData[i]->text(), TextOra1[i]->text(), TextMin1[i]->text(),
                           TextOra2[i]->text(), TextMin2[i]->text(), TextOre[i]->text()};
    return rows;
}

// Writes the rows back into the boxes; setting an hours box recomputes TotOre through its
// textChanged connection.
void FrmStatus::showEntryRows(const EntryRows& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        TextData[i]->setText(rows[i].date);
        TextOra1[i]->setText(rows[i].fromHour);
        TextMin1[i]->setText(rows[i].fromMinute);
        TextOra2[i]->setText(rows[i].toHour);
        TextMin2[i]->setText(rows[i].toMinute);
        TextOre[i]->setText(rows[i].hours);
    }
}

void FrmStatus::TextMin2_LostFocus(int i) {
    // leaveExitMinutes may rewrite the rows, row i's hours among them, and returns a warning to
    // show.
    EntryRows rows = entryRows();
    const auto warning = leaveExitMinutes(rows, i, QDate::currentDate());
    // The boxes are updated before the warning, so the message appears over the current values.
    showEntryRows(rows);
    if (warning) platform::tell(QString(), *warning, platform::Icon::None);
}

void FrmStatus::Command2_Click() {
    HoursEntry entry;
    // The employee and the order key come from the boxes; each period takes its row's date and
    // times, but not its hours.
    entry.employee = TextDip->text();
    entry.year = FAnno->text();
    entry.number = FCod->text();
    entry.progressive = FProg->text();
    const EntryRows rows = entryRows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        entry.periods[i] = HoursPeriod{rows[i].date, rows[i].fromHour, rows[i].fromMinute,
                                       rows[i].toHour, rows[i].toMinute};
    HoursEntryResult r;
    if (framework::underPolicy(*this, [&] {
            // The wait cursor covers only the save.
            framework::WaitCursor wait;
            r = saveHoursEntry(company(), entry);
        }) != framework::PolicyResult::Done)
        return;
    if (!r.done) {
        tell(r.message);
        using Kind = HoursEntryBox::Kind;
        // row is used only by the row kinds; Employee focuses TextDip, and any other kind focuses
        // no box.
        const auto row = std::size_t(r.focus.row);
        QLineEdit* target = r.focus.kind == Kind::Employee     ? TextDip
                            : r.focus.kind == Kind::Date       ? TextData[row]
                            : r.focus.kind == Kind::FromHour   ? TextOra1[row]
                            : r.focus.kind == Kind::FromMinute ? TextMin1[row]
                            : r.focus.kind == Kind::ToHour     ? TextOra2[row]
                            : r.focus.kind == Kind::ToMinute   ? TextMin2[row]
                                                               : nullptr;
        if (target) target->setFocus();
        return;
    }
    // A saved entry closes the panel and reloads the open orders.
    backToMode();
}

void FrmStatus::Command3_Click() {
    // Annulla only hides the panel: the list stays on screen and another row can be picked.
    Frame2->hide();
}

}  // namespace orderstatus
