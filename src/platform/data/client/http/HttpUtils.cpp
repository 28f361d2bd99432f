/*
 * Classifies HTTP statuses as retriable or not, turns unexpected responses into exceptions that
 * carry this verdict in their type, and reads the start of a Content-Range header.
 */
#include "platform/data/client/http/HttpUtils.h"

namespace ostrel::platform::data::client {

const std::set<int>& HttpUtils::RetriableHttpStatusCodes() {
    static const std::set<int> codes = {0, 500, 502, 503, 504, 429, 408, 499};
    return codes;
}

bool HttpUtils::isRetriable(int status) {
    return RetriableHttpStatusCodes().count(status) > 0;
}

// Consumes the body, so a streamed response can be decoded once; a second call fails with the
// std::logic_error of takeSource.
std::string HttpResponseOps::decodeTextPrefix(const HttpResponse& response) {
    auto text = response.entity.body->readText(ErrorBodyLimit);
    Chunk bytes(reinterpret_cast<const std::byte*>(text.data()),
                reinterpret_cast<const std::byte*>(text.data()) + text.size());
    return decodeText(bytes, response.entity.contentType);
}

std::exception_ptr HttpResponseOps::dataClientFailure(const HttpResponse& response, const std::string& message,
                                                      const std::string& body) {
    std::string text = message + ". Status Code: " + statusText(response.status) + ", Body: " + body;
    if (HttpUtils::isRetriable(response.status)) {
        return std::make_exception_ptr(DataClientRetriableException(text));
    }
    return std::make_exception_ptr(DataClientNonRetriableException(text));
}

std::optional<std::int64_t> HttpUtils::contentRangeStart(const Headers& headers) {
    auto v = headers.get("Content-Range");
    if (!v) return std::nullopt;
    std::string s = *v;
    auto p = s.find("bytes");
    if (p == std::string::npos) return std::nullopt;
    p += 5;
    while (p < s.size() && s[p] == ' ') ++p;
    auto dash = s.find('-', p);
    if (dash == std::string::npos || dash == p) return std::nullopt;
    try {
        std::size_t used = 0;
        auto start = std::stoll(s.substr(p, dash - p), &used);
        // stoll stops quietly at the first non-digit, so "1x-5" would pass as 1 without this
        // check; text without a number and overflow throw and end in the catch.
        if (used != dash - p) return std::nullopt;
        return start;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace ostrel::platform::data::client
