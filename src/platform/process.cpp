/*
 * Maps a program's ".exe" name to its file name here, builds its path inside a folder, checks that
 * a path can be run, and starts it detached. programPath refuses any name that is not a single
 * path element, and startProgram runs only what isRunnableProgram accepts. While a StartRecorder
 * lives, it is the active recorder, and startProgram records each start instead of making it.
 * Recorders nest: each one saves the previous recorder and puts it back on destruction.
 */
#include "platform/process.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <array>
#include <utility>

namespace platform {

namespace {

// The active recorder, set by the StartRecorder constructor; while it is null, startProgram makes
// real starts.
StartRecorder* recorder = nullptr;

QString toQString(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}

}  // namespace

QString programFileName(const QString& exeName) {
    static const QLatin1StringView extension(".exe");
    // Only a final ".exe" in any letter case is cut: "tool.EXE" gives "tool", and "tool" comes
    // back unchanged.
    if (!exeName.endsWith(extension, Qt::CaseInsensitive)) return exeName;
    const QString base = exeName.chopped(extension.size());
    // One program and one updater, each known by two names.
    static const std::array<std::pair<QLatin1StringView, QLatin1StringView>, 4> sameProgram{{
        {QLatin1StringView("Dorvi"), QLatin1StringView("Dorvi")},
        {QLatin1StringView("Corvane"), QLatin1StringView("Dorvi")},
        {QLatin1StringView("Sempra"), QLatin1StringView("Semprex")},
        {QLatin1StringView("Semprex"), QLatin1StringView("Semprex")},
    }};
    // The base is matched against the table in any letter case, and a match returns the table's
    // second name; any other base is returned as it is.
    for (const auto& [name, file] : sameProgram)
        if (base.compare(name, Qt::CaseInsensitive) == 0) return file;
    return base;
}

std::filesystem::path programPath(const std::filesystem::path& folder, const QString& exeName) {
    const QString name = programFileName(exeName);
    // Refuses names that are empty, that name the folder or its parent, or that hold a separator,
    // so the result always lies directly in the folder; a NUL would cut the name short at the
    // system call.
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') ||
        name.contains(u'\\') || name.contains(QChar(0)))
        return {};
    return folder / name.toStdString();
}

bool isRunnableProgram(const std::filesystem::path& program) {
    // Relative paths are refused so that the answer never depends on the current directory.
    if (program.empty() || !program.is_absolute()) return false;
    struct stat st {};
    // stat follows symbolic links, so a link to an executable regular file passes.
    if (::stat(program.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return ::access(program.c_str(), X_OK) == 0;
}

bool startProgram(const std::filesystem::path& program, const QStringList& args,
                  const std::filesystem::path& workingDir, qint64* pid) {
    const bool runnable = isRunnableProgram(program);
    if (recorder) {
        // Refused starts are recorded too, with started set to false.
        recorder->starts_.push_back({program, args, workingDir, runnable});
        // No process exists, so the caller gets pid 0.
        if (runnable && pid) *pid = 0;
        return runnable;
    }
    if (!runnable) return false;
    // QProcess runs the file itself with the argument list: no shell.
    return QProcess::startDetached(toQString(program), args, toQString(workingDir), pid);
}

StartRecorder::StartRecorder() : previous_(std::exchange(recorder, this)) {}

StartRecorder::~StartRecorder() {
    // Puts back the recorder that was active at construction, but only if this one is still the
    // active one.
    if (recorder == this) recorder = previous_;
}

}  // namespace platform
