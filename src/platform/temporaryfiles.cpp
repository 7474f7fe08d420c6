#include "platform/temporaryfiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace platform {

namespace {

std::atomic<unsigned> counter{0};

constexpr std::string_view kMarker = ".tmp";
constexpr std::string_view kJournal = "-journal";

// What a temporary that is not this workstation's own, or whose maker cannot
// be told, must have lain untouched before it counts as abandoned: far longer
// than any creation, copy or write takes.
constexpr auto kAbandoned = std::chrono::hours(6);

bool isTagCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

// Who made a temporary, read from its name.
struct Maker {
    long pid = 0;      // 0: the name is no temporary's; -1: a number out of range
    std::string host;  // empty when the name does not say
};

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t begin = 0;
    for (size_t at; (at = text.find(separator, begin)) != std::string::npos; begin = at + 1)
        parts.push_back(text.substr(begin, at - begin));
    parts.push_back(text.substr(begin));
    return parts;
}

bool allDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// The maker of a temporary's name, its target going to target. Names are
// ".<target>.tmp<pid>.<n>.<host>", or ".<target>.tmp<pid>.<n>" as earlier
// versions made them.
Maker temporaryMaker(std::string name, std::string& target) {
    if (name.size() < 2 || name[0] != '.') return {};
    if (name.size() > kJournal.size() &&
        name.compare(name.size() - kJournal.size(), kJournal.size(), kJournal) == 0)
        name.resize(name.size() - kJournal.size());
    const size_t marker = name.rfind(kMarker);
    if (marker == std::string::npos || marker < 2) return {};
    const std::vector<std::string> parts = split(name.substr(marker + kMarker.size()), '.');
    if (parts.size() < 2 || parts.size() > 3 || !allDigits(parts[0]) || !allDigits(parts[1]))
        return {};
    Maker maker;
    if (parts.size() == 3) {
        if (parts[2].empty() || !std::all_of(parts[2].begin(), parts[2].end(), isTagCharacter))
            return {};
        maker.host = parts[2];
    }
    target = name.substr(1, marker - 1);
    maker.pid = parts[0].size() > 12 ? -1 : std::strtol(parts[0].c_str(), nullptr, 10);
    if (maker.pid <= 0 || maker.pid > INT_MAX) maker.pid = -1;
    return maker;
}

// When a temporary was last written to: a folder being filled counts as
// written when anything directly in it was.
fs::file_time_type lastWritten(const fs::directory_entry& entry, std::error_code& ec) {
    fs::file_time_type newest = fs::last_write_time(entry.path(), ec);
    if (ec || !fs::is_directory(entry.symlink_status(ec))) return newest;
    std::error_code inner;
    for (const fs::directory_entry& item : fs::directory_iterator(entry.path(), inner)) {
        std::error_code timeError;
        const fs::file_time_type written = fs::last_write_time(item.path(), timeError);
        if (!timeError && written > newest) newest = written;
    }
    return newest;
}

bool runsHere(long pid) {
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno != ESRCH);
}

}  // namespace

std::string workstationTag() {
    static const std::string tag = [] {
        char name[256] = {};
        if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
            return std::string("localhost");
        std::string text(name);
        for (char& c : text)
            if (!isTagCharacter(c)) c = '_';
        return text;
    }();
    return tag;
}

fs::path temporaryFor(const fs::path& target) {
    return target.parent_path() /
           ("." + target.filename().string() + std::string(kMarker) + std::to_string(::getpid()) +
            "." + std::to_string(counter++) + "." + workstationTag());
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
        const Maker maker = temporaryMaker(entry.path().filename().string(), target);
        if (maker.pid == 0 || !ofTarget(target)) continue;
        std::error_code timeError;
        const auto age = now - lastWritten(entry, timeError);
        if (timeError) continue;
        // This workstation's own, whose process has ended, is abandoned at
        // once; any other only after lying untouched for hours (a process id
        // of another workstation means nothing here).
        const bool ownAndEnded = maker.host == workstationTag() && !runsHere(maker.pid);
        if (!ownAndEnded && age < kAbandoned) continue;
        // A folder goes with what it holds; a link is never followed.
        if (fs::is_directory(entry.symlink_status(timeError)))
            fs::remove_all(entry.path(), timeError);
        else
            fs::remove(entry.path(), timeError);
    }
}

}  // namespace platform
