#pragma once

#include <atomic>
#include <memory>

#include "account/http/HttpProvider.h"
#include "base/http/HttpClient.h"

namespace ostrel::account {

// The sign-in client's HTTP provider on the program's HTTP client.
class PlatformHttpClientProvider : public HttpProvider {
public:
    class PlatformHttpClientRequest : public HttpRequest {
    public:
        PlatformHttpClientRequest(const void* owner, base::http::Request request)
            : owner_(owner), request_(std::move(request)) {}
        void addAuthorizationHeader(const std::string& value) override { request_.headers.add("Authorization", value); }
        void addHeader(const std::string& name, const std::string& value) override {
            request_.headers.add(name, value);
        }
        const void* owner() const { return owner_; }
        base::http::Request& request() { return request_; }

    private:
        const void* owner_;
        base::http::Request request_;
    };

    class PlatformHttpClientResponse : public HttpResponse {
    public:
        explicit PlatformHttpClientResponse(base::http::Response response) : response_(std::move(response)) {}
        HeaderMap getHeaders() const override;
        std::optional<std::string> getResponseBody() override;
        int getStatusCode() const override { return response_.status; }

    private:
        base::http::Response response_;
    };

    class Builder {
    public:
        Builder();
        Builder& setConnectionTimeoutInMs(int millis);
        // The socket time-out: the longest wait for response data.
        Builder& setRequestTimeoutInMs(int millis);
        const base::http::ClientSettings& settings() const { return settings_; }
        base::http::ClientSettings& settings() { return settings_; }
        std::shared_ptr<PlatformHttpClientProvider> build() const;

    private:
        base::http::ClientSettings settings_;
        bool doCloseHttpClient_ = true;
    };

    static Builder builder() { return Builder(); }

    PlatformHttpClientProvider(std::shared_ptr<base::http::HttpClient> httpClient, bool doCloseHttpClient);

    void close() override;
    std::unique_ptr<HttpResponse> execute(HttpRequest& request) override;
    std::unique_ptr<HttpRequest> getRequest(const HttpRequestAuthorizer* authorizer, const std::string& method,
                                            const std::string& url,
                                            const std::optional<std::string>& requestBodyJson) override;
    std::unique_ptr<HttpRequest> getRequest(const HttpRequestAuthorizer* authorizer, const std::string& method,
                                            const std::string& url, const FormParams& formParams) override;

    bool isClosed() const { return closed_.load(); }

    // Request building shared with the proxy-aware twin.
    static base::http::Request getRequestNoAuth(const std::string& method, const std::string& url);
    static void addRequestEntity(base::http::Request& request, const std::string& method,
                                 const std::optional<std::string>& json, const FormParams* formParams);
    // Runs a request on a client, mapping a protocol failure to HttpException "trouble: ...".
    static base::http::Response executeOn(const base::http::HttpClient& client, const base::http::Request& request);

private:
    std::shared_ptr<base::http::HttpClient> httpClient_;
    bool doCloseHttpClient_;
    std::atomic<bool> closed_{false};
};

}  // namespace ostrel::account
