/*
 * The options dialog for this workstation. The constructor builds the entries, sets their captions
 * through Traduci and fills them from the shared variables of corvaneM. Conferma checks the boxes
 * for double quotes and writes the workspace settings file. Only after that write succeeds does it
 * switch the message language and update the shared data, work and program paths and the title.
 * Esci changes neither the file nor the shared variables.
 */
#include "shell/frmset.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "framework/corvanem.h"
#include "framework/layout.h"
#include "framework/recordcommands.h"
#include "framework/texts.h"
#include "framework/workspace.h"
#include "platform/dialogrunner.h"
#include "platform/messages.h"
#include "shell/fileops.h"

namespace shell {

namespace fs = std::filesystem;
using framework::corvaneM;
using framework::localized;

namespace {

// Turns a path into display text through its native narrow string. The same text fills the boxes
// and goes into the write-error message.
QString pathText(const fs::path& p) {
    return QString::fromStdString(p.string());
}

// An entry selects its whole text when it gets the focus.
class SelectOnFocus : public QObject {
public:
    using QObject::QObject;
    // Returns false, so the focus event still reaches the entry after its text is selected.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn)
            if (auto* edit = qobject_cast<QLineEdit*>(watched)) edit->selectAll();
        return false;
    }
};

}  // namespace

FrmSet::FrmSet(fs::path startupDir, QWidget* parent)
    : QDialog(parent), startup_(std::move(startupDir)) {
    setObjectName(QStringLiteral("FrmSet"));
    auto* grid = new QGridLayout(this);
    // Puts the label in column 0 and the entry in column 1. The new label is written back through
    // the reference into its member, so Traduci can set its caption later.
    auto addRow = [&](int row, QLabel*& label, QWidget* entry) {
        label = new QLabel(this);
        grid->addWidget(label, row, 0);
        grid->addWidget(entry, row, 1);
    };
    // A single filter, owned by the dialog, serves all four entries.
    auto* filter = new SelectOnFocus(this);
    auto edit = [&](const char* name, int chars) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        // The minimum width comes from a count of characters, for example 50 for the three areas
        // and 30 for the title.
        e->setMinimumWidth(framework::charWidth(e, chars));
        e->installEventFilter(filter);
        return e;
    };
    Text2 = edit("Text2", 30);
    Text1 = edit("Text1", 50);
    Text3 = edit("Text3", 50);
    Text6 = edit("Text6", 50);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    // Two empty items whose texts Traduci fills. This fixes the order: index 0 is Italian and
    // index 1 is English.
    Combo1->addItems({QString(), QString()});
    addRow(0, Label3, Text2);
    addRow(1, Label1, Text1);
    addRow(2, Label4, Text3);
    addRow(3, Label5, Text6);
    addRow(4, Label2, Combo1);
    SSCommand1 = framework::button(this, QString(), QStringLiteral("SSCommand1"));
    SSCommand2 = framework::button(this, QString(), QStringLiteral("SSCommand2"));
    // Enter in any entry triggers Conferma.
    SSCommand1->setDefault(true);
    grid->addLayout(framework::buttonRow({SSCommand1, SSCommand2}), 5, 0, 1, 2);
    connect(SSCommand1, &QPushButton::clicked, this, &FrmSet::conferma);
    connect(SSCommand2, &QPushButton::clicked, this, &QDialog::reject);

    // Runs after every label and button exists, because Traduci writes to each of them.
    Traduci();
    const auto& m = corvaneM();
    Text1->setText(pathText(m.DirDati));
    Text2->setText(m.TitoloProgramma);
    Text3->setText(pathText(m.DirLavoro));
    Text6->setText(pathText(m.DirProgramma));
    // Any nonzero FlagLingua selects English; for example, 2 gives index 1.
    Combo1->setCurrentIndex(m.FlagLingua == 0 ? 0 : 1);
}

