#pragma once

#include <QString>

namespace platform {

// The login name of the user this process runs as (the network user name of
// the workstation); $USER or $LOGNAME when the system has no entry for it;
// empty when there is none.
QString loginName();

// The choice loginName makes, from the system's entry (empty when missing)
// and the two variables.
QString chooseLoginName(const QString& systemName, const QString& user, const QString& logname);

}  // namespace platform
