#include "account/http/platform/PlatformHttpClientProvider.h"

#include <array>
#include <boost/url.hpp>

#include "base/text/PercentEncoding.h"

namespace ostrel::account {

namespace {
constexpr std::array<const char*, 8> kMethods = {"GET", "POST", "PUT", "DELETE", "HEAD", "OPTIONS", "TRACE", "PATCH"};

bool canCarryBody(const std::string& method) {
    return method == "POST" || method == "PUT" || method == "PATCH";
}

std::string formEncode(const std::string& text) {
    return base::text::formEncode(text);
}
}  // namespace

HeaderMap PlatformHttpClientProvider::PlatformHttpClientResponse::getHeaders() const {
    HeaderMap map;
    for (const auto& e : response_.headers.entries()) map[e.name].push_back(e.value);
    return map;
}

std::optional<std::string> PlatformHttpClientProvider::PlatformHttpClientResponse::getResponseBody() {
    if (!response_.hasBody) return std::nullopt;
    return response_.body;
}

PlatformHttpClientProvider::Builder::Builder() {
    settings_.connectTimeout = std::chrono::milliseconds(5000);
    settings_.inactivityTimeout = std::chrono::milliseconds(5000);
    settings_.followRedirects = true;
    settings_.maxRedirects = 50;
    settings_.decompress = true;
}

PlatformHttpClientProvider::Builder& PlatformHttpClientProvider::Builder::setConnectionTimeoutInMs(int millis) {
    settings_.connectTimeout = std::chrono::milliseconds(millis);
    return *this;
}

PlatformHttpClientProvider::Builder& PlatformHttpClientProvider::Builder::setRequestTimeoutInMs(int millis) {
    settings_.inactivityTimeout = std::chrono::milliseconds(millis);
    return *this;
}

std::shared_ptr<PlatformHttpClientProvider> PlatformHttpClientProvider::Builder::build() const {
    return std::make_shared<PlatformHttpClientProvider>(std::make_shared<base::http::HttpClient>(settings_),
                                                        doCloseHttpClient_);
}

PlatformHttpClientProvider::PlatformHttpClientProvider(std::shared_ptr<base::http::HttpClient> httpClient,
                                                       bool doCloseHttpClient)
    : httpClient_(std::move(httpClient)), doCloseHttpClient_(doCloseHttpClient) {}

void PlatformHttpClientProvider::close() {
    if (doCloseHttpClient_ && httpClient_) closed_ = true;
}

base::http::Request PlatformHttpClientProvider::getRequestNoAuth(const std::string& method, const std::string& url) {
    auto parsed = boost::urls::parse_uri(url);
    if (!parsed) {
        try {
            throw std::system_error(parsed.error(), url);
        } catch (const std::exception& e) {
            std::throw_with_nested(InvalidArgumentException("malformed URL: " + textOf(e)));
        }
    }
    for (const char* known : kMethods) {
        if (method == known) {
            base::http::Request request;
            request.method = method;
            request.url = url;
            return request;
        }
    }
    throw InvalidArgumentException("no support for request method=" + method);
}

void PlatformHttpClientProvider::addRequestEntity(base::http::Request& request, const std::string& method,
                                                  const std::optional<std::string>& json,
                                                  const FormParams* formParams) {
    if (formParams && !formParams->empty()) {
        if (!canCarryBody(method)) throw InvalidArgumentException("no formParams permitted for method " + method);
        request.headers.add("Content-Type", "application/x-www-form-urlencoded");
        std::string body;
        for (const auto& [name, values] : *formParams) {
            if (name.empty() || values.empty()) continue;
            if (!body.empty()) body += '&';
            body += formEncode(name) + "=" + formEncode(values.front());
        }
        request.body = body;
    } else if (json) {
        if (!canCarryBody(method)) {
            throw InvalidArgumentException("no JSON request body permitted for method " + method);
        }
        request.headers.add("Content-Type", "application/json");
        request.body = *json;
    }
}

base::http::Response PlatformHttpClientProvider::executeOn(const base::http::HttpClient& client,
                                                           const base::http::Request& request) {
    try {
        return client.execute(request);
    } catch (const base::http::ProtocolError& e) {
        std::throw_with_nested(HttpException("trouble: " + textOf(e)));
    }
}

std::unique_ptr<HttpResponse> PlatformHttpClientProvider::execute(HttpRequest& request) {
    auto* own = dynamic_cast<PlatformHttpClientRequest*>(&request);
    if (!own || own->owner() != static_cast<const void*>(this)) {
        throw InvalidArgumentException(
            "httpRequest is not of expected type; use class ostrel::account::PlatformHttpClientProvider.getRequest(..) "
            "to get a request of the expected type");
    }
    if (closed_) throw IOException("the HTTP client is closed");
    return std::make_unique<PlatformHttpClientResponse>(executeOn(*httpClient_, own->request()));
}

std::unique_ptr<HttpRequest> PlatformHttpClientProvider::getRequest(const HttpRequestAuthorizer* authorizer,
                                                                    const std::string& method, const std::string& url,
                                                                    const std::optional<std::string>& requestBodyJson) {
    base::http::Request platform = getRequestNoAuth(method, url);
    if (!authorizer) throw NullValueException("authorizer");
    auto request = std::make_unique<PlatformHttpClientRequest>(this, std::move(platform));
    authorizer->authorize(*request, method, url, nullptr);
    addRequestEntity(request->request(), method, requestBodyJson, nullptr);
    return request;
}

std::unique_ptr<HttpRequest> PlatformHttpClientProvider::getRequest(const HttpRequestAuthorizer* authorizer,
                                                                    const std::string& method, const std::string& url,
                                                                    const FormParams& formParams) {
    base::http::Request platform = getRequestNoAuth(method, url);
    if (!authorizer) throw NullValueException("authorizer");
    auto request = std::make_unique<PlatformHttpClientRequest>(this, std::move(platform));
    authorizer->authorize(*request, method, url, &formParams);
    addRequestEntity(request->request(), method, std::nullopt, &formParams);
    return request;
}

}  // namespace ostrel::account
