/*
 * Starts the Qt application and hands it to the shell when built with one; otherwise shows an
 * empty 1024×720 window and runs the event loop.
 */
#include <QApplication>
#include <QMainWindow>

#ifdef DORVI_HAS_SHELL
#include "shell/startup.h"
#endif

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dorvi"));
#ifdef DORVI_HAS_SHELL
    return shell::run(app);
#else
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Dorvi"));
    window.resize(1024, 720);
    window.show();
    return app.exec();
#endif
}
