/*
 * Turns properties text into an ordered list of pairs and back into a file. Parsing works in two
 * passes: physical lines are first joined into logical lines, then each one is split at its
 * separator while still escaped, and only afterwards are key and value unescaped. The pairs live
 * in a vector that keeps their order, with a hash map from key to position beside it, and both
 * must change together. Writing reverses the escapes so that the parser reads back the same pairs,
 * and replaces the target through a synced temporary file. Failures surface as
 * PropertiesException.
 */
#include "base/config/Properties.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "base/fs/Utf8Path.h"
#include "base/text/PercentEncoding.h"
#include "base/text/Utf8.h"

namespace base::config {

namespace {

using base::text::appendUtf8;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isWhite(char c) {
    return c == ' ' || c == '\t' || c == '\f';
}

// One logical line: natural lines joined where a line ends in an odd number of backslashes.
struct LogicalLine {
    std::string text;
    int line;
};

// Yields only lines that carry a setting: blank and comment lines are dropped here. Escapes other
// than the line-joining backslash are left in place, because the caller must still tell an escaped
// separator from a real one.
std::vector<LogicalLine> logicalLines(std::string_view text) {
    std::vector<LogicalLine> out;
    std::size_t pos = 0;
    int line = 1;
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) pos = kByteOrderMark.size();
    // Reads one physical line into its argument without the terminator and moves `pos` past it.
    // LF, CR and CR LF each end one line, so `line` advances once for a CR LF pair.
    auto natural = [&](std::string& into) {
        std::size_t start = pos;
        while (pos < text.size() && text[pos] != '\n' && text[pos] != '\r') ++pos;
        into.assign(text.substr(start, pos - start));
        if (pos < text.size()) {
            if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ++pos;
            ++pos;
        }
        ++line;
    };
    while (pos < text.size()) {
        // The number is taken before `natural` advances it, so errors name the first physical line
        // of a joined setting.
        LogicalLine logical{"", line};
        std::string part;
        natural(part);
        std::size_t i = 0;
        while (i < part.size() && isWhite(part[i])) ++i;
        part.erase(0, i);
        // Tested only on the first physical line: a continuation that begins with '#' or '!' is
        // part of the value, not a comment.
        if (part.empty() || part[0] == '#' || part[0] == '!') continue;
        while (true) {
            // Pairs of backslashes are escaped backslashes, so only an odd one left over joins
            // lines: a line ending in two stands alone, one ending in three continues and keeps
            // two.
            std::size_t backslashes = 0;
            while (backslashes < part.size() && part[part.size() - 1 - backslashes] == '\\') ++backslashes;
            if (backslashes % 2 == 0 || pos >= text.size()) {
                if (backslashes % 2 == 1) part.pop_back();  // a last line ending in a lone backslash
                logical.text += part;
                break;
            }
            part.pop_back();
            logical.text += part;
            natural(part);
            // Leading blanks of a continuation are dropped, so "a=1,\" followed by "   2" gives
            // "a=1,2".
            std::size_t j = 0;
            while (j < part.size() && isWhite(part[j])) ++j;
            part.erase(0, j);
        }
        out.push_back(std::move(logical));
    }
    return out;
}

// Reads exactly four hex digits starting at `at`, so the result is at most 0xFFFF. Too few
// characters or a non-hex digit throws, with `origin` and `line` used for the message alone.
std::uint32_t hex4(const std::string& s, std::size_t at, const std::string& origin, int line) {
    if (at + 4 > s.size())
        throw PropertiesException(origin + ":" + std::to_string(line) + ": malformed \\uXXXX escape");
    std::uint32_t v = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
        char c = s[i];
        const int d = base::text::hexDigitValue(c);
        if (d < 0) throw PropertiesException(origin + ":" + std::to_string(line) + ": malformed \\uXXXX escape");
        v = v * 16 + static_cast<std::uint32_t>(d);
    }
    return v;
}

