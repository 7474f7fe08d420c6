/*
 * Builds the program's main window, an MDI area with a side panel, the menu bar, two toolbars and
 * a seven-panel status bar, and installs it as the framework's command surface, through which
 * procedure windows switch, hide and label items, keys and panels by name or index. Items and keys
 * listed in kCommandKeys share one enabled state through partner_, kept only by setMenuEnabled and
 * setKeyEnabled. Commands go to the window in corvaneM().FormAttiva or to framework command
 * functions; procedure items open or reuse a sub window through FormRegistry. An application-wide
 * event filter gives enabled menu keys priority over the boxes.
 */
#include "shell/corvane.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "data/regional.h"
#include "framework/catalogue.h"
#include "framework/commands.h"
#include "framework/corvanem.h"
#include "framework/enabling.h"
#include "framework/formactivation.h"
#include "framework/formarchivio.h"
#include "framework/formregistry.h"
#include "framework/gridmodel.h"
#include "framework/recordcommands.h"
#include "framework/texts.h"
#include "framework/waitcursor.h"
#include "framework/windowscroll.h"
#include "platform/messages.h"
#include "platform/process.h"
#include "shell/hello.h"
#include "shell/pictures.h"
#include "shell/runtimeerror.h"
#include "shell/settingsfiles.h"
#include "shell/sidepanel.h"

namespace shell {

using framework::corvaneM;
using framework::FormArchivio;
using framework::FormRegistry;

namespace {

// Raw pointer to the window the framework marks as active; every command below treats null as no
// window and does nothing.
FormArchivio* formAttiva() {
    return corvaneM().FormAttiva.data();
}

// Menu items of the Strumenti menu that open a dialog, by dialog name.
struct DialogItem {
    // Object name of the menu item, as stored in items_.
    const char* item;
    // Name under which FormRegistry runs the dialog.
    const char* dialog;
};
// Read twice: buildMenus connects each item to its dialog, and updateProcedures enables the item
// only when the registry has that dialog.
constexpr DialogItem kDialogItems[] = {
    {"mnuSetStampa", "frmSetSt"},
    {"mnuWork", "FrmSet"},
    {"mnuAggSoft", "AggiornamentoSoftware"},
    {"mnuRipris", "RipristinoDatabase"},
    {"mnuCompat", "CompattamentoDatabase"},
    {"mnuCopSic", "CopiaSicurezza"},
};

// The commands offered both by a menu item (and its key combination) and by a
// toolbar key. A command has one state: enabling or disabling either of the
// two does the same to the other, so the item, its key combination and the
// toolbar key are on or off together, and a command that is off does nothing
// whichever of the three the user tries.
struct CommandKey {
    // Object name of the menu item in items_.
    const char* item;
    // Which toolbar, 1 or 2, as key() takes it.
    int toolbar;
    // Position of the key on that toolbar: 1 to 32 on Toolbar1, 1 to 4 on Toolbar2.
    int index;
};
// Toolbar1 positions match kKeys1, as mnuRice with 9, "Cerca"; mnuTasto1 to 4 pair with the four
// personal keys. An item not listed here, such as mnuElitot, has no key and is switched on its
// own.
constexpr CommandKey kCommandKeys[] = {
    {"mnuIns", 1, 1},    {"mnuAggio", 1, 3},  {"mnuCanc", 1, 4},   {"mnuAnn", 1, 6},
    {"mnuStampa", 1, 8}, {"mnuRice", 1, 9},   {"mnuRive", 1, 10},  {"mnuColl", 1, 11},
    {"mnuImmag", 1, 13}, {"mnuInd", 1, 18},   {"mnuAva", 1, 19},   {"mnuIni", 1, 20},
    {"mnuFine", 1, 21},  {"mnuPagi", 1, 23},  {"mnuPaga", 1, 24},  {"mnuOrdini", 1, 28},
    {"mnuChi", 1, 30},   {"mnuTasto1", 2, 1}, {"mnuTasto2", 2, 2}, {"mnuTasto3", 2, 3},
    {"mnuTasto4", 2, 4},
};

// Toolbar1: index, key, tooltip, image (0 for a separator).
struct Key1 {
    // Position 1 to 32 on Toolbar1; positions not listed become separators.
    int index;
    // Name that onKey1 dispatches on, also the key's object name.
    const char* key;
    const char* tooltip;
    // Entry of listaImm, not in position order: Finestra takes 20, Ordin 21.
    int image;
};
// Ten positions are absent (2, 5, 7, 12, 17, 22, 25, 27, 29, 31) and become separators in
// buildToolbars.
constexpr Key1 kKeys1[] = {
    {1, "Inserisci", "Inserisci", 1},
    {3, "Aggiorna", "Aggiorna", 2},
    {4, "Cancella", "Cancella", 3},
    {6, "Annulla", "Annulla operazione", 4},
    {8, "Stampa", "Stampa", 5},
    {9, "Cerca", "Cerca", 6},
    {10, "Rivedi", "Rivedi tutto", 7},
    {11, "Collega", "Collegamento", 8},
    {13, "Immagine", "Immagine", 9},
    {14, "Suono", "Suono", 10},
    {15, "Testo", "Testo", 11},
    {16, "Grafico", "Grafico", 12},
    {18, "Indietro", "Indietro", 13},
    {19, "Avanti", "Avanti", 14},
    {20, "Inizio", "Inizio", 15},
    {21, "Fine", "Fine", 16},
    {23, "PagInd", "Pagina indietro", 17},
    {24, "PagAva", "Pagina avanti", 18},
    {26, "Griglia", "Visualizza", 19},
    {28, "Ordin", "Ordinamento iniziale", 21},
    {30, "Finestra", "Chiudi finestra attiva", 20},
    {32, "Stanzio", "Preferiti", 22},
};

// Linear search over the table; null for a separator position or anything outside 1 to 32.
const Key1* key1At(int index) {
    for (const Key1& k : kKeys1)
        if (k.index == index) return &k;
    return nullptr;
}

// A small drawn picture for the images the style has no match for.
QIcon drawnIcon(int image) {
    // 16 by 16 and transparent, so only the strokes show over the toolbar.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1.2));
    switch (image) {
        case 5:  // printer
            p.setBrush(Qt::white);
            p.drawRect(4, 1, 8, 5);
            p.setBrush(QColor(150, 150, 150));
            p.drawRect(1, 6, 14, 6);
            p.setBrush(Qt::white);
            p.drawRect(4, 10, 8, 5);
            break;
        case 6:  // magnifier
            p.setBrush(QColor(200, 225, 255));
            p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
            p.setPen(QPen(QColor(40, 40, 40), 2.5));
            p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
            break;
        case 21: {  // initial sort
            QFont f = p.font();
            f.setPixelSize(8);
            f.setBold(true);
            p.setFont(f);
            p.drawText(QRect(0, 0, 9, 8), Qt::AlignCenter, QStringLiteral("A"));
            p.drawText(QRect(0, 8, 9, 8), Qt::AlignCenter, QStringLiteral("Z"));
            p.drawLine(12, 2, 12, 14);
            p.drawLine(12, 14, 10, 11);
            p.drawLine(12, 14, 14, 11);
            break;
        }
        // Any other image, 22 among them, gets a five-pointed star: ten corners alternating
        // between radius 7 and 3 round the centre (8, 8), the first straight up at (8, 1), each
        // next one 36 degrees on.
        default:  // star
            p.setBrush(QColor(240, 200, 40));
            QPolygonF star;
            for (int i = 0; i < 10; ++i) {
                const double r = i % 2 ? 3.0 : 7.0;
                const double a = -M_PI / 2 + i * M_PI / 5;
                star << QPointF(8 + r * std::cos(a), 8 + r * std::sin(a));
            }
            p.drawPolygon(star);
            break;
    }
    return QIcon(pm);
}

// The image list ListaImm of Toolbar1 (images 1 to 22).
QIcon listaImm(const QStyle* style, int image) {
    // Indexed by image number, so entry 0 only fills the gap; SP_CustomBase marks the images
    // drawnIcon makes.
    static const QStyle::StandardPixmap kStyle[23] = {
        QStyle::SP_CustomBase,
        QStyle::SP_FileIcon,                // 1 Inserisci
        QStyle::SP_DialogSaveButton,        // 2 Aggiorna
        QStyle::SP_TrashIcon,               // 3 Cancella
        QStyle::SP_DialogCancelButton,      // 4 Annulla
        QStyle::SP_CustomBase,              // 5 Stampa (drawn)
        QStyle::SP_CustomBase,              // 6 Cerca (drawn)
        QStyle::SP_BrowserReload,           // 7 Rivedi
        QStyle::SP_FileLinkIcon,            // 8 Collegamento
        QStyle::SP_DesktopIcon,             // 9 Immagine
        QStyle::SP_MediaVolume,             // 10 Suono
        QStyle::SP_FileDialogDetailedView,  // 11 Testo
        QStyle::SP_FileDialogInfoView,      // 12 Grafico
        QStyle::SP_ArrowLeft,               // 13 Indietro
        QStyle::SP_ArrowRight,              // 14 Avanti
        QStyle::SP_MediaSkipBackward,       // 15 Inizio
        QStyle::SP_MediaSkipForward,        // 16 Fine
        QStyle::SP_ArrowUp,                 // 17 Pagina indietro
        QStyle::SP_ArrowDown,               // 18 Pagina avanti
        QStyle::SP_FileDialogListView,      // 19 Visualizza
        QStyle::SP_TitleBarCloseButton,     // 20 Chiudi finestra
        QStyle::SP_CustomBase,              // 21 Ordinamento (drawn)
        QStyle::SP_CustomBase,              // 22 Preferiti (drawn)
    };
    // Outside 1 to 22 the key gets a null icon.
    if (image < 1 || image > 22) return {};
    // Image 5, for example, goes to the printer drawing and image 22 to the default star.
    if (kStyle[image] == QStyle::SP_CustomBase) return drawnIcon(image);
    return style->standardIcon(kStyle[image]);
}

}  // namespace

Corvane::Corvane(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Corvane"));
    setWindowTitle(QStringLiteral("Dorvi"));
    // Every window of the program, dialogs included, carries its icon.
    QApplication::setWindowIcon(programIcon());
    setWindowIcon(programIcon());
    resize(1024, 720);

    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QStringLiteral("MDIClient"));
    // Double clicks on the empty background reach eventFilter, which shows or hides the side
    // panel.
    mdi_->viewport()->installEventFilter(this);
    // Follows which sub window is active; openProcedure also calls it directly.
    activation_ = new framework::FormActivation(mdi_);
    side_ = new SidePanel(this);
    connect(side_, &SidePanel::openRequested, this,
            [this](const QString& form) { openProcedure(form); });

