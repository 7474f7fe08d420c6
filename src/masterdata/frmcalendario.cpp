/*
 * Builds and drives the holiday calendar window. Two lists choose the month and the year.
 * afterLoad fills the year list and selects today's month, then Calend lays the month out with
 * monthGrid and colours each cell from the holidays stored in the company's Calendario. A double
 * click on a cell reaches eventFilter, which hands the cell to Label2_DblClick; that stores the
 * change with setHoliday before recolouring the cell. red_ keeps the colour of each cell so that
 * the next double click knows which way to switch. filling_ keeps the list changes made in
 * afterLoad from redrawing.
 */
#include "masterdata/frmcalendario.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "data/datacontrol.h"
#include "data/dberror.h"
#include "framework/corvanem.h"
#include "framework/recordcommands.h"
#include "platform/messages.h"

namespace masterdata {

namespace {

const QString CompanyDatabase = QStringLiteral("DorviLavoro.mdb");

const char* const MonthNames[] = {"Gennaio",   "Febbraio", "Marzo",    "Aprile",
                                  "Maggio",    "Giugno",   "Luglio",   "Agosto",
                                  "Settembre", "Ottobre",  "Novembre", "Dicembre"};
// The letters start on Sunday, so column 0 of the grid is Sunday.
const char* const WeekdayLetters[] = {"D", "L", "M", "M", "G", "V", "S"};

const QColor WorkingDay(0, 0, 0);
const QColor Holiday(255, 0, 0);

// A small square of the legend.
QFrame* swatch(QWidget* parent, const QColor& colour, const QString& name) {
    auto* square = new QFrame(parent);
    square->setObjectName(name);
    square->setFixedSize(14, 14);
    // Without auto-fill the Window colour of the palette would not be painted, and the square
    // would show no colour.
    square->setAutoFillBackground(true);
    QPalette p = square->palette();
    p.setColor(QPalette::Window, colour);
    square->setPalette(p);
    return square;
}

}  // namespace

FrmCalendario::FrmCalendario(QWidget* parent) : FormArchivio(FormName, parent) {
    auto* pagina = new QFrame(this);
    pagina->setObjectName(QStringLiteral("Pagina0"));
    Pagina.append(pagina);
    auto* layout = new QVBoxLayout(pagina);

    Combo1 = new QComboBox(pagina);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    for (const char* month : MonthNames) Combo1->addItem(QString::fromLatin1(month));
    Combo2 = new QComboBox(pagina);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    auto* lists = new QHBoxLayout;
    lists->addWidget(Combo1, 2);
    lists->addWidget(Combo2, 1);
    layout->addLayout(lists);

    Label1 = new QLabel(
        QStringLiteral("Fare doppio click sul giorno per renderlo festivo o feriale"), pagina);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    layout->addWidget(Label1);

    auto* legend = new QHBoxLayout;
    auto* label4 = new QLabel(QStringLiteral("Non festivo"), pagina);
    label4->setObjectName(QStringLiteral("Label4"));
    auto* label6 = new QLabel(QStringLiteral("Festivo"), pagina);
    label6->setObjectName(QStringLiteral("Label6"));
    legend->addWidget(swatch(pagina, WorkingDay, QStringLiteral("Picture1")));
    legend->addWidget(label4);
    legend->addSpacing(16);
    legend->addWidget(swatch(pagina, Holiday, QStringLiteral("Picture3")));
    legend->addWidget(label6);
    legend->addStretch();
    layout->addLayout(legend);

    auto* cells = new QGridLayout;
    for (int c = 0; c < 7; ++c) {
        // Row 0 of the grid holds the weekday letters, so the day cells start at row 1.
        Label3[size_t(c)] = new QLabel(QString::fromLatin1(WeekdayLetters[c]), pagina);
        Label3[size_t(c)]->setObjectName(QStringLiteral("Label3_%1").arg(c));
        Label3[size_t(c)]->setAlignment(Qt::AlignCenter);
        cells->addWidget(Label3[size_t(c)], 0, c);
    }
    for (int k = 0; k < MonthGrid::kCells; ++k) {
        auto* cell = new QLabel(pagina);
        cell->setObjectName(QStringLiteral("Label2_%1").arg(k));
        cell->setAlignment(Qt::AlignCenter);
        cell->setFrameShape(QFrame::Panel);
        cell->setFrameShadow(QFrame::Sunken);
        cell->setMinimumHeight(28);
        QFont bold = cell->font();
        bold.setBold(true);
        cell->setFont(bold);
        // The filter sends this cell's double clicks to eventFilter below.
        cell->installEventFilter(this);
        Label2[size_t(k)] = cell;
        // Cell k goes to row 1 + k/7 and column k%7; for example, cell 9 lands in row 2, column 2
        // (a Tuesday).
        cells->addWidget(cell, 1 + k / 7, k % 7);
    }
    layout->addLayout(cells, 1);

    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(pagina);
    setDesignSize(DesignHeight, DesignWidth);
    setFirstField(Combo1);

    // Data1(0): the holidays; its record count shows in the status bar.
    addDataControl(QStringLiteral("Data1"), framework::inCompany(CompanyDatabase),
                   QStringLiteral("Calendario"));

    auto redraw = [this] {
        // Clearing and filling the lists in afterLoad fires these signals, and the guard skips
        // those redraws.
        if (!filling_ && isLoaded()) Calend();
    };
    connect(Combo1, &QComboBox::currentIndexChanged, this, redraw);
    connect(Combo2, &QComboBox::currentIndexChanged, this, redraw);
    resize(framework::twipsToPixels(DesignWidth, logicalDpiX()),
           framework::twipsToPixels(DesignHeight, logicalDpiY()));
}

void FrmCalendario::afterLoad() {
    // Today's month and year; the year list always holds today's year.
    const QDate today = QDate::currentDate();
    const auto [first, last] = calendarYears(today);
    // While filling_ is set, the index changes below draw nothing. A single Calend at the end
    // draws the month.
    filling_ = true;
    Combo2->clear();
    for (int year = first; year <= last; ++year) Combo2->addItem(QString::number(year));
    Combo1->setCurrentIndex(today.month() - 1);
    Combo2->setCurrentText(QString::number(today.year()));
    filling_ = false;
    Calend();
}

void FrmCalendario::Calend() {
    // Data1 is refreshed on each redraw, so the record count it shows follows the holidays stored
    // since the last one.
    if (!Data1.empty()) Data1[0]->refresh();
    const int year = Combo2->currentText().toInt();
    // The month list is in calendar order, so index 0 is January (month 1).
    const int month = Combo1->currentIndex() + 1;
    firstDay_ = QDate(year, month, 1);
    grid_ = monthGrid(year, month);
    std::set<int> holidays;
    try {
        holidays = holidaysOfMonth(database(framework::inCompany(CompanyDatabase)), year, month);
    } catch (const data::DbError& e) {
        platform::tell(framework::corvaneM().TitoloMsg,
                       framework::errorText(e.number(), e.description()),
                       platform::Icon::Exclamation);
    }
    for (int k = 0; k < MonthGrid::kCells; ++k) {
        const int day = grid_.dayAt(k);
        // dayAt gives 0 for cells outside the month; those cells stay blank and black.
        Label2[size_t(k)]->setText(day ? QString::number(day) : QString());
        paintCell(k, day && holidays.count(day));
    }
}

void FrmCalendario::Label2_DblClick(int index) {
    const int day = grid_.dayAt(index);
    // A blank cell does nothing, and so does a double click before any month has been drawn.
    if (!day || !firstDay_.isValid()) return;
    const QDate date(firstDay_.year(), firstDay_.month(), day);
    // The new state is the opposite of the cell's current colour.
    const bool holiday = !isRed(index);
    // The table first: a day keeps its colour when the change is not stored.
    try {
        setHoliday(database(framework::inCompany(CompanyDatabase)), date, holiday);
    } catch (const data::DbError& e) {
        platform::tell(framework::corvaneM().TitoloMsg,
                       framework::errorText(e.number(), e.description()),
                       platform::Icon::Exclamation);
        return;
    }
    paintCell(index, holiday);
}

bool FrmCalendario::isRed(int index) const {
    // Any index outside 0 to kCells - 1 reads as not red.
    return index >= 0 && index < MonthGrid::kCells && red_[size_t(index)];
}

void FrmCalendario::paintCell(int index, bool holiday) {
    // No bounds check here: callers pass only indices from 0 to kCells - 1.
    red_[size_t(index)] = holiday;
    QLabel* cell = Label2[size_t(index)];
    QPalette p = cell->palette();
    // WindowText colours the day number itself; the sunken panel keeps its own look.
    p.setColor(QPalette::WindowText, holiday ? Holiday : WorkingDay);
    cell->setPalette(p);
}

bool FrmCalendario::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (int k = 0; k < MonthGrid::kCells; ++k) {
            // The cell is found by comparing pointers. Returning true consumes the double click,
            // so the base class never sees it.
            if (watched == Label2[size_t(k)]) {
                Label2_DblClick(k);
                return true;
            }
        }
    }
    // Every other event, and double clicks on other widgets, go to the base class.
    return FormArchivio::eventFilter(watched, event);
}

}  // namespace masterdata
