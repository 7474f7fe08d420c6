/*
 * Lets the user pick, add or delete a named print layout of the current procedure, kept as rows of
 * the Stampe table in the settings database, and choose printer or screen output. The constructor
 * builds the widgets and calls apri(), which fills the name list for ProcCorrente and preselects
 * LayoutProc. Results go back through corvaneM(): confirm() sets LayoutProc, StampaPredefinita and
 * StampaVideo and clears ErrOp, while every other way out leaves ErrOp at 1. A hidden frame,
 * FNuova, takes a new name, and riempiLista() rereads the table after each insert or delete so the
 * list matches the stored rows.
 */
#include "framework/frmsetnomest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <filesystem>
#include <memory>

#include "data/database.h"
#include "data/jetsql.h"
#include "framework/corvanem.h"
#include "framework/layout.h"
#include "framework/paths.h"
#include "framework/recordcommands.h"
#include "framework/waitcursor.h"
#include "platform/dialogrunner.h"
#include "platform/messages.h"
#include "platform/printer.h"
#include "platform/report.h"

namespace fs = std::filesystem;

namespace framework {

namespace {

const QString SelezionareNome = QStringLiteral("Selezionare nome stampa");
const QString InserireNome = QStringLiteral("Inserire nome nuova stampa");
const QString NomeErrato = QStringLiteral("Nome stampa errato");
const QString NonCancellabile = QStringLiteral("Impossibile cancellare stampa predefinita");

fs::path fileImpostazioni() {
    return settingsDatabase();
}

// Equality by data::compareNoCase; it decides both when Predefinita is ticked and which name is
// protected from deletion.
bool stessoNome(const QString& a, const QString& b) {
    return data::compareNoCase(a, b) == 0;
}

void avviso(const QString& text) {
    platform::tell(corvaneM().TitoloMsg, text, platform::Icon::Exclamation);
}

// A database that cannot be read or written: its error, and the dialog goes on.
void erroreDatabase(const data::DbError& e) {
    platform::tell(corvaneM().TitoloMsg, errorText(e.number(), e.description()),
                   platform::Icon::Critical);
}

// The procedure's layout names in table order, without empty names.
QStringList layoutNames(const QString& procedure) {
    // The database is opened anew on each call, and a failure to open or read reaches the caller
    // as a DbError.
    data::Database db(fileImpostazioni());
    data::Statement st = db.prepare(
        QStringLiteral("SELECT Nome FROM Stampe WHERE Procedura = ? ORDER BY rowid"), false);
    st.bind(1, procedure);
    QStringList names;
    while (st.step())
        if (!st.isNull(0) && !st.columnText(0).isEmpty()) names << st.columnText(0);
    return names;
}

}  // namespace

FrmSetNomeSt::FrmSetNomeSt(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmsetnomest"));
    setWindowTitle(QStringLiteral("Imposta stampa"));

    CNome = new QComboBox(this);
    CNome->setObjectName(QStringLiteral("CNome"));
    CNome->setEditable(true);
    // The box is editable but adds nothing to its list, and confirm() takes currentText(), so a
    // typed name with no Stampe row can still become LayoutProc.
    CNome->setInsertPolicy(QComboBox::NoInsert);
    CNome->setMinimumContentsLength(30);
    CPredefinita = new QCheckBox(QStringLiteral("Predefinita"), this);
    CPredefinita->setObjectName(QStringLiteral("CPredefinita"));

    auto* output = new QGroupBox(QStringLiteral("Tipo output"), this);
    OStampante = new QRadioButton(QStringLiteral("Stampante"), output);
    OVideo = new QRadioButton(QStringLiteral("Video"), output);
    auto* outputRow = new QHBoxLayout(output);
    outputRow->addWidget(OStampante);
    outputRow->addWidget(OVideo);

    BConferma = button(this, QStringLiteral("Conferma"), QStringLiteral("BConferma"));
    BAggiungi = button(this, QStringLiteral("Aggiungi voce"), QStringLiteral("BAggiungi"));
    BCancella = button(this, QStringLiteral("Cancella voce"), QStringLiteral("BCancella"));
    BImpostazioni = button(this, QStringLiteral("Impostazioni"), QStringLiteral("BImpostazioni"));
    BEsci = button(this, QStringLiteral("Esci"), QStringLiteral("BEsci"));

    FNuova = new QFrame(this);
    FNuova->setObjectName(QStringLiteral("FNuova"));
    FNuova->setFrameShape(QFrame::StyledPanel);
    TNuova = new QLineEdit(FNuova);
    TNuova->setObjectName(QStringLiteral("TNuova"));
    BConfermaNuova = button(FNuova, QStringLiteral("Conferma"), QStringLiteral("BConfermaNuova"));
    BAnnullaNuova = button(FNuova, QStringLiteral("Annulla"), QStringLiteral("BAnnullaNuova"));
    auto* nuovaRow = new QHBoxLayout(FNuova);
    nuovaRow->addWidget(new QLabel(QStringLiteral("Nuova stampa"), FNuova));
    nuovaRow->addWidget(TNuova, 1);
    nuovaRow->addWidget(BConfermaNuova);
    nuovaRow->addWidget(BAnnullaNuova);

    // No button answers Enter merely by having the focus; only the one marked default does,
    // BConferma or, while the new-name frame is open, BConfermaNuova.
    for (QPushButton* b :
         {BConferma, BAggiungi, BCancella, BImpostazioni, BEsci, BConfermaNuova, BAnnullaNuova})
        b->setAutoDefault(false);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Nome stampa"), this));
    nameRow->addWidget(CNome, 1);
    nameRow->addWidget(CPredefinita);
    auto* main = new QVBoxLayout(this);
    main->addLayout(nameRow);
    main->addWidget(output);
    main->addLayout(buttonRow({BConferma, BAggiungi, BCancella, BImpostazioni, BEsci}));
    main->addWidget(FNuova);

    connect(BConferma, &QPushButton::clicked, this, &FrmSetNomeSt::confirm);
    connect(BAggiungi, &QPushButton::clicked, this, &FrmSetNomeSt::aggiungiVoce);
    connect(BCancella, &QPushButton::clicked, this, &FrmSetNomeSt::cancellaVoce);
    connect(BImpostazioni, &QPushButton::clicked, this, &FrmSetNomeSt::impostazioni);
    connect(BEsci, &QPushButton::clicked, this, &FrmSetNomeSt::esci);
    connect(BConfermaNuova, &QPushButton::clicked, this, &FrmSetNomeSt::confermaNuova);
    connect(BAnnullaNuova, &QPushButton::clicked, this, &FrmSetNomeSt::annullaNuova);
    connect(CNome, &QComboBox::activated, this, &FrmSetNomeSt::scegli);

    // The name boxes select their whole text when they get the focus.
    CNome->lineEdit()->installEventFilter(this);
    TNuova->installEventFilter(this);

    // Load.
    auto& m = corvaneM();
    // Both flags start at 0, so a dialog left without confirm() reports neither a default layout
    // nor screen output.
    m.StampaVideo = 0;
    m.StampaPredefinita = 0;
    FNuova->hide();
    apri();
}

FrmSetNomeSt::~FrmSetNomeSt() = default;

void FrmSetNomeSt::showDialog() {
    FrmSetNomeSt dialog;
    platform::runDialog(dialog);
}

void FrmSetNomeSt::apri() {
    WaitCursor wait;
    riempiLista();
    showDefaultChoice();
    OStampante->setChecked(true);
    // ErrOp stays 1 unless confirm() clears it, so every other exit keeps that value.
    corvaneM().ErrOp = 1;
    chiudiNuova();
}

void FrmSetNomeSt::riempiLista() {
    QStringList names;
    try {
        // On a database error the message is shown and the list is left empty, and the dialog goes
        // on.
        names = layoutNames(corvaneM().ProcCorrente);
    } catch (const data::DbError& e) {
        erroreDatabase(e);
    }
    CNome->clear();
    CNome->addItems(names);
}

void FrmSetNomeSt::showDefaultChoice() {
    const QString& layout = corvaneM().LayoutProc;
    if (!layout.isEmpty()) {
        const int index = CNome->findText(layout, Qt::MatchFixedString);
        // findText with MatchFixedString ignores case, so the exact-text check keeps a name that
        // differs from LayoutProc only in case from being selected; the edit text still shows
        // LayoutProc as stored.
        if (index >= 0 && CNome->itemText(index) == layout)
            CNome->setCurrentIndex(index);
        else
            CNome->setCurrentIndex(-1);
        CNome->setEditText(layout);
        // A procedure with a stored layout starts with Predefinita ticked, even when that name is
        // no longer in the list.
        CPredefinita->setChecked(true);
    } else {
        // Without a default the first name is shown, or an empty box when the list is empty.
        CNome->setCurrentIndex(CNome->count() > 0 ? 0 : -1);
        CNome->setEditText(CNome->count() > 0 ? CNome->itemText(0) : QString());
        CPredefinita->setChecked(false);
    }
}

QStringList FrmSetNomeSt::nomi() const {
    QStringList names;
    for (int i = 0; i < CNome->count(); ++i) names << CNome->itemText(i);
    return names;
}

void FrmSetNomeSt::scegli(int index) {
    // activated can pass -1, which leaves the tick as it is.
    if (index < 0) return;
    CPredefinita->setChecked(stessoNome(CNome->itemText(index), corvaneM().LayoutProc));
}

void FrmSetNomeSt::aggiungiVoce() {
    TNuova->clear();
    FNuova->show();
    // Enter now confirms the new name instead of the whole dialog; chiudiNuova() gives the default
    // back to BConferma.
    BConfermaNuova->setDefault(true);
    TNuova->setFocus();
}

void FrmSetNomeSt::chiudiNuova() {
    FNuova->hide();
    BConfermaNuova->setDefault(false);
    BConferma->setDefault(true);
}

void FrmSetNomeSt::confermaNuova() {
    const QString name = TNuova->text();
    if (name.isEmpty()) {
        avviso(InserireNome);
        TNuova->setFocus();
        return;
    }
    bool stored = false;
    // A name refused by isValidLayoutName and one whose insert fails get the same "Nome stampa
    // errato" message, and the frame stays open with the focus in TNuova.
    if (platform::isValidLayoutName(name)) {
        try {
            data::Database db(fileImpostazioni());
            db.exec(QStringLiteral("INSERT INTO Stampe (Procedura, Nome) VALUES (?, ?)"),
                    {corvaneM().ProcCorrente, name});
            stored = true;
        } catch (const data::DbError&) {
            stored = false;
        }
    }
    if (!stored) {
        avviso(NomeErrato);
        TNuova->setFocus();
        return;
    }
    WaitCursor wait;
    riempiLista();
    // The list is reread from the table before the new name is selected; if it is not found, the
    // index is -1 but the edit text still shows the name.
    const int index = CNome->findText(name, Qt::MatchFixedString);
    CNome->setCurrentIndex(index);
    CNome->setEditText(name);
    // Predefinita starts unticked for a new name.
    CPredefinita->setChecked(false);
    chiudiNuova();
}

void FrmSetNomeSt::annullaNuova() {
    chiudiNuova();
}

void FrmSetNomeSt::cancellaVoce() {
    auto& m = corvaneM();
    const QString name = CNome->currentText();
    if (name.isEmpty()) return;
    // The layout held in LayoutProc cannot be deleted, compared without regard to case through
    // stessoNome.
    if (stessoNome(name, m.LayoutProc)) {
        avviso(NonCancellabile);
        return;
    }
    const platform::Answer answer =
        platform::ask(m.TitoloMsg, QStringLiteral("Confermi cancellazione ") + name,
                      platform::Icon::Question, platform::Buttons::YesNo);
    // The answer's numeric value is kept in Risposta as text.
    m.Risposta = QString::number(static_cast<int>(answer));
    if (answer != platform::Answer::Yes) return;
    try {
        data::Database db(fileImpostazioni());
        // The subquery picks only the oldest row with this procedure and name, so with duplicate
        // names one deletion removes one row.
        db.exec(QStringLiteral("DELETE FROM Stampe WHERE rowid = (SELECT rowid FROM Stampe WHERE "
                               "Procedura = ? AND Nome = ? ORDER BY rowid LIMIT 1)"),
                {m.ProcCorrente, name});
    } catch (const data::DbError& e) {
        erroreDatabase(e);
    }
    // The list is reread and the default choice reapplied even after a failed delete, since the
    // name shown may have been the one removed.
    riempiLista();
    showDefaultChoice();
}

void FrmSetNomeSt::impostazioni() {
    // The print dialog works on a QPrinter made by platform::printer() for this call, which is
    // released when the method returns.
    std::unique_ptr<QPrinter> printer = platform::printer().makeQPrinter();
    QPrintDialog dialog(printer.get(), this);
    platform::runDialog(dialog);
}

void FrmSetNomeSt::confirm() {
    auto& m = corvaneM();
    const QString name = CNome->currentText();
    if (name.isEmpty()) {
        avviso(SelezionareNome);
        return;
    }
    // Ticked gives -1 and unticked 0; likewise StampaVideo is -1 when Video is chosen and 0 for
    // Stampante.
    m.StampaPredefinita = CPredefinita->isChecked() ? -1 : 0;
    m.ErrOp = 0;
    m.StampaVideo = OStampante->isChecked() ? 0 : -1;
    // The text in the box, picked or typed, becomes LayoutProc as it stands.
    m.LayoutProc = name;
    accept();
}

void FrmSetNomeSt::esci() {
    corvaneM().ErrOp = 1;
    QDialog::reject();
}

// Esc and the window's close button call reject(), so they too pass through esci() and set ErrOp
// to 1.
void FrmSetNomeSt::reject() {
    esci();
}

void FrmSetNomeSt::keyPressEvent(QKeyEvent* event) {
    // While the new-name frame is open, Esc works its "Annulla".
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
        FNuova->isVisible()) {
        annullaNuova();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool FrmSetNomeSt::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (auto* edit = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, edit, &QLineEdit::selectAll);
    }
    // The event always goes on to the base class, so the filter never swallows it.
    return QDialog::eventFilter(watched, event);
}

}  // namespace framework
