/*
 * Builds the attendance-sheet window and runs its two printouts. The constructor lays out the four
 * boxes, the two layout choices and the commands on a designed page, then binds three data
 * controls. beforeLoad adds the OreLav table to the scratch database when it is missing; afterLoad
 * sets the company file, resets the boxes and picks the vertical layout. Esegui passes the boxes
 * to checkSheetBoxes and writes back whatever the check filled in. On success it prints through
 * printVerticalSheet or printHorizontalSheet, with a request built from the boxes and the company
 * file. The outcome of each printout, or Failed on a database error, is kept for lastOutcome.
 */
#include "hourcards/frmstafogpre.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "clockcards/cardwindows.h"
#include "data/database.h"
#include "data/dberror.h"
#include "data/schema.h"
#include "framework/corvanem.h"
#include "framework/keyfilters.h"
#include "framework/layout.h"
#include "framework/paths.h"
#include "framework/waitcursor.h"
#include "hourcards/horizontalsheet.h"
#include "hourcards/verticalsheet.h"
#include "platform/messages.h"

namespace hourcards {

namespace {

// Pagina(0) as designed, in twips.
constexpr int PageWidth = 4815;
// The designed page, used by addDesignedPage and by sizeHint while Pagina is still empty.
constexpr int PageHeight = 2055;

const QString CompanyDatabase = QStringLiteral("DorviLavoro.mdb");
const QString ScratchDatabase = QStringLiteral("TempCorvane.mdb");

// DataElab when it holds a valid date, otherwise today. It seeds the year and month boxes and is
// the date the checks work from.
QDate processingDate() {
    const QDate elab = framework::corvaneM().DataElab;
    return elab.isValid() ? elab : QDate::currentDate();
}

}  // namespace

FrmStaFogPre::FrmStaFogPre(QWidget* parent) : FormArchivio(FormName, parent) {
    setDesignSize(DesignHeight, DesignWidth);
    QFrame* page = addDesignedPage(0, 0, PageWidth, PageHeight);

    auto label = [page](const QString& text, const QString& name) {
        auto* l = new QLabel(text, page);
        l->setObjectName(name);
        return l;
    };
    // Every box gets a length limit, a width fitted to that limit and a key filter.
    auto box = [page](const QString& name, int maxLength, framework::KeyFilter filter) {
        auto* b = new QLineEdit(page);
        b->setObjectName(name);
        b->setMaxLength(maxLength);
        framework::fitToLength(b);
        framework::applyKeyFilter(b, filter);
        return b;
    };
    Label1 = label(QStringLiteral("Da numero a numero"), QStringLiteral("Label1"));
    Label2 = label(QStringLiteral("Mese"), QStringLiteral("Label2"));
    Label3 = label(QStringLiteral("/"), QStringLiteral("Label3"));
    Label4 = label(QStringLiteral("Tipo stampa"), QStringLiteral("Label4"));
    FDip1 = box(QStringLiteral("FDip1"), 5, framework::KeyFilter::Digits);
    FDip2 = box(QStringLiteral("FDip2"), 5, framework::KeyFilter::Digits);
    // Year and month take the date key filter, not the digit filter that the employee numbers use.
    FAnn = box(QStringLiteral("FAnn"), 4, framework::KeyFilter::Dates);
    FMes = box(QStringLiteral("FMes"), 2, framework::KeyFilter::Dates);
    FVer = new QRadioButton(QStringLiteral("Verticale"), page);
    FVer->setObjectName(QStringLiteral("FVer"));
    FOri = new QRadioButton(QStringLiteral("Orizzontale"), page);
    FOri->setObjectName(QStringLiteral("FOri"));
    // The group, owned by the window, keeps the two layouts exclusive; afterLoad checks FVer so
    // that one is always chosen after a load.
    auto* layouts = new QButtonGroup(this);
    layouts->addButton(FVer);
    layouts->addButton(FOri);
    SSEsegui = framework::button(page, QStringLiteral("Esegui"), QStringLiteral("SSEsegui"));
    SSAnnulla = framework::button(page, QStringLiteral("Annulla"), QStringLiteral("SSAnnulla"));
    connect(SSEsegui, &QPushButton::clicked, this, [this] { SSEsegui_Click(); });
    connect(SSAnnulla, &QPushButton::clicked, this, [this] { SSAnnulla_Click(); });

    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setVerticalSpacing(8);
    grid->setHorizontalSpacing(12);
    // Each label gets at least its text width plus 4 pixels, so the grid cannot squeeze it below
    // its caption.
    for (QLabel* l : {Label1, Label2, Label4})
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(l->text()) + 4);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(FDip1, 0, 1);
    grid->addWidget(FDip2, 0, 2, 1, 2, Qt::AlignLeft);
    grid->addWidget(Label2, 1, 0);
    auto* month = new QHBoxLayout;
    month->setSpacing(4);
    month->addWidget(FAnn);
    month->addWidget(Label3);
    month->addWidget(FMes);
    month->addStretch(1);
    grid->addLayout(month, 1, 1, 1, 3);
    grid->addWidget(Label4, 2, 0);
    grid->addWidget(FVer, 2, 1, 1, 2);
    grid->addWidget(FOri, 2, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(SSEsegui);
    buttons->addStretch(1);
    buttons->addWidget(SSAnnulla);
    buttons->addStretch(1);
    // Row 3 stays empty as a 4-pixel gap above the buttons. The stretch on row 5 keeps the rows at
    // the top, and the stretch on column 3 takes spare width.
    grid->setRowMinimumHeight(3, 4);
    grid->addLayout(buttons, 4, 0, 1, 4);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(5, 1);
    // Tab runs through the range, the year and month, the two layouts, then the two commands.
    setTabOrder(FDip1, FDip2);
    setTabOrder(FDip2, FAnn);
    setTabOrder(FAnn, FMes);
    setTabOrder(FMes, FVer);
    setTabOrder(FVer, FOri);
    setTabOrder(FOri, SSEsegui);
    setTabOrder(SSEsegui, SSAnnulla);
    setFirstField(FDip1);
    // The designed page, widened where this workstation's font needs more room.
    page->resize(page->size().expandedTo(grid->sizeHint()));

    const auto company = framework::inCompany(CompanyDatabase);
    addDataControl(QStringLiteral("Data1"), company, QStringLiteral("OreDip"));
    // Data1 is bound but not kept. Data2 and Data3 are kept in fields, with Data3 pointing at the
    // work area's scratch database rather than the company one.
    Data2 = addDataControl(QStringLiteral("Data2"), company, QStringLiteral("Dipendenti"));
    Data3 = addDataControl(QStringLiteral("Data3"), framework::inWorkArea(ScratchDatabase),
                           QStringLiteral("OreLav"));

    // sizeHint gives the first page's size once Pagina has one; otherwise it gives the designed
    // page converted to pixels.
    resize(sizeHint());
}

QSize FrmStaFogPre::sizeHint() const {
    // 4815 twips is 4815/1440 of an inch, about 321 pixels at 96 dpi horizontally.
    return Pagina.isEmpty() ? QSize(framework::twipsToPixels(PageWidth, logicalDpiX()),
                                    framework::twipsToPixels(PageHeight, logicalDpiY()))
                            : Pagina.first()->size();
}

void FrmStaFogPre::beforeLoad() {
    // The start-up copies the scratch database from its template; a copy made
    // before the sheet's table existed gets it here.
    try {
        data::Database& scratch = database(framework::inWorkArea(ScratchDatabase));
        // The table is added from the TempCorvane schema only when it is absent, so a scratch
        // database that already has it is left alone.
        if (!scratch.tableExists(QStringLiteral("OreLav")))
            data::upgradeFromSchema(scratch, QStringLiteral("TempCorvane"));
    } catch (const data::DbError&) {
        // Reported by the load, which cannot open the database either.
    }
}

void FrmStaFogPre::afterLoad() {
    // Rebuilt from the current DirDitta at each load.
    FileDitta_ = framework::corvaneM().DirDitta / "Ditta.dat";
    restBoxes();
    FVer->setChecked(true);
}

// Empties the employee range and puts the processing date's year and month back, with no leading
// zero (March gives "3").
void FrmStaFogPre::restBoxes() {
    const QDate elab = processingDate();
    FDip1->clear();
    FDip2->clear();
    FAnn->setText(QString::number(elab.year()));
    FMes->setText(QString::number(elab.month()));
}

SheetBoxes FrmStaFogPre::boxes() const {
    return {FDip1->text(), FDip2->text(), FAnn->text(), FMes->text()};
}

SheetRequest FrmStaFogPre::request() const {
    return sheetRequest(boxes(), FileDitta_);
}

void FrmStaFogPre::SSEsegui_Click() {
    // Passed to the check so it can fill in defaults, which are then copied back into the boxes
    // even when the check fails.
    SheetBoxes checked = boxes();
    const std::optional<QString> message = checkSheetBoxes(checked, processingDate());
    // The defaults written by the checks stay, whatever follows.
    FDip1->setText(checked.firstEmployee);
    FDip2->setText(checked.lastEmployee);
    FAnn->setText(checked.year);
    FMes->setText(checked.month);
    if (message) {
        platform::tell(framework::corvaneM().TitoloMsg, *message, platform::Icon::Exclamation);
        return;
    }
    // FOri is the only other choice, so any state other than FVer checked prints horizontally.
    if (FVer->isChecked())
        Elabora();
    else
        StampaC();
    // Runs after either printout, whether it succeeded or not, because both catch their own
    // database errors.
    restBoxes();
    FDip1->setFocus();
}

void FrmStaFogPre::SSAnnulla_Click() {
    closeWindow();
}

void FrmStaFogPre::Elabora() {
    // The wait cursor lives to the end of the function, so it is still set while a failure is
    // reported.
    framework::WaitCursor wait;
    try {
        // The vertical sheet takes both the company and the scratch database; the horizontal one
        // takes only the company database.
        last_ = printVerticalSheet(database(framework::inCompany(CompanyDatabase)),
                                   database(framework::inWorkArea(ScratchDatabase)), request());
    } catch (const data::DbError& error) {
        // Failed is recorded before the message, so lastOutcome already shows it while the message
        // is up.
        last_ = SheetOutcome::Failed;
        clockcards::tellCardFailure(error);
    }
}

void FrmStaFogPre::StampaC() {
    framework::WaitCursor wait;
    try {
        last_ = printHorizontalSheet(database(framework::inCompany(CompanyDatabase)), request());
    } catch (const data::DbError& error) {
        last_ = SheetOutcome::Failed;
        clockcards::tellCardFailure(error);
    }
}

}  // namespace hourcards
