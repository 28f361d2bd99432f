#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/config/Config.h"

namespace base::config {

// Settings given by the program for one run (path -> value); they win over every file.
class ConfigOverrides {
public:
    ConfigOverrides();

    ConfigOverrides& setString(const std::string& path, const std::string& value);
    ConfigOverrides& setLong(const std::string& path, std::int64_t value);
    ConfigOverrides& setBool(const std::string& path, bool value);
    ConfigOverrides& setDouble(const std::string& path, double value);
    ConfigOverrides& setStringList(const std::string& path, const std::vector<std::string>& values);
    ConfigOverrides& setNull(const std::string& path);

    bool empty() const;
    Config toConfig() const;

private:
    ConfigOverrides& set(const std::string& path, std::shared_ptr<detail::Node> value);
    std::shared_ptr<detail::Node> root_;
};

// The program's configuration: the reference texts, under the application configuration file named by QEV_CONFIG
// (when set), under the run's overrides; resolved after the merge, so substitutions see the final values.
class ConfigLoader {
public:
    static constexpr const char* kConfigVariable = "QEV_CONFIG";

    static Config load(const ConfigOverrides& overrides = ConfigOverrides());
};

}  // namespace base::config
