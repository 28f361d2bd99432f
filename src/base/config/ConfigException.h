#pragma once

#include <stdexcept>
#include <string>

namespace base::config {

// A failure of the configuration reader: a syntax error, a missing setting, a value of the wrong type, an unresolved
// substitution or an include that cannot be read. The message names the origin (file), line and key when known.
class ConfigException : public std::runtime_error {
public:
    ConfigException(std::string origin, int line, std::string key, const std::string& message);

    const std::string& origin() const { return origin_; }
    int line() const { return line_; }
    const std::string& key() const { return key_; }
    // The message without origin, line and key.
    const std::string& detail() const { return detail_; }

private:
    std::string origin_;
    int line_;
    std::string key_;
    std::string detail_;
};

}  // namespace base::config
