#include "account/client/Client.h"

#include <algorithm>
#include <array>
#include <boost/url.hpp>

#include "base/log/Log.h"
#include "base/text/PercentEncoding.h"
#include "base/text/Text.h"

namespace ostrel::account {

namespace {
const base::log::Logger& logger() {
    static const base::log::Logger instance = base::log::getLogger("Client");
    return instance;
}

constexpr std::array<const char*, 8> kMethods = {"GET", "POST", "PUT", "DELETE", "HEAD", "OPTIONS", "TRACE", "PATCH"};

bool canCarryBody(const std::string& method) {
    return method == "POST" || method == "PUT" || method == "PATCH";
}

// The first value of every named parameter, form-encoded.
std::string formBody(const FormParams& form) {
    std::string body;
    for (const auto& [name, values] : form) {
        if (name.empty() || values.empty()) continue;
        if (!body.empty()) body += '&';
        body += base::text::formEncode(name) + "=" + base::text::formEncode(values.front());
    }
    return body;
}
}  // namespace

Client::Client(std::shared_ptr<base::http::Connection> connection, std::shared_ptr<const RetryPolicy> retryPolicy,
               std::shared_ptr<base::runtime::Clock> clock)
    : connection_(std::move(connection)), retryExecutor_(std::move(retryPolicy), std::move(clock)) {
    if (!connection_) throw NullValueException("connection is required");
}

base::http::ClientSettings Client::defaultClientSettings() {
    base::http::ClientSettings settings;
    settings.connectTimeout = std::chrono::milliseconds(5000);
    settings.inactivityTimeout = std::chrono::milliseconds(5000);
    settings.followRedirects = true;
    settings.maxRedirects = 50;
    settings.decompress = true;
    return settings;
}

base::http::Request Client::newRequest(const HttpRequestAuthorizer& authorizer, const std::string& method,
                                       const std::string& url, const FormParams* form) {
    auto parsed = boost::urls::parse_uri(url);
    if (!parsed) {
        try {
            throw std::system_error(parsed.error(), url);
        } catch (const std::exception& e) {
            std::throw_with_nested(InvalidArgumentException("malformed URL: " + textOf(e)));
        }
    }
    if (std::none_of(kMethods.begin(), kMethods.end(), [&](const char* known) { return method == known; })) {
        throw InvalidArgumentException("no support for request method=" + method);
    }
    const bool withForm = form && !form->empty();
    if (withForm && !canCarryBody(method))
        throw InvalidArgumentException("no formParams permitted for method " + method);
    base::http::Request request;
    request.method = method;
    request.url = url;
    authorizer.authorize(request, form);
    if (withForm) {
        request.headers.set("Content-Type", "application/x-www-form-urlencoded");
        request.body = formBody(*form);
    }
    return request;
}

base::http::Response Client::executeRequest(const base::http::Request& request) const {
    try {
        return retryExecutor_.execute([&] { return connection_->execute(request); });
    } catch (const base::http::HttpError&) {
        std::throw_with_nested(RequestExecutionException(textOf(std::current_exception())));
    }
}

void Client::throwParsing(const std::exception& cause) {
    std::throw_with_nested(ResponseParsingException("trouble deserializing json: " + textOf(cause)));
}

void Client::failAnswer(const base::http::Response& response, const FailureFactory& failureFactory) const {
    const int status = response.status;
    const std::optional<std::string> body = response.hasBody ? std::optional<std::string>(response.body) : std::nullopt;
    std::optional<ErrorResponse> error;
    try {
        error = isResponseTypeJson(response) ? base::json::readRecord<ErrorResponse>(body.value_or(""))
                                             : instantiateErrorResponseClass(body, status);
    } catch (const std::exception& e) {
        throwParsing(e);
    }
    failureFactory(status, error);
    throw AccessTokenException(status, error);  // a factory that does not throw still fails the exchange
}

std::optional<std::string> Client::getCorrelationId(const base::http::Response& response) {
    auto id = response.headers.get("X-Correlation-ID");
    if (!id) return std::nullopt;
    logger()->debug("X-Correlation-ID: {}", *id);
    return id;
}

bool Client::isResponseTypeJson(const base::http::Response& response) {
    const auto values = response.headers.getAll("Content-Type");
    if (values.empty()) return true;
    return std::any_of(values.begin(), values.end(), [](const std::string& value) {
        return base::text::startsWithIgnoreCase(base::text::trim(value, " \t"), JSON_CONTENT_TYPE);
    });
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
