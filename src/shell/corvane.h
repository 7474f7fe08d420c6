#pragma once

#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <array>

#include "framework/commandsurface.h"
#include "platform/filelock.h"

class QAction;
class QKeyEvent;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

namespace framework {
class FormArchivio;
class FormActivation;
}  // namespace framework

namespace shell {

class SidePanel;

// The main window Corvane: the menu bar, the tool bars Toolbar1 (32 places,
// separators counted) and Toolbar2 (four personal keys), the side panel, the
// status bar with its seven panels and the child windows of the procedures.
// Every menu item and key is routed to the procedure it opens, to a method of
// the active form (FormAttiva), to a routine of the framework or to the main
// window itself. It is the framework's command surface while it lives.
class Corvane : public QMainWindow, public framework::CommandSurface {
    Q_OBJECT
public:
    explicit Corvane(QWidget* parent = nullptr);
    ~Corvane() override;

    // --- Command surface ------------------------------------------------------
    void setMenuEnabled(const QString& item, bool enabled) override;
    bool menuEnabled(const QString& item) const override;
    void setMenuVisible(const QString& item, bool visible) override;
    void setMenuCaption(const QString& item, const QString& caption) override;
    void setKeyEnabled(int toolbar, int index, bool enabled) override;
    bool keyEnabled(int toolbar, int index) const override;
    void setKeyVisible(int toolbar, int index, bool visible) override;
    bool keyVisible(int toolbar, int index) const override;
    void setKeyValue(int toolbar, int index, int value) override;
    int keyValue(int toolbar, int index) const override;
    void setKeyToolTip(int toolbar, int index, const QString& text) override;
    void setKeyImage(int toolbar, int index, const QString& image) override;
    void setPanelText(int panel, const QString& text) override;
    QString panelText(int panel) const override;
    void setWaitCursor(bool wait) override;

    // --- Public methods --------------------------------------------------------
    // The grid-view switch: applies key 26 to the active form.
    void Elenco() override;
    // Loads the side panel's accessory buttons from Tasti.set.
    void TastiP();
    // The caption becomes the program title.
    void Traduci();

    // --- Menus, keys and panels, by their names -------------------------------
    QAction* menuItem(const QString& name) const;
    QMenu* menu(const QString& name) const;
    QAction* key(int toolbar, int index) const;
    QToolBar* toolbar(int n) const;
    QLabel* panel(int n) const;
    QMdiArea* mdiArea() const { return mdi_; }
    SidePanel* sidePanel() const { return side_; }
    bool panelVisible(int n) const;
    void setPanelVisible(int n, bool visible);

    // --- Commands ---------------------------------------------------------------
    // Opens a procedure window: made on first use and shown as a child
    // window, or brought to the front when it is open already. nullptr when
    // the window is not part of this build.
    framework::FormArchivio* openProcedure(const QString& form);
    // The open window of a form, or nullptr.
    framework::FormArchivio* openWindow(const QString& form) const;
    // A double click on a status panel (1 to 7).
    void panelDoubleClick(int panel);
    // Menu items and side-panel buttons of procedures not in the registry off.
    void updateProcedures();

    // Window state as Set/Corvane.set keeps it: 0 normal, 1 minimised, 2 maximised.
    int windowStateCode() const;
    void setWindowStateCode(int code);
    // Shows the window in the state it was given.
    void showInState();

    // Held for the run: another copy of the program on this workstation finds
    // the scratch database in use.
    platform::LockedFile& scratchLock() { return scratchLock_; }

    // The shutdown step runs when the window closes: child windows first,
    // then Set/Corvane.set when "Salva impostazioni in uscita" is ticked.
    bool shutdownRan() const { return shutdownRan_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* addItem(QMenu* menu, const QString& name, const QString& caption,
                     const QKeySequence& shortcut = {});
    QMenu* addMenu(QMenu* parent, const QString& name, const QString& caption);
    void buildMenus();
    void buildToolbars();
    void buildStatusBar();
    void onKey1(int index);
    void onKey2(int index);
    void refreshWindowList();

    // Routing.
    void onInsert();
    void onSave();
    void onDelete();
    void onCancel();
    void onDeleteAll();
    void onPrint();
    void onSearch();
    void onReview();
    void onLink();
    void onCloseWindow();
    void onInitialSort();
    void personalKeyFromMenu(int n);
    void navigate(void (*routine)());
    void onPreviousPage();
    void onNextPage();
    void noLinkedFile(int index);
    void startCompanion();
    void arrange(int style);
    void cascade();
    void onPicture();
    void onMove();
    void showAbout();
    void showActiveForm();
    // A window just opened, moved whole into the area's sight where it fits.
    void keepInsideArea(QMdiSubWindow* sub);
    // F10: the menu bar opened on its first menu.
    void openMenuBar();
    // A menu of the bar closed: once no menu of it is open and nothing else
    // took the focus, the box F10 came from has it again.
    void menuBarMenuClosed();
    // The menu items and toolbar keys that give one command, paired.
    void pairCommands();
    // The key of an enabled menu item (or F10).
    bool isMenuKey(const QKeyEvent& key) const;

    QMdiArea* mdi_;
    framework::FormActivation* activation_;
    SidePanel* side_;
    QMap<QString, QAction*> items_;
    QMap<QString, QMenu*> menus_;
    std::array<QAction*, 33> keys1_{};
    std::array<QAction*, 5> keys2_{};
    // The menu item and the toolbar key of one command, each to the other.
    QMap<QAction*, QAction*> partner_;
    QToolBar* toolbar1_ = nullptr;
    QToolBar* toolbar2_ = nullptr;
    QAction* menuBarKey_ = nullptr;
    QPointer<QWidget> beforeMenuBar_;
    std::array<QLabel*, 8> panels_{};
    int waitDepth_ = 0;
    int pendingState_ = 0;
    bool shutdownRan_ = false;
    framework::CommandSurface* previousSurface_ = nullptr;
    platform::LockedFile scratchLock_;
};

}  // namespace shell