    auto* centre = new QWidget(this);
    auto* row = new QHBoxLayout(centre);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The MDI area takes all spare width; the side panel keeps its own.
    row->addWidget(mdi_, 1);
    row->addWidget(side_);
    setCentralWidget(centre);

    // Order matters: pairCommands looks up items by name and keys by index, so both menus and
    // toolbars must exist first, and updateProcedures then sets procedure items, dialog items and
    // side panel slots from the registry, overriding the states set while building.
    buildMenus();
    buildToolbars();
    pairCommands();
    buildStatusBar();
    updateProcedures();

    // The surface active before is kept so the destructor can hand it back.
    previousSurface_ = framework::setCommandSurface(this);
    // The menu keys win over the boxes of the procedure windows.
    qApp->installEventFilter(this);
}

Corvane::~Corvane() {
    // Removed first, so no event is routed to a window being torn down.
    qApp->removeEventFilter(this);
    // Child windows go first, while this window still stands in for the surface.
    for (QMdiSubWindow* sub : mdi_->subWindowList()) delete sub;
    // setWaitCursor never nests, so one restore undoes its hourglass.
    if (waitDepth_ > 0) QApplication::restoreOverrideCursor();
    // Handed back only if no other window took the surface since.
    if (&framework::commandSurface() == this) framework::setCommandSurface(previousSurface_);
}

// --- Building ------------------------------------------------------------------

QAction* Corvane::addItem(QMenu* menu, const QString& name, const QString& caption,
                          const QKeySequence& shortcut) {
    // Every item is also registered by object name; a name used twice keeps only the later action
    // in items_.
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    if (!shortcut.isEmpty()) a->setShortcut(shortcut);
    items_.insert(name, a);
    return a;
}

// A null parent puts the menu on the menu bar.
QMenu* Corvane::addMenu(QMenu* parent, const QString& name, const QString& caption) {
    QMenu* m = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
    m->setObjectName(name);
    menus_.insert(name, m);
    // The menu's own action is stored under the menu's name too, so setMenuEnabled and
    // setMenuVisible can switch a whole menu.
    items_.insert(name, m->menuAction());
    return m;
}

