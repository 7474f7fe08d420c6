/*
 * Loops write() until all bytes are out, retrying on EINTR.
 */
#include "platform/fdio.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

bool writeAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A short write moves past the bytes sent, and the rest goes on the next pass.
        data += n;
        left -= n;
    }
    return true;
}

}  // namespace platform
