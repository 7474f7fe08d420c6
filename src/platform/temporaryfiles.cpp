#include "platform/temporaryfiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>

namespace fs = std::filesystem;

namespace platform {

namespace {

std::atomic<unsigned> counter{0};

constexpr std::string_view kMarker = ".tmp";
constexpr std::string_view kJournal = "-journal";

// The process id of a temporary's name, its target going to target; 0 when
// the name is no temporary's.
long temporaryProcess(std::string name, std::string& target) {
    if (name.size() < 2 || name[0] != '.') return 0;
    if (name.size() > kJournal.size() &&
        name.compare(name.size() - kJournal.size(), kJournal.size(), kJournal) == 0)
        name.resize(name.size() - kJournal.size());
    const size_t marker = name.rfind(kMarker);
    if (marker == std::string::npos || marker < 2) return 0;
    const std::string rest = name.substr(marker + kMarker.size());
    const size_t dot = rest.find('.');
    if (dot == 0 || dot == std::string::npos || dot + 1 == rest.size() ||
        rest.find_first_not_of("0123456789.") != std::string::npos ||
        rest.find('.', dot + 1) != std::string::npos)
        return 0;
    target = name.substr(1, marker - 1);
    const long pid = std::strtol(rest.substr(0, dot).c_str(), nullptr, 10);
    return pid > 0 ? pid : -1;
}

}  // namespace

fs::path temporaryFor(const fs::path& target) {
    return target.parent_path() / ("." + target.filename().string() + std::string(kMarker) +
                                   std::to_string(::getpid()) + "." + std::to_string(counter++));
}

fs::path makeTemporaryFolder(const fs::path& target) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path temp = temporaryFor(target);
        if (::mkdir(temp.c_str(), 0777) == 0) return temp;
        if (errno != EEXIST) return {};
    }
    return {};
}

void removeStaleTemporaries(const fs::path& folder,
                            const std::function<bool(const std::string&)>& ofTarget) {
    const auto now = fs::file_time_type::clock::now();
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        std::string target;
        const long pid = temporaryProcess(entry.path().filename().string(), target);
        if (pid == 0 || !ofTarget(target)) continue;
        std::error_code timeError;
        const auto age = now - fs::last_write_time(entry.path(), timeError);
        if (timeError) continue;
        const bool gone =
            pid < 0 || pid > INT_MAX || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH);
        if (!((gone && age > std::chrono::seconds(5)) || age > std::chrono::hours(1))) continue;
        // A folder goes with what it holds; a link is never followed.
        if (fs::is_directory(entry.symlink_status(timeError)))
            fs::remove_all(entry.path(), timeError);
        else
            fs::remove(entry.path(), timeError);
    }
}

void syncFolder(const fs::path& folder) {
    const int dir =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
}

}  // namespace platform
