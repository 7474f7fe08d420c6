/*
 * The frame takes one employee's hours and minutes for each day of a month, typed into a grid of
 * day boxes, and confirms them in one step. The constructor builds the employee, year and month
 * boxes, the day grid and the buttons, wires their signals and starts hidden; open fills the boxes
 * and shows it. Typing an employee number looks up the surname, while changing the year or leaving
 * the month lays the days out again. Confirm hands boxes() to checkMonthInsert and then to
 * runMonthInsert, and closing emits closed. The filling_ flag keeps the year check quiet while
 * open fills the boxes.
 */
#include "dailyhours/monthinsertframe.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "dailyhours/employeesettings.h"
#include "dailyhours/registerselection.h"
#include "dailyhours/typedvalues.h"
#include "data/dberror.h"
#include "data/jetsql.h"
#include "framework/corvanem.h"
#include "framework/focusrule.h"
#include "framework/frmselez.h"
#include "framework/keyfilters.h"
#include "framework/layout.h"
#include "framework/recordcommands.h"
#include "framework/waitcursor.h"
#include "platform/messages.h"

namespace dailyhours {

// The database function is called each time a connection is needed, not once here. Every widget is
// created with the frame as parent, so the frame owns them.
MonthInsertFrame::MonthInsertFrame(std::function<data::Database&()> database, QWidget* parent)
    : QFrame(parent), database_(std::move(database)) {
    setObjectName(QStringLiteral("Inserim"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);

    // Each box limits what can be typed to maxLength characters, and fitBox sizes it to about
    // `chars` characters wide.
    auto box = [this](const QString& name, int maxLength, int chars) {
        auto* b = new QLineEdit(this);
        b->setObjectName(name);
        b->setMaxLength(maxLength);
        framework::fitBox(b, chars);
        return b;
    };
    FICod = box(QStringLiteral("FICod"), 6, 7);
    framework::applyKeyFilter(FICod, framework::KeyFilter::Digits);
    FIRag = box(QStringLiteral("FIRag"), 20, 20);
    SSCommand4 = framework::button(this, QStringLiteral("..."), QStringLiteral("SSCommand4"));
    SSCommand4->setToolTip(QStringLiteral("Ricerca per cognome"));
    SSCommand4->setFixedWidth(framework::charWidth(SSCommand4, 5));
    FIAnn = box(QStringLiteral("FIAnn"), 4, 6);
    FIMes = box(QStringLiteral("FIMes"), 2, 4);
    framework::applyKeyFilter(FIAnn, framework::KeyFilter::Dates);
    framework::applyKeyFilter(FIMes, framework::KeyFilter::Dates);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Num. dipen."), this));
    top->addWidget(FICod);
    top->addWidget(FIRag);
    top->addWidget(SSCommand4);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("Ann/Mes"), this));
    top->addWidget(FIAnn);
    top->addWidget(new QLabel(QStringLiteral("/"), this));
    top->addWidget(FIMes);
    top->addStretch(1);

