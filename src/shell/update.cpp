/*
 * Compares modification times to decide whether the Dorvi.exe waiting under the data area's
 * Upgrade folder is newer than the installed one. On the menu command it asks the user with a
 * question chosen by that comparison. After a Yes it starts Semprex.exe from the same Upgrade
 * folder and ends the program.
 */
#include "shell/update.h"

#include <QCoreApplication>

#include "framework/corvanem.h"
#include "framework/recordcommands.h"
#include "platform/endprogram.h"
#include "platform/messages.h"
#include "platform/process.h"
#include "platform/runtimeerrors.h"
#include "shell/fileops.h"

namespace shell {

namespace fs = std::filesystem;

bool waitingCopyIsNewer(const fs::path& dataFolder, const fs::path& programFolder) {
    const auto waiting =
        modifiedSeconds(platform::programPath(dataFolder / "Upgrade", QStringLiteral("Dorvi.exe")));
    if (!waiting) return false;
    auto installed =
        modifiedSeconds(platform::programPath(programFolder, QStringLiteral("Dorvi.exe")));
    // A program area without Dorvi.exe falls back to the running executable's time; if neither
    // time can be read, the waiting copy counts as newer.
    if (!installed)
        installed =
            modifiedSeconds(fs::path(QCoreApplication::applicationFilePath().toStdString()));
    return !installed || *waiting > *installed;
}

void aggiornamentoSoftware() {
    auto& m = framework::corvaneM();
    const QString question =
        waitingCopyIsNewer(m.DirDati, m.DirProgramma)
            ? QStringLiteral("Confermi aggiornamento procedura ?")
            : QStringLiteral("La procedura è già aggiornata. Eseguire comunque l'aggiornamento ?");
    const platform::Answer answer =
        platform::ask(m.TitoloMsg, question, platform::Icon::Question, platform::Buttons::YesNo);
    // The answer is stored in the shared state as its enum's number before the No return, so a
    // refusal is recorded too.
    m.Risposta = QString::number(static_cast<int>(answer));
    if (answer != platform::Answer::Yes) return;
    const fs::path updater =
        platform::programPath(m.DirDati / "Upgrade", QStringLiteral("Semprex.exe"));
    // An empty path from programPath and a start that fails both end in the file-not-found
    // message; endProgram is reached only after a successful start.
    if (updater.empty() || !platform::startProgram(updater)) {
        const int n = platform::rterr::FileNotFound;
        platform::tell(
            m.TitoloMsg,
            framework::errorText(n, platform::runtimeDescription(n) + QStringLiteral(": Semprex")),
            platform::Icon::Exclamation);
        return;
    }
    platform::endProgram(0);
}

}  // namespace shell