void FrmSet::Traduci() {
    setWindowTitle(localized(QStringLiteral("Opzioni"), QStringLiteral("Option")));
    Label3->setText(localized(QStringLiteral("Titolo"), QStringLiteral("Title")));
    Label1->setText(localized(QStringLiteral("Area dati"), QStringLiteral("Data Area")));
    Label4->setText(localized(QStringLiteral("Area lavoro"), QStringLiteral("Work Area")));
    Label5->setText(localized(QStringLiteral("Area programma"), QStringLiteral("Program Area")));
    Label2->setText(localized(QStringLiteral("Lingua"), QStringLiteral("Language")));
    Combo1->setItemText(0, localized(QStringLiteral("italiano"), QStringLiteral("italian")));
    Combo1->setItemText(1, localized(QStringLiteral("inglese"), QStringLiteral("english")));
    SSCommand1->setText(localized(QStringLiteral("Conferma"), QStringLiteral("OK")));
    SSCommand2->setText(localized(QStringLiteral("Esci"), QStringLiteral("Exit")));
}

void FrmSet::conferma() {
    auto& m = corvaneM();
    // Compares texts, not indexes. Traduci gives the two items different captions, so a match with
    // item 1 means English.
    const bool english = Combo1->currentText() == Combo1->itemText(1);
    framework::WorkspaceSettings s;
    s.programTitle = Text2->text();
    s.lingua = english ? QStringLiteral("1") : QStringLiteral("0");
    s.dataFolder = Text1->text();
    // The fields the dialog does not show are copied from the shared variables, so rewriting the
    // file keeps their values.
    s.dirDitta = pathText(m.DirDitta);
    // The currency is "E" when InLire is 0 and empty otherwise.
    s.valuta = m.InLire == 0 ? QStringLiteral("E") : QString();
    s.nomeDitta = m.NomeDitta;
    s.workFolder = Text3->text();
    s.amountFormat = m.FormatoImporti;
    s.flagDecimali = m.FlagDecimali;
    s.codAutoTab = m.CodAutoTab;
    s.codAllowPrompt = m.CodAllowPrompt;
    s.codPromptInclude = m.CodPromptInclude;
    s.codPromptChar = m.CodPromptChar;
    s.codMask = m.CodMask;
    s.codFormat = m.CodFormat;
    s.codMaxLen = m.CodMaxLen;
    s.programFolder = Text6->text();
    s.controlloAccessi = m.ControlloAccessiCfg;

    // A double quote would break the record: the box refuses it.
    for (QLineEdit* box : {Text2, Text1, Text3, Text6}) {
        // The boxes are checked in the order title, data, work, program. The first box holding a
        // quote gets the focus and nothing is written.
        if (!framework::holdsDoubleQuote(box->text())) continue;
        platform::tell(m.TitoloMsg, framework::texts::ValiditaDati, platform::Icon::Exclamation);
        box->setFocus();
        return;
    }
    // The file is written before any shared variable changes; on failure the dialog stays open.
    if (!framework::writeWorkspace(startup_, s)) {
        // Nothing changes when the file cannot be written.
        platform::tell(
            m.TitoloMsg,
            framework::errorText(75, QStringLiteral("Errore di accesso al percorso/file ") +
                                         pathText(framework::workspaceFile(startup_))),
            platform::Icon::Exclamation);
        return;
    }
    // The message language switches only once the settings are on disk.
    framework::setMessageLanguage(english ? 1 : 0);
    // An empty box leaves an empty path; any other text is resolved against the start-up
    // directory.
    m.DirDati =
        Text1->text().isEmpty() ? fs::path() : resolveIn(startup_, Text1->text().toStdString());
    m.TitoloProgramma = Text2->text();
    m.DirLavoro =
        Text3->text().isEmpty() ? fs::path() : resolveIn(startup_, Text3->text().toStdString());
    m.DirProgramma =
        Text6->text().isEmpty() ? fs::path() : resolveIn(startup_, Text6->text().toStdString());
    accept();
}

void FrmSet::showDialog(const fs::path& startupDir, QWidget* parent) {
    // The dialog lives on the stack while runDialog shows it.
    FrmSet dialog(startupDir, parent);
    platform::runDialog(dialog);
}

}  // namespace shell
