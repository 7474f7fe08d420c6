/*
 * Runs the installation dialog frminstall. It proposes the program title, language, data, work and
 * program areas, amount formats and product-code properties, then checks the answers. On OK it
 * makes the Set folder, writes the defaults file, places the files through installa, writes the
 * workspace settings and copies the chosen areas into corvaneM. Each text box is made by box(),
 * which records its proposed text in defaults_ so that a failed check can restore it. ErrOp
 * carries the outcome: 1 for any cancel and 0 after a finished installation. runInstallation reads
 * the defaults, shows the dialog modally and returns ErrOp, and any failed step not passed over
 * ends the program through fatal.
 */
#include "shell/frminstall.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "data/regional.h"
#include "data/wholenumber.h"
#include "framework/corvanem.h"
#include "framework/texts.h"
#include "platform/dialogrunner.h"
#include "platform/endprogram.h"
#include "platform/messages.h"
#include "shell/fileops.h"
#include "shell/installa.h"
#include "shell/installkit.h"

namespace fs = std::filesystem;

namespace shell {

namespace {

// The combo order gives index 0 to Italian and index 1 to English, matching the lingua value.
// choice() compares against the English text.
const QString kItaliano = QStringLiteral("italiano/italian");
const QString kInglese = QStringLiteral("inglese/english");

// Errors of the installation steps that are passed over: the step is skipped.
bool passedOver(const RunError& e) {
    // This test is used only for the Set folder. There, PathAccess means the folder already
    // exists, as it does on a repeated installation.
    return e.number == rterr::PathAccess || e.number == rterr::BadFileName ||
           e.number == rterr::FileNotFound;
}

// The wait cursor may be pushed more than once, so the loop pops every level before the critical
// message appears. endProgram does not return.
[[noreturn]] void fatal(const RunError& e) {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    platform::tell(QString(), installErrorText(e), platform::Icon::Critical);
    platform::endProgram();
}

QString resolved(const fs::path& startup, const QString& typed) {
    // An empty box stays empty, so the required-field check still catches it. Otherwise, for
    // example, start-up /home/x/prog with "../Dati" gives /home/x/Dati.
    if (typed.isEmpty()) return typed;
    return qpath(resolveIn(startup, fs::path(typed.toStdString())).lexically_normal());
}

}  // namespace

FrmInstall::FrmInstall(const fs::path& startup, const InstallDefaults& d, QWidget* parent)
    : QDialog(parent), startup_(startup) {
    setObjectName(QStringLiteral("frminstall"));
    setWindowTitle(QStringLiteral("Install"));
    setModal(true);

    // Relative areas of the defaults are proposed inside the start-up directory.
    Text2 = box(QStringLiteral("Text2"), d.programTitle);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->addItems({kItaliano, kInglese});
    const std::optional<int> lingua = data::wholeNumber<int>(d.lingua);
    // A lingua that is not a whole number, or is outside 0 and 1, falls back to Italian.
    Combo1->setCurrentIndex(lingua && (*lingua == 0 || *lingua == 1) ? *lingua : 0);
    Text1 = box(QStringLiteral("Text1"), resolved(startup, d.dataFolder));
    Text3 = box(QStringLiteral("Text3"), resolved(startup, d.workFolder));
    Text4 = box(QStringLiteral("Text4"), d.amountFormat);
    Text5 = box(QStringLiteral("Text5"), d.decimalsFormat);
    auto check = [this](const QString& name, const QString& caption, const QString& value) {
        auto* c = new QCheckBox(caption, this);
        c->setObjectName(name);
        // Only the exact text "1" ticks a box; "0", "" or "true" leave it clear.
        c->setChecked(value == QLatin1String("1"));
        return c;
    };
    Autt = check(QStringLiteral("Autt"), QStringLiteral("AutoTab"), d.autoTab);
    Allp = check(QStringLiteral("Allp"), QStringLiteral("AllowPrompt"), d.allowPrompt);
    Proi = check(QStringLiteral("Proi"), QStringLiteral("PromptInclude"), d.promptInclude);
    Proc = box(QStringLiteral("Proc"), d.promptChar);
    Msk = box(QStringLiteral("Msk"), d.mask);
    Frm = box(QStringLiteral("Frm"), d.format);
    Mxl = box(QStringLiteral("Mxl"), d.maxLen);
    Text6 = box(QStringLiteral("Text6"), resolved(startup, d.programFolder));
    SSCommand1 = new QPushButton(QStringLiteral("OK"), this);
    SSCommand1->setObjectName(QStringLiteral("SSCommand1"));
    SSCommand1->setDefault(true);
    SSCommand2 = new QPushButton(QStringLiteral("Annulla/Cancel"), this);
    SSCommand2->setObjectName(QStringLiteral("SSCommand2"));
    connect(SSCommand1, &QPushButton::clicked, this, &FrmInstall::SSCommand1_Click);
    connect(SSCommand2, &QPushButton::clicked, this, &FrmInstall::SSCommand2_Click);

    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(QStringLiteral("Titolo/Title"), Text2);
    form->addRow(QStringLiteral("Lingua/Language"), Combo1);
    form->addRow(QStringLiteral("Area dati/ Data Area"), Text1);
    form->addRow(QStringLiteral("Area lavoro/ Work Area"), Text3);
    form->addRow(QStringLiteral("Area programma/ Program Area"), Text6);
    form->addRow(QStringLiteral("Formato importi senza decimali/Format for no decimal's currency"),
                 Text4);
    form->addRow(QStringLiteral("Formato importi con decimali/Format for decimal's currency"),
                 Text5);

    auto* code =
        new QGroupBox(QStringLiteral("Proprieta' codice articolo/product's code properties"), this);
    auto* codeRows = new QFormLayout(code);
    codeRows->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    auto* checks = new QHBoxLayout;
    checks->addWidget(Autt);
    checks->addWidget(Allp);
    checks->addWidget(Proi);
    checks->addStretch();
    codeRows->addRow(checks);
    codeRows->addRow(QStringLiteral("Prompt Char"), Proc);
    codeRows->addRow(QStringLiteral("Mascheratura/Mask"), Msk);
    codeRows->addRow(QStringLiteral("Formato/Format"), Frm);
    codeRows->addRow(QStringLiteral("Lunghezza/Lenght"), Mxl);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SSCommand1);
    buttons->addWidget(SSCommand2);

