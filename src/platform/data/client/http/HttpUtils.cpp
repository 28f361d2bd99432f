#include "platform/data/client/http/HttpUtils.h"

namespace ostrel::platform::data::client {

const std::set<int>& HttpUtils::RetriableHttpStatusCodes() {
    static const std::set<int> codes = {0, 500, 502, 503, 504, 429, 408, 499};
    return codes;
}

bool HttpUtils::isRetriable(int status) {
    return RetriableHttpStatusCodes().count(status) > 0;
}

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

}  // namespace ostrel::platform::data::client