void Corvane::buildMenus() {
    // File.
    QMenu* file = addMenu(nullptr, QStringLiteral("mnuFile"), QStringLiteral("&File"));
    connect(addItem(file, QStringLiteral("mnuIns"), QStringLiteral("&Inserisci"),
                    QKeySequence(Qt::CTRL | Qt::Key_Insert)),
            &QAction::triggered, this, &Corvane::onInsert);
    connect(addItem(file, QStringLiteral("mnuAggio"), QStringLiteral("&Aggiorna"),
                    QKeySequence(Qt::Key_F1)),
            &QAction::triggered, this, &Corvane::onSave);
    connect(addItem(file, QStringLiteral("mnuCanc"), QStringLiteral("&Cancella"),
                    QKeySequence(Qt::Key_F4)),
            &QAction::triggered, this, &Corvane::onDelete);
    connect(addItem(file, QStringLiteral("mnuAnn"), QStringLiteral("A&nnulla operazione"),
                    QKeySequence(Qt::SHIFT | Qt::Key_Insert)),
            &QAction::triggered, this, &Corvane::onCancel);
    connect(addItem(file, QStringLiteral("mnuElitot"), QStringLiteral("Elimina&zione totale")),
            &QAction::triggered, this, &Corvane::onDeleteAll);
    connect(addItem(file, QStringLiteral("mnuStampa"), QStringLiteral("&Stampa"),
                    QKeySequence(Qt::Key_F8)),
            &QAction::triggered, this, &Corvane::onPrint);
    addItem(file, QStringLiteral("mnuSetStampa"), QStringLiteral("Im&posta Stampante"),
            QKeySequence(Qt::CTRL | Qt::Key_K));
    connect(addItem(file, QStringLiteral("mnuRice"), QStringLiteral("&Ricerca"),
                    QKeySequence(Qt::Key_F3)),
            &QAction::triggered, this, &Corvane::onSearch);
    connect(addItem(file, QStringLiteral("mnuRive"), QStringLiteral("Ri&vedi tutto"),
                    QKeySequence(Qt::CTRL | Qt::Key_F9)),
            &QAction::triggered, this, &Corvane::onReview);
    connect(addItem(file, QStringLiteral("mnuColl"), QStringLiteral("Collega&mento"),
                    QKeySequence(Qt::Key_F7)),
            &QAction::triggered, this, &Corvane::onLink);
    connect(addItem(file, QStringLiteral("mnuChi"), QStringLiteral("Chiudi &finestra attiva"),
                    QKeySequence(Qt::CTRL | Qt::Key_X)),
            &QAction::triggered, this, &Corvane::onCloseWindow);
    connect(addItem(file, QStringLiteral("mnuOrdini"), QStringLiteral("&Ordinamento iniziale"),
                    QKeySequence(Qt::CTRL | Qt::Key_O)),
            &QAction::triggered, this, &Corvane::onInitialSort);
    // The keys of the personal items: F9, F11, F12 and Ctrl+F12 for mnuTasto1 to 4.
    const QKeySequence tasti[4] = {QKeySequence(Qt::Key_F9), QKeySequence(Qt::Key_F11),
                                   QKeySequence(Qt::Key_F12), QKeySequence(Qt::CTRL | Qt::Key_F12)};
    for (int n = 1; n <= 4; ++n) {
        QAction* a = addItem(file, QStringLiteral("mnuTasto%1").arg(n),
                             QStringLiteral("Tasto%1").arg(n), tasti[n - 1]);
        // Hidden until a window shows its personal keys; isMenuKey ignores hidden items, so
        // meanwhile these keys stay with the boxes.
        a->setVisible(false);
        // Reaches the form through personalKeyFromMenu, which flips the toolbar key first.
        connect(a, &QAction::triggered, this, [this, n] { personalKeyFromMenu(n); });
    }
    connect(addItem(file, QStringLiteral("mnuEsc"), QStringLiteral("&Esci"),
                    QKeySequence(Qt::CTRL | Qt::Key_U)),
            &QAction::triggered, this, &QWidget::close);
    // Items that need an active window start off. mnuOrdini is left on here, but pairCommands then
    // copies its disabled key's state onto it; mnuSetStampa is set by updateProcedures; mnuEsc
    // stays on.
    for (const char* off :
         {"mnuIns", "mnuAggio", "mnuCanc", "mnuAnn", "mnuElitot", "mnuStampa", "mnuRice", "mnuRive",
          "mnuColl", "mnuChi", "mnuTasto1", "mnuTasto2", "mnuTasto3", "mnuTasto4"})
        items_.value(QString::fromLatin1(off))->setEnabled(false);
    // Hidden too and with no toolbar key: only setMenuVisible brings it back.
    items_.value(QStringLiteral("mnuElitot"))->setVisible(false);

    // Modifica.
    QMenu* mod = addMenu(nullptr, QStringLiteral("mnuMod"), QStringLiteral("&Modifica"));
    connect(addItem(mod, QStringLiteral("mnuInd"), QStringLiteral("I&ndietro"),
                    QKeySequence(Qt::CTRL | Qt::Key_F2)),
            &QAction::triggered, this, [this] { navigate(&framework::RecordIndietro); });
    connect(addItem(mod, QStringLiteral("mnuAva"), QStringLiteral("A&vanti"),
                    QKeySequence(Qt::CTRL | Qt::Key_F6)),
            &QAction::triggered, this, [this] { navigate(&framework::RecordAvanti); });
    connect(addItem(mod, QStringLiteral("mnuIni"), QStringLiteral("Ini&zio"),
                    QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F2)),
            &QAction::triggered, this, [this] { navigate(&framework::RecordInizio); });
    connect(addItem(mod, QStringLiteral("mnuFine"), QStringLiteral("&Fine"),
                    QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F6)),
            &QAction::triggered, this, [this] { navigate(&framework::RecordFine); });
    connect(addItem(mod, QStringLiteral("mnuPagi"), QStringLiteral("Pagina in&dietro"),
                    QKeySequence(Qt::Key_F2)),
            &QAction::triggered, this, &Corvane::onPreviousPage);
    connect(addItem(mod, QStringLiteral("mnuPaga"), QStringLiteral("Pagina avan&ti"),
                    QKeySequence(Qt::Key_F6)),
            &QAction::triggered, this, &Corvane::onNextPage);
    // All six navigation items start off; pairCommands ties each to its key.
    for (QAction* a : mod->actions()) a->setEnabled(false);

    // The procedure menus: which items stand in which menu is the menu
    // bar's; caption and window of each item are the catalogue's.
    auto procedures = [this](QMenu* menu, std::initializer_list<const char*> items) {
        for (const char* item : items) {
            // Object name and caption come from the catalogue entry found by menu name; the form
            // name goes into data(), where updateProcedures reads it.
            const framework::Procedure* p = framework::procedureForMenu(QString::fromLatin1(item));
            Q_ASSERT(p);
            // A menu name missing from the catalogue asserts in debug builds and is skipped
            // otherwise.
            if (!p) continue;
            QAction* a = addItem(menu, p->menu, p->menuCaption);
            a->setData(p->form);
            const QString form = p->form;
            // The lambda keeps its own copy of the form name, not the catalogue pointer.
            connect(a, &QAction::triggered, this, [this, form] { openProcedure(form); });
        }
    };
    QMenu* arch = addMenu(nullptr, QStringLiteral("mnuArch"), QStringLiteral("&Archivi generici"));
    procedures(arch, {"mnuSeldit", "mnuDitM", "mnucalendario", "mnuCausal", "mnuOrari", "mnuDip",
                      "mnuTipiTab", "mnuTabelle"});
    QMenu* dipore =
        addMenu(nullptr, QStringLiteral("mnuDipore"), QStringLiteral("Ordini e dorvi lavoro"));
    procedures(dipore, {"mnuOrdinit", "mnumovim", "mnuOrelav"});
    procedures(addMenu(dipore, QStringLiteral("mnueleb"), QStringLiteral("&Elaborazioni")),
               {"mnuStatus", "mnuElab", "mnuAzz"});
    procedures(
        addMenu(dipore, QStringLiteral("mnuVisSta"), QStringLiteral("Stampe e visualizzazioni")),
        {"mnuviscartdip", "mnustcartdip", "mnuStcartdp"});
    QMenu* ored = addMenu(nullptr, QStringLiteral("mnuOreD"), QStringLiteral("Ore dipendenti"));
    procedures(ored, {"mnuOreDip"});
    procedures(addMenu(ored, QStringLiteral("mnuElabD"), QStringLiteral("Elaborazioni")),
               {"mnuCalOreD"});
    procedures(
        addMenu(ored, QStringLiteral("mnuStaVisd"), QStringLiteral("Stampe e visualizzazioni")),
        {"mnuViscd", "mnuStacd", "mnuStlib"});

    // Strumenti.
    QMenu* opz = addMenu(nullptr, QStringLiteral("mnuOpz"), QStringLiteral("&Strumenti"));
    QAction* imps =
        addItem(opz, QStringLiteral("mnuImps"), QStringLiteral("Salva impostazioni in uscita"));
    imps->setCheckable(true);
    // On by default; closeEvent writes the print settings only while it is checked.
    imps->setChecked(true);
    QAction* immag = addItem(opz, QStringLiteral("mnuImmag"), QStringLiteral("&Immagine"));
    // Hidden, but paired with key 13, so its enabled state follows that key.
    immag->setVisible(false);
    connect(immag, &QAction::triggered, this, &Corvane::onPicture);
    addItem(opz, QStringLiteral("mnuWork"), QStringLiteral("&Opzioni"));
    QMenu* utip = addMenu(opz, QStringLiteral("mnuUtip"), QStringLiteral("Utilità programma"));
    addItem(utip, QStringLiteral("mnuAggSoft"), QStringLiteral("Aggiornamento software"));
    QMenu* utia = addMenu(opz, QStringLiteral("mnuUtia"), QStringLiteral("Utilità archivi"));
    addItem(utia, QStringLiteral("mnuRipris"), QStringLiteral("Ripristino database"));
    addItem(utia, QStringLiteral("mnuCompat"), QStringLiteral("Compattamento database"));
    addItem(utia, QStringLiteral("mnuCopSic"), QStringLiteral("Copia di sicurezza"));
    procedures(opz, {"mnuImport"});
    // Runs once every dialog item exists: mnuSetStampa in File, the rest in Strumenti.
    for (const DialogItem& d : kDialogItems) {
        const QString dialog = QString::fromLatin1(d.dialog);
        connect(items_.value(QString::fromLatin1(d.item)), &QAction::triggered, this,
                [dialog] { FormRegistry::instance().runDialog(dialog); });
    }

    // Visualizza, with the list of the open windows below its items.
    QMenu* wind = addMenu(nullptr, QStringLiteral("mnuWind"), QStringLiteral("&Visualizza"));
    // Index s is the style arrange() takes: 0 cascade, 1 one above the other, 2 side by side, 3
    // the minimised row, whose item is hidden.
    const char* captions[4] = {"Sovrapponi", "Affianca Orizzontalmente", "Affianca Verticalmente",
                               "Disponi a Icona"};
    for (int s = 0; s < 4; ++s) {
        QAction* a =
            addItem(wind, QStringLiteral("mnuWind%1").arg(s), QString::fromLatin1(captions[s]));
        connect(a, &QAction::triggered, this, [this, s] { arrange(s); });
    }
    items_.value(QStringLiteral("mnuWind3"))->setVisible(false);
    // The list of open windows is rebuilt each time the menu opens.
    connect(wind, &QMenu::aboutToShow, this, &Corvane::refreshWindowList);

    // ?
    QMenu* help = addMenu(nullptr, QStringLiteral("mnuHelp"), QStringLiteral("?"));
    connect(addItem(help, QStringLiteral("mnuInfo"), QStringLiteral("Informazioni")),
            &QAction::triggered, this, &Corvane::showAbout);

    // The move menu of the order card: a context menu, not on the menu bar.
    auto* sposta = new QMenu(this);
    sposta->setObjectName(QStringLiteral("mnuSposta"));
    menus_.insert(QStringLiteral("mnuSposta"), sposta);
    items_.insert(QStringLiteral("mnuSposta"), sposta->menuAction());
    connect(addItem(sposta, QStringLiteral("mnuSpoOrdi"), QStringLiteral("Sposta su ordine..")),
            &QAction::triggered, this, &Corvane::onMove);

    // F10 keeps its system meaning: the menu bar opens on its first menu.
    menuBarKey_ = new QAction(this);
    menuBarKey_->setObjectName(QStringLiteral("MenuBarKey"));
    menuBarKey_->setShortcut(QKeySequence(Qt::Key_F10));
    addAction(menuBarKey_);
    connect(menuBarKey_, &QAction::triggered, this, &Corvane::openMenuBar);
    // Each menu of the bar gives the earlier focus back when it closes.
    for (QAction* a : menuBar()->actions())
        if (QMenu* menu = a->menu())
            connect(menu, &QMenu::aboutToHide, this, &Corvane::menuBarMenuClosed);
}

