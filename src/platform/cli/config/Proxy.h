#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace ostrel::platform::cli::config {

// The run's proxy settings. The text forms mask the password.
class Proxy {
public:
    std::string host;
    std::optional<std::int32_t> port;
    std::optional<std::string> username;
    std::optional<std::string> password;

    std::string toString() const;
    bool operator==(const Proxy&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Proxy& proxy);

}  // namespace ostrel::platform::cli::config
