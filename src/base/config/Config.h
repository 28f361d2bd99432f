#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/config/ConfigException.h"

namespace base::config {

namespace detail {
struct Node;
}

// An immutable tree of settings in the hierarchical configuration format: nested objects, dotted paths, comments,
// quoted, unquoted and triple-quoted strings, numbers, booleans, null, arrays, object merge, substitutions and file
// includes. A parsed document is unresolved; merge documents with withFallback, then call resolve() before reading.
// Paths given to the getters are dotted ("a.b.c"); quote an element that holds a dot ("a.\"b.c\"").
class Config {
public:
    // The greatest duration: the value of "infinite".
    static constexpr std::chrono::nanoseconds kInfinite = std::chrono::nanoseconds::max();

    Config();  // empty and resolved

    // Includes are read relative to the working folder.
    static Config parseString(const std::string& text, const std::string& origin = "configuration text");
    // Includes are read relative to the file's folder; an include cycle fails. The file and each included one must
    // be regular files of at most 4 MiB; includes are bounded in nesting, number and total size.
    static Config parseFile(const std::filesystem::path& file);

    // This configuration over `under`: objects merge key by key, other values of this one replace.
    Config withFallback(const Config& under) const;
    // Resolves every substitution against the whole tree, then the process environment. What the substitutions
    // build (texts, lists and objects put together) is bounded in size.
    Config resolve() const;
    bool isResolved() const { return resolved_; }

    // False when the path is missing or its value is null.
    bool hasPath(const std::string& path) const;
    bool isEmpty() const;
    // The keys of the root object, in order of first definition.
    std::vector<std::string> keys() const;

    std::string getString(const std::string& path) const;
    std::int32_t getInt(const std::string& path) const;
    std::int64_t getLong(const std::string& path) const;
    bool getBool(const std::string& path) const;
    double getDouble(const std::string& path) const;
    // A number is milliseconds; texts carry a unit ("15s", "60 sec", "10 minutes"); "infinite" gives kInfinite.
    std::chrono::nanoseconds getDuration(const std::string& path) const;
    // A number is bytes; texts carry a unit ("30 MiB", "1024 kB", "10m"): kB = 1000, KiB/k = 1024, MiB/m = 2^20.
    std::uint64_t getBytes(const std::string& path) const;
    std::vector<std::string> getStringList(const std::string& path) const;
    Config getConfig(const std::string& path) const;

    // Value parsers behind getDuration and getBytes; throw std::invalid_argument on a malformed text.
    static std::chrono::nanoseconds parseDuration(std::string_view text);
    static std::uint64_t parseBytes(std::string_view text);

private:
    Config(std::shared_ptr<detail::Node> root, bool resolved);
    const detail::Node& find(const std::string& path) const;

    std::shared_ptr<detail::Node> root_;
    bool resolved_ = true;

    friend class ConfigLoader;
    friend class ReferenceConfig;
    friend class ConfigOverrides;
};

}  // namespace base::config