void Corvane::openMenuBar() {
    // Opens the first menu that is visible and enabled; with none, F10 does nothing.
    for (QAction* a : menuBar()->actions()) {
        if (!a->isVisible() || !a->isEnabled()) continue;
        QWidget* focus = QApplication::focusWidget();
        // A second F10 while the bar has the focus keeps the widget saved by the first.
        if (focus != menuBar()) beforeMenuBar_ = focus;
        menuBar()->setFocus(Qt::MenuBarFocusReason);
        menuBar()->setActiveAction(a);
        return;
    }
}

void Corvane::menuBarMenuClosed() {
    // After the event that closed it: moving to the next menu opens another.
    QTimer::singleShot(0, this, [this] {
        // Another popup open means the user moved to a neighbouring menu: the saved focus waits
        // for that one to close.
        if (QApplication::activePopupWidget()) return;
        QWidget* focus = QApplication::focusWidget();
        // Focus goes back only when nothing else took it, so a command that focused a widget keeps
        // that focus.
        if ((!focus || focus == menuBar()) && beforeMenuBar_) {
            menuBar()->setActiveAction(nullptr);
            beforeMenuBar_->setFocus(Qt::MenuBarFocusReason);
        }
        beforeMenuBar_ = nullptr;
    });
}

bool Corvane::isMenuKey(const QKeyEvent& key) const {
    const QKeySequence pressed(
        QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key())));
    auto binds = [&](const QAction* a) {
        // Only enabled, visible items with a shortcut count; the whole shortcut must equal this
        // one key, so a shortcut of several keys never matches.
        return a && a->isEnabled() && a->isVisible() && !a->shortcut().isEmpty() &&
               a->shortcut() == pressed;
    };
    if (binds(menuBarKey_)) return true;
    for (const QAction* a : items_)
        if (binds(a)) return true;
    return false;
}

