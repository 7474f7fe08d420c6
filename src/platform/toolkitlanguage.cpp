#include "platform/toolkitlanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace platform {

namespace {

// The toolkit's Italian texts, loaded once and installed while Italian holds.
QTranslator* italian() {
    static std::unique_ptr<QTranslator> translator;
    static bool tried = false;
    if (!tried) {
        tried = true;
        auto t = std::make_unique<QTranslator>();
        if (t->load(QStringLiteral("qtbase_it"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            translator = std::move(t);
    }
    return translator.get();
}

}  // namespace

bool setToolkitLanguage(bool english) {
    if (!QCoreApplication::instance()) return false;
    QTranslator* t = italian();
    if (!t) return english;
    static bool installed = false;
    if (english && installed)
        installed = !QCoreApplication::removeTranslator(t);
    else if (!english && !installed)
        installed = QCoreApplication::installTranslator(t);
    return true;
}

}  // namespace platform
