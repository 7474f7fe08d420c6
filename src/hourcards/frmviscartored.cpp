/*
 * Shows one employee's hour card for a month and lets a day of it be edited. Typing the employee
 * number fills the surname and header boxes from findEmployee. OK, the two command keys and a save
 * all end in Elabora, which fills CartLav for the month's days, builds the card lines and shows
 * them in the grid. A click on a day line opens the edit frame with that day's OreDip row, or an
 * empty entry. Aggiorna saves through saveDay, closes the frame and rebuilds the card. The frame's
 * state is dayRow_ and newDay_; closeDay clears both, and a change of employee calls it.
 */
#include "hourcards/frmviscartored.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include "calculation/period.h"
#include "clockcards/carddatabase.h"
#include "clockcards/cardwindows.h"
#include "data/dberror.h"
#include "data/regional.h"
#include "framework/commandsurface.h"
#include "framework/corvanem.h"
#include "framework/keyfilters.h"
#include "framework/layout.h"
#include "framework/waitcursor.h"
#include "hourcards/dayedit.h"
#include "hourcards/hourcard.h"
#include "platform/messages.h"

namespace hourcards {

namespace {

const QString CompanyDatabase = QStringLiteral("DorviLavoro.mdb");

// The maximum length limits what can be typed; chars sets the box width in characters.
QLineEdit* box(QWidget* parent, const QString& name, int maxLength, int chars) {
    return framework::entryBox(parent, name, maxLength, chars);
}

QLabel* label(QWidget* parent, const QString& text) {
    return new QLabel(text, parent);
}

// The text of a field as a box shows it: dates in the short form.
QString shown(const QVariant& field, bool date) {
    // Invalid and null fields show empty. A date field that parses as a short date is shown
    // reformatted, and anything else shows its text as stored.
    if (!field.isValid() || field.isNull()) return {};
    if (date)
        if (const auto d = data::parseShortDate(field.toString())) return data::formatShortDate(*d);
    return field.toString();
}

// One caption per grid column, with GridWidths giving the matching width in the same order;
// columns 2 to 6 hold hours.
const QStringList GridCaptions{QStringLiteral("Giorno"),    QStringLiteral("GdS"),
                               QStringLiteral(" Ore ord."), QStringLiteral("Ore ferie"),
                               QStringLiteral("Ore str.1"), QStringLiteral("Ore str.2"),
                               QStringLiteral("Ore rec."),  QStringLiteral(" Causa ass.")};
const std::vector<int> GridWidths{500, 400, 650, 650, 650, 650, 650, 1300};

}  // namespace

FrmVisCartOreD::FrmVisCartOreD(QWidget* parent) : FormArchivio(FormName, parent) {
    auto* pagina = new QFrame(this);
    pagina->setObjectName(QStringLiteral("Pagina0"));
    Pagina.append(pagina);

    FDipend = box(pagina, QStringLiteral("FDipend"), 5, 6);
    FCog = box(pagina, QStringLiteral("FCog"), 0, 18);
    SSCommand2 = new QPushButton(pagina);
    SSCommand2->setObjectName(QStringLiteral("SSCommand2"));
    SSCommand2->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    SSCommand2->setFixedWidth(framework::charWidth(SSCommand2, 3));
    FAnn = box(pagina, QStringLiteral("FAnn"), 4, 6);
    FMes = box(pagina, QStringLiteral("FMes"), 2, 4);
    SSConSel = framework::button(pagina, QStringLiteral("OK"), QStringLiteral("SSConSel"));
    FMatr = box(pagina, QStringLiteral("FMatr"), 5, 6);
    FQual = box(pagina, QStringLiteral("FQual"), 20, 18);
    FRep = box(pagina, QStringLiteral("FRep"), 3, 4);
    FDnas = box(pagina, QStringLiteral("FDnas"), 10, 13);
    FDass = box(pagina, QStringLiteral("FDass"), 10, 13);
    FDces = box(pagina, QStringLiteral("FDces"), 10, 13);
    // The number box takes digits only, so that it always reads as a number.
    framework::applyKeyFilter(FDipend, framework::KeyFilter::Digits);
    // Year, month and the three dates take the date key filter.
    for (QLineEdit* b : {FAnn, FMes, FDnas, FDass, FDces})
        framework::applyKeyFilter(b, framework::KeyFilter::Dates);

    auto* selection = new QGridLayout;
    selection->setHorizontalSpacing(6);
    auto* employee = new QHBoxLayout;
    employee->addWidget(FDipend);
    employee->addWidget(FCog);
    employee->addWidget(SSCommand2);
    employee->addSpacing(16);
    employee->addWidget(label(pagina, QStringLiteral("Anno/Mese")));
    employee->addWidget(FAnn);
    employee->addWidget(FMes);
    employee->addStretch();
    employee->addWidget(SSConSel);
    selection->addWidget(label(pagina, QStringLiteral("Dipendente")), 0, 0);
    selection->addLayout(employee, 0, 1, 1, 5);
    selection->addWidget(label(pagina, QStringLiteral("Matricola")), 1, 0);
    selection->addWidget(FMatr, 1, 1);
    selection->addWidget(label(pagina, QStringLiteral("Qualifica")), 1, 2);
    selection->addWidget(FQual, 1, 3);
    selection->addWidget(label(pagina, QStringLiteral("Reparto")), 1, 4);
    selection->addWidget(FRep, 1, 5, Qt::AlignLeft);
    selection->addWidget(label(pagina, QStringLiteral("Data nascita")), 2, 0);
    selection->addWidget(FDnas, 2, 1);
    selection->addWidget(label(pagina, QStringLiteral("Data assunzione")), 2, 2);
    selection->addWidget(FDass, 2, 3, Qt::AlignLeft);
    selection->addWidget(label(pagina, QStringLiteral("Data cess.rapp.")), 2, 4);
    selection->addWidget(FDces, 2, 5, Qt::AlignLeft);
    selection->setColumnStretch(6, 1);

    // One row at a time can be selected; the last column stretches and the header ignores clicks.
    GriCart = new QTableWidget(pagina);
    GriCart->setObjectName(QStringLiteral("GriCart"));
    clockcards::setUpCardGrid(GriCart, GridCaptions, GridWidths);
    GriCart->setSelectionMode(QAbstractItemView::SingleSelection);
    GriCart->horizontalHeader()->setStretchLastSection(true);
    GriCart->horizontalHeader()->setSectionsClickable(false);

    // The day-edit frame along the bottom edge.
    GesRiga = new QFrame(pagina);
    GesRiga->setObjectName(QStringLiteral("GesRiga"));
    GesRiga->setFrameShape(QFrame::StyledPanel);
    FDat = box(GesRiga, QStringLiteral("FDat"), 10, 13);
    framework::applyKeyFilter(FDat, framework::KeyFilter::Dates);
    for (int k = 0; k < 5; ++k) {
        // The fifth pair (Rec.) takes 3 characters and the others 2, with each box two characters
        // wider than its limit: FOra5 allows 3 and is 5 wide.
        const int length = k == 4 ? 3 : 2;
        FOra[k] = box(GesRiga, QStringLiteral("FOra%1").arg(k + 1), length, length + 2);
        FMin[k] = box(GesRiga, QStringLiteral("FMin%1").arg(k + 1), length, length + 2);
    }
    FCaus = box(GesRiga, QStringLiteral("FCaus"), 40, 0);
    SSAggio = framework::button(GesRiga, QStringLiteral("Aggiorna"), QStringLiteral("SSAggio"));
    SSAnnulla = framework::button(GesRiga, QStringLiteral("Annulla"), QStringLiteral("SSAnnulla"));
    auto* frame = new QGridLayout(GesRiga);
    frame->setContentsMargins(6, 4, 6, 4);
    frame->setHorizontalSpacing(6);
    // Puts the hour and minute boxes of pair k side by side, pushed to the left.
    auto pair = [this](int k) {
        auto* l = new QHBoxLayout;
        l->setSpacing(2);
        l->addWidget(FOra[k]);
        l->addWidget(FMin[k]);
        l->addStretch();
        return l;
    };
    frame->addWidget(label(GesRiga, QStringLiteral("Data")), 0, 0);
    frame->addWidget(FDat, 0, 1);
    frame->addWidget(label(GesRiga, QStringLiteral("Ordinarie (hh/mm)")), 0, 2);
    frame->addLayout(pair(0), 0, 3);
    frame->addWidget(label(GesRiga, QStringLiteral("Ferie (hh/mm)")), 0, 4);
    frame->addLayout(pair(1), 0, 5);
    frame->addWidget(label(GesRiga, QStringLiteral("Straordinarie (hh/mm)")), 1, 0);
    frame->addLayout(pair(2), 1, 1);
    frame->addWidget(label(GesRiga, QStringLiteral("Straordinarie (hh/mm)")), 1, 2);
    frame->addLayout(pair(3), 1, 3);
    frame->addWidget(label(GesRiga, QStringLiteral("Rec. (hh/mm)")), 1, 4);
    frame->addLayout(pair(4), 1, 5);
    frame->addWidget(label(GesRiga, QStringLiteral("Causa assenza giustif.")), 2, 0);
    frame->addWidget(FCaus, 2, 1, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SSAggio);
    buttons->addWidget(SSAnnulla);
    frame->addLayout(buttons, 2, 4, 1, 2);
    frame->setColumnStretch(6, 1);
    // Tab runs FDat, FOra1, FMin1, FOra2 and so on through FMin5, then FCaus.
    setTabOrder(FDat, FOra[0]);
    for (int k = 0; k < 5; ++k) {
        setTabOrder(FOra[k], FMin[k]);
        setTabOrder(FMin[k], k < 4 ? FOra[k + 1] : FCaus);
    }

    // The choice above the page; the card and the day-edit frame on it.
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Selezione"));
    // The selection bar, page, grid and frame are arranged by placeCardWindow below.
    bar->setLayout(selection);
    setFirstField(FDipend);

    connect(SSConSel, &QPushButton::clicked, this, [this] { SSConSel_Click(); });
    connect(SSCommand2, &QPushButton::clicked, this, [this] { SSCommand2_Click(); });
    connect(SSAggio, &QPushButton::clicked, this, [this] { SSAggio_Click(); });
    connect(SSAnnulla, &QPushButton::clicked, this, [this] { SSAnnulla_Click(); });
    // The column is ignored, so a click on any cell of a line picks that line's day.
    connect(GriCart, &QTableWidget::cellClicked, this, [this](int row, int) { GriCart_Pick(row); });
    // Every edit of the number re-reads the employee, closes any open day and empties the card.
    connect(FDipend, &QLineEdit::textChanged, this, [this] { FDipend_Change(); });
    // A year change hides the grid as well as emptying it; a month change only empties it.
    connect(FAnn, &QLineEdit::textChanged, this, [this] {
        GriCart->hide();
        clearGrid();
    });
    connect(FMes, &QLineEdit::textChanged, this, [this] { clearGrid(); });
    // Enter in the frame presses its default button (the form base does it).

    addDataControl(QStringLiteral("Data1"), framework::inWorkArea(clockcards::cardDatabaseName()),
                   QStringLiteral("CartLav"));
    setDesignSize(6780, 9855);
    // Needs every widget above already built, since it arranges the bar, the page, the grid and
    // the frame.
    clockcards::placeCardWindow(*this, bar, pagina, GriCart, GesRiga);
}

void FrmVisCartOreD::beforeLoad() {
    clockcards::prepareCardWindow();
}

// Clearing FDipend and setting the year and month fire their textChanged handlers when the text
// really changes. The explicit calls below cover loads where it does not.
void FrmVisCartOreD::afterLoad() {
    FDipend->clear();
    FCog->clear();
    const QDate elab = clockcards::processingDate();
    FAnn->setText(QString::number(elab.year()));
    FMes->setText(QString::number(elab.month()));
    for (QLineEdit* b : {FDnas, FDass, FDces, FMatr, FRep, FQual}) b->clear();
    GriCart->hide();
    clearGrid();
    closeDay();
    try {
        // A read failure is reported, but the window stays loaded with whatever list_ held.
        list_.read(database(framework::inCompany(CompanyDatabase)));
    } catch (const data::DbError& error) {
        clockcards::tellCardFailure(error);
    }
}

void FrmVisCartOreD::afterActivation() {
    // The two keys are set up again at each activation.
    TastiPers();
}

void FrmVisCartOreD::TastiPers() {
    framework::CommandSurface& s = framework::commandSurface();
    // Keys 1 and 2 each get an image, a tip, and visible and enabled states, and their menu items
    // get a caption, enabled and visible.
    const struct {
        int key;
        const char* image;
        const char* tip;
        const char* menu;
        const char* caption;
    } keys[] = {{1, "meno", "Dipendente iniziale", "mnuTasto1", "Dipend. iniz."},
                {2, "piu", "Dipendente successivo", "mnuTasto2", "Dipend. success."}};
    for (const auto& k : keys) {
        s.setKeyImage(2, k.key, QString::fromLatin1(k.image));
        s.setKeyToolTip(2, k.key, QString::fromLatin1(k.tip));
        s.setKeyVisible(2, k.key, true);
        s.setKeyEnabled(2, k.key, true);
        const QString menu = QString::fromLatin1(k.menu);
        s.setMenuCaption(menu, QString::fromLatin1(k.caption));
        s.setMenuEnabled(menu, true);
        s.setMenuVisible(menu, true);
    }
}

void FrmVisCartOreD::warn(const QString& text) {
    platform::tell(framework::corvaneM().TitoloMsg, text, platform::Icon::Exclamation);
}

data::Database& FrmVisCartOreD::cardDatabase() {
    clockcards::CardDatabase cards(database(framework::inWorkArea(clockcards::cardDatabaseName())),
                                   framework::corvaneM().DirDitta);
    return cards.db();
}

void FrmVisCartOreD::clearGrid() {
    // Removes every row but keeps the columns and captions.
    GriCart->setRowCount(0);
}

// --- Employee, lookup and list --------------------------------------------------------

void FrmVisCartOreD::FDipend_Change() {
    // An open day belongs to the employee it was opened for.
    closeDay();
    GriCart->hide();
    clearGrid();
    FCog->clear();
    // A number of 0 or less, or text that is not a number, skips the lookup. The header boxes are
    // then emptied through showHeader with no employee.
    std::optional<EmployeeHeader> employee;
    const auto number = data::parseWholeNumber(FDipend->text());
    if (number && *number > 0) {
        try {
            employee = findEmployee(database(framework::inCompany(CompanyDatabase)), *number);
        } catch (const data::DbError& error) {
            // After a database error the employee stays empty, so the surname is left clear and
            // the header is emptied.
            clockcards::tellCardFailure(error);
        }
    }
    if (employee) FCog->setText(shown(employee->cognome, false));
    showHeader(employee);
}

void FrmVisCartOreD::showHeader(const std::optional<EmployeeHeader>& employee) {
    // With no employee, a default header stands in, so each box gets what shown makes of an empty
    // field.
    const EmployeeHeader none;
    const EmployeeHeader& e = employee ? *employee : none;
    FDnas->setText(shown(e.dataNascita, true));
    FDass->setText(shown(e.dataAssunz, true));
    FMatr->setText(shown(e.matricola, false));
    FRep->setText(shown(e.reparto, false));
    FQual->setText(shown(e.qualifica, false));
    FDces->setText(shown(e.dataLic, true));
}

void FrmVisCartOreD::SSCommand2_Click() {
    GriCart->hide();
    clearGrid();
    // The grid is emptied first, because the pick may change the number and so the card.
    clockcards::pickEmployee(FDipend, FCog->text());
}

void FrmVisCartOreD::SSConSel_Click() {
    // The checks come before the list read, so bad boxes cost no database access.
    const HourCardSelection s = checkHourCardSelection(FDipend->text(), FAnn->text(), FMes->text());
    if (!s.ok) {
        warn(s.message);
        return;
    }
    try {
        // Re-read at each OK, so employees added since the load are found.
        list_.read(database(framework::inCompany(CompanyDatabase)));
    } catch (const data::DbError& error) {
        clockcards::tellCardFailure(error);
        return;
    }
    bool exact = false;
    // When there is no exact match, the box is moved to the number seek found; that change fires
    // FDipend_Change. Elabora runs in every case, including after the end-of-file warning, on
    // whatever number the box then holds.
    const auto found = list_.seek(s.employee, &exact);
    if (!found)
        warn(QStringLiteral("Attenzione: raggiunta fine file"));
    else if (!exact)
        FDipend->setText(QString::number(*found));
    Elabora();
}

void FrmVisCartOreD::Tasto1() {
    framework::CommandSurface& s = framework::commandSurface();
    // Acts only when key 1's value is 1; the value is set back to 0 afterwards in every case.
    // Stepping back enables the forward key again, and reaching the start disables key 1 and its
    // menu.
    if (s.keyValue(2, 1) == 1) {
        s.setKeyEnabled(2, 2, true);
        s.setMenuEnabled(QStringLiteral("mnuTasto2"), true);
        if (const auto number = list_.previous()) {
            // The new number fires FDipend_Change first, which closes any day and loads the header
            // before Elabora draws the card.
            FDipend->setText(QString::number(*number));
            Elabora();
        } else {
            warn(QStringLiteral("Attenzione: raggiunto inizio file"));
            s.setKeyEnabled(2, 1, false);
            s.setMenuEnabled(QStringLiteral("mnuTasto1"), false);
        }
    }
    s.setKeyValue(2, 1, 0);
}

void FrmVisCartOreD::Tasto2() {
    framework::CommandSurface& s = framework::commandSurface();
    // Mirrors Tasto1: key 2 steps forward, enables key 1 again, and at the end disables itself and
    // its menu.
    if (s.keyValue(2, 2) == 1) {
        s.setKeyEnabled(2, 1, true);
        s.setMenuEnabled(QStringLiteral("mnuTasto1"), true);
        if (const auto number = list_.next()) {
            FDipend->setText(QString::number(*number));
            Elabora();
        } else {
            warn(QStringLiteral("Attenzione: raggiunta fine file"));
            s.setKeyEnabled(2, 2, false);
            s.setMenuEnabled(QStringLiteral("mnuTasto2"), false);
        }
    }
    s.setKeyValue(2, 2, 0);
}

// --- The card --------------------------------------------------------------------------

void FrmVisCartOreD::Elabora() {
    // The checks are repeated here because the keys and the save call Elabora directly.
    const HourCardSelection s = checkHourCardSelection(FDipend->text(), FAnn->text(), FMes->text());
    if (!s.ok) {
        warn(s.message);
        return;
    }
    HourCard card;
    try {
        framework::WaitCursor wait;
        data::Database& cards = cardDatabase();
        // The last day is the first plus GiorniMese minus 1: for a 30-day month, the 1st plus 29
        // days is the 30th.
        const QDate first(s.year, s.month, 1);
        // Only the selected employee is filled into CartLav before its days are read back.
        fillCartLav(cards, {s.employee}, first,
                    first.addDays(calculation::GiorniMese(s.month, s.year) - 1));
        card = buildHourCardLines(readCardDays(cards));
    } catch (const data::DbError& error) {
        clockcards::tellCardFailure(error);
        return;
    }
    // With no lines the grid is left as it was and only the warning shows.
    if (card.lines.empty()) {
        warn(QStringLiteral("Non ci sono dati da elaborare"));
        return;
    }
    clearGrid();
    for (const QStringList& line : card.lines) clockcards::appendCardRow(GriCart, line);
    // Columns 2 to 6, Ore ord. through Ore rec., are right-aligned.
    for (int r = 0; r < GriCart->rowCount(); ++r)
        for (int c = 2; c < 7; ++c)
            if (QTableWidgetItem* item = GriCart->item(r, c))
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    clockcards::fitCardColumns(GriCart, GridWidths);
    GriCart->show();
}

// --- Day editing -------------------------------------------------------------------------

bool FrmVisCartOreD::dayOpen() const {
    // The frame's visibility is the open state; closeDay hides it.
    return !GesRiga->isHidden();
}

void FrmVisCartOreD::GriCart_Pick(int row) {
    // While a new, unsaved day is open, picks are ignored. A stored day can be replaced by picking
    // another line.
    if (newDay_) return;
    QTableWidgetItem* first = GriCart->item(row, 0);
    if (!first) return;
    // Month comes before year in pickedDay's arguments.
    const auto day = pickedDay(first->text(), FMes->text(), FAnn->text());
    const auto employee = data::parseWholeNumber(FDipend->text());
    if (!day || !employee) return;
    std::optional<DayRow> stored;
    try {
        stored = findDay(cardDatabase(), *employee, *day);
    } catch (const data::DbError& error) {
        clockcards::tellCardFailure(error);
        return;
    }
    DayEntry entry;
    if (stored) {
        entry = stored->entry;
        dayRow_ = stored->rowid;
        newDay_ = false;
    } else {
        entry.date = data::formatShortDate(*day);
        dayRow_.reset();
        // No stored row: dayRow_ is cleared so saveDay inserts, and the frame starts with only the
        // date filled.
        newDay_ = true;
    }
    FDat->setText(entry.date);
    for (int k = 0; k < 5; ++k) {
        FOra[k]->setText(entry.ora[size_t(k)]);
        FMin[k]->setText(entry.min[size_t(k)]);
    }
    FCaus->setText(entry.causale);
    // Aggiorna becomes the default button so Enter saves; closeDay takes that back.
    SSAggio->setDefault(true);
    GesRiga->show();
    FOra[0]->setFocus();
}

void FrmVisCartOreD::SSAggio_Click() {
    // With no frame open there is no row under edit, so nothing is saved.
    if (!dayOpen()) return;
    DayEntry entry;
    entry.date = FDat->text();
    for (int k = 0; k < 5; ++k) {
        entry.ora[size_t(k)] = FOra[k]->text();
        entry.min[size_t(k)] = FMin[k]->text();
    }
    entry.causale = FCaus->text();
    DaySave saved;
    try {
        // The employee goes as text and saveDay parses it; an empty dayRow_ makes the save an
        // insert.
        saved = saveDay(cardDatabase(), dayRow_, FDipend->text(), entry);
    } catch (const data::DbError& error) {
        clockcards::tellCardFailure(error);
        return;
    }
    // The boxes get back the "0"s that saveDay filled in, even when the save is refused.
    for (int k = 0; k < 5; ++k) {
        FOra[k]->setText(saved.entry.ora[size_t(k)]);
        FMin[k]->setText(saved.entry.min[size_t(k)]);
    }
    if (!saved.saved) {
        // A message marked untitled is shown with an empty title.
        platform::tell(saved.untitled ? QString() : framework::corvaneM().TitoloMsg, saved.message,
                       platform::Icon::Exclamation);
        return;
    }
    // The frame is closed before the card is rebuilt, so the new grid shows with no day open.
    closeDay();
    Elabora();
}

void FrmVisCartOreD::SSAnnulla_Click() {
    closeDay();
}

void FrmVisCartOreD::closeDay() {
    // Clears the row under edit and the new-day mark together, so the next pick starts fresh.
    dayRow_.reset();
    newDay_ = false;
    SSAggio->setDefault(false);
    GesRiga->hide();
}

}  // namespace hourcards
