/*
 * Runs test work in forked child processes and passes the results back through pipes.
 * inOtherProcess returns one int. onADiskOfItsOwn returns a list of texts, produced on a private
 * tmpfs mount. OtherProcess keeps a child holding something until the parent writes to a second
 * pipe or closes it. Each child ends with _exit, so it runs no exit handlers and flushes nothing
 * inherited from the parent.
 */
#include "common/otherprocess.h"

#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace testing_support {

bool canActAsOtherUsers() {
    return ::geteuid() == 0;
}

bool becomeUser(uid_t user) {
    ::umask(022);
    // setgroups must come before setuid, which gives up the right to change groups; the group id
    // is the user id's number.
    return ::setgroups(0, nullptr) == 0 && ::setgid(gid_t(user)) == 0 && ::setuid(user) == 0;
}

int inOtherProcess(const std::function<int()>& work) {
    int toParent[2];
    if (::pipe(toParent) != 0) throw std::runtime_error("pipe");
    const pid_t pid = ::fork();
    // In the child, result stays -1 when work throws.
    if (pid == 0) {
        ::close(toParent[0]);
        int result = -1;
        try {
            result = work();
        } catch (...) {
        }
        (void)!::write(toParent[1], &result, sizeof result);
        ::_exit(0);
    }
    ::close(toParent[1]);
    int result = -1;
    // A short read, when the child died before writing, also gives -1.
    if (::read(toParent[0], &result, sizeof result) != sizeof result) result = -1;
    ::close(toParent[0]);
    ::waitpid(pid, nullptr, 0);
    return result;
}

std::optional<QStringList> onADiskOfItsOwn(const std::filesystem::path& folder, int bytes,
                                           const std::function<QStringList()>& work) {
    if (!canActAsOtherUsers()) return std::nullopt;
    int toParent[2];
    if (::pipe(toParent) != 0) throw std::runtime_error("pipe");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(toParent[0]);
        QByteArray said;
        const std::string size = "size=" + std::to_string(bytes);
        // A new mount namespace, with all mounts then made private so the tmpfs stays out of the
        // parent's view, and a tmpfs limited to bytes mounted over folder.
        if (::unshare(CLONE_NEWNS) == 0 &&
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
            ::mount("tmpfs", folder.c_str(), "tmpfs", 0, size.c_str()) == 0) {
            try {
                // The texts are joined by NUL characters. The '+' prefix records that the mount
                // succeeded, even when work threw and the text is empty.
                said = work().join(QChar(0)).toUtf8();
            } catch (...) {
            }
            said.prepend('+');
        }
        // A write to a pipe may be partial, so it loops until everything is written or a write
        // fails.
        for (qsizetype at = 0; at < said.size();) {
            const ssize_t n = ::write(toParent[1], said.constData() + at, size_t(said.size() - at));
            if (n <= 0) break;
            at += n;
        }
        ::_exit(0);
    }
    ::close(toParent[1]);
    QByteArray said;
    char buffer[4096];
    // Reading stops at end of file, which comes when the child exits and its write end closes.
    for (ssize_t n; (n = ::read(toParent[0], buffer, sizeof buffer)) > 0;) said.append(buffer, n);
    ::close(toParent[0]);
    ::waitpid(pid, nullptr, 0);
    // No '+' means the mount failed. Otherwise {"a","b"} comes back as "+a\0b" and splits into
    // {"a","b"}; an empty list comes back as one empty string.
    if (!said.startsWith('+')) return std::nullopt;
    return QString::fromUtf8(said.mid(1)).split(QChar(0));
}

OtherProcess::OtherProcess(const std::function<bool()>& take,
                           const std::function<void()>& release) {
    int toParent[2], toChild[2];
    if (::pipe(toParent) != 0 || ::pipe(toChild) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(toParent[0]);
        ::close(toChild[1]);
        // The child reports 'h' when take succeeded and 'x' when it did not.
        const char held = take() ? 'h' : 'x';
        (void)!::write(toParent[1], &held, 1);
        char c;
        (void)!::read(toChild[0], &c, 1);  // the parent's word, or its end
        release();
        ::_exit(0);
    }
    ::close(toParent[1]);
    ::close(toChild[0]);
    release_ = toChild[1];
    char held = 0;
    // The constructor blocks until the child has reported. held_ is true only when a byte arrived
    // and it is 'h'.
    held_ = ::read(toParent[0], &held, 1) == 1 && held == 'h';
    ::close(toParent[0]);
}

OtherProcess::~OtherProcess() {
    letGo();
}

void OtherProcess::letGo() {
    // release_ is -1 after the first call, so the destructor after an explicit letGo() does
    // nothing.
    if (release_ < 0) return;
    (void)!::write(release_, "r", 1);
    ::close(release_);
    release_ = -1;
    ::waitpid(pid_, nullptr, 0);
}

}  // namespace testing_support
