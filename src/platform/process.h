#pragma once

#include <QString>
#include <QStringList>
#include <filesystem>
#include <vector>

namespace platform {

// The file name on this system of a program known by its
// ".exe" name: the extension goes (any letter case), and the names of the one
// program ("Dorvi.exe", "Corvane.exe") and of the one updater ("Sempra.exe",
// "Semprex.exe") come back as "Dorvi" and "Semprex". A name without ".exe"
// comes back unchanged.
QString programFileName(const QString& exeName);

// folder / programFileName(exeName); an empty path when the name is not a
// plain file name (a path separator, "." or "..").
std::filesystem::path programPath(const std::filesystem::path& folder, const QString& exeName);

// An absolute path to an existing regular file that this process may execute.
bool isRunnableProgram(const std::filesystem::path& program);

// Starts the program on its own, directly with these arguments (no shell
// ever reads them), in workingDir (the current folder when empty). False when
// the path is not absolute, the file is missing or not executable, or the
// start fails. pid, when given, receives the new process's id.
bool startProgram(const std::filesystem::path& program, const QStringList& args = {},
                  const std::filesystem::path& workingDir = {}, qint64* pid = nullptr);

// For tests: while it lives, startProgram checks the program as always and
// records the start instead of making it (true for a runnable program).
class StartRecorder {
public:
    struct Start {
        std::filesystem::path program;
        QStringList args;
        std::filesystem::path workingDir;
        bool started;  // false: refused (missing or not executable)
    };
    StartRecorder();
    ~StartRecorder();
    StartRecorder(const StartRecorder&) = delete;
    StartRecorder& operator=(const StartRecorder&) = delete;

    const std::vector<Start>& all() const { return starts_; }
    bool empty() const { return starts_.empty(); }

private:
    friend bool startProgram(const std::filesystem::path&, const QStringList&,
                             const std::filesystem::path&, qint64*);
    std::vector<Start> starts_;
    StartRecorder* previous_ = nullptr;
};

}  // namespace platform
