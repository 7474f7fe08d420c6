#pragma once

// The bytes of a database file as the engine holding it reads them.

#include <cstdint>
#include <filesystem>
#include <mutex>

struct sqlite3_file;

namespace data {

class Database;

namespace repairing {

// The database file under a connection, read through the engine's own handle
// of it: a second descriptor of this process, once closed, would drop the
// engine's locks of the file.
class EngineFile {
public:
    explicit EngineFile(Database& db);
    std::uint64_t size() const { return size_; }
    // Safe from several threads at once: the engine's handle is used by one
    // at a time.
    bool read(std::uint64_t offset, void* buffer, std::size_t bytes) const;
    // Copies the file byte by byte into temporary, made durable, then placed
    // under target's name or the next free one; gives the name taken.
    std::filesystem::path copyTo(const std::filesystem::path& target,
                                 const std::filesystem::path& temporary) const;

private:
    sqlite3_file* file_ = nullptr;
    std::uint64_t size_ = 0;
    mutable std::mutex reading_;
};

}  // namespace repairing
}  // namespace data
