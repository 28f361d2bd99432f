#pragma once

#include <map>
#include <optional>
#include <string>

namespace ostrel::account {

// The process's property table: empty at start; the program and tests may set entries.
class SystemProperties {
public:
    static std::map<std::string, std::string> snapshot();
    static std::optional<std::string> get(const std::string& key);
    static void set(const std::string& key, const std::string& value);
    static void clear(const std::string& key);
};

}  // namespace ostrel::account