    // Ten days to a row: the caption above the hours and minutes boxes.
    auto* days = new QGridLayout;
    days->setHorizontalSpacing(4);
    // Close rows, so that the month fits the list's place at the designed size.
    days->setVerticalSpacing(1);
    // Day d goes where dayPlace(d) says. Its caption spans two columns on grid row 2*row, with the
    // hours and minutes boxes under it on row 2*row+1. For example, a place of row 1 and column 3
    // puts the caption at (2,6) over columns 6 and 7, and the boxes at (3,6) and (3,7).
    for (int d = 1; d <= kDayBoxes; ++d) {
        const size_t i = size_t(d - 1);
        dayCaptions[i] = new QLabel(QString::number(d), this);
        dayCaptions[i]->setAlignment(Qt::AlignCenter);
        FHh[i] = box(QStringLiteral("FHh%1").arg(d), 2, 3);
        FMm[i] = box(QStringLiteral("FMm%1").arg(d), 2, 3);
        const DayPlace p = dayPlace(d);
        days->addWidget(dayCaptions[i], 2 * p.row, 2 * p.column, 1, 2);
        days->addWidget(FHh[i], 2 * p.row + 1, 2 * p.column);
        days->addWidget(FMm[i], 2 * p.row + 1, 2 * p.column + 1);
    }
    Label14 = new QLabel(
        QStringLiteral("F = ferie M = malattia T = maternit\u00e0   I  = infortunio "), this);
    Label14->setObjectName(QStringLiteral("Label14"));
    SSCommand5 = framework::button(this, QStringLiteral("Conferma"), QStringLiteral("SSCommand5"));
    SSCommand6 = framework::button(this, QStringLiteral("Annulla"), QStringLiteral("SSCommand6"));

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Label14);
    bottom->addStretch(1);
    bottom->addWidget(SSCommand5);
    bottom->addWidget(SSCommand6);

    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(days);
    all->addLayout(bottom);
    all->addStretch(1);

    // Tab order: employee, surname, search, year, month, the days, the buttons.
    QWidget* previous = FICod;
    for (QWidget* w : std::initializer_list<QWidget*>{FIRag, SSCommand4, FIAnn, FIMes}) {
        setTabOrder(previous, w);
        previous = w;
    }
    // Within each day the hours box comes before the minutes box, so Tab walks a day's hours and
    // then its minutes.
    for (size_t i = 0; i < FHh.size(); ++i) {
        setTabOrder(previous, FHh[i]);
        setTabOrder(FHh[i], FMm[i]);
        previous = FMm[i];
    }
    setTabOrder(previous, SSCommand5);
    setTabOrder(SSCommand5, SSCommand6);

    // textChanged also fires on setText, so the setText calls in open and in the surname search
    // run these handlers too; that is why yearChanged checks filling_.
    connect(FICod, &QLineEdit::textChanged, this, [this] { lookUpEmployee(); });
    connect(FIAnn, &QLineEdit::textChanged, this, [this] { yearChanged(); });
    // The month is checked only when the focus leaves its box, not at each keystroke, so a
    // half-typed month raises no warning.
    framework::onLeavingBox(FIMes, [this] { monthLeft(); });
    connect(SSCommand4, &QPushButton::clicked, this, [this] { SSCommand4_Click(); });
    connect(SSCommand5, &QPushButton::clicked, this, [this] { SSCommand5_Click(); });
    connect(SSCommand6, &QPushButton::clicked, this, [this] { SSCommand6_Click(); });
    hide();
}

void MonthInsertFrame::open(const QString& employee, const QString& month, const QString& year) {
    const auto& m = framework::corvaneM();
    const QDate elab = m.DataElab.isValid() ? m.DataElab : QDate::currentDate();
    // While filling_ is set, yearChanged neither warns nor lays the days out. Layout runs once
    // below, after both year and month hold their new text.
    filling_ = true;
    FICod->setText(employee);
    FIMes->setText(month.isEmpty() ? QString::number(elab.month()) : month);
    FIAnn->setText(year.isEmpty() ? QString::number(elab.year()) : year);
    filling_ = false;
    for (size_t i = 0; i < FHh.size(); ++i) {
        FHh[i]->clear();
        FMm[i]->clear();
    }
    layOutDays();
    show();
    raise();
    // The year check the filling passed over, once the frame is shown.
    if (const QString m2 = checkYearBox(FIAnn->text()); !m2.isEmpty()) warn(m2, FIAnn);
}

// The texts are taken as typed, with no trimming or checks; checkMonthInsert judges them.
MonthInsertBoxes MonthInsertFrame::boxes() const {
    MonthInsertBoxes b;
    b.employee = FICod->text();
    b.year = FIAnn->text();
    b.month = FIMes->text();
    for (size_t i = 0; i < FHh.size(); ++i) b.days[i] = {FHh[i]->text(), FMm[i]->text()};
    return b;
}

void MonthInsertFrame::lookUpEmployee() {
    // The surname is cleared first, so an empty number, an unknown employee or a database error
    // all leave it empty.
    FIRag->clear();
    const QString text = FICod->text();
    if (text.isEmpty()) return;
    try {
        if (const auto e = readEmployee(database_(), text.toLongLong()))
            FIRag->setText(e->Cognome.toString());
    } catch (const data::DbError& e) {
        framework::reportDbError(e);
    }
}

