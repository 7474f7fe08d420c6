/*
 * Builds the printed hour-card window and prints the cards of a checked selection. The constructor
 * takes its page, employee choice and two date boxes from employeeDaysPage, and binds CartLav in
 * the work area's card database. beforeLoad prepares the card window, sets the company file and
 * empties the selection. Esegui checks the employee range with empty ends defaulted and then the
 * required date range, calls Elabora, and empties the selection again. Elabora repeats both checks
 * itself, with empty ends refused, and returns without a word if either fails. Otherwise it prints
 * and reports how the run ended.
 */
#include "hourcards/frmstcartored.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "calculation/period.h"
#include "clockcards/carddatabase.h"
#include "clockcards/cardwindows.h"
#include "data/dberror.h"
#include "framework/corvanem.h"
#include "framework/keyfilters.h"
#include "framework/layout.h"
#include "framework/waitcursor.h"
#include "hourcards/companyheading.h"
#include "hourcards/printedhourcard.h"
#include "platform/messages.h"

namespace hourcards {

namespace {

const QString CompanyDatabase = QStringLiteral("DorviLavoro.mdb");

}  // namespace

FrmStCartOreD::FrmStCartOreD(QWidget* parent) : FormArchivio(FormName, parent) {
    SSEsegui = framework::button(this, QStringLiteral("Esegui"), QStringLiteral("SSEsegui"));
    SSAnnulla = framework::button(this, QStringLiteral("Annulla"), QStringLiteral("SSAnnulla"));
    // The page's widgets get these object names; the two command buttons made above are placed on
    // it.
    const framework::EmployeeDaysPage page = framework::employeeDaysPage(
        this, {QStringLiteral("Label4"), QStringLiteral("SSCommand1"), QStringLiteral("Label1")},
        SSEsegui, SSAnnulla);
    Pagina.append(page.page);
    Dipendenti = page.employees;
    FDat1 = page.FDat1;
    FDat2 = page.FDat2;
    setFirstField(Dipendenti->FDipS);

    connect(SSEsegui, &QPushButton::clicked, this, [this] { SSEsegui_Click(); });
    connect(SSAnnulla, &QPushButton::clicked, this, [this] { closeWindow(); });

    addDataControl(QStringLiteral("Data1"), framework::inWorkArea(clockcards::cardDatabaseName()),
                   QStringLiteral("CartLav"));
    // Height then width, in the same order as the other windows' calls.
    setDesignSize(2580, 4095);
}

void FrmStCartOreD::beforeLoad() {
    clockcards::prepareCardWindow();
    // Rebuilt from the current DirDitta at each load; Elabora reads the heading name from it.
    FileDitta = framework::corvaneM().DirDitta / "Ditta.dat";
    Dipendenti->reset();
    FDat1->clear();
    FDat2->clear();
}

void FrmStCartOreD::SSEsegui_Click() {
    const QString title = framework::corvaneM().TitoloMsg;
    const framework::EmployeeRangeCheck employees =
        Dipendenti->check(framework::EmptyEnds::Defaulted);
    if (!employees.ok) {
        platform::tell(title, employees.message, platform::Icon::Exclamation);
        return;
    }
    const calculation::RequiredRange dates =
        calculation::checkRequiredDateRange(FDat1->text(), FDat2->text());
    if (!dates.message.isEmpty()) {
        platform::tell(title, dates.message, platform::Icon::Exclamation);
        return;
    }
    // The selection is emptied after Elabora whatever it reported, including a silent return or a
    // database error.
    Elabora();
    Dipendenti->reset();
    FDat1->clear();
    FDat2->clear();
}

void FrmStCartOreD::Elabora() {
    const framework::EmployeeRangeCheck employees = framework::checkEmployeeRange(
        false, Dipendenti->FDip1->text(), Dipendenti->FDip2->text(), framework::EmptyEnds::Refused);
    const calculation::RequiredRange dates =
        calculation::checkRequiredDateRange(FDat1->text(), FDat2->text());
    // Fails silently, since Esegui has already shown its own messages for the same boxes.
    if (!employees.ok || !dates.message.isEmpty()) return;
    const QString title = framework::corvaneM().TitoloMsg;
    PrintedCardRun run = PrintedCardRun::Failed;
    try {
        // The cursor is scoped to the try block, so it is restored before the catch and the result
        // messages run.
        framework::WaitCursor wait;
        clockcards::CardDatabase cards(
            database(framework::inWorkArea(clockcards::cardDatabaseName())),
            framework::corvaneM().DirDitta);
        // The heading is the name read from FileDitta; employee and date bounds come from the two
        // checks.
        run = printHourCards(database(framework::inCompany(CompanyDatabase)), cards.db(),
                             {employees.first, employees.last, dates.from, dates.to},
                             readCompanyHeading(FileDitta).name);
    } catch (const data::DbError& error) {
        clockcards::tellCardFailure(error);
        return;
    }
    // Failed, and any other outcome, shows nothing here.
    if (run == PrintedCardRun::NoEmployees)
        platform::tell(title, QStringLiteral("Non ci sono dati da stampare"),
                       platform::Icon::Exclamation);
    else if (run == PrintedCardRun::Printed)
        platform::tell(title, QStringLiteral("Stampa inviata correttamente"),
                       platform::Icon::Information);
}

}  // namespace hourcards
