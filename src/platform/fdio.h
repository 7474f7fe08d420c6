#pragma once

#include <QByteArray>

namespace platform {

// Writes all the bytes to an open file descriptor, going on after short
// writes and interruptions. False on an error.
bool writeAll(int fd, const QByteArray& bytes);

}  // namespace platform
