/*
 * Holds the pieces that every card window builds on. A focus-out filter warns about a box whose
 * text does not parse. An employee picker runs a Like query through the framework's chooser.
 * Helpers build the page, grid and totals frame and lay them out in twips against the window's
 * designed size. The grid helpers set the columns up and then fit their widths to this
 * workstation's font. setUpCardGrid calls fitCardColumns once on an empty grid. fitCardColumns can
 * be called again after rows are appended with appendCardRow, so that the cell contents are taken
 * into account.
 */
#include "clockcards/cardwindows.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "clockcards/carddatabase.h"
#include "data/dberror.h"
#include "data/regional.h"
#include "framework/corvanem.h"
#include "framework/focusrule.h"
#include "framework/formarchivio.h"
#include "framework/frmselez.h"
#include "framework/layout.h"
#include "framework/paths.h"
#include "framework/recordcommands.h"
#include "framework/texts.h"
#include "platform/messages.h"

namespace clockcards {

namespace {

// Parented to the box it watches, so it is deleted together with the box.
class LeaveCheck : public QObject {
public:
    LeaveCheck(QLineEdit* box, BoxKind kind) : QObject(box), kind_(kind) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only a focus change that the framework's entersOrLeavesBox test accepts is checked. Any
        // other focus-out passes without a check.
        if (event->type() == QEvent::FocusOut && framework::entersOrLeavesBox(*event)) {
            const QString text = static_cast<QLineEdit*>(watched)->text();
            const bool ok = text.isEmpty() ||
                            (kind_ == BoxKind::Date ? data::parseShortDate(text).has_value()
                                                    : data::parseWholeNumber(text).has_value());
            if (!ok)
                platform::tell(framework::corvaneM().TitoloMsg, framework::texts::ValiditaDati,
                               platform::Icon::Exclamation);
        }
        // Never consumes the event: the warning comes on top of the normal focus change, and the
        // text is left unchanged.
        return false;
    }

private:
    BoxKind kind_;
};

// A typed prefix as a Like pattern: its own wildcards stand for themselves.
QString prefixPattern(const QString& text) {
    QString p;
    for (const QChar c : text) {
        // Each of these characters is wrapped in brackets so that it matches itself: the typed
        // "12*" becomes "12[*]*", which matches only numbers beginning "12*".
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('#') ||
            c == QLatin1Char('['))
            p += QLatin1Char('[') + c + QLatin1Char(']');
        else
            p += c;
    }
    return p + QLatin1Char('*');
}

bool choose(QLineEdit* number, const QString& sql, const QVariantList& params) {
    const auto row = framework::scegli(framework::companyDatabase(), sql, params);
    // Nothing chosen (the chooser returned no row) leaves the box and its focus untouched.
    if (!row) return false;
    number->setText(row->values.value(QStringLiteral("NumOrdine")).toString());
    number->setFocus();
    return true;
}

}  // namespace

void checkOnLeave(QLineEdit* box, BoxKind kind) {
    box->installEventFilter(new LeaveCheck(box, kind));
}

bool pickEmployee(QLineEdit* number, const QString& surname) {
    const QString columns =
        QStringLiteral("SELECT NumOrdine, Cognome, Nome, Reparto FROM Dipendenti");
    // A typed number takes priority, so the surname, and any apostrophe in it, is ignored while
    // the number box holds text.
    if (!number->text().isEmpty())
        return choose(number,
                      columns + QStringLiteral(" WHERE NumOrdine Like ? ORDER BY NumOrdine"),
                      {prefixPattern(number->text())});
    // The surname is still passed as a bound parameter. The apostrophe is refused before any query
    // is run.
    if (surname.contains(QLatin1Char('\''))) {
        platform::tell(QString(), QStringLiteral("Carattere ' non ammesso nella ricerca"),
                       platform::Icon::Exclamation);
        return false;
    }
    if (surname.isEmpty()) return choose(number, columns + QStringLiteral(" ORDER BY Cognome"), {});
    return choose(number, columns + QStringLiteral(" WHERE Cognome Like ? ORDER BY Cognome"),
                  {prefixPattern(surname)});
}

void prepareCardWindow() {
    auto& m = framework::corvaneM();
    try {
        CardDatabase::prepareFile(m.DirLavoro);
    } catch (const data::DbError&) {
        // The load warns that the database cannot be opened.
    }
    m.StampanteProc.clear();
    m.FontProc.clear();
    m.DimFontProc.clear();
}

QDate processingDate() {
    const QDate elab = framework::corvaneM().DataElab;
    // A processing date that was never set is invalid, so today's date is used in its place.
    return elab.isValid() ? elab : QDate::currentDate();
}

QFrame* cardPage(QWidget* parent, QTableWidget** grid) {
    auto* page = new QFrame(parent);
    page->setObjectName(QStringLiteral("Pagina0"));
    *grid = new QTableWidget(page);
    (*grid)->setObjectName(QStringLiteral("GriCart"));
    return page;
}