void Corvane::buildToolbars() {
    toolbar1_ = addToolBar(QStringLiteral("Toolbar1"));
    toolbar1_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar1_->setMovable(false);
    toolbar1_->setIconSize(QSize(16, 16));
    // Every position 1 to 32 gets an action, separators included, so key(1, n) returns a separator
    // for an unlisted n.
    for (int i = 1; i <= 32; ++i) {
        const Key1* k = key1At(i);
        QAction* a = nullptr;
        if (!k) {
            a = toolbar1_->addSeparator();
            // Only the separator at 27 gets a name.
            a->setObjectName(i == 27 ? QStringLiteral(" ") : QString());
        } else {
            a = toolbar1_->addAction(listaImm(style(), k->image), QString::fromLatin1(k->tooltip));
            a->setObjectName(QString::fromLatin1(k->key));
            a->setToolTip(QString::fromLatin1(k->tooltip));
            // Every key starts off; pairCommands copies that to its menu item.
            a->setEnabled(false);
            connect(a, &QAction::triggered, this, [this, i] { onKey1(i); });
        }
        keys1_[i] = a;
    }
    // Griglia is checkable: Elenco reads its pressed state.
    keys1_[26]->setCheckable(true);
    // The sound, text and graphics keys, Stanzio and the separators at 27 and 31 start hidden.
    for (int hidden : {14, 15, 16, 32, 27, 31}) keys1_[hidden]->setVisible(false);

    toolbar2_ = addToolBar(QStringLiteral("Toolbar2"));
    toolbar2_->setObjectName(QStringLiteral("Toolbar2"));
    toolbar2_->setMovable(false);
    // The personal keys show text until setKeyImage gives them a picture.
    toolbar2_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolbar2_->setIconSize(QSize(16, 16));
    for (int n = 1; n <= 4; ++n) {
        QAction* a = toolbar2_->addAction(QStringLiteral("Tasto%1").arg(n));
        a->setObjectName(QStringLiteral("Tasto%1").arg(n));
        // Checkable: onKey2 runs after the click has flipped the key.
        a->setCheckable(true);
        // Hidden until a window asks for them; hiding one again also drops its image.
        a->setVisible(false);
        connect(a, &QAction::triggered, this, [this, n] { onKey2(n); });
        keys2_[n] = a;
    }
}

void Corvane::pairCommands() {
    // partner_ holds both directions, so setMenuEnabled and setKeyEnabled reach the other side; a
    // plain setEnabled on either action does not.
    for (const CommandKey& c : kCommandKeys) {
        QAction* item = items_.value(QString::fromLatin1(c.item));
        QAction* k = key(c.toolbar, c.index);
        Q_ASSERT(item && k);
        if (!item || !k) continue;
        // Every key starts off: so does its item.
        item->setEnabled(k->isEnabled());
        partner_.insert(item, k);
        partner_.insert(k, item);
    }
}

void Corvane::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    // Procedure and company take the room; the others fit their texts.
    const int stretch[8] = {0, 3, 0, 0, 0, 3, 0, 0};
    const QFontMetrics fm(font());
    // Minimum widths from sample texts plus padding, such as "Pagina 10/10" plus 12 pixels; panel
    // 7 holds only an icon and gets 24.
    const int width[8] = {0,
                          fm.horizontalAdvance(QStringLiteral("Vis.situazione ord.")) + 12,
                          fm.horizontalAdvance(QStringLiteral("Pagina 10/10")) + 12,
                          fm.horizontalAdvance(QStringLiteral("Totale records 999999")) + 12,
                          fm.horizontalAdvance(QStringLiteral("Data 00/00/0000")) + 16,
                          fm.horizontalAdvance(QStringLiteral("Ditta di prova")) + 12,
                          fm.horizontalAdvance(QStringLiteral("Euro")) + 16,
                          24};
    for (int n = 1; n <= 7; ++n) {
        auto* l = new QLabel(bar);
        l->setObjectName(QStringLiteral("Panel%1").arg(n));
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setMinimumWidth(width[n]);
        // Double clicks on a panel reach eventFilter and from there panelDoubleClick.
        l->installEventFilter(this);
        bar->addWidget(l, stretch[n]);
        panels_[n] = l;
    }
    panels_[7]->setPixmap(style()->standardIcon(QStyle::SP_DialogYesButton).pixmap(16, 16));
    panels_[7]->setToolTip(QStringLiteral("Accessi"));
    // The access-rights icon stays hidden until a caller shows it; setPanelText never overwrites
    // it.
    panels_[7]->setVisible(false);
}

void Corvane::updateProcedures() {
    const FormRegistry& registry = FormRegistry::instance();
    // Menu actions carry no form and are skipped; a procedure item is on exactly when the registry
    // can create its form.
    for (QAction* a : items_) {
        const QString form = a->data().toString();
        if (!form.isEmpty()) a->setEnabled(registry.hasForm(form));
    }
    for (const DialogItem& d : kDialogItems)
        items_.value(QString::fromLatin1(d.item))
            ->setEnabled(registry.hasDialog(QString::fromLatin1(d.dialog)));
    // Side panel slots 1 to 10: a slot with no form, or with one the build lacks, is marked
    // unavailable.
    for (int n = 1; n <= 10; ++n) {
        const QString form = SidePanel::formOf(n);
        side_->setProcedureAvailable(n, !form.isEmpty() && registry.hasForm(form));
    }
}

// --- Command surface ---------------------------------------------------------------

QAction* Corvane::menuItem(const QString& name) const {
    // Null for an unknown name, as in the other lookups below.
    return items_.value(name);
}
QMenu* Corvane::menu(const QString& name) const {
    return menus_.value(name);
}

QAction* Corvane::key(int toolbar, int index) const {
    // An out-of-range toolbar or index gives null, which every setter below takes as nothing to
    // do.
    if (toolbar == 1 && index >= 1 && index <= 32) return keys1_[index];
    if (toolbar == 2 && index >= 1 && index <= 4) return keys2_[index];
    return nullptr;
}

QToolBar* Corvane::toolbar(int n) const {
    return n == 1 ? toolbar1_ : n == 2 ? toolbar2_ : nullptr;
}

QLabel* Corvane::panel(int n) const {
    return n >= 1 && n <= 7 ? panels_[n] : nullptr;
}

void Corvane::setMenuEnabled(const QString& item, bool enabled) {
    QAction* a = items_.value(item);
    // Unknown names are ignored; the paired key follows the item.
    if (!a) return;
    a->setEnabled(enabled);
    if (QAction* k = partner_.value(a)) k->setEnabled(enabled);
}

bool Corvane::menuEnabled(const QString& item) const {
    QAction* a = items_.value(item);
    return a && a->isEnabled();
}

void Corvane::setMenuVisible(const QString& item, bool visible) {
    if (QAction* a = items_.value(item)) a->setVisible(visible);
}

void Corvane::setMenuCaption(const QString& item, const QString& caption) {
    if (QAction* a = items_.value(item)) a->setText(caption);
}

void Corvane::setKeyEnabled(int toolbar, int index, bool enabled) {
    QAction* a = key(toolbar, index);
    if (!a) return;
    a->setEnabled(enabled);
    if (QAction* item = partner_.value(a)) item->setEnabled(enabled);
}

bool Corvane::keyEnabled(int toolbar, int index) const {
    QAction* a = key(toolbar, index);
    return a && a->isEnabled();
}

void Corvane::setKeyVisible(int toolbar, int index, bool visible) {
    QAction* a = key(toolbar, index);
    if (!a) return;
    // Visibility is not shared with the paired menu item; only the enabled state is.
    a->setVisible(visible);
    // A hidden personal key gives its image back: the next window's
    // TastiPers gives it its own.
    if (toolbar == 2 && !visible) setKeyImage(2, index, QString());
}

bool Corvane::keyVisible(int toolbar, int index) const {
    QAction* a = key(toolbar, index);
    return a && a->isVisible();
}

