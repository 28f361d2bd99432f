/*
 * Walks a folder tree for C++ sources and reads them line by line with a regular expression,
 * without preprocessing, so an include in a disabled #if branch is listed too. The list can then
 * be narrowed to angle-bracket includes of system headers and rendered as text, one line per hit.
 */
#include "IncludeScan.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <regex>
#include <string_view>

#include "TestPaths.h"

namespace support {

std::filesystem::path sourceTree() { return std::filesystem::path(qev::test::testPath("source-tree")); }

std::vector<Include> includesBelow(const std::filesystem::path& folder) {
    // Group 1 is the opening delimiter and group 2 the target: "#  include <sys/stat.h>" gives "<"
    // and "sys/stat.h". The anchor at the line start leaves out directives behind "//".
    static const std::regex directive(R"re(^\s*#\s*include\s*([<"])([^>"]+)[>"])re");
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const auto extension = entry.path().extension();
        if (entry.is_regular_file() && (extension == ".h" || extension == ".cpp")) files.push_back(entry.path());
    }
    // Directory iteration has no specified order; sorting keeps the result the same from run to
    // run.
    std::sort(files.begin(), files.end());
    std::vector<Include> found;
    for (const auto& file : files) {
        std::ifstream in(file);
        std::string text;
        for (int line = 1; std::getline(in, text); ++line) {
            std::smatch m;
            if (std::regex_search(text, m, directive)) {
                found.push_back({std::filesystem::relative(file, folder), line, m[2].str(), m[1].str() == "\""});
            }
        }
    }
    return found;
}

bool isPosixHeader(const std::string& target) {
    static constexpr std::array<std::string_view, 5> folders = {"sys/", "arpa/", "netinet/", "net/", "bits/"};
    static constexpr std::array<std::string_view, 14> headers = {
        "unistd.h",  "pwd.h",     "grp.h",   "fcntl.h",  "dirent.h", "dlfcn.h", "netdb.h",
        "pthread.h", "termios.h", "spawn.h", "syslog.h", "utime.h",  "poll.h",  "cxxabi.h"};
    // Folders match as prefixes, so "sys/stat.h" is caught by "sys/", while the single headers
    // must match whole.
    return std::any_of(folders.begin(), folders.end(), [&](std::string_view f) { return target.starts_with(f); }) ||
           std::find(headers.begin(), headers.end(), target) != headers.end();
}

std::string posixIncludesBelow(const std::filesystem::path& folder) {
    std::string found;
    for (const auto& include : includesBelow(folder)) {
        if (!include.quoted && isPosixHeader(include.target)) {
            found += "\n  " + include.file.generic_string() + ":" + std::to_string(include.line) + " <" +
                     include.target + ">";
        }
    }
    return found;
}

}  // namespace support
