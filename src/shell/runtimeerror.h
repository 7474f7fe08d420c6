#pragma once

#include <QString>
#include <filesystem>
#include <system_error>

namespace shell {

// Run-time error numbers of file and folder operations, as the start-up, the
// installation and the side panel report them ("Errore #53 ...").
namespace rterr {
constexpr int BadFileName = 52;   // bad file name or number
constexpr int FileNotFound = 53;  // a source file missing
constexpr int DeviceIo = 57;      // input/output error of the device
constexpr int FileExists = 58;    // the target of a move is already there
constexpr int PastEnd = 62;       // read past the end of a file
constexpr int Denied = 70;        // permission denied / file in use
constexpr int PathAccess = 75;    // path or file access (a folder that exists)
constexpr int PathNotFound = 76;  // path not found
}  // namespace rterr

// Italian description of a run-time error number.
QString runtimeDescription(int number);

// Outcome of one file operation: number 0 means done.
struct RunError {
    int number = 0;
    QString description;

    explicit operator bool() const { return number != 0; }
    static RunError of(int number) { return {number, runtimeDescription(number)}; }
};

// The messages that show such an error; each place of the program words it
// in its own way.
// "Errore #53 verificato Impossibile trovare il file" (start-up step).
QString startupErrorText(const RunError& e);
// "Errore # 53 verificato: Impossibile trovare il file" (installation).
QString installErrorText(const RunError& e);

QString qpath(const std::filesystem::path& p);

}  // namespace shell
