#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ostrel::platform::data::client {

// The bearer token that every token provider yields. The token is a secret: the text form masks it.
struct OstrelToken {
    std::string token;
    std::optional<std::int64_t> expiration;  // whole seconds since the Unix epoch; absent for a fixed token

    bool operator==(const OstrelToken&) const = default;
    std::string toString() const {
        return "OstrelToken(****," + (expiration ? "Some(" + std::to_string(*expiration) + ")" : std::string("None")) +
               ")";
    }
};

}  // namespace ostrel::platform::data::client
