#include "shell/runtimeerror.h"

namespace shell {

QString runtimeDescription(int number) {
    switch (number) {
        case rterr::BadFileName:
            return QStringLiteral("Nome o numero di file non valido");
        case rterr::FileNotFound:
            return QStringLiteral("Impossibile trovare il file");
        case rterr::DeviceIo:
            return QStringLiteral("Errore di I/O sulla periferica");
        case rterr::FileExists:
            return QStringLiteral("File già esistente");
        case rterr::PastEnd:
            return QStringLiteral("Input oltre la fine del file");
        case rterr::Denied:
            return QStringLiteral("Autorizzazione negata");
        case rterr::PathAccess:
            return QStringLiteral("Errore di accesso al percorso/file");
        case rterr::PathNotFound:
            return QStringLiteral("Impossibile trovare il percorso");
        default:
            return QStringLiteral("Errore definito dall'applicazione o dall'oggetto");
    }
}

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