    auto* all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addWidget(code);
    all->addLayout(buttons);
    resize(760, sizeHint().height());

    // ErrOp starts at 0 while the dialog is open; reject() or the final step sets its outcome.
    framework::corvaneM().ErrOp = 0;
}

QLineEdit* FrmInstall::box(const QString& name, const QString& text) {
    auto* b = new QLineEdit(text, this);
    b->setObjectName(name);
    b->installEventFilter(this);
    // Boxes are appended in creation order, which is the order in which the double-quote check
    // visits them.
    defaults_.append({b, text});
    return b;
}

QString FrmInstall::defaultOf(const QLineEdit* b) const {
    for (const auto& [box, text] : defaults_)
        if (box == b) return text;
    return {};
}

bool FrmInstall::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        // The selection runs from the caret over the length of the text.
        if (auto* b = qobject_cast<QLineEdit*>(watched)) {
            // The selection is deferred to the event loop so it applies after the focus-in event
            // has been handled. For example, with the caret at 3 in "Corvane" it selects "vane".
            // The timer's context is the box, so a deleted box cancels it.
            QTimer::singleShot(0, b, [b] {
                const int from = b->cursorPosition();
                b->setSelection(from, b->text().length() - from);
            });
        }
    }
    return QDialog::eventFilter(watched, event);
}

InstallChoice FrmInstall::choice() const {
    InstallChoice c;
    c.programTitle = Text2->text();
    c.english = Combo1->currentText() == kInglese;
    // The folders are resolved again at OK time, because the user may have typed relative paths.
    c.dataFolder = resolved(startup_, Text1->text());
    c.workFolder = resolved(startup_, Text3->text());
    c.amountFormat = Text4->text();
    c.decimalsFormat = Text5->text();
    c.autoTab = Autt->isChecked();
    c.allowPrompt = Allp->isChecked();
    c.promptInclude = Proi->isChecked();
    c.promptChar = Proc->text();
    c.mask = Msk->text();
    c.format = Frm->text();
    c.maxLen = Mxl->text();
    c.programFolder = resolved(startup_, Text6->text());
    return c;
}

