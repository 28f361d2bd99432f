#pragma once

#include <filesystem>
#include <string_view>

// New files and folders under the system's temporary folder (std::filesystem::temp_directory_path, so TMPDIR
// counts), created exclusively and readable by their owner only. The caller removes them.
namespace base::fs {

// A new empty file "<prefix><six random characters><suffix>" with mode 0600. The prefix and suffix hold no
// path separator and no NUL (else std::invalid_argument); std::filesystem::filesystem_error when it cannot be made.
std::filesystem::path createPrivateTempFile(std::string_view prefix, std::string_view suffix = "");

// A new empty folder "<prefix><six random characters>" with mode 0700; the same rules.
std::filesystem::path createPrivateTempFolder(std::string_view prefix);

}  // namespace base::fs
