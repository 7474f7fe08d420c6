/*
 * Builds the archive form and the fixture that the framework tests share. FrmArticoli's
 * constructor stacks the requested number of page widgets in a vertical layout and puts the three
 * line edits on the first page. It then binds the form to table Articoli and adds one validity
 * check on the code. Its Inserisci and GesProg overrides count their calls, and GesProg answers a
 * duplicate code as the duplicato field says. The fixture creates the Articoli table for each
 * test. Its helpers add rows, count them, load and activate a form through open, and read or write
 * a procedure's settings file by its procedure word.
 */
#include "framework/frameworkfixture.h"

#include <QVBoxLayout>

#include "data/database.h"
#include "framework/corvanem.h"
#include "framework/formhooks.h"
#include "framework/recordcommands.h"
#include "framework/texts.h"

namespace fs = std::filesystem;

namespace testing_support {

// The same parola serves as both caption and procedure word, so passing "Altro" gives a second
// window with its own settings file over the same table.
FrmArticoli::FrmArticoli(const fs::path& database, const QString& parola, const QString& source,
                         int pagine)
    : ArchiveForm(framework::Procedure{.form = "frmarticoli",
                                       .caption = parola,
                                       .procedure = parola,
                                       .flags = {.GFzIns = true,
                                                 .GFzAggio = true,
                                                 .GFzCanc = true,
                                                 .GFzElitot = true,
                                                 .GFzRive = true,
                                                 .GFzRefr = true,
                                                 .GFzAva = true,
                                                 .GFzIni = true,
                                                 .GFzInd = true,
                                                 .GFzFine = true},
                                       .recordWord = "articolo"}) {
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < pagine; ++i) {
        auto* page = new QWidget(this);
        page->setObjectName(QStringLiteral("Pagina%1").arg(i));
        layout->addWidget(page);
        Pagina.append(page);
    }
    // With pagine set to zero there is no page, so the fields sit on the form itself.
    FCodice = new QLineEdit(Pagina.isEmpty() ? this : Pagina[0]);
    FDescr = new QLineEdit(Pagina.isEmpty() ? this : Pagina[0]);
    FData = new QLineEdit(Pagina.isEmpty() ? this : Pagina[0]);
    // The record source may differ from the table name, so a test can open the form over a query
    // while the fields still bind to Articoli's columns.
    setTable(framework::atPath(database), "Articoli")->setRecordSource(source);
    bindField(FCodice, "Codice");
    bindField(FDescr, "Descrizione");
    bindField(FData, "Data");
    setPages();
    setFirstField(FCodice);
    setKeyField(FCodice, "Codice");
    // The check passes when the text parses to a non-zero number or is exactly "0". For example,
    // "7" passes, while "abc" and "" fail because toInt gives 0 for both.
    addCheck([this] { return FCodice->text().toInt() != 0 || FCodice->text() == "0"; },
             framework::texts::ValiditaDati, FCodice);
}

void FrmArticoli::Inserisci() {
    // The call is counted before the base runs, so the count still rises if the base shows a
    // message or stops early.
    ++inserisci;
    ArchiveForm::Inserisci();
}

void FrmArticoli::GesProg() {
    ++gesProg;
    switch (duplicato) {
        // Rinuncia hands the duplicate to the base handler. Successivo raises the code by one, for
        // example "5" becomes "6". Insiste leaves the field as typed.
        case Duplicato::Rinuncia:
            ArchiveForm::GesProg();
            break;
        case Duplicato::Successivo:
            FCodice->setText(QString::number(FCodice->text().toInt() + 1));
            break;
        case Duplicato::Insiste:
            break;
    }
}

// Each test gets a fresh company database. Codice is NOT NULL UNIQUE, so a second row with the
// same code fails at the database.
FrameworkTest::FrameworkTest() {
    area.makeDatabaseFromSql(archivio(),
                             "CREATE TABLE Articoli (Codice INTEGER NOT NULL UNIQUE, "
                             "Descrizione TEXT(30), Data DATE);");
}

FrameworkTest::~FrameworkTest() = default;

void FrameworkTest::addRows(int n) {
    data::Database db(archivio());
    // All rows go in under one transaction and only reach the table at commit.
    data::Transaction t(db);
    for (int i = 1; i <= n; ++i)
        db.exec("INSERT INTO Articoli (Codice, Descrizione) VALUES (?, ?)",
                {i, QStringLiteral("Articolo %1").arg(i)});
    t.commit();
}

int FrameworkTest::rowCount(const QString& where) {
    data::Database db(archivio());
    // The where text is appended as it stands, so it must be valid SQL. An empty string counts
    // every row.
    return db.scalar("SELECT COUNT(*) FROM Articoli" + (where.isEmpty() ? "" : " WHERE " + where))
        .toInt();
}

std::unique_ptr<FrmArticoli> FrameworkTest::open(const QString& parola, const QString& source,
                                                 int pagine) {
    // Load and then Activate run in that order, the same order as the main window. Tests that need
    // to act between the two build the form by hand.
    auto form = std::make_unique<FrmArticoli>(archivio(), parola, source, pagine);
    form->Form_Load();
    form->Form_Activate();
    return form;
}

QString FrameworkTest::settingsText(const QString& parola) {
    // The settings text is read as Latin-1, so each byte maps to one character and the comparisons
    // work on the raw file bytes.
    return QString::fromLatin1(readFile(framework::settingsFile(parola)));
}

void FrameworkTest::writeSettings(const QString& parola, const QByteArray& text) {
    writeFile(framework::settingsFile(parola), text);
}

}  // namespace testing_support
