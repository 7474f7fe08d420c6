#include "calculation/frmelabore.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>

#include "calculation/period.h"
#include "data/datacontrol.h"
#include "data/dberror.h"
#include "data/schema.h"
#include "framework/catalogue.h"
#include "framework/commandsurface.h"
#include "framework/corvanem.h"
#include "framework/keyfilters.h"
#include "framework/layout.h"
#include "framework/recordcommands.h"
#include "framework/waitcursor.h"
#include "platform/messages.h"

namespace calculation {

namespace {

// Pagina(0) as designed, in twips: its place in the window and its size. The
// window's frame (title bar and borders) and these offsets make the margins.
constexpr int PaginaSinistra = 120;
constexpr int PaginaAlto = 120;
constexpr int PaginaLarghezza = 4350;
constexpr int PaginaAltezza = 1335;

const QString CompanyDatabase = QStringLiteral("DorviLavoro.mdb");

}  // namespace

FrmElabore::FrmElabore(QWidget* parent) : FormArchivio(FormName, parent) {
    setDesignSize(DesignHeight, DesignWidth);
    QFrame* pagina = addDesignedPage(PaginaSinistra, PaginaAlto, PaginaLarghezza, PaginaAltezza);

    Label13 = new QLabel(QStringLiteral("Da data a data"), pagina);
    Label13->setObjectName(QStringLiteral("Label13"));
    FDat1 = new QLineEdit(pagina);
    FDat1->setObjectName(QStringLiteral("FDat1"));
    FDat2 = new QLineEdit(pagina);
    FDat2->setObjectName(QStringLiteral("FDat2"));
    for (QLineEdit* box : {FDat1, FDat2}) {
        box->setMinimumWidth(framework::boxWidth(box, QStringLiteral("00/00/0000")));
        framework::applyKeyFilter(box, framework::KeyFilter::Dates);
    }
    SSCommand14 = framework::button(pagina, QStringLiteral("OK"), QStringLiteral("SSCommand14"));
    SSCommand15 =
        framework::button(pagina, QStringLiteral("Annulla"), QStringLiteral("SSCommand15"));
    connect(SSCommand14, &QPushButton::clicked, this, [this] { SSCommand14_Click(); });
    connect(SSCommand15, &QPushButton::clicked, this, [this] { SSCommand15_Click(); });

    auto* griglia = new QGridLayout(pagina);
    griglia->setContentsMargins(6, 4, 6, 4);
    griglia->addWidget(Label13, 0, 0, 1, 2);
    griglia->addWidget(FDat1, 1, 0);
    griglia->addWidget(FDat2, 1, 1);
    griglia->addWidget(SSCommand14, 0, 2);
    griglia->addWidget(SSCommand15, 1, 2);
    griglia->setColumnStretch(0, 1);
    griglia->setColumnStretch(1, 1);
    setFirstField(FDat1);

    // Data1(0), Data2 and Data4 on the working company's database.
    addDataControl(QStringLiteral("Data1"), framework::inCompany(CompanyDatabase),
                   QStringLiteral("Movimenti"));
    Data2 = addDataControl(QStringLiteral("Data2"), framework::inCompany(CompanyDatabase),
                           QStringLiteral("Ordini"));
    Data4 = addDataControl(QStringLiteral("Data4"), framework::inCompany(CompanyDatabase),
                           QStringLiteral("OreLavoro"));

    resize(sizeHint());
}

QSize FrmElabore::sizeHint() const {
    // The page and the same room around it on every side.
    return {framework::twipsToPixels(PaginaLarghezza + 2 * PaginaSinistra, logicalDpiX()),
            framework::twipsToPixels(PaginaAltezza + 2 * PaginaAlto, logicalDpiY())};
}

void FrmElabore::afterLoad() {
    const auto& m = framework::corvaneM();
    const QDate elab = m.DataElab.isValid() ? m.DataElab : QDate::currentDate();
    const MonthPeriod period = PeriodoMese(elab);
    FDat1->setText(period.first);
    FDat2->setText(period.last);
}

void FrmElabore::SSCommand14_Click() {
    const RangeCheck range = checkDateRange(FDat1->text(), FDat2->text());
    if (!range.ok) {
        platform::tell(procedureWord(), range.message, platform::Icon::Exclamation);
        return;
    }
    Elabora();
    closeWindow();
}

void FrmElabore::SSCommand15_Click() {
    closeWindow();
}

void FrmElabore::Elabora() {
    // The boxes are read as the checks read them: one regional reader.
    const RangeCheck range = checkDateRange(FDat1->text(), FDat2->text());
    if (!range.ok) return;
    const auto& m = framework::corvaneM();

    CalculationRequest request;
    request.companyDir = m.DirDitta;
    request.workArea = m.DirLavoro;
    request.from = range.from;
    request.to = range.to;
    // The window's connection: one per database file (the run opens its own
    // when the window has none).
    try {
        request.companyDatabase = &database(framework::inCompany(CompanyDatabase));
    } catch (const data::DbError&) {
        request.companyDatabase = nullptr;
    }
    // While another workstation holds the lock the window is repainted, but
    // takes no input.
    request.lockWait.keepWaiting = [](int) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    };

    {
        framework::WaitCursor wait;
        last_ = runCalculation(request);
        ran_ = true;
    }
    reportCalculation(last_);
}

}  // namespace calculation
