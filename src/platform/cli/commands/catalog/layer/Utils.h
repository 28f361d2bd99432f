#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "base/sys/Platform.h"

namespace ostrel::platform::cli::commands::catalog::layer {

// Which file names a folder can hold: every system's rules, plus the ones of Windows (no reserved device names such
// as CON or COM1, no trailing dots or blanks, none of the characters it refuses).
enum class FileNameRules { Posix, Windows };

// The output folders of the download commands of a layer.
class Utils {
public:
    static constexpr FileNameRules BUILD_FILE_NAME_RULES =
        base::sys::WINDOWS ? FileNameRules::Windows : FileNameRules::Posix;

    // The folder text as a path: an absolute folder as it is, a relative one relative to the working directory,
    // the empty text as ".".
    static std::filesystem::path resolveOutputDir(const std::string& folder);
    // The absolute path of the folder (normalised first, then made absolute against the working directory, so a
    // leading ".." stays), created with its missing parents when nothing exists there; fails with
    // "Failed to create the output directory <absolute path>".
    static std::string createFolderWithParentsIfNeeded(const std::filesystem::path& path);
    // resolveOutputDir, then createFolderWithParentsIfNeeded.
    static std::string createOutputDir(const std::string& folder);
    // The path of the entry `name` directly inside `folder`. The name comes from a service (a partition, a
    // message, a feature id): it must be one plain path component, else it is refused with
    // "Invalid output file name <name>", so nothing is written outside the folder.
    static std::filesystem::path outputPathOf(const std::filesystem::path& folder, const std::string& name);
    // Whether the name is one plain path component under the rules: not empty, not "." or "..", no "/", "\\" or
    // control character; under the Windows rules also no reserved device name (before any extension, letter case
    // ignored), no trailing dot or blank and none of < > : " | ? *.
    static bool isSingleComponent(std::string_view name, FileNameRules rules = BUILD_FILE_NAME_RULES);
};

}  // namespace ostrel::platform::cli::commands::catalog::layer