// Unescapes s[from, to).
std::string unescape(const std::string& s, std::size_t from, std::size_t to, const std::string& origin, int line) {
    std::string out;
    for (std::size_t i = from; i < to; ++i) {
        char c = s[i];
        // A backslash with nothing after it inside the range is dropped.
        if (c != '\\' || i + 1 >= to) {
            if (c != '\\') out += c;
            continue;
        }
        char e = s[++i];
        switch (e) {
            case 't':
                out += '\t';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 'f':
                out += '\f';
                break;
            case 'u': {
                std::uint32_t cp = hex4(s, i + 1, origin, line);
                i += 4;
                // `i` now stands on the last hex digit, so a second escape takes up i + 1 to i + 6
                // and all of it must lie before `to`.
                if (cp >= 0xD800 && cp <= 0xDBFF && i + 6 < to && s.compare(i + 1, 2, "\\u") == 0) {
                    std::uint32_t low = hex4(s, i + 3, origin, line);
                    if (low >= 0xDC00 && low <= 0xDFFF) {
                        // Joins a surrogate pair into one code point: D83D and DE00 give 0x10000 +
                        // (0x3D << 10) + 0x200 = 0x1F600. When the second escape is no low
                        // surrogate, `i` stays put and the loop decodes that escape by itself.
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                        i += 6;
                    }
                }
                // A surrogate left without its partner has no valid UTF-8 form, so it becomes
                // U+FFFD.
                if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
                appendUtf8(out, cp);
                break;
            }
            default:
                out += e;
                break;
        }
    }
    return out;
}

// The inverse of `unescape`. Bytes of multi-byte UTF-8 characters pass through unchanged; only
// ASCII characters that the parser treats specially, and control characters, are rewritten.
std::string escape(std::string_view text, bool isKey) {
    std::string out;
    std::size_t start = 0;
    if (isKey && text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        out += "\\uFEFF";
        start = kByteOrderMark.size();
    }
    for (std::size_t i = start; i < text.size(); ++i) {
        char c = text[i];
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\f':
                out += "\\f";
                break;
            case '=':
            case ':':
            case '#':
            case '!':
                out += '\\';
                out += c;
                break;
            case ' ':
                if (isKey || i == 0) out += '\\';
                out += ' ';
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                    // Six characters and the terminating null fit, as the value is at most 0x7F.
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\u%04X",
                                  static_cast<unsigned>(static_cast<unsigned char>(c)));
                    out += buffer;
                } else {
                    out += c;
                }
        }
    }
    return out;
}

}  // namespace

Properties Properties::parse(std::string_view text, const std::string& origin) {
    Properties props;
    for (const auto& logical : logicalLines(text)) {
        const std::string& s = logical.text;
        std::size_t keyEnd = 0;
        bool hasSeparator = false;
        while (keyEnd < s.size()) {
            char c = s[keyEnd];
            if (c == '\\') {
                // Steps over the escaped character too, so "a\=b=c" splits at the second '=' and
                // has the key "a=b".
                keyEnd += 2;
                continue;
            }
            if (c == '=' || c == ':') {
                hasSeparator = true;
                break;
            }
            if (isWhite(c)) break;
            ++keyEnd;
        }
        if (keyEnd > s.size()) keyEnd = s.size();
        std::size_t valueStart = keyEnd + (hasSeparator ? 1 : 0);
        while (valueStart < s.size() && isWhite(s[valueStart])) ++valueStart;
        // The key ended at a blank, and one separator may still follow: "a = b" and "a b" both
        // give the value "b". Just one is consumed, so "a==b" has the value "=b".
        if (!hasSeparator && valueStart < s.size() && (s[valueStart] == '=' || s[valueStart] == ':')) {
            ++valueStart;
            while (valueStart < s.size() && isWhite(s[valueStart])) ++valueStart;
        }
        // A key that occurs twice keeps its first position and takes the last value.
        props.set(unescape(s, 0, keyEnd, origin, logical.line),
                  unescape(s, valueStart, s.size(), origin, logical.line));
    }
    return props;
}

Properties Properties::load(const std::filesystem::path& file, std::uint64_t maxBytes) {
    SettingsFileText read = readSettingsFile(file, maxBytes);
    if (!read.problem.empty())
        throw PropertiesException("cannot read " + base::fs::utf8FromPath(file) + ": " + read.problem);
    return parse(read.text, base::fs::utf8FromPath(file));
}