void Corvane::setKeyValue(int toolbar, int index, int value) {
    // Only checkable keys, Griglia and the personal keys, take a value; any non-zero value presses
    // them.
    if (QAction* a = key(toolbar, index); a && a->isCheckable()) a->setChecked(value != 0);
}

int Corvane::keyValue(int toolbar, int index) const {
    QAction* a = key(toolbar, index);
    // Always 0 or 1.
    return a && a->isCheckable() && a->isChecked() ? 1 : 0;
}

void Corvane::setKeyToolTip(int toolbar, int index, const QString& text) {
    QAction* a = key(toolbar, index);
    if (!a) return;
    a->setToolTip(text);
    // The personal keys have no picture of their own: they show their purpose.
    if (toolbar == 2) a->setText(text);
}

void Corvane::setKeyImage(int toolbar, int index, const QString& image) {
    QAction* a = key(toolbar, index);
    // Only the personal keys change image.
    if (!a || toolbar != 2) return;
    // immPers turns the image name into an icon; a null icon puts the button back to text only.
    const QIcon icon = immPers(image);
    a->setIcon(icon);
    // With an image the key shows the image, its purpose in the tooltip.
    if (auto* button = qobject_cast<QToolButton*>(toolbar2_->widgetForAction(a)))
        button->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
}

void Corvane::setPanelText(int n, const QString& text) {
    // Panel 7 keeps its icon: text for it is dropped.
    if (QLabel* l = panel(n); l && n != 7) l->setText(text);
}

QString Corvane::panelText(int n) const {
    QLabel* l = panel(n);
    return l ? l->text() : QString();
}

bool Corvane::panelVisible(int n) const {
    QLabel* l = panel(n);
    // isHidden reports the panel's own setting, even while the main window itself is not shown.
    return l && !l->isHidden();
}

void Corvane::setPanelVisible(int n, bool visible) {
    if (QLabel* l = panel(n)) l->setVisible(visible);
}

void Corvane::setWaitCursor(bool wait) {
    // One pointer state, as the window has: hourglass or normal.
    if (wait && waitDepth_ == 0) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        waitDepth_ = 1;
    } else if (!wait && waitDepth_ > 0) {
        QApplication::restoreOverrideCursor();
        waitDepth_ = 0;
    }
}

// --- Public methods ------------------------------------------------------------------

void Corvane::Elenco() {
    FormArchivio* f = formAttiva();
    if (!f) return;
    // The Griglia key's pressed state, already flipped by its click, decides: pressed shows the
    // grid, refreshed when its model is a GridModel and given the focus; released hides the grid
    // only for a form whose Grig is set.
    if (keyValue(1, framework::key::Griglia) == 1) {
        framework::DisEdit();
        framework::DisPagine();
        framework::DisCollegamenti();
        f->showGridView(true);
        if (f->DBGriglia) {
            if (auto* model = qobject_cast<framework::GridModel*>(f->DBGriglia->model()))
                model->refresh();
        }
        f->Attg = true;
        if (f->DBGriglia) f->DBGriglia->setFocus();
    } else {
        framework::AbFunzioni();
        if (f->Grig) {
            f->showGridView(false);
            f->Attg = false;
        }
    }
}

void Corvane::TastiP() {
    side_->TastiP();
}

void Corvane::Traduci() {
    setWindowTitle(corvaneM().TitoloProgramma);
}

// --- Opening procedures --------------------------------------------------------------

FormArchivio* Corvane::openWindow(const QString& form) const {
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        auto* f = framework::formIn(sub);
        // A window that is unloaded but not yet closed is passed over, so opening its procedure
        // again builds a new one.
        if (f && !f->isUnloaded() && f->objectName() == form) return f;
    }
    return nullptr;
}

FormArchivio* Corvane::openProcedure(const QString& form) {
    // Hourglass for the whole opening, loading included.
    framework::WaitCursor wait;
    FormArchivio* f = openWindow(form);
    if (f) {
        // An open window is restored from minimised or maximised and brought forward rather than
        // opened twice.
        f->subWindow()->showNormal();
        mdi_->setActiveSubWindow(f->subWindow());
        return f;
    }
    f = FormRegistry::instance().create(form);
    // A form the build did not register gives null.
    if (!f) return nullptr;
    // The form sits inside a WindowScroll, and the sub window deletes itself on close.
    QMdiSubWindow* sub = mdi_->addSubWindow(new framework::WindowScroll(f));
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(programIcon());
    sub->setWindowTitle(f->windowTitle());
    // Form_Load may destroy the form; the guard turns that into a null result and the window is
    // not shown.
    QPointer<FormArchivio> guard(f);
    f->Form_Load();
    // A form that unloaded itself during Form_Load is never shown but is still returned.
    if (guard && !f->isUnloaded()) {
        // In sight before it shows: its activation may already ask something.
        keepInsideArea(sub);
        sub->show();
        // Again after showing, since showing may change its geometry.
        keepInsideArea(sub);
        mdi_->setActiveSubWindow(sub);
        // Already active when a field of it took the focus while it was made.
        if (mdi_->activeSubWindow() == sub) activation_->onActivated(sub);
    }
    return guard.data();
}

void Corvane::keepInsideArea(QMdiSubWindow* sub) {
    // The area's placement may put a new window partly beyond its right or
    // bottom edge, behind the side panel: move it back into sight, its top
    // left corner first when it is larger than the area.
    if (sub->isMaximized() || sub->isMinimized()) return;
    const QRect area = mdi_->viewport()->rect();
    QRect g = sub->geometry();
    // Example: in an area 800 wide, a window at x 600 and 400 wide ends at 999 and moves to end at
    // 799, starting at 400; one 1000 wide would start at -200, which the left check then sets to
    // 0.
    if (g.right() > area.right()) g.moveRight(area.right());
    if (g.bottom() > area.bottom()) g.moveBottom(area.bottom());
    if (g.left() < area.left()) g.moveLeft(area.left());
    if (g.top() < area.top()) g.moveTop(area.top());
    if (g.topLeft() != sub->pos()) sub->move(g.topLeft());
}

void Corvane::panelDoubleClick(int n) {
    auto& m = corvaneM();
    switch (n) {
        case 7:
            // The access-rights editor: for the superuser, with a procedure open.
            if (m.ProcCorrente.isEmpty() || m.ControlloAccessi != QLatin1String("1") ||
                m.NomeSuperUser.isEmpty() || m.UtenteRete != m.NomeSuperUser)
                return;
            FormRegistry::instance().runDialog(QStringLiteral("GesAcc"));
            break;
        case 4:
            // Runs the date dialog, then rewrites panel 4 from DataElab whether or not it changed.
            FormRegistry::instance().runDialog(QStringLiteral("ChData"));
            setPanelText(4, framework::texts::Data + data::formatShortDate(m.DataElab));
            break;
        case 5:
            // Panel 5 opens the company selection window.
            openProcedure(QStringLiteral("frmselditta"));
            break;
        default:
            break;
    }
}

// --- Window state and shutdown ---------------------------------------------------------

int Corvane::windowStateCode() const {
    // 0 normal, 1 minimised, 2 maximised; a window not yet shown reports the code it was last
    // given.
    if (isVisible() || isMinimized() || isMaximized()) {
        if (isMinimized()) return 1;
        if (isMaximized()) return 2;
        return 0;
    }
    return pendingState_;
}

