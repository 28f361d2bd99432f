#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/http/HttpClient.h"
#include "platform/cli/LogLevel.h"
#include "platform/cli/RunServices.h"
#include "platform/cli/apiclient/RestClient.h"

namespace ostrel::platform::cli::apiclient {

// Time-outs of one service's calls (the factory's choice): connect, and the longest wait without data.
struct RequestOptions {
    std::chrono::milliseconds connectTimeout{10'000};
    std::chrono::milliseconds readTimeout{60'000};
};

// Assembles the clients of one factory: every client gets a connection of its own (HTTP/1.1, the options' time-outs,
// the run's proxy, redirects followed by the HTTP client within the same origin and without credentials elsewhere),
// the interceptors in the order empty-header filter, bearer token, user agent, the body encoders, an error decoder
// for the run's output format at assembly time, the retry policy and the request log of the run's verbosity.
class ApiClientHelper {
public:
    struct Services {
        ConnectionFactory connection;
        std::shared_ptr<base::runtime::Clock> clock;
        std::function<OutputFormat()> outputFormat;
        HttpRequestLogger::Sink logSink;
    };

    ApiClientHelper(std::string basePath, std::shared_ptr<const AuthorizationTokenInterceptor> authorizationToken,
                    std::shared_ptr<const UserAgentInterceptor> userAgent,
                    std::optional<base::http::ProxySettings> proxy, Services services);

    // `bodyEncoder` takes the place of the form encoder over the JSON encoder (raw bytes and files still come first).
    RestClient buildClient(const RequestOptions& options, LogLevel logLevel,
                           std::shared_ptr<const BodyEncoder> bodyEncoder = nullptr) const;
    base::http::ClientSettings buildHttpClient(const RequestOptions& options) const;

    const std::string& basePath() const { return basePath_; }

private:
    std::string basePath_;
    std::shared_ptr<const AuthorizationTokenInterceptor> authorizationToken_;
    std::shared_ptr<const UserAgentInterceptor> userAgent_;
    std::optional<base::http::ProxySettings> proxy_;
    Services services_;
};

}  // namespace ostrel::platform::cli::apiclient
