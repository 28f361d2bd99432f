#include "account/client/Client.h"

#include <algorithm>
#include <cctype>

#include "base/http/HttpClient.h"
#include "base/log/Log.h"

namespace ostrel::account {

namespace {
const base::log::Logger& logger() {
    static const base::log::Logger instance = base::log::getLogger("Client");
    return instance;
}
}  // namespace

Client::Client(std::shared_ptr<HttpProvider> httpProvider, std::shared_ptr<const Serializer> serializer,
               std::shared_ptr<const HttpRequestAuthorizer> clientAuthorizer,
               std::shared_ptr<const RetryPolicy> retryPolicy)
    : httpProvider_(std::move(httpProvider)),
      serializer_(std::move(serializer)),
      clientAuthorizer_(std::move(clientAuthorizer)),
      retryExecutor_(std::move(retryPolicy)) {}

std::unique_ptr<HttpResponse> Client::executeRequest(HttpRequest& request) const {
    try {
        return retryExecutor_.execute([&] { return httpProvider_->execute(request); });
    } catch (const HttpException&) {
        std::throw_with_nested(RequestExecutionException(textOf(std::current_exception())));
    } catch (const base::http::HttpError&) {
        std::throw_with_nested(RequestExecutionException(textOf(std::current_exception())));
    } catch (const IOException&) {
        std::throw_with_nested(RequestExecutionException(textOf(std::current_exception())));
    }
}

void Client::throwParsing(const std::exception& cause) {
    std::throw_with_nested(ResponseParsingException(textOf(cause)));
}

void Client::failAnswer(HttpResponse& response, const std::optional<std::string>& body,
                        const FailureFactory& failureFactory) const {
    int status = response.getStatusCode();
    std::optional<ErrorResponse> error;
    try {
        if (isResponseTypeJson(response)) {
            error = jsonToPojo<ErrorResponse>(*serializer_, body ? *body : std::string());
        } else {
            error = instantiateErrorResponseClass(body, status);
        }
    } catch (const std::exception& e) {
        throwParsing(e);
    }
    failureFactory(status, error);
    throw AccessTokenException(status, error);  // a factory that does not throw still fails the exchange
}

std::optional<std::string> Client::getCorrelationId(const HttpResponse& response) {
    HeaderMap headers;
    try {
        headers = response.getHeaders();
    } catch (const UnsupportedOperationException&) {
        return std::nullopt;
    }
    auto it = headers.find("X-Correlation-ID");
    if (it == headers.end() || it->second.empty()) return std::nullopt;
    logger()->debug("X-Correlation-ID: {}", it->second.front());
    return it->second.front();
}

bool Client::isResponseTypeJson(const HttpResponse& response) {
    HeaderMap headers;
    try {
        headers = response.getHeaders();
    } catch (const UnsupportedOperationException&) {
        return true;
    }
    auto it = headers.find("Content-Type");
    if (it == headers.end() || it->second.empty()) return true;
    for (std::string value : it->second) {
        std::transform(value.begin(), value.end(), value.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        auto first = value.find_first_not_of(" \t");
        if (first != std::string::npos && value.compare(first, 16, JSON_CONTENT_TYPE) == 0) return true;
    }
    return false;
}

ErrorResponse Client::instantiateErrorResponseClass(const std::optional<std::string>& body, int statusCode) {
    return ErrorResponse(std::nullopt, std::nullopt, std::nullopt, statusCode, std::nullopt,
                         convertStreamToString(body));
}

std::string Client::convertStreamToString(const std::optional<std::string>& body) {
    if (!body) return "";
    // 1024 characters of UTF-8 text: count code points, not bytes.
    std::size_t chars = 0, i = 0;
    while (i < body->size() && chars < 1024) {
        unsigned char c = static_cast<unsigned char>((*body)[i]);
        i += c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        ++chars;
    }
    return body->substr(0, std::min(i, body->size()));
}

}  // namespace ostrel::account
