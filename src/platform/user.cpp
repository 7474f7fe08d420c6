/*
 * Reads the effective user's name from the password database, falling back to $USER and then
 * $LOGNAME; the first that holds more than blanks wins, trimmed.
 */
#include "platform/user.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace platform {

QString chooseLoginName(const QString& systemName, const QString& user, const QString& logname) {
    for (const QString& name : {systemName, user, logname})
        if (!name.trimmed().isEmpty()) return name.trimmed();
    return {};
}

QString loginName() {
    QString systemName;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system sets no limit, and 16384 bytes are taken then.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    // No entry, or a failed lookup, leaves systemName empty, so the variables decide.
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_name)
        systemName = QString::fromLocal8Bit(found->pw_name);
    return chooseLoginName(systemName, qEnvironmentVariable("USER"),
                           qEnvironmentVariable("LOGNAME"));
}

}  // namespace platform
