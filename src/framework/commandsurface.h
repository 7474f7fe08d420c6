#pragma once

#include <QString>

namespace framework {

// What the form framework needs of the main window: its menu items by name
// ("mnuIns", "mnuAva", ...), the keys of Toolbar1 by their 1-based index
// (separators counted) and of Toolbar2 (1 to 4), the status panels (1-based)
// and the wait pointer. The main window implements it; tests use a fake.
class CommandSurface {
public:
    virtual ~CommandSurface() = default;

    virtual void setMenuEnabled(const QString& item, bool enabled) = 0;
    virtual bool menuEnabled(const QString& item) const = 0;
    virtual void setMenuVisible(const QString& item, bool visible) = 0;
    virtual void setMenuCaption(const QString& item, const QString& caption) = 0;

    virtual void setKeyEnabled(int toolbar, int index, bool enabled) = 0;
    virtual bool keyEnabled(int toolbar, int index) const = 0;
    virtual void setKeyVisible(int toolbar, int index, bool visible) = 0;
    virtual bool keyVisible(int toolbar, int index) const = 0;
    // Pressed state as the toolbar keeps it: 0 not pressed, 1 pressed.
    virtual void setKeyValue(int toolbar, int index, int value) = 0;
    virtual int keyValue(int toolbar, int index) const = 0;
    virtual void setKeyToolTip(int toolbar, int index, const QString& text) = 0;
    // The image of a personal key by its key in the image list ImmPers
    // ("piu", "meno"); an empty key, or one without an image, leaves the
    // key showing its text.
    virtual void setKeyImage(int toolbar, int index, const QString& image) = 0;

    virtual void setPanelText(int panel, const QString& text) = 0;
    virtual QString panelText(int panel) const = 0;

    // Hourglass on / normal pointer.
    virtual void setWaitCursor(bool wait) = 0;

    // The grid-view switch: the active form's grid view follows the pressed
    // state of the grid key. Forms with a grid view call it at the end of
    // their activation.
    virtual void Elenco() {}
};

// Toolbar1 key indexes used by the framework.
namespace key {
constexpr int Inserisci = 1, Aggiorna = 3, Cancella = 4, Annulla = 6, Stampa = 8, Cerca = 9,
              Rivedi = 10, Collega = 11, Immagine = 13, Suono = 14, Testo = 15, Grafico = 16,
              Indietro = 18, Avanti = 19, Inizio = 20, Fine = 21, PagInd = 23, PagAva = 24,
              Griglia = 26, Ordin = 28, Finestra = 30, Stanzio = 32;
}

}  // namespace framework
