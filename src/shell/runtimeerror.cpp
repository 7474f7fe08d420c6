/*
 * Words a RunError's number and description in the start-up and installation forms, and turns a
 * filesystem path into a QString.
 */
#include "shell/runtimeerror.h"

namespace shell {

QString startupErrorText(const RunError& e) {
    return QStringLiteral("Errore #") + QString::number(e.number) + QStringLiteral(" verificato ") +
           e.description;
}

QString installErrorText(const RunError& e) {
    return QStringLiteral("Errore # ") + QString::number(e.number) +
           QStringLiteral(" verificato: ") + e.description;
}

QString qpath(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}

}  // namespace shell
