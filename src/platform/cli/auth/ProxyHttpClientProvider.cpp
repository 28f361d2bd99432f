#include "platform/cli/auth/ProxyHttpClientProvider.h"

#include "account/http/platform/PlatformHttpClientProvider.h"

namespace ostrel::platform::cli::auth {

using account::PlatformHttpClientProvider;

namespace {
class Request : public account::HttpRequest {
public:
    Request(const void* owner, base::http::Request request) : owner_(owner), request_(std::move(request)) {}
    void addAuthorizationHeader(const std::string& value) override { request_.headers.add("Authorization", value); }
    const void* owner() const { return owner_; }
    base::http::Request& request() { return request_; }

private:
    const void* owner_;
    base::http::Request request_;
};

// Answers without header access: the client then reads no correlation id and takes the body as JSON.
class Response : public account::HttpResponse {
public:
    explicit Response(base::http::Response response) : response_(std::move(response)) {}
    std::optional<std::string> getResponseBody() override {
        if (!response_.hasBody) return std::nullopt;
        return response_.body;
    }
    int getStatusCode() const override { return response_.status; }

private:
    base::http::Response response_;
};
}  // namespace

ProxyHttpClientProvider::Builder::Builder() {
    settings_ = PlatformHttpClientProvider::builder().settings();
}

ProxyHttpClientProvider::Builder& ProxyHttpClientProvider::Builder::setConnectionTimeoutInMs(int millis) {
    settings_.connectTimeout = std::chrono::milliseconds(millis);
    return *this;
}

ProxyHttpClientProvider::Builder& ProxyHttpClientProvider::Builder::setRequestTimeoutInMs(int millis) {
    settings_.inactivityTimeout = std::chrono::milliseconds(millis);
    return *this;
}

std::shared_ptr<ProxyHttpClientProvider> ProxyHttpClientProvider::Builder::build(
    bool useCredentialsProvider, const config::ProxyCredentialsStore& credentialsProvider,
    const std::optional<config::Proxy>& proxy) const {
    base::http::ClientSettings settings = settings_;
    if (proxy && !proxy->host.empty() && proxy->port) {
        base::http::ProxySettings p{proxy->host, *proxy->port, std::nullopt, std::nullopt};
        if (useCredentialsProvider) {
            if (auto entry = credentialsProvider.getCredentials(proxy->host, *proxy->port)) {
                p.username = entry->username;
                p.password = entry->password;
            }
        }
        settings.proxy = p;
    }
    return std::make_shared<ProxyHttpClientProvider>(std::make_shared<base::http::HttpClient>(settings), proxy);
}

ProxyHttpClientProvider::ProxyHttpClientProvider(std::shared_ptr<base::http::HttpClient> httpClient,
                                                 std::optional<config::Proxy> proxy)
    : httpClient_(std::move(httpClient)), proxy_(std::move(proxy)) {}

std::unique_ptr<account::HttpRequest> ProxyHttpClientProvider::build(const account::HttpRequestAuthorizer* authorizer,
                                                                     const std::string& method, const std::string& url,
                                                                     const std::optional<std::string>& json,
                                                                     const account::FormParams* formParams) {
    base::http::Request platform = PlatformHttpClientProvider::getRequestNoAuth(method, url);
    if (proxy_ && (proxy_->host.empty() || !proxy_->port)) {
        throw account::InvalidArgumentException("the proxy needs a host and a port");
    }
    if (!authorizer) throw account::NullValueException("authorizer");
    auto request = std::make_unique<Request>(this, std::move(platform));
    authorizer->authorize(*request, method, url, formParams);
    PlatformHttpClientProvider::addRequestEntity(request->request(), method, json, formParams);
    return request;
}

std::unique_ptr<account::HttpRequest> ProxyHttpClientProvider::getRequest(
    const account::HttpRequestAuthorizer* authorizer, const std::string& method, const std::string& url,
    const std::optional<std::string>& requestBodyJson) {
    return build(authorizer, method, url, requestBodyJson, nullptr);
}

std::unique_ptr<account::HttpRequest> ProxyHttpClientProvider::getRequest(
    const account::HttpRequestAuthorizer* authorizer, const std::string& method, const std::string& url,
    const account::FormParams& formParams) {
    return build(authorizer, method, url, std::nullopt, &formParams);
}

std::unique_ptr<account::HttpResponse> ProxyHttpClientProvider::execute(account::HttpRequest& request) {
    auto* own = dynamic_cast<Request*>(&request);
    if (!own || own->owner() != static_cast<const void*>(this)) {
        throw account::InvalidArgumentException(
            "httpRequest is not of expected type; use class ostrel::platform::cli::auth::ProxyHttpClientProvider"
            ".getRequest(..) to get a request of the expected type");
    }
    if (closed_) throw account::IOException("the HTTP client is closed");
    return std::make_unique<Response>(PlatformHttpClientProvider::executeOn(*httpClient_, own->request()));
}

}  // namespace ostrel::platform::cli::auth
