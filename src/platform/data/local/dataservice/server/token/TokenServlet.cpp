#include "platform/data/local/dataservice/server/token/TokenServlet.h"

#include <boost/json.hpp>

#include "base/crypto/SecureRandom.h"
#include "base/log/Secrets.h"
#include "base/text/Text.h"

namespace ostrel::platform::data::local::dataservice::server::token {

namespace {

// Compares in time that depends on the lengths only, so that the answer times tell nothing about the key.
bool sameKey(const std::string& given, const std::string& key) {
    if (given.size() != key.size()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < key.size(); ++i) {
        difference |= static_cast<unsigned char>(given[i] ^ key[i]);
    }
    return difference == 0;
}

}  // namespace

std::string TokenResponse::toJson() const {
    return boost::json::serialize(boost::json::object{{"token", token}});
}

TokenServlet::TokenServlet(std::shared_ptr<ApiAccess> tokenProvider,
                           std::shared_ptr<const common::server::HostPolicy> hostPolicy, std::string key)
    : BaseServlet(std::move(hostPolicy)), tokenProvider_(std::move(tokenProvider)), key_(std::move(key)) {
    if (!tokenProvider_) throw std::invalid_argument("The token endpoint needs the service's platform access");
    if (key_.empty()) throw std::invalid_argument("The token endpoint needs a key");
}

LocalApi TokenServlet::api() {
    return {"/oauth", [](const ApiScope& scope) {
                return std::make_shared<TokenServlet>(scope.apiAccess, scope.hostPolicy, processKey());
            }};
}

const std::string& TokenServlet::processKey() {
    static const std::string key = [] {
        auto drawn = base::crypto::randomAlphanumeric(32);
        base::log::addSecret(drawn);
        return drawn;
    }();
    return key;
}

bool TokenServlet::isLoopbackHostHeader(const std::string& hostHeader) {
    if (hostHeader.empty()) return false;
    // The host with its port: "127.0.0.1:8080", "localhost", "[::1]:80".
    std::string_view host = hostHeader;
    std::string_view port;
    if (host.front() == '[') {
        const auto close = host.find(']');
        if (close == std::string_view::npos) return false;
        port = host.substr(close + 1);
        host = host.substr(0, close + 1);
    } else if (const auto colon = host.find(':'); colon != std::string_view::npos) {
        port = host.substr(colon);
        host = host.substr(0, colon);
    }
    if (!port.empty()) {
        if (port.front() != ':' || port.size() < 2 || port.size() > 6) return false;
        for (const char c : port.substr(1)) {
            if (c < '0' || c > '9') return false;
        }
    }
    return host == "127.0.0.1" || base::text::equalsIgnoreCase(host, "localhost") || host == "[::1]";
}

std::vector<std::string> TokenServlet::allowedRequestHeaders() const {
    return {"Accept", KeyHeader};
}

void TokenServlet::servletRoutes(base::httpserver::Routes& routes) {
    // "/oauth/" is the mount with an empty last segment, which no template below the mount names.
    routes.get("/*", [this](base::httpserver::Exchange& exchange) {
        const auto& segments = exchange.segments();
        if (segments.size() == 1 || (segments.size() == 2 && segments[1].empty())) {
            token(exchange);
        } else {
            exchange.response().status = 404;
        }
    });
}

void TokenServlet::token(base::httpserver::Exchange& exchange) const {
    auto& response = exchange.response();
    response.set_header("Cache-Control", "no-store");
    // Offline there is no token to guard: every caller gets the placeholder.
    if (std::dynamic_pointer_cast<OfflineApiAccess>(tokenProvider_)) {
        response.status = 200;
        response.set_content(TokenResponse{StubToken}.toJson(), "application/json");
        return;
    }
    if (!isLoopbackHostHeader(exchange.header("Host"))) {
        ErrorResponse{"The token is given to callers on this machine only"}.writeTo(response, 403);
        return;
    }
    if (!sameKey(exchange.header(KeyHeader), key_)) {
        ErrorResponse{std::string("The token is given only with the service's key in the header ") + KeyHeader}.writeTo(
            response, 403);
        return;
    }
    std::optional<std::string> token;
    try {
        token = tokenProvider_->authToken();
    } catch (const std::exception&) {
        std::throw_with_nested(TokenUnavailableException("The service could not obtain its access token"));
    }
    if (token) base::log::addSecret(*token);
    response.status = 200;
    response.set_content(TokenResponse{token.value_or(StubToken)}.toJson(), "application/json");
}

}  // namespace ostrel::platform::data::local::dataservice::server::token