std::optional<std::string> Properties::get(const std::string& key) const {
    auto found = index_.find(key);
    if (found == index_.end()) return std::nullopt;
    return entries_[found->second].second;
}

std::string Properties::get(const std::string& key, const std::string& fallback) const {
    return get(key).value_or(fallback);
}

void Properties::set(const std::string& key, const std::string& value) {
    // The size before appending is the position the new entry will get, so the map and the vector
    // agree.
    auto [found, added] = index_.try_emplace(key, entries_.size());
    if (added) {
        entries_.emplace_back(key, value);
    } else {
        entries_[found->second].second = value;
    }
}

bool Properties::remove(const std::string& key) {
    auto found = index_.find(key);
    if (found == index_.end()) return false;
    const std::size_t at = found->second;
    index_.erase(found);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
    // Erasing moves every later entry down by one, and their stored positions must follow. Removal
    // thus costs time linear in the number of entries.
    for (auto& entry : index_) {
        if (entry.second > at) --entry.second;
    }
    return true;
}

std::vector<std::string> Properties::keys() const {
    std::vector<std::string> out;
    for (const auto& entry : entries_) out.push_back(entry.first);
    return out;
}

std::string Properties::escapeKey(std::string_view key) {
    return escape(key, true);
}
std::string Properties::escapeValue(std::string_view value) {
    return escape(value, false);
}

std::string Properties::format() const {
    std::string out;
    for (const auto& [k, v] : entries_) out += escapeKey(k) + "=" + escapeValue(v) + "\n";
    return out;
}

namespace {

// The file descriptor calls of each system, for the store's new file: created exclusively, written whole, and
// on the disk before it replaces the old file.
#ifdef _WIN32
// No mode bits: a file under the user's profile inherits its owner-only access list.
int openNewFile(const std::filesystem::path& file, Properties::Permissions) {
    return ::_wopen(file.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
                    _S_IREAD | _S_IWRITE);
}
long writeSome(int fd, const char* data, std::size_t size) {
    // The count parameter is an unsigned int and the result an int, so larger writes are cut to 1
    // GiB; the caller loops over the rest.
    return ::_write(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
}
bool syncAndClose(int fd) {
    const bool synced = ::_commit(fd) == 0;  // FlushFileBuffers
    return ::_close(fd) == 0 && synced;
}
#else
int openNewFile(const std::filesystem::path& file, Properties::Permissions permissions) {
    const bool ownerOnly = permissions == Properties::Permissions::OwnerOnly;
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC, ownerOnly ? 0600 : 0644);
    if (fd >= 0 && ownerOnly) ::fchmod(fd, 0600);  // whatever the umask
    return fd;
}
long writeSome(int fd, const char* data, std::size_t size) {
    return static_cast<long>(::write(fd, data, size));
}
bool syncAndClose(int fd) {
    const bool synced = ::fsync(fd) == 0;
    // Closing comes first in the expression so that the descriptor is released even when the sync
    // failed.
    return ::close(fd) == 0 && synced;
}
#endif

}  // namespace

void Properties::store(const std::filesystem::path& file, Permissions permissions) const {
    const std::string text = format();
    std::filesystem::path temp = file;
    temp += ".tmp";
    std::error_code ec;
    // The file is opened exclusively, so a leftover from an interrupted store would make the open
    // fail. The error code is ignored, since usually there is nothing to remove.
    std::filesystem::remove(temp, ec);
    const int fd = openNewFile(temp, permissions);
    if (fd < 0) throw PropertiesException("cannot write " + base::fs::utf8FromPath(file));
    std::size_t written = 0;
    // A write may accept fewer bytes than offered. An error or a zero result ends the loop, and
    // the short count is then reported as a failure below.
    while (written < text.size()) {
        const long n = writeSome(fd, text.data() + written, text.size() - written);
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    // `syncAndClose` stands first so that it runs on a short write too. The target is still
    // untouched here.
    if (!syncAndClose(fd) || written < text.size()) {
        std::filesystem::remove(temp, ec);
        throw PropertiesException("cannot write " + base::fs::utf8FromPath(file));
    }
    // Being in the same directory, the temporary file can replace the target by a plain rename.
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        throw PropertiesException("cannot write " + base::fs::utf8FromPath(file));
    }
}

}  // namespace base::config