void FrmInstall::SSCommand1_Click() {
    // Checks: the first box that fails gets its default back and the focus.
    for (QLineEdit* required : {Text1, Text3, Text6, Text4, Text5}) {
        if (required->text().isEmpty()) {
            required->setText(defaultOf(required));
            required->setFocus();
            return;
        }
    }
    // The maximum length is a whole number other than 0.
    const std::optional<double> number = data::parseNumber(Mxl->text());
    const std::optional<int> maxLen = number ? data::wholeNumber<int>(*number) : std::nullopt;
    // For example, "12" passes, while "0" or "abc" gets the proposed value back and the focus.
    if (!maxLen || *maxLen == 0) {
        Mxl->setText(defaultOf(Mxl));
        Mxl->setFocus();
        return;
    }
    // A double quote would break the settings record.
    for (const auto& [b, text] : defaults_) {
        if (holdsDoubleQuote(b->text())) {
            platform::tell(QString(), framework::texts::ValiditaDati);
            b->setFocus();
            return;
        }
    }

    // On success the cursor is restored at the end; on failure fatal pops it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const InstallChoice c = choice();

    // A folder that is already there, a bad name or a missing file is passed over. Any other error
    // ends the program.
    if (RunError e = makeFolder(startup_ / "Set"); e && !passedOver(e)) fatal(e);

    // The defaults file first: the placement moves it into the data area.
    if (!writeDefaults(startup_ / kDefaultsFileName, defaultsFromInstallation(c)))
        fatal(RunError::of(rterr::PathAccess));
    InstallPlaces places{startup_, fs::path(c.dataFolder.toStdString()),
                         fs::path(c.workFolder.toStdString()),
                         fs::path(c.programFolder.toStdString())};
    if (RunError e = installa(places)) fatal(e);
    // The workspace settings last, so an installation that did not finish is
    // offered again at the next start.
    if (!writeWorkspace(startup_, workspaceFromInstallation(c)))
        fatal(RunError::of(rterr::PathAccess));

    auto& m = framework::corvaneM();
    // The message language is switched only after every file has been written.
    framework::setMessageLanguage(c.english ? 1 : 0);
    m.DirDati = places.dataFolder;
    m.DirLavoro = places.workFolder;
    m.DirProgramma = places.programFolder;
    m.FormatoImporti = c.amountFormat;
    // ErrOp 0 tells runInstallation and the start-up that the installation finished.
    m.ErrOp = 0;
    QApplication::restoreOverrideCursor();
    done(QDialog::Accepted);
}

void FrmInstall::SSCommand2_Click() {
    reject();
}

void FrmInstall::reject() {
    // Annulla, Esc and the close box all cancel.
    framework::corvaneM().ErrOp = 1;
    QDialog::reject();
}

int runInstallation(const fs::path& startup) {
    DefaultsRead read = readDefaults(startup / kDefaultsFileName);
    if (read.status == platform::ReadStatus::FileMissing) {
        // No defaults file (an earlier installation moved it before it
        // failed): the program's own proposals.
        read.defaults = kitDefaults();
    } else if (read.status != platform::ReadStatus::Ok) {
        // Any read status other than missing is shown as a run-time error whose number is the
        // status value, and the installation stops with 1.
        platform::tell(QString(), installErrorText(RunError::of(static_cast<int>(read.status))),
                       platform::Icon::Critical);
        return 1;
    }
    FrmInstall dialog(startup, read.defaults);
    platform::runDialog(dialog);
    // Only OK installs: a dialog left in any other way was cancelled.
    auto& m = framework::corvaneM();
    // done(Accepted) is called only at the end of SSCommand1_Click, so every other result counts
    // as a cancel.
    m.ErrOp = dialog.result() == QDialog::Accepted ? 0 : 1;
    return m.ErrOp;
}

}  // namespace shell
