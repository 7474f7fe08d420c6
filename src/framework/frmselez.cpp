/*
 * Builds the selection dialog, runs the caller's query into a read-only grid and passes the choice
 * back through the shared corvaneM() values. The constructor reads SelDatabase, SelSql and
 * SelParametri, refuses any statement that would write, and fills a GridModel over a DataControl;
 * a failure leaves model_ null and error_ set. showDialog() resets SelRisultato and SelRiga, runs
 * the dialog modally and clears them again unless confirm() set scelto_. scegli() fills the Sel
 * values, calls showDialog() and wraps the result as a SelectedRow.
 */
#include "framework/frmselez.h"

#include <sqlite3.h>

#include <QHeaderView>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QVBoxLayout>

#include "data/datacontrol.h"
#include "data/dberror.h"
#include "framework/corvanem.h"
#include "framework/formarchivio.h"
#include "framework/gridmodel.h"
#include "framework/layout.h"
#include "framework/recordcommands.h"
#include "platform/dialogrunner.h"
#include "platform/messages.h"

namespace fs = std::filesystem;

namespace framework {

namespace {

// Design size of the window and width of its second column, in twips.
constexpr int LarghezzaFinestra = 6975;
constexpr int AltezzaFinestra = 4020;
constexpr int LarghezzaSecondaColonna = 4000;

// A bare table or saved-query name becomes a query of all its rows.
QString querySource(data::Database& db, const QString& source) {
    // The pattern takes an optional bracketed run of word characters and spaces; for "[Causali]"
    // the first capture is "Causali".
    static const QRegularExpression bareName(QStringLiteral(R"(^\s*\[?([\w ]+?)\]?\s*$)"));
    const QRegularExpressionMatch m = bareName.match(source);
    // A query of only words and spaces, such as "select Codice from Causali", also fits the
    // pattern, so text starting with select is kept as written.
    if (m.hasMatch() &&
        !source.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive)) {
        const QString name = m.captured(1);
        // Only a name that exists as a table or view is rewritten; any other text is returned
        // unchanged.
        if (db.tableExists(name) || db.viewExists(name))
            return QStringLiteral("SELECT * FROM \"%1\"").arg(name);
    }
    return source;
}

}  // namespace

// --- FrmSelez -----------------------------------------------------------------------------------

FrmSelez::FrmSelez(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmselez"));
    setWindowTitle(QStringLiteral("Ricerca e selezione"));
    setSizeGripEnabled(true);

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    Griglia = new QTableView(frame);
    Griglia->setObjectName(QStringLiteral("Griglia"));
    Griglia->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Griglia->setSelectionBehavior(QAbstractItemView::SelectRows);
    Griglia->setSelectionMode(QAbstractItemView::SingleSelection);
    Griglia->setSortingEnabled(false);
    Griglia->horizontalHeader()->setSectionsClickable(false);
    Griglia->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(Griglia);

    BConferma = button(this, QStringLiteral("Conferma"), QStringLiteral("BConferma"));
    BAnnulla = button(this, QStringLiteral("Annulla"), QStringLiteral("BAnnulla"));
    BConferma->setAutoDefault(false);
    BAnnulla->setAutoDefault(false);
    BConferma->setDefault(true);

    auto* main = new QVBoxLayout(this);
    main->addWidget(frame, 1);
    main->addLayout(buttonRow({BConferma, BAnnulla}));
    const int dpi = logicalDpiX();
    resize(twipsToPixels(LarghezzaFinestra, dpi), twipsToPixels(AltezzaFinestra, dpi));

    connect(BConferma, &QPushButton::clicked, this, &FrmSelez::confirm);
    connect(BAnnulla, &QPushButton::clicked, this, &FrmSelez::cancel);
    connect(Griglia, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) Griglia->setCurrentIndex(index);
        confirm();
    });

    // Load.
    const auto& m = corvaneM();
    try {
        auto db = std::make_shared<data::Database>(m.SelDatabase);
        const QString sql = querySource(*db, m.SelSql);
        // Preparing the final text first lets sqlite3_stmt_readonly refuse INSERT, UPDATE, DELETE
        // and the like before the DataControl reads any row.
        if (!sqlite3_stmt_readonly(db->prepare(sql).handle()))
            throw data::DbError(
                data::err::NotUpdatable,
                QStringLiteral("La ricerca accetta solo interrogazioni che leggono"));
        source_ = new data::DataControl(this);
        source_->setDatabase(db);
        source_->setRecordSource(sql, m.SelParametri);
        source_->refresh();
    } catch (const data::DbError& e) {
        error_ = e;
        return;
    }
    model_ = new GridModel(source_, this);
    model_->refresh();
    Griglia->setModel(model_);
    // Only the second column gets a fixed width, 4000 twips (about 2.8 inches at 1440 twips per
    // inch).
    if (model_->columnCount() > 1)
        Griglia->setColumnWidth(1, twipsToPixels(LarghezzaSecondaColonna, dpi));
    // The first row is made current so Conferma or Enter can pick it without a click; with no rows
    // there is no current index and confirm() gives -1.
    if (model_->rowCount() > 0) Griglia->setCurrentIndex(model_->index(0, 0));
    scelto_ = false;
}

FrmSelez::~FrmSelez() = default;

void FrmSelez::showDialog() {
    auto& m = corvaneM();
    // Reset before the dialog is built, so the early return after a failed load still leaves -1
    // and an empty row.
    m.SelRisultato = -1;
    m.SelRiga.clear();
    FrmSelez dialog;
    if (!dialog.loaded()) {
        platform::tell(QString(),
                       errorText(dialog.error()->number(), dialog.error()->description()),
                       platform::Icon::Critical);
        return;
    }
    platform::runDialog(dialog);
    // Any close that did not go through confirm() leaves scelto_ false, and the shared result is
    // cleared once more.
    if (!dialog.scelto_) {
        m.SelRisultato = -1;
        m.SelRiga.clear();
    }
}

void FrmSelez::confirm() {
    auto& m = corvaneM();
    const QModelIndex current = Griglia->currentIndex();
    // With no model or no current row the result is -1, yet the dialog still accepts and sets
    // scelto_.
    const int row = model_ && current.isValid() ? current.row() : -1;
    m.SelRisultato = row;
    m.SelRiga.clear();
    if (row >= 0) {
        const QVariantList values = model_->row(row);
        // The loop stops at the shorter of the values and the field names, so no name is paired
        // with a value it lacks.
        for (int c = 0; c < values.size() && c < model_->fieldNames().size(); ++c)
            m.SelRiga.insert(model_->fieldNames()[c], values[c]);
    }
    scelto_ = true;
    accept();
}

void FrmSelez::cancel() {
    scelto_ = false;
    reject();
}

void FrmSelez::done(int result) {
    // accept(), reject() and the window's close button all end here; unless confirm() ran first,
    // the shared result is forced back to -1 and an empty row.
    if (!scelto_) {
        corvaneM().SelRisultato = -1;
        corvaneM().SelRiga.clear();
    }
    QDialog::done(result);
}

std::optional<SelectedRow> scegli(const fs::path& database, const QString& sql,
                                  const QVariantList& params) {
    auto& m = corvaneM();
    m.SelDatabase = database;
    m.SelSql = sql;
    m.SelParametri = params;
    FrmSelez::showDialog();
    // A negative position means no choice or a failed load; otherwise the position and row map are
    // copied out of the shared values.
    if (m.SelRisultato < 0) return std::nullopt;
    return SelectedRow{m.SelRisultato, m.SelRiga};
}

}  // namespace framework
