#pragma once

// What the card windows share: the check of a box when it loses the focus,
// the employee picker, and how a database failure of a card build is told.

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

class QFrame;
class QLineEdit;
class QTableWidget;
class QWidget;

namespace framework {
class FormArchivio;
}

namespace data {
class DbError;
}

namespace clockcards {

// The kinds of value a box is checked for when it loses the focus.
enum class BoxKind { Date, WholeNumber };

// When the box loses the focus with a non-empty text that does not convert,
// "Controllare la validita' dei dati inseriti" (title TitoloMsg); the text
// stays and the focus goes where the user moved it.
void checkOnLeave(QLineEdit* box, BoxKind kind);

// The employee picker (RicercaDipendente): the employees whose number begins
// with the number typed, by number; else those whose surname begins with the
// surname typed (an apostrophe refused with "Carattere ' non ammesso nella
// ricerca", empty title), by surname; every employee by surname when both are
// empty. The chosen number goes into `number`, which gets the focus. False
// when nothing was chosen.
bool pickEmployee(QLineEdit* number, const QString& surname);

// A database failure during a card build or print: "Errore # n verificato:
// ..." with the exclamation icon; the program goes on.
void tellCardFailure(const data::DbError& error);

// What the card windows do first at load: the scratch database made when
// missing (a failure is left to the load, which warns that it cannot open
// it), and the procedure's printer, font and size emptied.
void prepareCardWindow();
// The processing date (today before one is set).
QDate processingDate();

// The page of a card window: the frame Pagina0 holding the grid GriCart.
QFrame* cardPage(QWidget* parent, QTableWidget** grid);
// A card window as designed (call setDesignSize first): the selection bar
// at the top, as high as it needs; the page below it with the grid filling
// it; the totals frame (may be null) along the bottom edge. The page and the
// grid follow the window's size, the totals frame its bottom edge and width.
void placeCardWindow(framework::FormArchivio& form, QWidget* bar, QWidget* page, QWidget* grid,
                     QWidget* totals);
// The totals frame GesTot: "Totali" FGio "giorni" FTore "ore".
QFrame* totalsFrame(QWidget* parent, QLineEdit** days, QLineEdit** hours);

// Fills a grid of a card: captions and widths (twips) of the columns.
void setUpCardGrid(QTableWidget* grid, const QStringList& captions, const std::vector<int>& widths);
// Widens the columns that the font of this workstation makes too narrow for
// their caption or their cells, taking the room from the columns that have
// more than they need, so that the row keeps its designed width where it can.
void fitCardColumns(QTableWidget* grid, const std::vector<int>& widths);
// Appends a row of cells.
void appendCardRow(QTableWidget* grid, const QStringList& cells);

}  // namespace clockcards
