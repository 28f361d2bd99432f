#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "account/oauth2/OstrelAccount.h"
#include "account/oauth2/TokenRecords.h"
#include "platform/cli/auth/ProxyHttpClientProvider.h"
#include "platform/cli/auth/TokenManager.h"
#include "support/FakeAccountService.h"
#include "support/ForwardProxy.h"

using ostrel::platform::cli::auth::ProxyHttpClientProvider;
using ostrel::platform::cli::auth::TokenManager;
using ostrel::platform::cli::config::Proxy;
using ostrel::platform::cli::credentials::Credentials;

namespace {

Credentials credentialsFor(const support::FakeAccountService& service, std::optional<std::string> scope = {}) {
    Credentials c;
    c.endpointUrl = service.tokenUrl();
    c.accessKey = "app-key";
    c.secretKey = "app-secret";
    c.scope = std::move(scope);
    return c;
}

// Threads of this process named like the refresh thread.
int refreshThreads() {
    int n = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        n += name.rfind("ostrel-auth-ref", 0) == 0 ? 1 : 0;
    }
    return n;
}

std::string rootCause(const std::exception& e) {
    try {
        std::rethrow_if_nested(e);
    } catch (const std::exception& cause) {
        return rootCause(cause);
    }
    return e.what();
}

TEST(TokenManagerTest, SignsInAndGivesTheExpiry) {
    support::FakeAccountService service("app-key", "app-secret");
    auto before = std::chrono::system_clock::now();
    auto token = TokenManager(credentialsFor(service, "zri:project"), std::nullopt).getAccessToken();
    auto after = std::chrono::system_clock::now();
    EXPECT_EQ(token.tokenString, "token-1");
    EXPECT_GE(token.tokenExpiration, before + std::chrono::seconds(3600) - std::chrono::milliseconds(1));
    EXPECT_LE(token.tokenExpiration, after + std::chrono::seconds(3600));
    auto form = service.platform().requests().at(0).formFields();
    EXPECT_EQ(form, (std::multimap<std::string, std::string>{{"grant_type", "client_credentials"},
                                                             {"scope", "zri:project"}}));
    TokenManager(credentialsFor(service), std::nullopt).getAccessToken();
    EXPECT_EQ(service.platform().requests().at(1).formFields().count("scope"), 0u);
    // Two sign-ins, two requests, and no refresh thread left behind.
    EXPECT_EQ(service.tokenRequests(), 2u);
    EXPECT_EQ(refreshThreads(), 0);
}

TEST(TokenManagerTest, Failures) {
    support::FakeAccountService service("app-key", "app-secret");
    auto wrong = credentialsFor(service);
    wrong.secretKey = "wrong";
    try {
        TokenManager(wrong, std::nullopt).getAccessToken();
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), TokenManager::UNABLE_TO_AUTHENTICATE);
        EXPECT_EQ(rootCause(e).rfind("HTTP status code 401, body ErrorResponse [", 0), 0u) << rootCause(e);
    }
    service.setExpiresIn(std::nullopt);
    try {
        TokenManager(credentialsFor(service), std::nullopt).getAccessToken();
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(rootCause(e), "initialResponse.getExpiresIn() cannot be null");
    }
    struct Case {
        std::function<void(Credentials&)> change;
        std::string message;
    } cases[] = {
        {[](Credentials& c) { c.endpointUrl.clear(); }, "tokenEndpointUrl is required"},
        {[](Credentials& c) { c.accessKey.clear(); }, "accessKeyId is required"},
        {[](Credentials& c) { c.secretKey.clear(); }, "accessKeySecret is required"},
    };
    for (const auto& c : cases) {
        auto credentials = credentialsFor(service);
        c.change(credentials);
        try {
            TokenManager manager(credentials, std::nullopt);
            ADD_FAILURE() << c.message;
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(TokenManagerTest, ThroughAProxyThatAsksForCredentials) {
    support::FakeAccountService service("app-key", "app-secret");
    support::ForwardProxy proxy;
    proxy.requireCredentials("proxy-user", "proxy-pass");
    Proxy withCredentials{"127.0.0.1", proxy.port(), "proxy-user", "proxy-pass"};
    EXPECT_EQ(TokenManager(credentialsFor(service), withCredentials).getAccessToken().tokenString, "token-1");
    EXPECT_EQ(proxy.requestLines().at(0), "POST " + service.tokenUrl() + " HTTP/1.1");

    Proxy without{"127.0.0.1", proxy.port(), std::nullopt, std::nullopt};
    int challenges = proxy.challenges();
    try {
        TokenManager(credentialsFor(service), without).getAccessToken();
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), TokenManager::UNABLE_TO_AUTHENTICATE);
        EXPECT_NE(rootCause(e).find("proxy authentication required"), std::string::npos) << rootCause(e);
    }
    EXPECT_EQ(proxy.challenges(), challenges + 1);
    EXPECT_EQ(service.tokenRequests(), 1u);
}

TEST(TokenManagerTest, ProxyProviderOffersNeitherExtraHeadersNorResponseHeaders) {
    support::FakeAccountService service("app-key", "app-secret");
    auto provider = ProxyHttpClientProvider::builder().build(false, {}, std::nullopt);
    ostrel::account::NoAuthorizer none;
    auto request =
        provider->getRequest(&none, "GET", service.platform().url() + "/timestamp", ostrel::account::FormParams{});
    EXPECT_THROW(request->addHeader("X-Correlation-ID", "c"), ostrel::account::UnsupportedOperationException);
    auto response = provider->execute(*request);
    EXPECT_EQ(response->getStatusCode(), 200);
    EXPECT_THROW(response->getHeaders(), ostrel::account::UnsupportedOperationException);

    auto noPort = ProxyHttpClientProvider::builder().build(false, {}, Proxy{"127.0.0.1", std::nullopt, {}, {}});
    EXPECT_THROW(noPort->getRequest(&none, "GET", "http://127.0.0.1/x", ostrel::account::FormParams{}),
                 ostrel::account::InvalidArgumentException);
}

TEST(TokenManagerTest, ACorrelationIdNeedsAProviderThatTakesExtraHeaders) {
    support::FakeAccountService service("app-key", "app-secret");
    auto provider = ProxyHttpClientProvider::builder().build(false, {}, std::nullopt);
    ostrel::account::OAuth1ClientCredentialsProvider credentials(service.tokenUrl(), "app-key", "app-secret",
                                                                 std::nullopt);
    auto endpoint = ostrel::account::OstrelAccount::getTokenEndpoint(provider, credentials);
    ostrel::account::ClientCredentialsGrantRequest request;
    request.setCorrelationId("c-1");
    try {
        endpoint->requestToken(request);
        ADD_FAILURE();
    } catch (const ostrel::account::UnsupportedOperationException& e) {
        EXPECT_EQ(std::string(e.what()), "addHeader not supported");
    }
    EXPECT_EQ(service.tokenRequests(), 0u);
    request.setCorrelationId(std::nullopt);
    EXPECT_EQ(endpoint->requestToken(request)->getAccessToken(), "token-1");
    EXPECT_FALSE(endpoint->requestToken(request)->getCorrelationId());  // answers without headers carry none
}

}  // namespace
