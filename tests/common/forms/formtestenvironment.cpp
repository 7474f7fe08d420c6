/*
 * Points the program's shared variables at the temporary installation for each window test, resets
 * them when the test ends, and sends key events the way a user's typing would. The members, area
 * first, are built before the constructor body runs, so the folders exist by the time their paths
 * are copied into the shared variables.
 */
#include "common/forms/formtestenvironment.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QWidget>

#include "framework/corvanem.h"

namespace testing_support {

FormTestEnvironment::FormTestEnvironment() {
    // The reset comes first so nothing left by an earlier test remains; the destructor resets
    // again.
    framework::resetCorvaneM();
    auto& m = framework::corvaneM();
    m.DirAvvio = area.startup();
    m.DirDati = area.dataArea();
    m.DirDitta = area.company();
    m.DirLavoro = area.workArea();
    m.NomeDitta = QStringLiteral("Ditta di prova");
    m.DataElab = QDate(2024, 3, 15);
    m.StampanteDef = QStringLiteral("Laser");
    m.FontDef = QStringLiteral("Courier New");
    m.DimFontDef = QStringLiteral("7");
    // The settings database is made in the data area.
    area.makeDatabase(QStringLiteral("Impostazioni"), area.dataArea());
}

FormTestEnvironment::~FormTestEnvironment() {
    framework::resetCorvaneM();
}

std::filesystem::path FormTestEnvironment::makeCompanyDatabase(const QString& schema) {
    return area.makeDatabase(schema, area.company());
}

std::filesystem::path FormTestEnvironment::makeDataAreaDatabase(const QString& schema) {
    return area.makeDatabase(schema, area.dataArea());
}

bool FormTestEnvironment::saveScreenshot(QWidget& widget, const std::filesystem::path& png) {
    return widget.grab().save(QString::fromStdString(png.string()), "PNG");
}

void FormTestEnvironment::press(QWidget& window, int key, const QString& text) {
    // Falls back to the window itself when no child has the focus.
    QWidget* target = window.focusWidget() ? window.focusWidget() : &window;
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &up);
}

void FormTestEnvironment::type(QWidget& window, const QString& text) {
    // Each character is sent both as a key code, its Unicode value, and as text.
    for (QChar c : text) press(window, c.unicode(), QString(c));
}

}  // namespace testing_support
