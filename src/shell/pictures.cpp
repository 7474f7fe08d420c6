/*
 * Draws the program's icons in code with QPainter instead of loading image files. The `picture`
 * template makes a transparent square pixmap, scales the painter so each drawing works on a fixed
 * grid whatever the pixel size, and runs a drawing lambda on it. The clock face and the plus or
 * minus button are each drawn at several sizes and gathered into one QIcon, so Qt can use the
 * closest size.
 */
#include "shell/pictures.h"

#include <QPainter>
#include <QPixmap>
#include <QtMath>

namespace shell {

namespace {

// A transparent square picture of `size` pixels, drawn by `draw` on a grid of
// `grid` units a side.
template <typename Draw>
QPixmap picture(int size, double grid, Draw draw) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // One grid unit becomes size/grid pixels. For example, size 48 on grid 32 gives 1.5, so the
    // centre at 16 lands on pixel 24.
    p.scale(size / grid, size / grid);
    draw(p);
    // Painting ends before the pixmap leaves the function, not when the painter is destroyed after
    // the return statement.
    p.end();
    return pm;
}

QPixmap clockFace(int size) {
    return picture(size, 32, [](QPainter& p) {
        p.setPen(QPen(QColor(20, 60, 120), 2.5));
        p.setBrush(QColor(235, 242, 255));
        p.drawEllipse(QPointF(16, 16), 13.5, 13.5);
        p.setPen(QPen(QColor(20, 60, 120), 1.5));
        for (int h = 0; h < 12; ++h) {
            // Each hour is one twelfth of a turn. Sine gives x and minus cosine gives y, so 0
            // points to twelve and angles run clockwise. For example, h = 3 gives π/2, a tick from
            // (26.5, 16) to (28.5, 16).
            const double a = h * M_PI / 6;
            p.drawLine(QPointF(16 + 10.5 * std::sin(a), 16 - 10.5 * std::cos(a)),
                       QPointF(16 + 12.5 * std::sin(a), 16 - 12.5 * std::cos(a)));
        }
        p.setPen(QPen(QColor(30, 30, 30), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(16, 16), QPointF(16, 8));   // minutes at twelve
        p.drawLine(QPointF(16, 16), QPointF(22, 19));  // hours past four
        p.setPen(QPen(QColor(200, 40, 40), 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(16, 16), QPointF(10, 23));
    });
}

// A plus or a minus on a round green or red button.
QPixmap sign(int size, bool plus) {
    return picture(size, 16, [plus](QPainter& p) {
        p.setPen(QPen(QColor(40, 40, 40), 1));
        p.setBrush(plus ? QColor(70, 160, 70) : QColor(200, 70, 60));
        p.drawEllipse(QRectF(1, 1, 14, 14));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 7, 9, 2));
        // The vertical bar crosses the horizontal one at the centre, turning the minus into a
        // plus.
        if (plus) p.drawRect(QRectF(7, 3.5, 2, 9));
    });
}

}  // namespace

QIcon programIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64}) icon.addPixmap(clockFace(size));
    return icon;
}

QIcon immPers(const QString& key) {
    // Only these two keys have drawn images. Any other key falls through to the null icon.
    if (key == QLatin1String("piu") || key == QLatin1String("meno")) {
        const bool plus = key == QLatin1String("piu");
        QIcon i;
        for (int size : {16, 24, 32}) i.addPixmap(sign(size, plus));
        return i;
    }
    return {};
}

}  // namespace shell