void Corvane::setWindowStateCode(int code) {
    // Any other code means normal; a hidden window only stores it for showInState.
    pendingState_ = (code == 1 || code == 2) ? code : 0;
    if (isVisible()) showInState();
}

void Corvane::showInState() {
    switch (pendingState_) {
        case 1:
            showMinimized();
            break;
        case 2:
            showMaximized();
            break;
        default:
            showNormal();
            break;
    }
}

void Corvane::closeEvent(QCloseEvent* event) {
    // Runs once: after a completed run a later close goes straight to the base class.
    if (!shutdownRan_) {
        // The child windows close first, each through its own close hook.
        mdi_->closeAllSubWindows();
        // A child that refused to close keeps the main window open; nothing is saved and the next
        // attempt starts over.
        if (!mdi_->subWindowList().isEmpty()) {
            event->ignore();
            return;
        }
        // Only with "Salva impostazioni in uscita" ticked; the window state saved is the one the
        // window has at this moment.
        if (items_.value(QStringLiteral("mnuImps"))->isChecked()) {
            auto& m = corvaneM();
            PrintSettings s;
            s.windowState = QString::number(windowStateCode());
            s.printer = m.StampanteDef;
            s.font = m.FontDef;
            s.size = m.DimFontDef;
            // A file that cannot be written is left as it was.
            writePrintSettings(m.DirAvvio, s);
        }
        shutdownRan_ = true;
    }
    QMainWindow::closeEvent(event);
}

bool Corvane::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        // A box of a procedure window would take the keys that are also
        // text-editing keys (Ctrl+X, Shift+Ins, Ctrl+Ins ...): the key of an
        // enabled menu item goes to the item wherever the focus is; the
        // boxes keep the keys no menu uses.
        auto* widget = qobject_cast<QWidget*>(watched);
        // Only widgets of this window: dialogs, being windows of their own, keep their keys.
        // Ignoring the override event and swallowing it leaves the widget without a claim on the
        // key, so the shortcut fires.
        if (widget && widget->window() == this && isMenuKey(*static_cast<QKeyEvent*>(event))) {
            event->ignore();
            return true;
        }
        return QMainWindow::eventFilter(watched, event);
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == mdi_->viewport()) {
            // A double click on the background shows or hides the side panel.
            side_->setVisible(side_->isHidden());
            return true;
        }
        // Other double clicks, and every event not handled above, go on as usual.
        for (int n = 1; n <= 7; ++n) {
            if (watched == panels_[n]) {
                panelDoubleClick(n);
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void Corvane::refreshWindowList() {
    QMenu* wind = menus_.value(QStringLiteral("mnuWind"));
    // Actions from the previous opening are found by their windowList property and removed.
    for (QAction* a : wind->actions())
        if (a->property("windowList").toBool()) {
            wind->removeAction(a);
            a->deleteLater();
        }
    int n = 0;
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        // Numbered from 1 with an accelerator, "&1" followed by the title, in the area's creation
        // order; the active window is checked.
        QAction* a = wind->addAction(QStringLiteral("&%1 %2").arg(++n).arg(sub->windowTitle()));
        a->setProperty("windowList", true);
        a->setCheckable(true);
        a->setChecked(sub == mdi_->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, sub] {
            sub->showNormal();
            mdi_->setActiveSubWindow(sub);
        });
    }
}

// --- Routing ------------------------------------------------------------------------------

void Corvane::onKey1(int index) {
    // Dispatch is by key name rather than position; a separator or unknown position does nothing.
    const Key1* k = key1At(index);
    if (!k) return;
    const QString name = QString::fromLatin1(k->key);
    if (name == QLatin1String("Inserisci"))
        onInsert();
    else if (name == QLatin1String("Aggiorna"))
        onSave();
    else if (name == QLatin1String("Cancella"))
        onDelete();
    else if (name == QLatin1String("Annulla"))
        onCancel();
    else if (name == QLatin1String("Stampa"))
        onPrint();
    else if (name == QLatin1String("Cerca"))
        onSearch();
    else if (name == QLatin1String("Rivedi"))
        onReview();
    else if (name == QLatin1String("Collega"))
        onLink();
    else if (name == QLatin1String("Immagine"))
        onPicture();
    else if (name == QLatin1String("Suono") || name == QLatin1String("Testo") ||
             name == QLatin1String("Grafico"))
        noLinkedFile(index);
    else if (name == QLatin1String("Indietro"))
        navigate(&framework::RecordIndietro);
    else if (name == QLatin1String("Avanti"))
        navigate(&framework::RecordAvanti);
    else if (name == QLatin1String("Inizio"))
        navigate(&framework::RecordInizio);
    else if (name == QLatin1String("Fine"))
        navigate(&framework::RecordFine);
    else if (name == QLatin1String("PagInd"))
        onPreviousPage();
    else if (name == QLatin1String("PagAva"))
        onNextPage();
    else if (name == QLatin1String("Griglia"))
        Elenco();
    else if (name == QLatin1String("Ordin"))
        onInitialSort();
    else if (name == QLatin1String("Finestra"))
        onCloseWindow();
    else if (name == QLatin1String("Stanzio"))
        startCompanion();
}

void Corvane::onKey2(int n) {
    // The key flipped its own pressed state before this runs.
    FormArchivio* f = formAttiva();
    if (!f) return;
    switch (n) {
        case 1:
            f->Tasto1();
            break;
        case 2:
            f->Tasto2();
            break;
        case 3:
            f->Tasto3();
            break;
        case 4:
            f->Tasto4();
            break;
        default:
            break;
    }
}

void Corvane::personalKeyFromMenu(int n) {
    QAction* k = keys2_[n];
    // A menu item does not flip the key, so it is flipped here to give the form the same pressed
    // state a click would.
    k->setChecked(!k->isChecked());
    onKey2(n);
}

void Corvane::showActiveForm() {
    FormArchivio* f = formAttiva();
    if (!f) return;
    // A form with no sub window is shown on its own.
    if (QMdiSubWindow* sub = f->subWindow()) {
        sub->show();
        mdi_->setActiveSubWindow(sub);
    } else {
        f->show();
    }
}

void Corvane::onInsert() {
    framework::insertCommand();
}

void Corvane::onSave() {
    framework::saveCommand();
}

void Corvane::onDelete() {
    // Without an active window the command is not run at all.
    if (!formAttiva()) return;
    framework::deleteCommand();
    // Reads the active window again, since deleting may have changed it.
    showActiveForm();
}

void Corvane::onCancel() {
    framework::cancelCommand();
}

void Corvane::onDeleteAll() {
    framework::deleteAllCommand();
}

void Corvane::onPrint() {
    if (FormArchivio* f = formAttiva()) f->Stampa();
}

void Corvane::onSearch() {
    if (FormArchivio* f = formAttiva()) {
        f->Rice();
        showActiveForm();
    }
}

void Corvane::onReview() {
    if (FormArchivio* f = formAttiva()) f->Rivedi();
}

void Corvane::onLink() {
    if (FormArchivio* f = formAttiva()) {
        f->Collegamento(f->Coll);
        showActiveForm();
    }
}

