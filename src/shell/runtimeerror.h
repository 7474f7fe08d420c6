#pragma once

#include <QString>
#include <filesystem>
#include <system_error>

#include "platform/runtimeerrors.h"

namespace shell {

// Run-time error numbers and their descriptions are the platform's table.
namespace rterr = platform::rterr;
using platform::runtimeDescription;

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
