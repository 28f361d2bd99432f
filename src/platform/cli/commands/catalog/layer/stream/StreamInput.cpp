#include "platform/cli/commands/catalog/layer/stream/StreamInput.h"

#include <re2/re2.h>

#include <exception>
#include <stdexcept>
#include <system_error>

#include "base/fs/Utf8Path.h"

namespace ostrel::platform::cli::commands::catalog::layer::stream {

namespace fs = std::filesystem;

namespace {

const char* const kReadFailure = "Error while reading partitions";

// The length of the UTF-8 sequence that starts with `lead` (1 for a byte that starts none).
std::size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

void StreamInput::validateDelimiter(const std::optional<std::string>& inputPath,
                                    const std::optional<std::string>& delimiter) {
    if (!inputPath && !delimiter)
        throw std::runtime_error("Please specify a delimiter for reading partitions from standard input");
}

std::vector<fs::path> StreamInput::regularFiles(const std::string& path) {
    std::vector<fs::path> files;
    std::error_code error;
    const fs::file_status status = fs::symlink_status(base::fs::pathFromUtf8(path), error);
    if (error || !fs::exists(status)) {
        try {
            throw fs::filesystem_error("No such file or directory", base::fs::pathFromUtf8(path),
                                       error ? error : std::make_error_code(std::errc::no_such_file_or_directory));
        } catch (...) {
            std::throw_with_nested(std::runtime_error(kReadFailure));
        }
    }
    if (fs::is_regular_file(status)) {
        files.emplace_back(base::fs::pathFromUtf8(path));
        return files;
    }
    if (!fs::is_directory(status)) return files;
    fs::recursive_directory_iterator walk;
    try {
        walk = fs::recursive_directory_iterator(base::fs::pathFromUtf8(path));
    } catch (...) {
        std::throw_with_nested(std::runtime_error(kReadFailure));
    }
    // A folder further down that cannot be read ends the walk with its own error.
    for (const fs::directory_entry& entry : walk) {
        if (entry.is_regular_file() && !entry.is_symlink()) files.push_back(entry.path());
    }
    return files;
}

std::string StreamInput::readFirstLine(std::istream& in) {
    std::string line;
    char c = 0;
    while (in.get(c)) {
        if (c == '\n' || c == '\r') break;
        line += c;
    }
    if (in.bad()) {
        try {
            throw std::ios_base::failure("Standard input cannot be read");
        } catch (...) {
            std::throw_with_nested(std::runtime_error(kReadFailure));
        }
    }
    if (line.empty()) throw std::runtime_error("Standard input has no data");
    return line;
}

std::vector<std::string> StreamInput::split(const std::string& line, const std::string& delimiter) {
    RE2::Options options;
    options.set_log_errors(false);
    const RE2 expression(delimiter, options);
    if (!expression.ok()) throw std::invalid_argument(expression.error());

    std::vector<std::string> pieces;
    const re2::StringPiece text(line);
    std::size_t pieceStart = 0;
    std::size_t searchFrom = 0;
    re2::StringPiece match;
    while (searchFrom <= text.size() && expression.Match(text, searchFrom, text.size(), RE2::UNANCHORED, &match, 1)) {
        const std::size_t matchStart = static_cast<std::size_t>(match.data() - text.data());
        const std::size_t matchEnd = matchStart + match.size();
        if (matchStart > pieceStart) pieces.emplace_back(line.substr(pieceStart, matchStart - pieceStart));
        if (match.empty()) {
            // An empty match cuts before the character it stands at; the search goes on after that character.
            pieceStart = matchStart;
            if (matchStart >= text.size()) break;
            searchFrom = matchStart + sequenceLength(static_cast<unsigned char>(line[matchStart]));
        } else {
            pieceStart = matchEnd;
            searchFrom = matchEnd;
        }
    }
    if (pieceStart < line.size()) pieces.emplace_back(line.substr(pieceStart));
    return pieces;
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::stream
