#pragma once

#include <filesystem>
#include <string>

namespace ostrel::platform::cli::commands::catalog::layer {

// The output folders of the download commands of a layer.
class Utils {
public:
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
};

}  // namespace ostrel::platform::cli::commands::catalog::layer
