#pragma once

#include <filesystem>
#include <string>

namespace ostrel::platform::data::local::common::db {

// Creates a new, empty file "<prefix><six random characters><suffix>", readable by its owner only, in the system's
// folder for temporary files; the file and its engine side files ("-shm", "-wal") are deleted when the process ends
// normally.
std::filesystem::path createTemporaryFile(const std::string& prefix, const std::string& suffix);

}  // namespace ostrel::platform::data::local::common::db
