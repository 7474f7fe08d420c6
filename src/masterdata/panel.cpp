/*
 * Builds the pieces that the grid-and-panel windows share. EditPanel puts labelled line edits into
 * a grid layout on a styled frame named GesRiga. browseGrid makes the read-only, row-selecting
 * grid, and designedPage makes the bare page frame named after its index.
 */
#include "masterdata/panel.h"

#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

#include "framework/layout.h"

namespace masterdata {

EditPanel::EditPanel(QWidget* parent) : frame_(new QFrame(parent)) {
    frame_->setObjectName(QStringLiteral("GesRiga"));
    frame_->setFrameShape(QFrame::StyledPanel);
    grid_ = new QGridLayout(frame_);
    grid_->setContentsMargins(6, 4, 6, 4);
}

QLineEdit* EditPanel::box(const QString& label, const QString& name, int maxLength, int row,
                          int column) {
    auto* caption = new QLabel(label, frame_);
    auto* field = new QLineEdit(frame_);
    field->setObjectName(name);
    field->setMaxLength(maxLength);
    // A code whole; a text box takes the room of its column and scrolls a
    // longer text.
    framework::fitBoxAtLeast(field, qMin(maxLength, 12));
    // With the box as its buddy, the label's shortcut moves the focus into the box.
    caption->setBuddy(field);
    // Panel column c uses layout columns 2c for the label and 2c + 1 for the box; column 1, for
    // example, takes 2 and 3. Only the box columns stretch.
    grid_->addWidget(caption, row, column * 2);
    grid_->addWidget(field, row, column * 2 + 1);
    grid_->setColumnStretch(column * 2 + 1, 1);
    framework::selectFromCaretOnFocus(field);
    return field;
}

QTableView* browseGrid(QWidget* parent, const QString& name) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setVisible(true);
    grid->horizontalHeader()->setStretchLastSection(true);
    QPalette yellow = grid->palette();
    // The light yellow is set as the Base colour, the background of the cells.
    yellow.setColor(QPalette::Base, QColor(255, 255, 192));
    grid->setPalette(yellow);
    return grid;
}

QFrame* designedPage(QWidget* window, int index) {
    auto* page = new QFrame(window);
    page->setObjectName(QStringLiteral("Pagina%1").arg(index));
    return page;
}

}  // namespace masterdata
