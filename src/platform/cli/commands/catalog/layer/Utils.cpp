/*
 * Turns a folder text into an absolute output directory, created when missing, and builds the
 * paths of entries directly inside such a folder. Folder handling runs from resolving the text to
 * creating the directory, while entry names must pass the component check before they are joined.
 * Nothing is kept between calls.
 */
#include "platform/cli/commands/catalog/layer/Utils.h"

#include <stdexcept>
#include <system_error>

#include "base/fs/Utf8Path.h"
#include "base/text/Text.h"

namespace ostrel::platform::cli::commands::catalog::layer {

namespace fs = std::filesystem;

fs::path Utils::resolveOutputDir(const std::string& folder) {
    if (folder.empty()) return fs::path(".");
    return base::fs::pathFromUtf8(folder);
}

std::string Utils::createFolderWithParentsIfNeeded(const fs::path& path) {
    fs::path normal = path.lexically_normal();
    // Normalising "out/" keeps the trailing separator, which leaves an empty filename; taking the
    // parent gives "out". A root such as "/" is its own parent and stays as it is.
    if (!normal.empty() && normal.filename().empty()) normal = normal.parent_path();
    std::error_code error;
    fs::path absolute = normal.is_absolute() ? normal : fs::current_path(error);
    if (normal.has_root_name() && !normal.has_root_directory()) {
        // "D:relative" on Windows: relative to the working folder of that drive.
        absolute = fs::absolute(normal, error);
    } else if (!normal.is_absolute() && normal != fs::path(".")) {
        // With /work as the working directory, "../out" gives /work/../out. A plain "." is
        // skipped, so it gives /work itself and not /work/. with a trailing dot.
        absolute /= normal;
    }
    const std::string text = base::fs::utf8FromPath(absolute);
    // Covers a failed lookup of the working directory, tested only now because the message needs
    // the path text.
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
    const bool plain = isSingleComponent(name);
    const fs::path entry = plain ? base::fs::pathFromUtf8(name) : fs::path();
    // Joining a rooted path with operator/ can discard the folder on the left, so the parsed entry
    // must have no root and be its own filename.
    if (!plain || entry.has_root_name() || entry.has_root_directory() || entry.filename() != entry) {
        throw std::invalid_argument("Invalid output file name " + name);
    }
    return folder / entry;
}

bool Utils::isSingleComponent(std::string_view name, FileNameRules rules) {
    if (name.empty() || name == "." || name == "..") return false;
    for (const char c : name) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would wrongly count as
        // control characters below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) return false;
    }
    if (rules == FileNameRules::Posix) return true;
    if (name.find_first_of("<>:\"|?*") != std::string_view::npos) return false;
    if (name.back() == '.' || name.back() == ' ') return false;
    // Reserved whatever the extension: "nul.txt" names the device too, as does "COM1 .log".
    std::string stem = base::text::toUpper(name.substr(0, name.find('.')));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    static const char* const reserved[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const char* device : reserved) {
        if (stem == device) return false;
    }
    // COM1 and LPT9 match, while COM10 has five characters and COMA no digit, so both are
    // accepted.
    const bool numbered =
        stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '0' && stem[3] <= '9';
    return !numbered;
}

}  // namespace ostrel::platform::cli::commands::catalog::layer
