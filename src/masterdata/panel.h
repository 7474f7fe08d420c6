#pragma once

// What the grid-and-panel windows of the master data share: the edit
// panel GesRiga and its labelled boxes.

#include <QString>

class QFrame;
class QGridLayout;
class QLineEdit;
class QTableView;
class QWidget;

namespace masterdata {

// The panel GesRiga below the grid: rows of labelled boxes.
class EditPanel {
public:
    explicit EditPanel(QWidget* parent);
    QFrame* frame() const { return frame_; }
    // A label and its box of at most maxLength characters, at a row and
    // column pair of the panel.
    QLineEdit* box(const QString& label, const QString& name, int maxLength, int row,
                   int column = 0);

private:
    QFrame* frame_;
    QGridLayout* grid_;
};

// A read-only browse grid with row selectors on a light-yellow background.
QTableView* browseGrid(QWidget* parent, const QString& name);

// An unframed page frame Pagina<index> of a grid-and-panel window, placed
// by the window's design (ArchiveForm::placeGridAndPanel).
QFrame* designedPage(QWidget* window, int index);

}  // namespace masterdata