void MonthInsertFrame::yearChanged() {
    if (filling_) return;
    if (const QString m = checkYearBox(FIAnn->text()); !m.isEmpty()) {
        warn(m, FIAnn);
        return;
    }
    // A year changed after the month: the days are laid out again.
    layOutDays();
}

void MonthInsertFrame::monthLeft() {
    // A hidden frame can still lose focus from the month box; the check runs only while the frame
    // is shown.
    if (!isVisible()) return;
    if (const QString m = checkMonthBox(FIMes->text()); !m.isEmpty()) {
        warn(m, FIMes);
        return;
    }
    layOutDays();
}

void MonthInsertFrame::layOutDays() {
    // Year or month text with no leading number gives 0. Days 1 to 28 stay shown in every case;
    // only boxes 29 up to kDayBoxes follow layout_.shows.
    layout_ = dayLayout(leadingWholeNumber(FIMes->text()), leadingWholeNumber(FIAnn->text()));
    for (int d = 29; d <= kDayBoxes; ++d) {
        const size_t i = size_t(d - 1);
        const bool shown = layout_.shows(d);
        dayCaptions[i]->setVisible(shown);
        FHh[i]->setVisible(shown);
        FMm[i]->setVisible(shown);
    }
}

void MonthInsertFrame::warn(const QString& message, QWidget* focus) {
    platform::tell(framework::corvaneM().TitoloMsg, message, platform::Icon::Exclamation);
    // A null focus, as MonthInsertFocus::None gives, leaves the focus where it is.
    if (focus) focus->setFocus();
}

void MonthInsertFrame::SSCommand4_Click() {
    // An apostrophe in the surname is refused before any query runs, and an empty surname lists
    // every employee.
    const SurnameSearch search = employeeSurnameSearch(FIRag->text());
    if (!search.ok) {
        platform::tell(QString(), search.message, platform::Icon::Exclamation);
        return;
    }
    const auto row = framework::scegli(database_().file(), search.query.sql, search.query.params);
    if (!row) return;
    // Setting the number fires textChanged, so lookUpEmployee fills the surname box from the
    // chosen employee.
    FICod->setText(row->values.value(QStringLiteral("NumOrdine")).toString());
    FICod->setFocus();
}

// The order is check first, then write. Any refusal moves the focus to the box the check names and
// writes nothing.
void MonthInsertFrame::SSCommand5_Click() {
    MonthInsertBoxes b = boxes();
    try {
        const MonthInsertCheck check = checkMonthInsert(database_(), b);
        if (!check.ok) {
            QWidget* focus = nullptr;
            switch (check.focus) {
                case MonthInsertFocus::Employee:
                    focus = FICod;
                    break;
                case MonthInsertFocus::Year:
                    focus = FIAnn;
                    break;
                case MonthInsertFocus::Month:
                    focus = FIMes;
                    break;
                case MonthInsertFocus::DayHours:
                    // focusDay counts days from 1, while the box arrays count from 0.
                    focus = FHh[size_t(check.focusDay - 1)];
                    break;
                case MonthInsertFocus::DayMinutes:
                    focus = FMm[size_t(check.focusDay - 1)];
                    break;
                case MonthInsertFocus::None:
                    break;
            }
            warn(check.message, focus);
            return;
        }
        // The wait cursor lasts until the try block ends, which covers the whole write.
        framework::WaitCursor wait;
        runMonthInsert(database_(), check, b);
    } catch (const data::DbError& e) {
        // Nothing of the month was written: the frame stays open.
        framework::reportDbError(e);
        return;
    }
    // The minutes boxes take the minutes from b, which runMonthInsert has been given, before the
    // frame hides.
    for (size_t i = 0; i < FMm.size(); ++i) FMm[i]->setText(b.days[i].minutes);
    hide();
    emit closed(true);
}

void MonthInsertFrame::SSCommand6_Click() {
    // Cancelling leaves every box's text as typed; the next open replaces it.
    hide();
    emit closed(false);
}

}  // namespace dailyhours
