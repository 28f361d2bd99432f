#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace ostrel::platform::data::client {

// A token answer that cannot be read. Its message names what is wrong, never the content (which holds the token).
class TokenAnswerFormatException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The token endpoint's answer. The token fields are secrets: the text form masks them.
struct AccessTokenResponse {
    std::string access_token;
    std::string token_type;
    std::int64_t expires_in = 0;
    std::optional<std::string> refresh_token;
    std::optional<std::string> id_token;

    bool operator==(const AccessTokenResponse&) const = default;
    std::string toString() const;

    // Maps a JSON object by field names; unknown keys are ignored, a missing or mistyped required field fails.
    static AccessTokenResponse fromJson(const std::string& text);
};

// The content of a run-as token file.
struct OstrelAccessToken {
    std::string access_token;
    std::int64_t expires_in = 0;
    std::int64_t exp = 0;

    static OstrelAccessToken fromJson(const std::string& text);
};

}  // namespace ostrel::platform::data::client
