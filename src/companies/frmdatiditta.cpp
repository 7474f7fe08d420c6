/*
 * The company data form: six tabs of entry boxes, check boxes and picker buttons, built from the
 * page layouts and the field table. It loads the working company's data file into them and writes
 * it back. beforeLoad must run before afterLoad, as Apri opens the path that beforeLoad sets. The
 * boxes are kept in maps by control name, through which fill, badBox, Aggiorna, lookUp and
 * pickSubAccount reach them. A file that cannot be opened leaves its message in openError_, which
 * denies access to the window and blocks every save.
 */
#include "companies/frmdatiditta.h"

#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "companies/amount.h"
#include "companies/dittadat.h"
#include "companies/dittalayout.h"
#include "companies/lookups.h"
#include "data/database.h"
#include "data/dberror.h"
#include "framework/caption.h"
#include "framework/commandsurface.h"
#include "framework/corvanem.h"
#include "framework/focusrule.h"
#include "framework/frmselez.h"
#include "framework/keyfilters.h"
#include "framework/layout.h"
#include "framework/paths.h"
#include "framework/recordcommands.h"
#include "framework/texts.h"
#include "framework/workspace.h"
#include "platform/messages.h"
#include "platform/runtimeerrors.h"

namespace companies {

namespace {

// The light yellow of the description boxes.
const QString kDescriptionStyle =
    QStringLiteral("QLineEdit:disabled { background: rgb(255, 255, 192); color: black; }");

// The longest value of a box in digits: its length, or a length that suits
// its kind.
int boxDigits(const DittaField& f) {
    // Example: FRag (40) gives 40, FSCli (sub-account, no limit) gives 12, FSpb (amount) gives 12,
    // and FDCap (text, no limit) gives 8.
    if (f.maxLength > 0) return f.maxLength;
    return f.kind == FieldKind::SubAccount || f.kind == FieldKind::Amount ? 12 : 8;
}

// Boxes of more digits than this hold texts: they take the room their row
// leaves them (at least this many digits) and scroll a longer text.
constexpr int kLongestFixedBox = 12;

QString runError(platform::ReadStatus status) {
    const int number = static_cast<int>(status);
    return framework::errorText(number, platform::runtimeDescription(number));
}

void warn(const QString& text) {
    platform::tell(framework::corvaneM().TitoloMsg, text, platform::Icon::Exclamation);
}

}  // namespace

// Pages are built in DittaPage order, so each tab's index equals its page's value.
FrmDatiDitta::FrmDatiDitta(QWidget* parent) : FormArchivio(FormName, parent) {
    QFont font(QStringLiteral("Verdana"));
    font.setPointSizeF(8.25);
    setFont(font);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("Pagina0"));
    Pagina.append(tabs_);
    for (int p = 0; p < DittaPageCount; ++p) buildPage(static_cast<DittaPage>(p));
    tabs_->setCurrentIndex(0);
    // Every tab in sight: none behind scroll keys.
    tabs_->tabBar()->setUsesScrollButtons(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(tabs_);
    // This must follow the page loop, since FRag is in boxes_ only once its page is built.
    setFirstField(boxes_.value(QStringLiteral("FRag")));
    setDesignSize(6540, 9630);
}

void FrmDatiDitta::resizeEvent(QResizeEvent* event) {
    FormArchivio::resizeEvent(event);
    // Every page's label whole on its tab, at any width down to the designed one.
    framework::fitTabLabels(*tabs_->tabBar(), std::max(tabs_->width(), tabs_->minimumWidth()));
}

QSize FrmDatiDitta::sizeHint() const {
    return tabs_->sizeHint() + QSize(8, 8);
}

// Example: FRag (40 digits) is longer than 12, so its box gets at least 12 digits' width and
// stretches in its row. FAli (3) gets a fixed box of 3 digits.
QLineEdit* FrmDatiDitta::makeBox(const DittaField& f, QWidget* parent) {
    const QString name = QString::fromLatin1(f.control);
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    if (f.maxLength > 0) edit->setMaxLength(f.maxLength);
    if (boxDigits(f) > kLongestFixedBox)
        framework::fitBoxAtLeast(edit, kLongestFixedBox);
    else
        framework::fitBox(edit, boxDigits(f));
    framework::applyFocusRule(edit);
    switch (keyFilterOf(f.kind)) {
        case KeyFilter::Digits:
            framework::applyKeyFilter(edit, framework::KeyFilter::Digits);
            break;
        case KeyFilter::Numbers:
            framework::applyKeyFilter(edit, framework::KeyFilter::Numbers);
            break;
        case KeyFilter::None:
            break;
    }
    boxes_.insert(name, edit);

    if (f.descriptionBox) {
        auto* description = new QLineEdit(parent);
        description->setObjectName(QString::fromLatin1(f.descriptionBox));
        description->setEnabled(false);
        description->setFocusPolicy(Qt::NoFocus);
        description->setStyleSheet(kDescriptionStyle);
        // Two codes and their descriptions share a row: a description gives way
        // down to a short one.
        description->setMinimumWidth(framework::boxWidth(description, 8));
        descriptions_.insert(name, description);
        // f is captured by reference. It is an entry of the static field table, which buildPage
        // passes in, so it outlives the box. A changed code refreshes its description at once.
        connect(edit, &QLineEdit::textChanged, this, [this, &f] { lookUp(f); });
        if (f.lookupOnLeave) framework::onLeavingBox(edit, [this, &f] { lookUp(f); });
    }
    if (f.kind == FieldKind::Amount) {
        // Shown in the company's format once left; a text that is no amount stays as typed.
        framework::onLeavingBox(edit, [this, edit] {
            // amountText gives no value for a text that is no amount. setText runs only when the
            // shown text differs.
            if (const auto shown = amountText(edit->text(), amountFormat_);
                shown && *shown != edit->text())
                edit->setText(*shown);
        });
    }
    return edit;
}

void FrmDatiDitta::buildPage(DittaPage page) {
    auto* widget = new QWidget(tabs_);
    auto* grid = new QGridLayout(widget);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(3);
    const std::vector<LayoutRow>& rows = pageLayout(page);
    // A page with rows of two cells has a left and a right half.
    const bool halves = std::any_of(rows.begin(), rows.end(),
                                    [](const LayoutRow& row) { return row.cells.size() > 1; });

    int r = 0;
    for (const LayoutRow& row : rows) {
        for (int c = 0; c < int(row.cells.size()); ++c) {
            const LayoutCell& cell = row.cells[c];
            // Cell c takes grid column 2c for its caption and the columns after it for its items.
            const int column = c * 2;
            if (!cell.caption.isEmpty())
                grid->addWidget(new QLabel(cell.caption, widget), r, column);
            auto* items = new QHBoxLayout;
            items->setSpacing(4);
            bool heading = false;
            for (const LayoutItem& item : cell.items) {
                switch (item.kind) {
                    case LayoutItem::Heading: {
                        auto* label = new QLabel(item.text, widget);
                        QFont bold = label->font();
                        bold.setBold(true);
                        label->setFont(bold);
                        // A column span of -1 runs to the grid's right edge, so the heading
                        // crosses both halves.
                        grid->addWidget(label, r, 0, 1, -1);
                        heading = true;
                        break;
                    }
                    case LayoutItem::Label:
                        items->addWidget(new QLabel(item.text, widget));
                        break;
                    case LayoutItem::Check: {
                        auto* check = new QCheckBox(item.text, widget);
                        check->setObjectName(item.name);
                        checks_.insert(item.name, check);
                        items->addWidget(check);
                        break;
                    }
                    case LayoutItem::Picker: {
                        auto* button = new QPushButton(QStringLiteral("\u25BE"), widget);
                        button->setObjectName(item.name);
                        button->setFixedSize(framework::charWidth(button, 3),
                                             button->sizeHint().height());
                        pickers_.insert(item.name, button);
                        connect(button, &QPushButton::clicked, this,
                                [this, name = item.name] { pickSubAccount(name); });
                        items->addWidget(button);
                        break;
                    }
                    case LayoutItem::Field: {
                        const DittaField* f = nullptr;
                        for (const DittaField& candidate : dittaFields())
                            if (item.name == QLatin1String(candidate.control)) f = &candidate;
                        QLineEdit* edit = makeBox(*f, widget);
                        // A text box takes the row's room, a description shares it.
                        items->addWidget(edit, boxDigits(*f) > kLongestFixedBox ? 1 : 0);
                        // Only fields with a description box have an entry in descriptions_, which
                        // makeBox has just created. So the description follows its code in the
                        // same row.
                        if (QLineEdit* d = descriptions_.value(item.name)) items->addWidget(d, 1);
                        break;
                    }
                }
            }
            // The heading is already placed across the row, so its unused items layout is deleted
            // rather than added to the grid.
            if (heading) {
                delete items;
                continue;
            }
            items->addStretch(0);
            // A row of one cell spreads over both halves; a check box
            // stands over its half's caption and boxes.
            const int span = halves && row.cells.size() == 1 ? 3 : (halves ? 1 : -1);
            if (cell.caption.isEmpty() && !halves)
                grid->addLayout(items, r, 0, 1, -1);
            else if (cell.caption.isEmpty())
                grid->addLayout(items, r, column, 1, span + 1);
            else
                grid->addLayout(items, r, column + 1, 1, span);
        }
        ++r;
    }
    grid->setRowStretch(r, 1);
    // The item columns stretch: columns 1 and 3 on a page with halves, column 1 otherwise. The
    // extra row r below the last one takes the spare height.
    grid->setColumnStretch(halves ? 3 : 1, 1);
    if (halves) grid->setColumnStretch(1, 1);
    tabs_->addTab(widget, pageCaption(page));
}

void FrmDatiDitta::beforeLoad() {
    // The company of this opening, kept until the form closes; none before a
    // working company was chosen.
    Arc = 0;
    // With no working company both paths stay empty: Apri then reports PathMissing, and lookUp
    // shows no descriptions.
    if (framework::corvaneM().DirDitta.empty()) return;
    dittaPath_ = framework::companyFile(QString::fromLatin1(kDittaFileName));
    fileCorvane_ = framework::companyFile(QStringLiteral("FileCorvane.mdb"));
}

void FrmDatiDitta::afterLoad() {
    // ImpostaMask takes the company's amount format, which the amount boxes and badBox use.
    ImpostaMask();
    Apri();
}

void FrmDatiDitta::afterActivation() {
    framework::CommandSurface& s = framework::commandSurface();
    Trec = 1;
    framework::corvaneM().TestoStato = framework::texts::TotaleRecords + QStringLiteral("1");
    s.setPanelText(3, framework::corvaneM().TestoStato);
    // The form has no initial sort.
    s.setMenuEnabled(QStringLiteral("mnuOrdini"), false);
    s.setKeyEnabled(1, framework::key::Ordin, false);
}

void FrmDatiDitta::ImpostaMask() {
    amountFormat_ = framework::corvaneM().FormatoImporti;
}

void FrmDatiDitta::Apri() {
    // An empty path gives PathMissing without touching the disk. Otherwise openDitta may create or
    // lengthen the file before reading it.
    const DittaRead read = dittaPath_.empty() ? DittaRead{platform::ReadStatus::PathMissing, {}}
                                              : openDitta(dittaPath_);
    if (read.status != platform::ReadStatus::Ok) {
        // Nothing may be saved over the file: the window closes as it is
        // activated, as a denied one does.
        openError_ = read.damaged ? framework::errorText(
                                        static_cast<int>(read.status),
                                        QStringLiteral("Il file %1 e' danneggiato")
                                            .arg(QString::fromStdString(dittaPath_.string())))
                                  : runError(read.status);
        warn(openError_);
        // openError_ stays set, so every later Aggiorna repeats the warning and writes nothing.
        setAccessDenied(true);
        return;
    }
    openError_.clear();
    fill(read.fields);
}

void FrmDatiDitta::fill(const QStringList& fields) {
    // Every box takes its control's value, or an empty text when the record lacks it, and check
    // boxes are ticked only on exactly "S". Setting a code box's text also refreshes its
    // description through textChanged.
    const QHash<QString, QString> values = boxesFromRecord(fields);
    for (auto it = boxes_.cbegin(); it != boxes_.cend(); ++it)
        it.value()->setText(values.value(it.key()));
    for (auto it = checks_.cbegin(); it != checks_.cend(); ++it)
        it.value()->setChecked(flagValue(values.value(it.key())));
}

// Boxes are checked in file order, so the first bad one found gets the focus. A box is bad if its
// text holds a double quote, which the file cannot hold, or if it is an amount box whose text is
// no amount in the company's format.
QWidget* FrmDatiDitta::badBox() {
    for (const DittaField& f : dittaFields()) {
        QLineEdit* edit = boxes_.value(QString::fromLatin1(f.control));
        if (!edit) continue;
        if (framework::holdsDoubleQuote(edit->text())) return edit;
        if (f.kind == FieldKind::Amount && !amountText(edit->text(), amountFormat_)) return edit;
    }
    return nullptr;
}

void FrmDatiDitta::Aggiorna() {
    auto& m = framework::corvaneM();
    if (!openError_.isEmpty()) {
        warn(openError_);
        m.ErrOp = 1;
        return;
    }
    if (QWidget* bad = badBox()) {
        // The typed text stays for the user to mend.
        warn(framework::texts::ValiditaDati);
        bad->setFocus();
        m.ErrOp = 1;
        return;
    }
    QHash<QString, QString> values;
    for (const DittaField& f : dittaFields()) {
        const QString name = QString::fromLatin1(f.control);
        // Check boxes are looked up first, since a check box name has no line edit. Ticked gives
        // "S", and any other state gives "N".
        if (QCheckBox* check = checks_.value(name)) {
            values.insert(name, flagText(check->checkState() == Qt::Checked));
        } else if (QLineEdit* edit = boxes_.value(name)) {
            // Amounts are stored in the company's format; badBox has already refused any that is
            // no amount.
            values.insert(name, f.kind == FieldKind::Amount
                                    ? amountText(edit->text(), amountFormat_).value_or(QString())
                                    : edit->text());
        }
    }
    // Any outcome but Written, a held quote or a failed write, is reported as the path access
    // error, and ErrOp is set to 1.
    if (writeDitta(dittaPath_, recordFromBoxes(values)) != DittaWrite::Written) {
        const int number = platform::rterr::PathAccess;
        warn(framework::errorText(number, platform::runtimeDescription(number)));
        m.ErrOp = 1;
        return;
    }
    m.ErrOp = 0;
    // The file is read back so the boxes show what it now holds, with flags normalised and amounts
    // formatted. If this reading fails, the boxes keep the typed texts.
    const DittaRead back = readDitta(dittaPath_);
    if (back.status == platform::ReadStatus::Ok) fill(back.fields);
}

void FrmDatiDitta::lookUp(const DittaField& f) {
    const QString name = QString::fromLatin1(f.control);
    QLineEdit* description = descriptions_.value(name);
    if (!description) return;
    // The description is cleared first, so with no database path, a failed lookup or an unknown
    // code it stays empty.
    description->clear();
    QString text;
    if (fileCorvane_.empty()) return;
    try {
        data::Database& db = database(framework::atPath(fileCorvane_));
        const QString code = boxes_.value(name)->text();
        // Reason codes look in the coded tables under kTipoCausaliContabili. Every other kind with
        // a description box, the sub-accounts, looks in the sub-accounts.
        text = f.kind == FieldKind::ReasonCode
                   ? codedTableDescription(db, kTipoCausaliContabili, code)
                   : subAccountDescription(db, code);
    } catch (const data::DbError&) {
        // No company database to look in: no description.
    }
    description->setText(text);
}

void FrmDatiDitta::pickSubAccount(const QString& button) {
    QLineEdit* field = nullptr;
    // The button's name leads through kPickers to the field it fills. An unknown button, or a
    // choice of no row, leaves everything as it is.
    for (const PickerButton& p : kPickers)
        if (button == QLatin1String(p.button)) field = boxes_.value(QString::fromLatin1(p.field));
    if (!field) return;
    const std::optional<framework::SelectedRow> row =
        framework::scegli(fileCorvane_, kSottocontiPerDescrizione);
    if (!row) return;
    // The chosen row's Codice becomes the field's text, which refreshes its description through
    // textChanged.
    field->setText(row->values.value(QStringLiteral("Codice")).toString());
    field->setFocus(Qt::OtherFocusReason);
}

}  // namespace companies
