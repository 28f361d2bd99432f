#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace ostrel::platform::data::local::dataservice::db {
class CatalogDatabase;
}

namespace ostrel::platform::data::local::dataservice::db::blob {

// Who writes a run of pieces or the parts of an upload. The writer is this process's writer for the catalog file's
// folder, which holds the lock file "<folder>/.qev-writers/<writer>.lock" from before its first write until the
// process ends; the folder and the file take the mode of the catalog file, so that the writers of every user who may
// write it record themselves there and tell of each other. A run of a catalog file is named "<writer>/<id>"; an upload
// records its writer beside it. What a writer that holds no lock any more left unfinished was cut off (its process
// ended, however): it may go. A run or an upload without a writer (of a catalog in memory, written by an earlier build,
// or by a writer whose lock file could not be made) tells nothing: it may be alive.
class RunWriters {
public:
    static constexpr const char* WritersFolder = ".qev-writers";

    // A new run id of this process for the catalog; without a writer when its lock file cannot be made.
    static std::string newRun(const CatalogDatabase& database);
    // This process's writer for the catalog, taking its lock first (waiting out another process's check of the new
    // lock file); nothing for a catalog in memory or when the lock file cannot be made.
    static std::optional<std::string> writerFor(const CatalogDatabase& database);
    // Whether the writer is gone: this process's writer never is. Nothing when that cannot be told: no writer, one
    // that names no lock file, or a catalog in memory.
    static std::optional<bool> gone(const CatalogDatabase& database, const std::optional<std::string>& writer);
    // Removes the lock files of the writers that are gone from a folder of catalog files: a writer without its file
    // is as gone as one whose file nobody holds, so that this may come before or after their runs are collected.
    static void sweepGoneWriters(const std::filesystem::path& catalogFolder) noexcept;
    // Lets go of this process's writers and removes their lock files, with the writers' folder when it is left
    // empty: a clean stop, once nothing is written any more. A later write takes a new writer.
    static void releaseAll() noexcept;

    // The writer of a run id; nothing for a run without one.
    static std::optional<std::string> writerOf(const std::string& run);
    // The folder that holds the lock files of the writers of a catalog file; nothing for a catalog in memory.
    static std::optional<std::filesystem::path> writersFolder(const CatalogDatabase& database);
};

}  // namespace ostrel::platform::data::local::dataservice::db::blob
