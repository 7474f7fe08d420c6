#include "framework/frmselez.h"

#include <sqlite3.h>

#include <QHeaderView>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QVBoxLayout>

#include "data/dberror.h"
#include "framework/corvanem.h"
#include "framework/formarchivio.h"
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
// Pages of rows kept in memory at most.
constexpr int PagineTenute = 20;

// A bare table or saved-query name becomes a query of all its rows.
QString querySource(data::Database& db, const QString& source) {
    static const QRegularExpression bareName(QStringLiteral(R"(^\s*\[?([\w ]+?)\]?\s*$)"));
    const QRegularExpressionMatch m = bareName.match(source);
    if (m.hasMatch() &&
        !source.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive)) {
        const QString name = m.captured(1);
        if (db.tableExists(name) || db.viewExists(name))
            return QStringLiteral("SELECT * FROM \"%1\"").arg(name);
    }
    return source;
}

}  // namespace

// --- SelectionModel ---------------------------------------------------------------------------

SelectionModel::SelectionModel(const fs::path& database, const QString& sql,
                               const QVariantList& params, QObject* parent)
    : QAbstractTableModel(parent) {
    db_ = std::make_unique<data::Database>(database);
    query_ = db_->prepare(querySource(*db_, sql));
    if (!sqlite3_stmt_readonly(query_.handle()))
        throw data::DbError(data::err::NotUpdatable,
                            QStringLiteral("La ricerca accetta solo interrogazioni che leggono"));
    query_.bindAll(params);
    for (int c = 0; c < query_.columnCount(); ++c) fields_ << query_.columnName(c);
    int rows = 0;
    while (query_.step()) ++rows;
    query_.reset();
    rows_ = rows;
}

SelectionModel::~SelectionModel() = default;

int SelectionModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int SelectionModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(fields_.size());
}

const std::vector<QVariantList>& SelectionModel::page(int p) const {
    auto it = pages_.constFind(p);
    if (it != pages_.constEnd()) return *it;
    if (pages_.size() >= PagineTenute) pages_.clear();
    std::vector<QVariantList> rows;
    try {
        query_.reset();
        int skip = p * PageRows;
        bool more = true;
        while (skip > 0 && (more = query_.step())) --skip;
        while (more && static_cast<int>(rows.size()) < PageRows && query_.step()) {
            QVariantList values;
            for (int c = 0; c < fields_.size(); ++c) values << query_.columnValue(c);
            rows.push_back(values);
        }
        query_.reset();
    } catch (const data::DbError&) {
        // Rows that can no longer be read show empty.
        query_.reset();
    }
    return *pages_.insert(p, std::move(rows));
}

QVariantList SelectionModel::row(int r) const {
    if (r < 0 || r >= rows_) return {};
    const std::vector<QVariantList>& rows = page(r / PageRows);
    const size_t i = static_cast<size_t>(r % PageRows);
    return i < rows.size() ? rows[i] : QVariantList{};
}

QVariant SelectionModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    const QVariantList values = row(index.row());
    return index.column() < values.size() ? values[index.column()] : QVariant();
}

QVariant SelectionModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return fields_.value(section);
    return {};
}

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
        model_ = new SelectionModel(m.SelDatabase, m.SelSql, m.SelParametri, this);
    } catch (const data::DbError& e) {
        error_ = e;
        return;
    }
    Griglia->setModel(model_);
    if (model_->columnCount() > 1)
        Griglia->setColumnWidth(1, twipsToPixels(LarghezzaSecondaColonna, dpi));
    if (model_->rowCount() > 0) Griglia->setCurrentIndex(model_->index(0, 0));
    scelto_ = false;
}

FrmSelez::~FrmSelez() = default;

void FrmSelez::showDialog() {
    auto& m = corvaneM();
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
    if (!dialog.scelto_) {
        m.SelRisultato = -1;
        m.SelRiga.clear();
    }
}

void FrmSelez::confirm() {
    auto& m = corvaneM();
    const QModelIndex current = Griglia->currentIndex();
    const int row = model_ && current.isValid() ? current.row() : -1;
    m.SelRisultato = row;
    m.SelRiga.clear();
    if (row >= 0) {
        const QVariantList values = model_->row(row);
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
    if (m.SelRisultato < 0) return std::nullopt;
    return SelectedRow{m.SelRisultato, m.SelRiga};
}

}  // namespace framework
