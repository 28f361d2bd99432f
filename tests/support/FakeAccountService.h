#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "FakePlatform.h"

namespace support {

// A fake account service on a FakePlatform: POST /oauth2/token checks the OAuth 1.0 HMAC-SHA256 signature of each
// request (recomputed here from the known secret) and its timestamp against the service's own clock; GET /timestamp
// gives that clock. Refusals: 401 with errorCode 401300 (bad signature or unknown key) or 401204 (clock skew).
class FakeAccountService {
public:
    FakeAccountService(std::string accessKeyId, std::string accessKeySecret);

    FakePlatform& platform() { return platform_; }
    std::string tokenUrl() const { return platform_.url() + "/oauth2/token"; }

    // The service clock runs this far ahead of the system clock.
    void setServerOffsetMillis(std::int64_t offset) { offset_ = offset; }
    void setExpiresIn(std::optional<std::int64_t> seconds) { expiresIn_ = seconds; }
    // Issued tokens are this text followed by their number ("token-" unless set).
    void setTokenPrefix(std::string prefix);
    // When set and it gives an answer, that answer replaces the normal one of POST /oauth2/token.
    void setOverride(std::function<std::optional<Reply>(const RecordedRequest&)> override) {
        override_ = std::move(override);
    }

    std::size_t tokenRequests() const { return platform_.count("POST", "/oauth2/token"); }
    std::size_t timestampRequests() const { return platform_.count("GET", "/timestamp"); }
    std::int64_t serverTimeMillis() const;
    // The reason the last refused request was refused.
    std::string lastRefusal() const;

    // The OAuth parameters of an "Authorization: OAuth ..." header, values percent-decoded.
    static std::multimap<std::string, std::string> parseOAuthHeader(const std::string& header);
    static std::string percentEncode(const std::string& text);

private:
    Reply answerToken(const RecordedRequest& request);

    FakePlatform platform_;
    std::string accessKeyId_;
    std::string accessKeySecret_;
    std::atomic<std::int64_t> offset_{0};
    std::optional<std::int64_t> expiresIn_ = 3600;
    std::string tokenPrefix_ = "token-";
    std::function<std::optional<Reply>(const RecordedRequest&)> override_;
    mutable std::mutex mutex_;
    std::string lastRefusal_;
    int issued_ = 0;
};

}  // namespace support
