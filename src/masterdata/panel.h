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

// The window's grid above its panel, the grid taking the room that is left.
void stackGridAndPanel(QWidget* window, QTableView* grid, QFrame* panel);

}  // namespace masterdata
