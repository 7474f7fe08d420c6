/*
 * Implements the printer set-up window, kept as a single instance by a guarded pointer. On
 * construction, carica fills the name, printer, font and size from corvaneM(): the procedure's
 * values first, then the general ones, then the system printer and Courier New 7. Picking a
 * printer from the list reloads the font list by selecting that printer for a moment and then the
 * load-time printer again. OK copies the boxes' texts into corvaneM(), while Impost. gen. and
 * Ripristina also read or rewrite the settings files. Every way of closing clears the instance
 * pointer and gives the keys back to the parent's window.
 */
#include "framework/frmsetst.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <filesystem>
#include <optional>
#include <system_error>

#include "framework/corvanem.h"
#include "framework/focusrule.h"
#include "framework/formarchivio.h"
#include "framework/formhooks.h"
#include "framework/layout.h"
#include "framework/waitcursor.h"
#include "platform/printer.h"
#include "platform/settingsfile.h"

namespace fs = std::filesystem;

namespace framework {

const QString FrmSetSt::Generale = QStringLiteral("Generale");

namespace {

// Last fallbacks for font and size, used when neither the procedure nor the general settings give
// a value.
const QString CourierNew = QStringLiteral("Courier New");
const QString DimensioneIniziale = QStringLiteral("7");

// The QPointer becomes null once the dialog is deleted (it is deleted on close), so showDialog
// never raises a deleted window; done, closeEvent and the destructor also clear it explicitly.
QPointer<FrmSetSt> aperto;
// File-scope, so it survives the dialog: carica uses the previous load's value as the last
// fallback printer, and sceltaStampante selects it again after listing another printer's fonts.
QString iniziale;

// Returns the first non-empty value in order, e.g. {"", "A", "B"} gives "A"; if all are empty it
// returns an empty string.
QString firstNonEmpty(std::initializer_list<QString> values) {
    for (const QString& v : values)
        if (!v.isEmpty()) return v;
    return {};
}

// Selects every device with that exact name, so with duplicates the last one stays selected; with
// no match the selection is unchanged.
void selezionaPerNome(const QString& name) {
    platform::SystemPrinter& p = platform::printer();
    for (int i = 0; i < p.count(); ++i)
        if (p.deviceName(i) == name) p.select(i);
}

fs::path fileGenerale() {
    return corvaneM().DirAvvio / "Set" / "Corvane.set";
}

// A failure to create the directory is ignored here and shows up as a failed write; the fields go
// out as one plain line, written atomically, and false means nothing was written.
bool scrivi(const fs::path& file, const QStringList& fields) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (!platform::writeFileAtomically(file, platform::plainLine(fields))) {
        qWarning() << "print settings not written:" << QString::fromStdString(file.string());
        return false;
    }
    return true;
}

}  // namespace

