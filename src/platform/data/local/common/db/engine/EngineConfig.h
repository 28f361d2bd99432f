/*
 * Describes which database to open, as a variant of a file or a named in-memory database, both
 * plain values that can be compared.
 */
#pragma once

#include <string>
#include <variant>

namespace ostrel::platform::data::local::common::db::engine {

// A database file at `path`.
struct FileEngineConfig {
    std::string path;
    bool enableForeignKeys = true;
    // Compares the path as text, so "a/b.db" and "a/./b.db" differ.
    bool operator==(const FileEngineConfig&) const = default;
};

// A named shared in-memory database.
struct MemoryEngineConfig {
    std::string name;
    bool enableForeignKeys = true;
    bool operator==(const MemoryEngineConfig&) const = default;
};

using EngineConfig = std::variant<FileEngineConfig, MemoryEngineConfig>;

// "FileEngineConfig(<path>,true)", "MemoryEngineConfig(<name>,false)".
std::string toString(const EngineConfig& config);

bool enableForeignKeys(const EngineConfig& config);

}  // namespace ostrel::platform::data::local::common::db::engine
