#include "clockcards/cardwindows.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "clockcards/carddatabase.h"
#include "data/dberror.h"
#include "data/regional.h"
#include "framework/corvanem.h"
#include "framework/formarchivio.h"
#include "framework/frmselez.h"
#include "framework/layout.h"
#include "framework/paths.h"
#include "framework/recordcommands.h"
#include "framework/texts.h"
#include "platform/messages.h"

namespace clockcards {

namespace {

class LeaveCheck : public QObject {
public:
    LeaveCheck(QLineEdit* box, BoxKind kind) : QObject(box), kind_(kind) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusOut) {
            const QString text = static_cast<QLineEdit*>(watched)->text();
            const bool ok = text.isEmpty() ||
                            (kind_ == BoxKind::Date ? data::parseShortDate(text).has_value()
                                                    : data::parseWholeNumber(text).has_value());
            if (!ok)
                platform::tell(framework::corvaneM().TitoloMsg, framework::texts::ValiditaDati,
                               platform::Icon::Exclamation);
        }
        return false;
    }

private:
    BoxKind kind_;
};

// A typed prefix as a Like pattern: its own wildcards stand for themselves.
QString prefixPattern(const QString& text) {
    QString p;
    for (const QChar c : text) {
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
    if (!number->text().isEmpty())
        return choose(number,
                      columns + QStringLiteral(" WHERE NumOrdine Like ? ORDER BY NumOrdine"),
                      {prefixPattern(number->text())});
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
    return elab.isValid() ? elab : QDate::currentDate();
}

QFrame* cardPage(QWidget* parent, QTableWidget** grid) {
    auto* page = new QFrame(parent);
    page->setObjectName(QStringLiteral("Pagina0"));
    *grid = new QTableWidget(page);
    (*grid)->setObjectName(QStringLiteral("GriCart"));
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(*grid);
    return page;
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
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 4);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    fitCardColumns(grid, widths);
}

void fitCardColumns(QTableWidget* grid, const std::vector<int>& widths) {
    for (int c = 0; c < int(widths.size()) && c < grid->columnCount(); ++c) {
        const int designed = framework::twipsToPixels(widths[size_t(c)], grid->logicalDpiX());
        const int needed = std::max(static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(c),
                                    grid->horizontalHeader()->sectionSizeHint(c));
        grid->setColumnWidth(c, std::max(designed, needed));
    }
}

void appendCardRow(QTableWidget* grid, const QStringList& cells) {
    const int row = grid->rowCount();
    grid->insertRow(row);
    for (int c = 0; c < cells.size() && c < grid->columnCount(); ++c)
        grid->setItem(row, c, new QTableWidgetItem(cells[c]));
}

}  // namespace clockcards
