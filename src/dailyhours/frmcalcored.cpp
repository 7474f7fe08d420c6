/*
 * Builds the month computation window: year and month boxes on one designed page, the Esegui and
 * Annulla buttons, and five data controls on the company database. afterLoad fills the boxes from
 * the processing date. Esegui checks them with checkMonthRequest, runs Elabora and closes the
 * window. Elabora checks the boxes again and runs computeMonth under a wait cursor. It keeps the
 * result for computationRan and lastComputation and turns a no-data or database-error outcome into
 * a message.
 */
#include "dailyhours/frmcalcored.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "data/dberror.h"
#include "framework/corvanem.h"
#include "framework/keyfilters.h"
#include "framework/layout.h"
#include "framework/recordcommands.h"
#include "framework/waitcursor.h"
#include "platform/messages.h"

namespace dailyhours {

namespace {

// Pagina(0) as designed, in twips: its place in the window and its size.
constexpr int PageLeft = 120;
constexpr int PageTop = 120;
constexpr int PageWidth = 4350;
constexpr int PageHeight = 1560;

// The constructor and Elabora both resolve this file name through inCompany, so they use the same
// database of the working company.
const QString CompanyDatabase = QStringLiteral("DorviLavoro.mdb");

}  // namespace

FrmCalcOreD::FrmCalcOreD(QWidget* parent) : FormArchivio(FormName, parent) {
    setDesignSize(DesignHeight, DesignWidth);
    QFrame* page = addDesignedPage(PageLeft, PageTop, PageWidth, PageHeight);

    Label1 = new QLabel(QStringLiteral("Del mese"), page);
    Label1->setObjectName(QStringLiteral("Label1"));
    FAnn = new QLineEdit(page);
    FAnn->setObjectName(QStringLiteral("FAnn"));
    // Four characters hold a full year; the month box takes two.
    FAnn->setMaxLength(4);
    Label2 = new QLabel(QStringLiteral("/"), page);
    Label2->setObjectName(QStringLiteral("Label2"));
    FMes = new QLineEdit(page);
    FMes->setObjectName(QStringLiteral("FMes"));
    FMes->setMaxLength(2);  // 1 to 12
    // Both boxes get the date key filter and a width fitted to their maximum length.
    for (QLineEdit* box : {FAnn, FMes}) {
        framework::fitToLength(box);
        framework::applyKeyFilter(box, framework::KeyFilter::Dates);
    }
    SSEsegui = framework::button(page, QStringLiteral("Esegui"), QStringLiteral("SSEsegui"));
    SSAnnulla = framework::button(page, QStringLiteral("Annulla"), QStringLiteral("SSAnnulla"));
    connect(SSEsegui, &QPushButton::clicked, this, [this] { SSEsegui_Click(); });
    connect(SSAnnulla, &QPushButton::clicked, this, [this] { SSAnnulla_Click(); });

    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(FAnn, 0, 1);
    grid->addWidget(Label2, 0, 2);
    grid->addWidget(FMes, 0, 3);
    grid->setColumnStretch(4, 1);
    grid->addWidget(SSEsegui, 0, 5);
    grid->addWidget(SSAnnulla, 1, 5);
    setFirstField(FAnn);

    // The five data controls on the working company's database.
    const auto company = framework::inCompany(CompanyDatabase);
    // Data1 is created but not kept in a member, unlike Data2 to Data5.
    addDataControl(QStringLiteral("Data1"), company, QStringLiteral("OreLavoro"));
    Data2 = addDataControl(QStringLiteral("Data2"), company, QStringLiteral("OreDip"));
    Data3 = addDataControl(QStringLiteral("Data3"), company, QStringLiteral("Dipendenti"));
    Data4 = addDataControl(QStringLiteral("Data4"), company, QStringLiteral("Orari"));
    Data5 = addDataControl(QStringLiteral("Data5"), company, QStringLiteral("Calendario"));

    // The starting size comes from sizeHint: the designed page plus its margin.
    resize(sizeHint());
}

QSize FrmCalcOreD::sizeHint() const {
    // The page plus the same margin on both sides, converted at the logical DPI: 4350 + 2*120 =
    // 4590 twips wide and 1560 + 2*120 = 1800 twips high.
    return {framework::twipsToPixels(PageWidth + 2 * PageLeft, logicalDpiX()),
            framework::twipsToPixels(PageHeight + 2 * PageTop, logicalDpiY())};
}

void FrmCalcOreD::afterLoad() {
    const auto& m = framework::corvaneM();
    // An invalid processing date falls back to today, so both boxes always receive a value.
    const QDate elab = m.DataElab.isValid() ? m.DataElab : QDate::currentDate();
    FAnn->setText(QString::number(elab.year()));
    FMes->setText(QString::number(elab.month()));
}

void FrmCalcOreD::SSEsegui_Click() {
    const MonthRequest request = checkMonthRequest(FAnn->text(), FMes->text());
    // On a refusal the window stays open with the boxes as they were typed.
    if (!request.ok) {
        platform::tell(QString(), request.message, platform::Icon::Exclamation);
        return;
    }
    // The window closes after Elabora whatever status the run reached; any message has already
    // been shown inside Elabora.
    Elabora();
    closeWindow();
}

void FrmCalcOreD::SSAnnulla_Click() {
    closeWindow();
}

void FrmCalcOreD::Elabora() {
    // The boxes are checked again because Elabora can be called on its own; a refusal here returns
    // silently and leaves ran_ and last_ as they were.
    const MonthRequest request = checkMonthRequest(FAnn->text(), FMes->text());
    if (!request.ok) return;
    try {
        // The wait cursor lives only inside the try block, so it is restored before any message
        // below is shown.
        framework::WaitCursor wait;
        last_ = computeMonth(database(framework::inCompany(CompanyDatabase)), request.year,
                             request.month);
    } catch (const data::DbError& e) {
        // A database error becomes a result with the DatabaseError status and the error's number
        // and text, so lastComputation reports it like any other outcome.
        last_ = {};
        last_.status = MonthResult::Status::DatabaseError;
        last_.errorNumber = e.number();
        last_.errorDescription = e.description();
    }
    // ran_ turns true for every run that passed the checks, including runs that failed.
    ran_ = true;
    switch (last_.status) {
        case MonthResult::Status::Completed:
            break;
        case MonthResult::Status::NoData:
            platform::tell(framework::corvaneM().TitoloMsg,
                           QStringLiteral("Non ci sono dati da elaborare"),
                           platform::Icon::Exclamation);
            break;
        case MonthResult::Status::DatabaseError:
            // The error is rebuilt from the stored number and description and handed to the
            // framework's reporter.
            framework::reportDbError(data::DbError(last_.errorNumber, last_.errorDescription));
            break;
    }
}

}  // namespace dailyhours
