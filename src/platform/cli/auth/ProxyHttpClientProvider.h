#pragma once

#include <atomic>
#include <memory>
#include <optional>

#include "account/http/HttpProvider.h"
#include "base/http/HttpClient.h"
#include "platform/cli/config/Proxy.h"
#include "platform/cli/config/ProxyUtil.h"

namespace ostrel::platform::cli::auth {

// The command line's HTTP provider for token requests: every request goes through the run's proxy (when it has one),
// whose authentication challenge the credentials store answers.
class ProxyHttpClientProvider : public account::HttpProvider {
public:
    class Builder {
    public:
        Builder();
        Builder& setConnectionTimeoutInMs(int millis);
        Builder& setRequestTimeoutInMs(int millis);
        const base::http::ClientSettings& settings() const { return settings_; }
        std::shared_ptr<ProxyHttpClientProvider> build(bool useCredentialsProvider,
                                                       const config::ProxyCredentialsStore& credentialsProvider,
                                                       const std::optional<config::Proxy>& proxy) const;

    private:
        base::http::ClientSettings settings_;
    };

    static Builder builder() { return Builder(); }

    ProxyHttpClientProvider(std::shared_ptr<base::http::HttpClient> httpClient, std::optional<config::Proxy> proxy);

    void close() override { closed_ = true; }
    std::unique_ptr<account::HttpResponse> execute(account::HttpRequest& request) override;
    std::unique_ptr<account::HttpRequest> getRequest(const account::HttpRequestAuthorizer* authorizer,
                                                     const std::string& method, const std::string& url,
                                                     const std::optional<std::string>& requestBodyJson) override;
    std::unique_ptr<account::HttpRequest> getRequest(const account::HttpRequestAuthorizer* authorizer,
                                                     const std::string& method, const std::string& url,
                                                     const account::FormParams& formParams) override;
    const base::http::HttpClient& client() const { return *httpClient_; }

private:
    std::unique_ptr<account::HttpRequest> build(const account::HttpRequestAuthorizer* authorizer,
                                                const std::string& method, const std::string& url,
                                                const std::optional<std::string>& json,
                                                const account::FormParams* formParams);

    std::shared_ptr<base::http::HttpClient> httpClient_;
    std::optional<config::Proxy> proxy_;
    std::atomic<bool> closed_{false};
};

}  // namespace ostrel::platform::cli::auth