FrmSetSt* FrmSetSt::showDialog(QWidget* parent) {
    if (aperto) {
        aperto->raise();
        aperto->activateWindow();
        return aperto;
    }
    // The new dialog is remembered before it is shown, so a second call made during show() raises
    // this one instead of creating another.
    auto* dialog = new FrmSetSt(parent);
    aperto = dialog;
    dialog->show();
    // The keys go to it at once (Esc closes it), also where no window
    // manager hands the focus to a new window.
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

FrmSetSt* FrmSetSt::aperta() {
    return aperto;
}

QString FrmSetSt::stampanteIniziale() {
    return iniziale;
}

FrmSetSt::FrmSetSt(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSetSt"));
    setWindowTitle(QStringLiteral("Imposta stampante, tipo e dimensione carattere"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setSizeGripEnabled(true);

    FNome = new QLabel(this);
    FNome->setObjectName(QStringLiteral("FNome"));
    Label4 = new QLabel(QStringLiteral("Salvare"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    FSSta = new QCheckBox(this);
    FSSta->setObjectName(QStringLiteral("FSSta"));
    FSFon = new QCheckBox(this);
    FSFon->setObjectName(QStringLiteral("FSFon"));
    FSDim = new QCheckBox(this);
    FSDim->setObjectName(QStringLiteral("FSDim"));
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo2 = new QComboBox(this);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    // Editable with NoInsert: typed text never adds an entry, so the box may show a printer or
    // font that is not in its list.
    for (QComboBox* box : {Combo1, Combo2}) {
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMinimumContentsLength(24);
    }
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setMaximumWidth(charWidth(Text1, 6));
    SSCommand1 = button(this, QStringLiteral("OK"), QStringLiteral("SSCommand1"));
    SSCommand2 = button(this, QStringLiteral("Impost. gen."), QStringLiteral("SSCommand2"));
    SSCommand3 = button(this, QStringLiteral("Ripristina"), QStringLiteral("SSCommand3"));
    // No button becomes the default on focus, so Enter typed in a box does not press OK.
    for (QPushButton* b : {SSCommand1, SSCommand2, SSCommand3}) b->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->addWidget(FNome, 0, 0, 1, 2);
    grid->addWidget(Label4, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Stampante"), this), 1, 0);
    grid->addWidget(Combo1, 1, 1);
    grid->addWidget(FSSta, 1, 2, Qt::AlignCenter);
    grid->addWidget(new QLabel(QStringLiteral("Tipo carattere"), this), 2, 0);
    grid->addWidget(Combo2, 2, 1);
    grid->addWidget(FSFon, 2, 2, Qt::AlignCenter);
    grid->addWidget(new QLabel(QStringLiteral("Dimensione "), this), 3, 0);
    grid->addWidget(Text1, 3, 1, Qt::AlignLeft);
    grid->addWidget(FSDim, 3, 2, Qt::AlignCenter);
    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addLayout(buttonRow({SSCommand1, SSCommand2, SSCommand3}));

    // A keep-flag follows its check box at once, whoever changes it.
    connect(FSSta, &QCheckBox::toggled, this, [](bool on) { corvaneM().DefStampante = !on; });
    // Each flag is the inverse of its tick: ticking FSFon sets DefFont to false, meaning the
    // procedure keeps its own font.
    connect(FSFon, &QCheckBox::toggled, this, [](bool on) { corvaneM().DefFont = !on; });
    connect(FSDim, &QCheckBox::toggled, this, [](bool on) { corvaneM().DefDim = !on; });
    connect(SSCommand1, &QPushButton::clicked, this, &FrmSetSt::ok);
    connect(SSCommand2, &QPushButton::clicked, this, &FrmSetSt::impostGen);
    connect(SSCommand3, &QPushButton::clicked, this, &FrmSetSt::ripristina);
    connect(Combo1, &QComboBox::activated, this, &FrmSetSt::scegliStampante);
    // Typed text is not a list choice, so sceltaStampante will not reload fonts for it.
    connect(Combo1->lineEdit(), &QLineEdit::textEdited, this, [this] { listIndex_ = -1; });
    // The filter selects a box's whole text when it takes the focus (see eventFilter).
    Combo1->lineEdit()->installEventFilter(this);
    Combo2->lineEdit()->installEventFilter(this);
    // Leaving the printer box works like choosing a printer. The box itself
    // has the focus: its line edit hears of it only from the box.
    onLeavingBox(Combo1, [this] { sceltaStampante(); });
    Text1->installEventFilter(this);

    // Loaded before showDialog shows the window, so it never appears empty.
    carica();
}

FrmSetSt::~FrmSetSt() {
    if (aperto == this) aperto = nullptr;
}

// The match is exact and case-sensitive; a name not in the list still shows as text, with index
// -1, and so counts as not picked from the list.
void FrmSetSt::setPrinterText(const QString& text) {
    const int index = Combo1->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    Combo1->setCurrentIndex(index);
    Combo1->setEditText(text);
    listIndex_ = index;
}

// Example: with a procedure open, StampanteProc empty and StampanteDef "A", the box shows "A" and
// "A" is selected as the system printer.
void FrmSetSt::carica() {
    auto& m = corvaneM();
    platform::SystemPrinter& p = platform::printer();
    const bool forProcedure = !m.ProcCorrente.isEmpty();

    // The name and the "Salvare" column.
    FNome->setText(forProcedure ? m.ProcCorrente : Generale);
    Label4->setVisible(forProcedure);
    for (QCheckBox* box : {FSSta, FSFon, FSDim}) box->setVisible(forProcedure);

    // The printer box and its list of the installed printers.
    const QString current = p.currentName();
    QString printer = forProcedure ? firstNonEmpty({m.StampanteProc, m.StampanteDef, current})
                                   : firstNonEmpty({m.StampanteDef, current});
    // When all else is empty, the printer current at the previous load is used; it is empty on the
    // first load.
    if (printer.isEmpty()) printer = iniziale;
    // Ticking the box also fires its toggled handler, which keeps DefStampante false.
    if (forProcedure && !m.DefStampante) FSSta->setChecked(true);
    // Updated only after the fallback above, so the fallback still sees the previous load's value.
    iniziale = current;
    Combo1->clear();
    Combo1->addItems(p.deviceNames());
    setPrinterText(printer);

    // The printer shown becomes current (the last of that name).
    selezionaPerNome(printer);

    // Its fonts and sizes.
    riempiFont();
    showFontAndSize();
    if (forProcedure) {
        if (!m.DefFont) FSFon->setChecked(true);
        if (!m.DefDim) FSDim->setChecked(true);
    }
}

// Keeps the typed font across the refill; index -1 stops the first list entry from replacing that
// text.
void FrmSetSt::riempiFont() {
    const QString text = Combo2->currentText();
    Combo2->clear();
    Combo2->addItems(platform::printer().fonts());
    Combo2->setCurrentIndex(-1);
    Combo2->setEditText(text);
}

// Fills the boxes from the stored values, not from what is typed, so choosing a printer discards a
// typed font and size.
void FrmSetSt::showFontAndSize() {
    const auto& m = corvaneM();
    const bool forProcedure = !m.ProcCorrente.isEmpty();
    Combo2->setEditText(forProcedure ? firstNonEmpty({m.FontProc, m.FontDef, CourierNew})
                                     : firstNonEmpty({m.FontDef, CourierNew}));
    Text1->setText(forProcedure ? firstNonEmpty({m.DimFontProc, m.DimFontDef, DimensioneIniziale})
                                : firstNonEmpty({m.DimFontDef, DimensioneIniziale}));
}

// An out-of-range index changes nothing but still runs sceltaStampante with the last list
// position.
void FrmSetSt::scegliStampante(int index) {
    if (index >= 0 && index < Combo1->count()) {
        Combo1->setCurrentIndex(index);
        listIndex_ = index;
    }
    sceltaStampante();
}

// Works only for a printer picked from the list: it selects that printer to read its fonts, then
// selects the load-time printer again, so the system printer is left as it was.
void FrmSetSt::sceltaStampante() {
    WaitCursor wait;
    if (listIndex_ != -1) {
        Combo2->clear();
        selezionaPerNome(Combo1->currentText());
        Combo2->addItems(platform::printer().fonts());
        selezionaPerNome(iniziale);
        Combo2->setCurrentIndex(-1);
        showFontAndSize();
    }
}

// Without a procedure the general values change only in memory here; with one they are saved at
// once, and close() runs closeEvent.
void FrmSetSt::ok() {
    auto& m = corvaneM();
    if (m.ProcCorrente.isEmpty()) {
        m.StampanteDef = Combo1->currentText();
        m.FontDef = Combo2->currentText();
        m.DimFontDef = Text1->text();
    } else {
        m.StampanteProc = Combo1->currentText();
        m.FontProc = Combo2->currentText();
        m.DimFontProc = Text1->text();
        // Kept at once, so the next activation of the window reads it back.
        SalvaImpostazioni();
    }
    close();
}

// setChecked(false) on a box that is already unticked emits nothing, so the flags are also set to
// true explicitly below.
void FrmSetSt::impostGen() {
    auto& m = corvaneM();
    if (m.ProcCorrente.isEmpty()) return;
    m.StampanteProc = m.StampanteDef;
    m.FontProc = m.FontDef;
    m.DimFontProc = m.DimFontDef;
    for (QCheckBox* box : {FSSta, FSFon, FSDim}) box->setChecked(false);
    m.DefStampante = m.DefDim = m.DefFont = true;
    setPrinterText(m.StampanteDef);
    Combo2->setEditText(m.FontDef);
    Text1->setText(m.DimFontDef);
    // The stored procedure printer, font and size are emptied, so the next Ripristina falls back
    // to the general values.
    rewriteSettings(m.ProcCorrente);
}

// Keeps the file's state, height, width and layout when six fields can be read; with a missing or
// short file it takes them from the active form and LayoutProc instead; with no active form, or
// any other read status, nothing is written.
void FrmSetSt::rewriteSettings(const QString& procedure) {
    auto& m = corvaneM();
    const fs::path file = settingsFile(procedure);
    platform::FieldReader reader(file);
    QString state;
    QString layout;
    bool fromForm = false;
    if (reader.status() == platform::ReadStatus::Ok) {
        if (const std::optional<QStringList> f = reader.next(6)) {
            state = (*f)[0];
            m.AltezzaForm = (*f)[1];
            m.LarghezzaForm = (*f)[2];
            // The procedure's default layout stays what the file named.
            if (const std::optional<QString> l = reader.next()) layout = *l;
        } else {
            fromForm = true;
        }
    } else if (reader.status() == platform::ReadStatus::FileMissing) {
        fromForm = true;
    } else {
        return;
    }
    if (fromForm) {
        FormArchivio* form = m.FormAttiva;
        if (!form) return;
        state = QString::number(form->windowStateCode());
        const QSize kept = form->keptSize();
        m.AltezzaForm = QString::number(kept.height());
        m.LarghezzaForm = QString::number(kept.width());
        layout = m.LayoutProc;
    }
    // Fields 3 to 5 are where ripristina reads printer, font and size, e.g. "0", "480", "640", "",
    // "", "", layout.
    scrivi(file, {state, m.AltezzaForm, m.LarghezzaForm, QString(), QString(), QString(), layout});
}

// General case: Corvane.set holds window state, printer, font and size; a missing or short file
// gets defaults written, and any other read status changes nothing.
void FrmSetSt::ripristina() {
    auto& m = corvaneM();
    platform::SystemPrinter& p = platform::printer();
    if (m.ProcCorrente.isEmpty()) {
        platform::FieldReader reader(fileGenerale());
        std::optional<QStringList> f;
        if (reader.status() == platform::ReadStatus::Ok) f = reader.next(4);
        if (f) {
            m.StampanteDef = (*f)[1];
            m.FontDef = (*f)[2];
            m.DimFontDef = (*f)[3];
        } else if (reader.status() == platform::ReadStatus::FileMissing ||
                   reader.status() == platform::ReadStatus::PastEnd) {
            m.StampanteDef = p.currentName();
            m.FontDef = CourierNew;
            m.DimFontDef = DimensioneIniziale;
            scrivi(fileGenerale(),
                   {QString::number(statoFinestra()), m.StampanteDef, m.FontDef, m.DimFontDef});
        } else {
            return;
        }
        setPrinterText(m.StampanteDef);
        Combo2->setEditText(m.FontDef);
        Text1->setText(m.DimFontDef);
        return;
    }

    const QString procedure = m.ProcCorrente;
    platform::FieldReader reader(settingsFile(procedure));
    std::optional<QStringList> f;
    if (reader.status() == platform::ReadStatus::Ok) f = reader.next(6);
    // Everything is unticked first; each box is ticked again only if the file gives a non-empty
    // value for it.
    m.DefStampante = m.DefFont = m.DefDim = true;
    for (QCheckBox* box : {FSSta, FSFon, FSDim}) box->setChecked(false);
    if (f) {
        m.AltezzaForm = (*f)[1];
        m.LarghezzaForm = (*f)[2];
        m.StampanteProc = (*f)[3];
        m.FontProc = (*f)[4];
        m.DimFontProc = (*f)[5];
    } else {
        // A missing or short file is rewritten with state and size; on other read failures nothing
        // is written, but the procedure values are still cleared.
        if (reader.status() == platform::ReadStatus::FileMissing ||
            reader.status() == platform::ReadStatus::PastEnd)
            rewriteSettings(procedure);
        m.StampanteProc.clear();
        m.FontProc.clear();
        m.DimFontProc.clear();
    }
    if (!m.StampanteProc.isEmpty()) {
        FSSta->setChecked(true);
        setPrinterText(m.StampanteProc);
    } else {
        // Example: with StampanteProc and StampanteDef both empty, the system's current printer is
        // shown.
        setPrinterText(firstNonEmpty({m.StampanteDef, p.currentName()}));
    }
    if (!m.FontProc.isEmpty()) {
        FSFon->setChecked(true);
        Combo2->setEditText(m.FontProc);
    } else {
        Combo2->setEditText(firstNonEmpty({m.FontDef, CourierNew}));
    }
    if (!m.DimFontProc.isEmpty()) {
        FSDim->setChecked(true);
        Text1->setText(m.DimFontProc);
    } else {
        Text1->setText(firstNonEmpty({m.DimFontDef, DimensioneIniziale}));
    }
}

// Codes written as the first field of Corvane.set: 0 normal, 1 minimised, 2 maximised, taken from
// this window.
int FrmSetSt::statoFinestra() const {
    if (isMinimized()) return 1;
    if (isMaximized()) return 2;
    return 0;
}

// Runs on accept or reject (for example Esc); it clears the instance pointer before the base class
// closes the window.
void FrmSetSt::done(int result) {
    if (aperto == this) aperto = nullptr;
    QDialog::done(result);
    giveBackActivation();
}

void FrmSetSt::closeEvent(QCloseEvent* event) {
    if (aperto == this) aperto = nullptr;
    QDialog::closeEvent(event);
    // A close that was refused keeps the window, so activation is not moved.
    if (event->isAccepted()) giveBackActivation();
}

// Does nothing without a parent, when the parent's window is hidden or already active, or while
// some other modal window is up.
void FrmSetSt::giveBackActivation() {
    // Where no window manager does it, the main window would be left without
    // the keys once this window goes.
    QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
    if (!main || !main->isVisible() || main->isActiveWindow()) return;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != main) return;
    main->activateWindow();
}

bool FrmSetSt::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (auto* edit = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, edit, &QLineEdit::selectAll);
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace framework
