/*
 * Puts together REST clients that share a base path, a proxy and two interceptors, while
 * connection, encoder chain and request logger are made for each client. The constructor refuses
 * missing pieces, so the later steps use them unchecked. buildClient turns the options into
 * connection settings through buildHttpClient and moves the finished parts into a RestClient; both
 * are const, so one helper can serve several sets of time-outs.
 */
#include "platform/cli/apiclient/ApiClientHelper.h"

#include <stdexcept>

namespace ostrel::platform::cli::apiclient {

namespace {

// BODY and STARTUP both log in full; OFF leaves the switch and ends at NONE.
HttpRequestLogger::Level loggerLevel(LogLevel level) {
    switch (level) {
        case LogLevel::HEADERS:
            return HttpRequestLogger::Level::HEADERS;
        case LogLevel::BODY:
        case LogLevel::STARTUP:
            return HttpRequestLogger::Level::FULL;
        case LogLevel::OFF:
            break;
    }
    return HttpRequestLogger::Level::NONE;
}

}  // namespace

ApiClientHelper::ApiClientHelper(std::string basePath,
                                 std::shared_ptr<const AuthorizationTokenInterceptor> authorizationToken,
                                 std::shared_ptr<const UserAgentInterceptor> userAgent,
                                 std::optional<base::http::ProxySettings> proxy, Services services)
    : basePath_(std::move(basePath)),
      authorizationToken_(std::move(authorizationToken)),
      userAgent_(std::move(userAgent)),
      proxy_(std::move(proxy)),
      services_(std::move(services)) {
    // Tests the members, since the parameters have already been moved from.
    if (!services_.connection || !services_.clock || !authorizationToken_ || !userAgent_) {
        throw std::invalid_argument("The client assembler needs a connection factory, a clock and both interceptors");
    }
}

base::http::ClientSettings ApiClientHelper::buildHttpClient(const RequestOptions& options) const {
    base::http::ClientSettings settings;
    settings.connectTimeout = options.connectTimeout;
    settings.inactivityTimeout = options.readTimeout;
    settings.followRedirects = true;
    settings.maxRedirects = 20;
    settings.proxy = proxy_;
    // The proxy password goes out only when the proxy asks for it.
    settings.proxyCredentialsOnChallenge = true;
    settings.userAgent = userAgent_->userAgent();
    return settings;
}

RestClient ApiClientHelper::buildClient(const RequestOptions& options, LogLevel logLevel,
                                        std::shared_ptr<const BodyEncoder> bodyEncoder) const {
    RestClient::Parts parts;
    parts.basePath = basePath_;
    parts.connection = services_.connection(buildHttpClient(options));
    // The encoders wrap one another from the inside out: by default byte array, then form, then
    // JSON. A caller's encoder replaces the last two.
    if (!bodyEncoder) bodyEncoder = std::make_shared<FormEncoder>(std::make_shared<JsonEncoder>());
    parts.encoder = std::make_shared<ByteArrayEncoder>(std::move(bodyEncoder));
    // Asked once per client, so a later change of format does not reach a client already built.
    parts.outputFormat = services_.outputFormat ? services_.outputFormat() : OutputFormat::VERBOSE;
    parts.interceptors = {std::make_shared<EmptyContentTypeFilter>(), authorizationToken_, userAgent_};
    parts.logger = std::make_shared<HttpRequestLogger>(loggerLevel(logLevel), services_.logSink, *services_.clock);
    parts.clock = services_.clock;
    return RestClient(std::move(parts));
}

}  // namespace ostrel::platform::cli::apiclient
