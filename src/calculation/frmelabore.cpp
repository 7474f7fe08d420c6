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
#include "platform/messages.h"

namespace calculation {

namespace {

const QString NomeForm = QStringLiteral("frmelabore");

// The procedure word and caption, from the catalogue.
QString parola() {
    const framework::Procedura* p = framework::proceduraPerForm(NomeForm);
    return p ? p->parola : calculationTitle();
}

QString titolo() {
    const framework::Procedura* p = framework::proceduraPerForm(NomeForm);
    return p ? p->caption : calculationTitle();
}

// Pagina(0) as designed, in twips: its place in the window and its size. The
// window's frame (title bar and borders) and these offsets make the margins.
constexpr int PaginaSinistra = 120;
constexpr int PaginaAlto = 120;
constexpr int PaginaLarghezza = 4350;
constexpr int PaginaAltezza = 1335;

}  // namespace

FrmElabore::FrmElabore(QWidget* parent) : FormArchivio(NomeForm, parola(), parent) {
    setWindowTitle(titolo());

    auto* pagina = new QFrame(this);
    pagina->setObjectName(QStringLiteral("Pagina0"));
    pagina->setFrameShape(QFrame::StyledPanel);
    pagina->setGeometry(framework::twipsToPixels(PaginaSinistra, logicalDpiX()),
                        framework::twipsToPixels(PaginaAlto, logicalDpiY()),
                        framework::twipsToPixels(PaginaLarghezza, logicalDpiX()),
                        framework::twipsToPixels(PaginaAltezza, logicalDpiY()));
    Pagina.append(pagina);

    Label13 = new QLabel(QStringLiteral("Da data a data"), pagina);
    Label13->setObjectName(QStringLiteral("Label13"));
    FDat1 = new QLineEdit(pagina);
    FDat1->setObjectName(QStringLiteral("FDat1"));
    FDat2 = new QLineEdit(pagina);
    FDat2->setObjectName(QStringLiteral("FDat2"));
    for (QLineEdit* box : {FDat1, FDat2}) {
        box->setMinimumWidth(framework::charWidth(box, 12));
        framework::applicaFiltro(box, framework::FiltroTasti::Date);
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

    // Data1(0), Data2 and Data4: their database is the working company's,
    // set at load, and Data1(0) opened on Movimenti then.
    addDataControl({}, QString());
    Data2 = new data::DataControl(this);
    Data2->setObjectName(QStringLiteral("Data2"));
    Data2->setRecordSource(QStringLiteral("Ordini"));
    Data4 = new data::DataControl(this);
    Data4->setObjectName(QStringLiteral("Data4"));
    Data4->setRecordSource(QStringLiteral("OreLavoro"));

    resize(sizeHint());
}

QSize FrmElabore::sizeHint() const {
    // The page and the same room around it on every side.
    return {framework::twipsToPixels(PaginaLarghezza + 2 * PaginaSinistra, logicalDpiX()),
            framework::twipsToPixels(PaginaAltezza + 2 * PaginaAlto, logicalDpiY())};
}

void FrmElabore::Definizioni() {
    FormArchivio::Definizioni();
    TPag = 1;
    Grig = false;
}

void FrmElabore::Form_Load() {
    if (isLoaded()) return;
    auto& m = framework::corvaneM();

    // 1. The days of the months follow GiorniMese for the year of DataElab.
    // 2. The data controls on the company database; Data1(0) is opened on
    // Movimenti once the load hook has let the user in (below).
    const std::filesystem::path database =
        m.DirDitta / data::databaseFileName(QStringLiteral("DorviLavoro")).toStdString();
    for (data::DataControl* control : {Data1[0], Data2, Data4}) control->setDatabaseName(database);
    // 3. Form state.
    Pag = 1;
    Attg = false;
    Trig = false;
    Nocnt = true;
    // 5. No capability flag: the record, navigation, page, link and print
    // commands stay off while this window is active.
    static_cast<framework::CapabilityFlags&>(*this) = framework::CapabilityFlags{};
    // 8. The margins, from the page as designed: measured before the saved
    // window state or size can resize it.
    margineVerticale_ =
        AltezzaProgetto - framework::pixelsToTwips(Pagina[0]->height(), logicalDpiY());
    margineOrizzontale_ =
        LarghezzaProgetto - framework::pixelsToTwips(Pagina[0]->width(), logicalDpiX());
    marginiMisurati_ = true;

    // 4. Definizioni, 6. CaricaForm, 9. the kept height and width.
    FormArchivio::Form_Load();
    // 7.
    Arc = 0;
    // The kept size resizes the page as a resize of the window does.
    Form_Resize();
    if (!accessDenied()) apriMovimenti(database);

    // 10. The processing month, at every load.
    const QDate elab = m.DataElab.isValid() ? m.DataElab : QDate::currentDate();
    const MonthPeriod periodo = PeriodoMese(elab);
    FDat1->setText(periodo.first);
    FDat2->setText(periodo.last);
}

void FrmElabore::apriMovimenti(const std::filesystem::path& database) {
    // A company database that cannot be opened (no company chosen yet, or
    // its file gone) is told as a warning, and the window closes as it is
    // activated, as a denied one does: the program goes on.
    try {
        if (framework::corvaneM().DirDitta.empty())
            throw data::DbError(
                data::err::FileNotFound,
                QStringLiteral("File non trovato: ") + QString::fromStdString(database.string()));
        Data1[0]->setRecordSource(QStringLiteral("Movimenti"));
        Data1[0]->refresh();
    } catch (const data::DbError& e) {
        platform::tell(procedura(), framework::testoErrore(e.number(), e.description()),
                       platform::Icon::Exclamation);
        Data1[0]->close();
        setAccessDenied(true);
    }
}

void FrmElabore::Form_Unload() {
    if (isUnloaded()) return;
    FormArchivio::Form_Unload();
    Data2->close();
    Data4->close();
}

void FrmElabore::resizeEvent(QResizeEvent* event) {
    FormArchivio::resizeEvent(event);
    Form_Resize();
}

void FrmElabore::Form_Resize() {
    if (!marginiMisurati_ || windowStateCode() == 1) return;
    const int altezza = heightTwips();
    const int larghezza = widthTwips();
    if (altezza <= margineVerticale_ || larghezza <= margineOrizzontale_) return;
    const QSize pagina(framework::twipsToPixels(larghezza - margineOrizzontale_, logicalDpiX()),
                       framework::twipsToPixels(altezza - margineVerticale_, logicalDpiY()));
    for (int i = 0; i < TPag && i < Pagina.size(); ++i) Pagina[i]->resize(pagina);
}

void FrmElabore::SSCommand14_Click() {
    const RangeCheck range = checkDateRange(FDat1->text(), FDat2->text());
    if (!range.ok) {
        platform::tell(procedura(), range.message, platform::Icon::Exclamation);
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
    // While another workstation holds the lock the window is repainted, but
    // takes no input.
    request.lockWait.keepWaiting = [](int) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    };

    framework::CommandSurface& surface = framework::commandSurface();
    surface.setWaitCursor(true);
    ultimo_ = runCalculation(request);
    eseguito_ = true;
    surface.setWaitCursor(false);
    reportCalculation(ultimo_);
}

}  // namespace calculation