void placeCardWindow(framework::FormArchivio& form, QWidget* bar, QWidget* page, QWidget* grid,
                     QWidget* totals) {
    using Follow = framework::FormArchivio::Follow;
    const QSize design = form.designSize();
    const int barHeight = framework::pixelsToTwips(bar->sizeHint().height(), form.logicalDpiY());
    // The bar spans the designed width less 120 twips, at the height its layout asks for,
    // converted from pixels at the form's vertical DPI.
    bar->setGeometry(framework::twipsRect(bar, 0, 0, design.width() - 120, barHeight));
    const int totalsHeight =
        totals ? framework::pixelsToTwips(totals->sizeHint().height(), form.logicalDpiY()) : 0;
    // The window less the page: its frame, the bar above and the totals below.
    const QSize pageMargins{120, 420 + barHeight + totalsHeight};
    // The page starts below the bar. The grid sits at the page's origin with the same margins, so
    // both stretch together as the window is resized.
    form.followDesigned(page, Follow::Stretch, {0, barHeight}, pageMargins);
    form.followDesigned(grid, Follow::Stretch, {0, 0}, pageMargins);
    if (totals)
        form.followDesigned(totals, Follow::KeepHeight, {0, 0}, {120, 420 + totalsHeight},
                            totalsHeight);
}

QFrame* totalsFrame(QWidget* parent, QLineEdit** days, QLineEdit** hours) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("GesTot"));
    auto* l = new QHBoxLayout(frame);
    l->setContentsMargins(6, 2, 6, 2);
    l->addStretch();
    l->addWidget(new QLabel(QStringLiteral("Totali"), frame));
    int chars = 6;
    for (auto [box, name, unit] :
         {std::tuple{days, "FGio", "giorni"}, std::tuple{hours, "FTore", "ore"}}) {
        *box = new QLineEdit(frame);
        (*box)->setObjectName(QString::fromLatin1(name));
        (*box)->setReadOnly(true);
        (*box)->setFixedWidth(framework::charWidth(*box, chars));
        (*box)->setStyleSheet(QStringLiteral("background-color: #ffffe1;"));
        l->addWidget(*box);
        l->addWidget(new QLabel(QString::fromLatin1(unit), frame));
        // The first box, days, is six characters wide. After the first pass the width becomes ten
        // for the hours box.
        chars = 10;
    }
    return frame;
}

void tellCardFailure(const data::DbError& error) {
    platform::tell(framework::corvaneM().TitoloMsg,
                   framework::errorText(error.number(), error.description()),
                   platform::Icon::Exclamation);
}

void setUpCardGrid(QTableWidget* grid, const QStringList& captions,
                   const std::vector<int>& widths) {
    grid->setColumnCount(int(captions.size()));
    grid->setHorizontalHeaderLabels(captions);
    grid->verticalHeader()->setVisible(false);
    // Row height is the font height plus four pixels, so rows follow the workstation's font rather
    // than a fixed size.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 4);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Called before any row exists, so this first fit measures the captions only.
    fitCardColumns(grid, widths);
}

void fitCardColumns(QTableWidget* grid, const std::vector<int>& widths) {
    const int n = std::min(int(widths.size()), grid->columnCount());
    std::vector<int> width(size_t(n), 0), needed(size_t(n), 0);
    // The columns stand inside the grid's frame, beside the scroll bar when
    // the rows need one.
    int excess = 2 * grid->frameWidth();
    const int rowsHeight = grid->rowCount() * grid->verticalHeader()->defaultSectionSize() +
                           grid->horizontalHeader()->height();
    // Estimates whether a vertical scroll bar will show: rows at the default height plus the
    // header, against the inner height. If it will, its width is also taken from the columns.
    if (rowsHeight > grid->height() - 2 * grid->frameWidth())
        excess += grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
    for (int c = 0; c < n; ++c) {
        const int designed = framework::twipsToPixels(widths[size_t(c)], grid->logicalDpiX());
        needed[size_t(c)] = std::max(static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(c),
                                     grid->horizontalHeader()->sectionSizeHint(c));
        width[size_t(c)] = std::max(designed, needed[size_t(c)]);
        // Each column grows to the larger of its designed width and what its cells and caption
        // need. The growth adds to the excess that the other columns must give back.
        excess += width[size_t(c)] - designed;
    }
    // What the wider columns take comes from the columns that have more
    // than they need, so that the row stays within its designed width.
    while (excess > 0) {
        int roomiest = -1;
        for (int c = 0; c < n; ++c)
            if (width[size_t(c)] > needed[size_t(c)] &&
                (roomiest < 0 || width[size_t(c)] - needed[size_t(c)] >
                                     width[size_t(roomiest)] - needed[size_t(roomiest)]))
                roomiest = c;
        // No column has spare room left, so the leftover excess stays and the row ends up wider
        // than designed.
        if (roomiest < 0) break;
        --width[size_t(roomiest)];
        --excess;
    }
    for (int c = 0; c < n; ++c) grid->setColumnWidth(c, width[size_t(c)]);
}

void appendCardRow(QTableWidget* grid, const QStringList& cells) {
    const int row = grid->rowCount();
    grid->insertRow(row);
    // Cells beyond the column count are dropped. Missing cells leave those grid positions without
    // an item.
    for (int c = 0; c < cells.size() && c < grid->columnCount(); ++c)
        grid->setItem(row, c, new QTableWidgetItem(cells[c]));
}

}  // namespace clockcards
