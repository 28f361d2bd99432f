#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace qev::test {

// Counts the bytes that the database engine writes to the files of one folder (not its subfolders), and refuses its
// writes past a quota as a full disk does: the write fails with ENOSPC (on Windows ERROR_DISK_FULL), which the engine
// reports as SQLITE_FULL ("database or disk is full"). The quota bounds the sizes of the folder's files added up, so
// that a file truncated or deleted gives its room back.
//
// It replaces the write calls of the engine's default file layer (the one the gathering layer sits on: pwrite and
// write on POSIX systems, WriteFile on Windows) for its own lifetime, and puts the former ones back when it goes. One
// at a time in a process; make it before the files that it watches are opened, as the calls are swapped without a
// lock the engine's threads would take.
class QuotaFileLayer {
public:
    explicit QuotaFileLayer(std::filesystem::path folder);
    ~QuotaFileLayer();
    QuotaFileLayer(const QuotaFileLayer&) = delete;
    QuotaFileLayer& operator=(const QuotaFileLayer&) = delete;

    // The bytes written to the folder's files since the start or the last resetCount.
    std::int64_t writtenBytes() const;
    void resetCount();
    // From now on the folder's files may hold at most `bytes` together (none: no bound).
    void limit(std::optional<std::int64_t> bytes);
    // The sizes of the folder's files added up now.
    std::int64_t usedBytes() const;
    // The writes refused so far.
    std::int64_t refusedWrites() const;
};

}  // namespace qev::test
