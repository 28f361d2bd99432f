#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace ostrel::platform::data::local::dataservice::db {
class CatalogDatabase;
}

namespace ostrel::platform::data::local::dataservice::db::blob {

// Who writes a run of pieces. A run of a catalog file is named "<writer>/<id>": the writer is this process's writer
// for the file's folder, which holds the lock file "<folder>/.qev-writers/<writer>.lock" from before its first piece
// until the process ends. A run whose writer holds no lock any more was cut off (its process ended, however): its
// pieces may go. A run without a writer (of a catalog in memory, or written by an earlier build) tells nothing.
class RunWriters {
public:
    static constexpr const char* WritersFolder = ".qev-writers";

    // A new run id of this process for the catalog; without a writer when no lock could be taken.
    static std::string newRun(const CatalogDatabase& database);
    // Whether the writer of the run is gone: a run of this process's writer never is, one without a writer always.
    static bool writerGone(const CatalogDatabase& database, const std::string& run);
    // Removes the lock files of the writers that are gone from a folder of catalog files: a writer without its file
    // is as gone as one whose file nobody holds, so that this may come before or after their runs are collected.
    static void sweepGoneWriters(const std::filesystem::path& catalogFolder) noexcept;

    // The writer of a run id; nothing for a run without one.
    static std::optional<std::string> writerOf(const std::string& run);
    // The folder that holds the lock files of the writers of a catalog file; nothing for a catalog in memory.
    static std::optional<std::filesystem::path> writersFolder(const CatalogDatabase& database);
};

}  // namespace ostrel::platform::data::local::dataservice::db::blob
