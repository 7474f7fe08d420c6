/*
 * Builds the price-list import window: a page laid out in twips with a path box and two buttons,
 * bound to the Listino table of the company database. Pressing Esegui runs Elabora, which drives
 * importPriceList under a progress dialog that can be cancelled, stores the outcome in last_ and
 * reports any failure. SSEsegui_Click then closes the window only when last_ records a successful
 * import. A database error becomes a failed outcome that carries its message, so the window stays
 * open.
 */
#include "shell/frmimport.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>

#include "data/dberror.h"
#include "framework/corvanem.h"
#include "framework/layout.h"
#include "framework/recordcommands.h"
#include "framework/waitcursor.h"
#include "platform/messages.h"

namespace shell {

namespace {

// Pagina(0) as designed, in twips.
constexpr int PaginaSinistra = 120;
constexpr int PaginaAlto = 120;
constexpr int PaginaLarghezza = 4350;
constexpr int PaginaAltezza = 1560;

// The same file name serves both the Data1 control and the import, so both work on one company
// database.
const QString CompanyDatabase = QStringLiteral("DorviLavoro.mdb");

}  // namespace

FrmImport::FrmImport(QWidget* parent) : FormArchivio(FormName, parent) {
    // setDesignSize takes the height first and the width second.
    setDesignSize(DesignHeight, DesignWidth);
    QFrame* pagina = addDesignedPage(PaginaSinistra, PaginaAlto, PaginaLarghezza, PaginaAltezza);

    Label13 = new QLabel(QStringLiteral("(Percorso)\\Nome File"), pagina);
    Label13->setObjectName(QStringLiteral("Label13"));
    Text1 = new QLineEdit(pagina);
    Text1->setObjectName(QStringLiteral("Text1"));
    SSEsegui = framework::button(pagina, QStringLiteral("Esegui"), QStringLiteral("SSEsegui"));
    SSAnnulla = framework::button(pagina, QStringLiteral("Annulla"), QStringLiteral("SSAnnulla"));
    connect(SSEsegui, &QPushButton::clicked, this, [this] { SSEsegui_Click(); });
    connect(SSAnnulla, &QPushButton::clicked, this, [this] { SSAnnulla_Click(); });

    auto* griglia = new QGridLayout(pagina);
    griglia->setContentsMargins(8, 6, 8, 6);
    griglia->addWidget(Label13, 0, 0, 1, 2);
    griglia->addWidget(Text1, 1, 0, 1, 2);
    griglia->addWidget(SSEsegui, 2, 0, Qt::AlignCenter);
    griglia->addWidget(SSAnnulla, 2, 1, Qt::AlignCenter);
    setFirstField(Text1);

    addDataControl(QStringLiteral("Data1"), framework::inCompany(CompanyDatabase),
                   QStringLiteral("Listino"));
    // The size depends on sizeHint, so the page constants must be final before this call.
    resize(sizeHint());
}

QSize FrmImport::sizeHint() const {
    // The page plus a margin on each side: 4350 + 2×120 = 4590 twips wide and 1560 + 2×120 = 1800
    // twips high, converted at the widget's logical DPI.
    return {framework::twipsToPixels(PaginaLarghezza + 2 * PaginaSinistra, logicalDpiX()),
            framework::twipsToPixels(PaginaAltezza + 2 * PaginaAlto, logicalDpiY())};
}

void FrmImport::SSEsegui_Click() {
    // An empty path warns and returns before any import starts, so last_ keeps its earlier value.
    if (Text1->text().isEmpty()) {
        platform::tell(QString(), QStringLiteral("Inserire percorso/nome file"),
                       platform::Icon::Exclamation);
        return;
    }
    Elabora();
    if (last_.ok) closeWindow();
}

void FrmImport::SSAnnulla_Click() {
    closeWindow();
}

void FrmImport::Elabora() {
    // A long listing shows its progress and can be stopped; nothing of it is
    // kept then.
    QProgressDialog progress(QStringLiteral("Importazione in corso..."), QStringLiteral("Annulla"),
                             0, 100, this);
    progress.setWindowTitle(windowTitle());
    progress.setWindowModality(Qt::WindowModal);
    // The dialog appears only if the import is still running after 700 ms, so a short listing
    // shows no progress window.
    progress.setMinimumDuration(700);
    // QProgressDialog takes int, so a byte count past INT_MAX is clamped. The lambda returns false
    // once Annulla has been pressed.
    auto step = [&progress](qint64 done, qint64 total) {
        progress.setMaximum(static_cast<int>(std::min<qint64>(total, INT_MAX)));
        progress.setValue(static_cast<int>(std::min<qint64>(done, INT_MAX)));
        return !progress.wasCanceled();
    };
    try {
        // The wait cursor lives inside the try block, so it is restored even when a DbError leaves
        // the block, before any message box is shown.
        framework::WaitCursor wait;
        last_ = importPriceList(database(framework::inCompany(CompanyDatabase)),
                                Text1->text().toStdString(), step);
    } catch (const data::DbError& e) {
        // last_ is reset so nothing from an earlier run remains, and only the database error's
        // text is carried.
        last_ = {};
        last_.message = framework::errorText(e.number(), e.description());
    }
    // The progress dialog is closed before the message box, so it does not stay on screen behind
    // the warning.
    progress.reset();
    if (!last_.ok) platform::tell(procedureWord(), last_.message, platform::Icon::Exclamation);
}

}  // namespace shell
