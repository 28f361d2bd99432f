#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/config/SettingsFile.h"

namespace base::config {

// A malformed properties text (a bad \u escape) or a file that cannot be read (missing, not a regular file, larger
// than the limit) or written.
class PropertiesException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A properties file: key/value lines with "=", ":" or blanks as separators, "#" and "!" comment lines,
// continuation lines ending in a backslash, and the escapes \t \n \r \f \\ \uXXXX (any other escaped character
// stands for itself). Text is UTF-8. Keys keep the order in which they were first set.
class Properties {
public:
    enum class Permissions { Default, OwnerOnly };

    static Properties parse(std::string_view text, const std::string& origin = "properties text");
    static Properties load(const std::filesystem::path& file, std::uint64_t maxBytes = kMaxSettingsFileBytes);

    std::optional<std::string> get(const std::string& key) const;
    std::string get(const std::string& key, const std::string& fallback) const;
    bool contains(const std::string& key) const { return get(key).has_value(); }
    void set(const std::string& key, const std::string& value);
    bool remove(const std::string& key);
    std::vector<std::string> keys() const;
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    // The properties as file text: one escaped "key=value" line each, "\n" after every line.
    std::string format() const;
    // Writes the file whole or not at all (through a temporary file beside it). OwnerOnly makes it readable and
    // writable by its owner only: use it for any file that may hold secrets.
    void store(const std::filesystem::path& file, Permissions permissions = Permissions::Default) const;

    // A leading U+FEFF is escaped too: a reader takes it for a byte-order mark at the start of a text.
    static std::string escapeKey(std::string_view key);
    static std::string escapeValue(std::string_view value);

private:
    std::vector<std::pair<std::string, std::string>> entries_;
    std::unordered_map<std::string, std::size_t> index_;  // key -> position in entries_
};

}  // namespace base::config
