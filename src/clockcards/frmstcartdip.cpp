/*
 * Builds the window that prints marks cards for a range of employees over a range of dates. The
 * constructor builds the selection page and attaches focus-out checks. It binds Cartellino and
 * StaCart in the work area and Dipendenti and Movimenti in the company database. beforeLoad
 * prepares the scratch database, and afterActivation points the report Stampa1 at it. Esegui first
 * validates the boxes in SSConSel_Click, then calls Elabora. Elabora gathers the employees, runs
 * the print setup and prints one card per employee through runMarksCards. printed_ counts the
 * cards that printed.
 */
#include "clockcards/frmstcartdip.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "clockcards/cardselection.h"
#include "clockcards/cardwindows.h"
#include "data/regional.h"
#include "framework/corvanem.h"
#include "framework/keyfilters.h"
#include "framework/layout.h"
#include "framework/printsetup.h"
#include "framework/waitcursor.h"
#include "platform/messages.h"

namespace clockcards {

namespace {

const QString CompanyDatabase = QStringLiteral("DorviLavoro.mdb");

}  // namespace

FrmStCartDip::FrmStCartDip(QWidget* parent) : FormArchivio(FormName, parent) {
    SSConSel = framework::button(this, QStringLiteral("Esegui"), QStringLiteral("SSConSel"));
    SSCommand1 = framework::button(this, QStringLiteral("Annulla"), QStringLiteral("SSCommand1"));
    const framework::EmployeeDaysPage page = framework::employeeDaysPage(
        this, {QStringLiteral("Label3"), QStringLiteral("SSCommand2"), QString()}, SSConSel,
        SSCommand1);
    Pagina.append(page.page);
    Dipendenti = page.employees;
    FDat1 = page.FDat1;
    FDat2 = page.FDat2;
    // Both date boxes and both employee-number boxes warn on leaving when their text does not
    // parse. The surname box gets no check.
    for (QLineEdit* b : {FDat1, FDat2}) checkOnLeave(b, BoxKind::Date);
    checkOnLeave(Dipendenti->FDip1, BoxKind::WholeNumber);
    checkOnLeave(Dipendenti->FDip2, BoxKind::WholeNumber);
    setFirstField(Dipendenti->FDipS);

    connect(SSConSel, &QPushButton::clicked, this, [this] { SSConSel_Click(); });
    connect(SSCommand1, &QPushButton::clicked, this, [this] { closeWindow(); });

    addDataControl(QStringLiteral("Data1"), framework::inWorkArea(cardDatabaseName()),
                   QStringLiteral("Cartellino"));
    addDataControl(QStringLiteral("Data2"), framework::inCompany(CompanyDatabase),
                   QStringLiteral("Dipendenti"));
    addDataControl(QStringLiteral("Data3"), framework::inCompany(CompanyDatabase),
                   QStringLiteral("Movimenti"));
    addDataControl(QStringLiteral("Data5"), framework::inWorkArea(cardDatabaseName()),
                   QStringLiteral("StaCart"));
    // Designed size in twips, used by the framework when placing the window.
    setDesignSize(2460, 5205);
}

void FrmStCartDip::beforeLoad() {
    prepareCardWindow();
}

void FrmStCartDip::afterActivation() {
    ImpostaRpt();
}

void FrmStCartDip::ImpostaRpt() {
    framework::setUpReport(Stampa1, framework::scratchDatabase());
}

void FrmStCartDip::reset() {
    Dipendenti->reset();
    FDat1->clear();
    FDat2->clear();
}

void FrmStCartDip::SSConSel_Click() {
    const QString title = framework::corvaneM().TitoloMsg;
    const framework::EmployeeRangeCheck employees =
        Dipendenti->check(framework::EmptyEnds::Defaulted);
    if (!employees.ok) {
        platform::tell(title, employees.message, platform::Icon::Exclamation);
        return;
    }
    const CardDatesCheck dates =
        checkCardDates(FDat1->text(), FDat2->text(), processingDate(),
                       QStringLiteral("Intervallo tra date errato"),
                       QStringLiteral("Verificare che i dati siano inseriti correttamente"));
    // The normalised date texts are written back even when the check fails, so the user sees what
    // was understood.
    FDat1->setText(dates.firstText);
    FDat2->setText(dates.lastText);
    if (!dates.ok) {
        platform::tell(title, dates.message, platform::Icon::Exclamation);
        return;
    }
    Elabora();
    // The boxes are cleared after every run, including one that ends in a message or a database
    // failure.
    reset();
}

void FrmStCartDip::Elabora() {
    const framework::EmployeeRangeCheck employees = framework::checkEmployeeRange(
        false, Dipendenti->FDip1->text(), Dipendenti->FDip2->text(), framework::EmptyEnds::Refused);
    const auto from = data::parseShortDate(FDat1->text());
    const auto to = data::parseShortDate(FDat2->text());
    // Texts that do not parse end the run silently; the click handler has already reported its own
    // errors.
    if (!employees.ok || !from || !to) return;
    printed_ = 0;
    try {
        std::optional<framework::WaitCursor> wait(std::in_place);
        CardDatabase cards(database(framework::inWorkArea(cardDatabaseName())),
                           framework::corvaneM().DirDitta);
        const std::vector<CardEmployee> range =
            employeesInRange(cards, employees.first, employees.last);
        if (range.empty()) {
            // The wait cursor is dropped before any message or dialog, so the user is not shown a
            // busy cursor while answering.
            wait.reset();
            platform::tell(framework::corvaneM().TitoloMsg,
                           QStringLiteral("Non ci sono dati da stampare"),
                           platform::Icon::Exclamation);
            return;
        }
        wait.reset();
        // Cancelling the print setup ends the run without a message and leaves printed_ at 0.
        if (!framework::preparePrint(*this)) return;
        // The wait cursor comes back for the print loop itself.
        wait.emplace();
        Stampa1.SortFields[0] = QStringLiteral("+{StaCart.Data}");
        // current_ holds the employee whose card is being printed while runPrint runs. Only the
        // runs that report success add to printed_.
        runMarksCards(cards, range, *from, *to, [this](const CardEmployee& e) {
            current_ = e;
            if (framework::runPrint(Stampa1)) ++printed_;
        });
    } catch (const data::DbError& error) {
        tellCardFailure(error);
    }
}

}  // namespace clockcards