void Corvane::onInitialSort() {
    if (FormArchivio* f = formAttiva()) f->Ordinamento();
}

void Corvane::onPicture() {
    if (FormArchivio* f = formAttiva()) f->Immagine();
}

void Corvane::onMove() {
    if (FormArchivio* f = formAttiva()) f->Sposta();
}

void Corvane::navigate(void (*routine)()) {
    if (!formAttiva()) return;
    {
        // Scoped to the routine, so the normal pointer is back before the window is brought
        // forward.
        framework::WaitCursor wait;
        routine();
    }
    showActiveForm();
}

void Corvane::onPreviousPage() {
    QPointer<FormArchivio> f = formAttiva();
    // Nothing to do on page 1; the guard covers a form destroyed by PaginaIndietro, and PagInd
    // runs only when Trig is set.
    if (!f || f->Pag == 1) return;
    framework::PaginaIndietro();
    if (f && f->Trig) f->PagInd();
}

void Corvane::onNextPage() {
    QPointer<FormArchivio> f = formAttiva();
    // The same on the last page, where Pag equals TPag.
    if (!f || f->Pag == f->TPag) return;
    framework::PaginaAvanti();
    if (f && f->Trig) f->PagAva();
}

void Corvane::onCloseWindow() {
    framework::closeWindowCommand();
}

void Corvane::noLinkedFile(int index) {
    QString text;
    // Suono and Testo get their own messages; any other position, Grafico among them, the graphics
    // one.
    if (index == framework::key::Suono)
        text = framework::localized(QStringLiteral("Record non collegato a suoni"),
                                    QStringLiteral("Record not linked with sound"));
    else if (index == framework::key::Testo)
        text = framework::localized(QStringLiteral("Record non collegato a testi"),
                                    QStringLiteral("Record not linked with text"));
    else
        text = framework::localized(QStringLiteral("Record non collegato a grafici"),
                                    QStringLiteral("Record not linked with graphics"));
    platform::tell(corvaneM().TitoloMsg, text);
}

void Corvane::startCompanion() {
    const auto program =
        platform::programPath(corvaneM().DirProgramma, QStringLiteral("Stanzio.exe"));
    // An empty path and a failed start give the same file-not-found message, the path appended.
    if (program.empty() || !platform::startProgram(program)) {
        platform::tell(corvaneM().TitoloMsg, startupErrorText(RunError::of(rterr::FileNotFound)) +
                                                 QStringLiteral(": ") + qpath(program));
    }
}

void Corvane::arrange(int style) {
    switch (style) {
        case 0:
            cascade();
            return;
        // Minimised windows are placed left to right along the bottom in list order, each after
        // the width of the one before; x only grows, with no wrapping.
        case 3: {
            // The minimised windows in a row along the bottom.
            int x = 0;
            for (QMdiSubWindow* sub : mdi_->subWindowList()) {
                if (!sub->isMinimized()) continue;
                sub->move(x, mdi_->viewport()->height() - sub->height());
                x += sub->width();
            }
            return;
        }
        default:
            break;
    }
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        if (sub->isVisible() && !sub->isMinimized()) windows << sub;
    if (windows.isEmpty()) return;
    const QRect area = mdi_->viewport()->rect();
    const int n = static_cast<int>(windows.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* sub = windows[i];
        if (sub->isMaximized()) sub->showNormal();
        // Integer division: three windows in 700 pixels get 233 each, at 0, 233 and 466, with one
        // pixel left over.
        const QRect place = style == 1 ?  // one above the other, each the full width
                                QRect(0, i * (area.height() / n), area.width(), area.height() / n)
                                       :  // side by side, each the full height
                                QRect(i * (area.width() / n), 0, area.width() / n, area.height());
        framework::formOf(*sub).placeArranged(place);
    }
}

void Corvane::cascade() {
    // Each window at the size it has (the area's own cascade would give it
    // the size it hints, a bare title bar), one title bar below and right of
    // the one behind it, the active one in front: each has a place of its
    // own and its title bar in sight. Whatever size a tile or the user left
    // it, a window is given back a usable size (its least: its caption whole
    // and its first row of controls in sight, and a few title bars each way)
    // and is made no larger than the room its place leaves in the area.
    // Every place has room for the least of every window, as far as the
    // area has room: more windows than places down the area start again at
    // its top, further right; more than places across start again at its
    // left. The size given is the arrangement's, not the window's own.
    QList<QMdiSubWindow*> windows;
    // Stacking order puts the top window last, so it takes the last place and, raised last, stays
    // in front.
    for (QMdiSubWindow* sub : mdi_->subWindowList(QMdiArea::StackingOrder))
        if (sub->isVisible() && !sub->isMinimized()) windows << sub;
    if (windows.isEmpty()) return;
    const QRect area = mdi_->viewport()->rect();
    QStyleOptionTitleBar title;
    title.initFrom(windows.first());
    const QStyle* style = windows.first()->style();
    // One step is a title bar plus a frame width.
    const int step = style->pixelMetric(QStyle::PM_TitleBarHeight, &title, windows.first()) +
                     style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, &title, windows.first());
    const auto usableSize = [&](const QMdiSubWindow& sub) {
        const QSize least = framework::formOf(sub).leastSize();
        // At least six steps wide and three high, the window's minimum size, and the form's least
        // size converted from twips at the window's DPI, whichever is larger each way.
        return QSize(6 * step, 3 * step)
            .expandedTo(sub.minimumSize())
            .expandedTo(QSize(framework::twipsToPixels(least.width(), sub.logicalDpiX()),
                              framework::twipsToPixels(least.height(), sub.logicalDpiY())));
    };
    QSize usable;
    // The largest usable size among all windows, clipped to the area, sets how many places fit.
    for (const QMdiSubWindow* sub : windows) usable = usable.expandedTo(usableSize(*sub));
    usable = usable.boundedTo(area.size());
    // Example: area 600 high, usable height 300, step 30: (600 - 300) / 30 + 1 = 11 places, so the
    // twelfth window starts again at the top; across works the same way on the width.
    const int places = std::max(1, (area.height() - usable.height()) / step + 1);
    const int across = std::max(1, (area.width() - usable.width()) / step + 1);
    for (int i = 0; i < windows.size(); ++i) {
        QMdiSubWindow* sub = windows[i];
        if (sub->isMaximized()) sub->showNormal();
        const QPoint at = area.topLeft() + QPoint((i % across) * step, (i % places) * step);
        // Room from this corner to the area's bottom right: at (60, 60) in an 800 by 600 area, 740
        // by 540.
        const QSize room(area.right() + 1 - at.x(), area.bottom() + 1 - at.y());
        // Placed as arranged even at the size it has: it shows its top left
        // corner, whatever the focus had scrolled into sight.
        const QSize size = sub->size().expandedTo(usableSize(*sub)).boundedTo(room);
        framework::formOf(*sub).placeArranged(QRect(at, size));
        sub->raise();
    }
}

void Corvane::showAbout() {
    // Product name and release date on two lines.
    platform::tell(QStringLiteral("Informazioni"),
                   Hello::ProductName + QStringLiteral("\n") + Hello::ReleaseDate,
                   platform::Icon::Information);
}

}  // namespace shell
