/*
 * A window that purges the company's data for a range of employees and dates. A password panel
 * covers the page until it is unlocked. Esegui checks the fields, warns on the first problem, then
 * runs the purge through Elabora, and closes the window only when ErrOp is 0 afterwards.
 */
#include "calculation/frmazzdatip.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "calculation/pannellopassword.h"
#include "calculation/period.h"
#include "calculation/purge.h"
#include "data/regional.h"
#include "framework/corvanem.h"
#include "framework/keyfilters.h"
#include "framework/layout.h"
#include "platform/messages.h"

namespace calculation {

namespace {

// Opened inside the company directory by both data controls and by the purge.
const QString CompanyDatabase = QStringLiteral("DorviLavoro.mdb");
}  // namespace

FrmAzzDatip::FrmAzzDatip(QWidget* parent) : FormArchivio(FormName, parent) {
    SSEsegui = framework::button(this, QStringLiteral("Esegui"), QStringLiteral("SSEsegui"));
    SSAnnulla = framework::button(this, QStringLiteral("Annulla"), QStringLiteral("SSAnnulla"));
    const framework::EmployeeDaysPage page = framework::employeeDaysPage(
        this, {QStringLiteral("Label4"), QStringLiteral("SSCommand1"), QStringLiteral("Label1")},
        SSEsegui, SSAnnulla);
    Pagina.append(page.page);
    Dipendenti = page.employees;
    FDat1 = page.FDat1;
    FDat2 = page.FDat2;

    // Locked at every opening: the panel covers the page.
    Frame1 = new PannelloPassword(this, {page.page});
    setFirstField(Frame1->Passwd);
    // Unlocking moves focus to the first employee field, and a refused password closes the window.
    connect(Frame1, &PannelloPassword::unlocked, this, [this] { Dipendenti->FDipS->setFocus(); });
    connect(Frame1, &PannelloPassword::refused, this, [this] { closeWindow(); });
    connect(SSEsegui, &QPushButton::clicked, this, [this] { SSEsegui_Click(); });
    connect(SSAnnulla, &QPushButton::clicked, this, [this] { closeWindow(); });

    // Data1(0) on the company's Cartellino, whose rows the activation counts;
    // the picker and the purge read the employees themselves.
    addDataControl(QStringLiteral("Data1"), framework::inCompany(CompanyDatabase),
                   QStringLiteral("Cartellino"));
    // Only Data2 is kept in a member; Data1 is reached by its name alone.
    Data2 = addDataControl(QStringLiteral("Data2"), framework::inCompany(CompanyDatabase),
                           QStringLiteral("Dipendenti"));
    setDesignSize(2580, 4095);
}

void FrmAzzDatip::resizeEvent(QResizeEvent* event) {
    // The base class lays out first, so the panel, placed last, stays over the page and the
    // buttons at any size.
    FormArchivio::resizeEvent(event);
    // The panel's one placer: over the whole room of the window, page and
    // buttons, as large as the room is.
    Frame1->setGeometry(rect());
}

void FrmAzzDatip::SSEsegui_Click() {
    const QString title = framework::corvaneM().TitoloMsg;
    auto warn = [&](const QString& text) {
        platform::tell(title, text, platform::Icon::Exclamation);
    };
    // The checks run in this order: all empty, then employees, then dates. Each returns at its
    // first failure, so the user sees one warning at a time.
    if (Dipendenti->FDip1->text().isEmpty() && Dipendenti->FDip2->text().isEmpty() &&
        FDat1->text().isEmpty() && FDat2->text().isEmpty())
        return warn(QStringLiteral("Inserire almeno un parametro di selezione"));
    const framework::EmployeeRangeCheck employees =
        Dipendenti->check(framework::EmptyEnds::Refused);
    if (!employees.ok) return warn(employees.message);
    const RequiredRange dates = checkRequiredDateRange(FDat1->text(), FDat2->text());
    if (!dates.message.isEmpty()) return warn(dates.message);
    // Elabora checks the fields again and leaves ErrOp at 1 if they fail. A failure therefore
    // keeps the window open with the entered values.
    Elabora();
    if (framework::corvaneM().ErrOp == 0) closeWindow();
}

void FrmAzzDatip::Elabora() {
    // The ranges are read again from the field texts rather than passed in, so Elabora does not
    // rely on the click handler's results.
    const framework::EmployeeRangeCheck employees = framework::checkEmployeeRange(
        false, Dipendenti->FDip1->text(), Dipendenti->FDip2->text(), framework::EmptyEnds::Refused);
    const RequiredRange dates = checkRequiredDateRange(FDat1->text(), FDat2->text());
    // ErrOp is set to 1 before the checks, so an early return reads as a failure to
    // SSEsegui_Click.
    framework::corvaneM().ErrOp = 1;
    if (!employees.ok || !dates.message.isEmpty()) return;
    PurgeRequest request;
    request.firstEmployee = employees.first;
    request.lastEmployee = employees.last;
    request.from = dates.from;
    request.to = dates.to;
    // The purge runs on the company database with the checked employee and date ends.
    calculation::Elabora(database(framework::inCompany(CompanyDatabase)), request);
}

}  // namespace calculation
