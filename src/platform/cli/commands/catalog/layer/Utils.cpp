#include "platform/cli/commands/catalog/layer/Utils.h"

#include <stdexcept>
#include <system_error>

namespace ostrel::platform::cli::commands::catalog::layer {

namespace fs = std::filesystem;

fs::path Utils::resolveOutputDir(const std::string& folder) {
    if (folder.empty()) return fs::path(".");
    return fs::path(folder);
}

std::string Utils::createFolderWithParentsIfNeeded(const fs::path& path) {
    fs::path normal = path.lexically_normal();
    if (!normal.empty() && normal.filename().empty()) normal = normal.parent_path();
    std::error_code error;
    fs::path absolute = normal.is_absolute() ? normal : fs::current_path(error);
    if (!normal.is_absolute() && normal != fs::path(".")) absolute /= normal;
    const std::string text = absolute.string();
    if (error) throw std::runtime_error("Failed to create the output directory " + text);
    if (!fs::exists(absolute, error)) {
        fs::create_directories(absolute, error);
        if (error || !fs::is_directory(absolute)) {
            throw std::runtime_error("Failed to create the output directory " + text);
        }
    }
    return text;
}

std::string Utils::createOutputDir(const std::string& folder) {
    return createFolderWithParentsIfNeeded(resolveOutputDir(folder));
}

fs::path Utils::outputPathOf(const fs::path& folder, const std::string& name) {
    const fs::path entry(name);
    const bool plain = !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
                       name.find('\\') == std::string::npos && name.find('\0') == std::string::npos &&
                       !entry.has_root_name() && !entry.has_root_directory() && entry.filename() == entry;
    if (!plain) throw std::invalid_argument("Invalid output file name " + name);
    return folder / entry;
}

}  // namespace ostrel::platform::cli::commands::catalog::layer
