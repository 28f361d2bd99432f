/*
 * Tests signing in through a token manager against a fake account service, directly and through a
 * forwarding proxy. Successful sign-ins are checked by the token, its expiry and the form the
 * service received. Failures are checked at two levels: the general message on the outer exception
 * and the specific one on the innermost nested exception. Request and challenge counts show how
 * far a failed attempt got.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "account/oauth2/OstrelAccount.h"
#include "account/oauth2/TokenRecords.h"
#include "platform/cli/auth/TokenManager.h"
#include "support/FakeAccountService.h"
#include "support/ForwardProxy.h"

using ostrel::platform::cli::auth::TokenManager;
using ostrel::platform::cli::config::Proxy;
using ostrel::platform::cli::credentials::Credentials;

namespace {

// Builds credentials the given service accepts. A test spoils single fields afterwards to provoke
// one failure at a time; without a scope argument the field stays empty and no scope parameter is
// sent.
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
    // Linux lists each thread of the process as a directory here, with the thread's name in its
    // "comm" file.
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        // Linux cuts thread names to 15 characters, and this prefix is exactly 15 long, so a
        // longer name still matches.
        n += name.rfind("ostrel-auth-ref", 0) == 0 ? 1 : 0;
    }
    return n;
}

// Follows nested exceptions down to the innermost and returns its message. rethrow_if_nested does
// nothing when there is no nested exception, which ends the recursion. The message is returned as
// a copy because the exception may be gone once the handler is left.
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
    // The expiry is compared with the clock read before and after the call. The extra millisecond
    // tolerates an expiry rounded down to whole milliseconds.
    EXPECT_GE(token.tokenExpiration, before + std::chrono::seconds(3600) - std::chrono::milliseconds(1));
    EXPECT_LE(token.tokenExpiration, after + std::chrono::seconds(3600));
    auto form = service.platform().requests().at(0).formFields();
    // Comparing the whole form also proves that no further fields were sent.
    EXPECT_EQ(form, (std::multimap<std::string, std::string>{{"grant_type", "client_credentials"},
                                                             {"scope", "zri:project"}}));
    // Each manager here is a temporary destroyed at the end of its statement, so the second one
    // cannot reuse the first one's token, and the thread count below is taken after both are gone.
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
        // The prefix check leaves the rest of the response body open; only the status and the kind
        // of body are fixed.
        EXPECT_EQ(rootCause(e).rfind("HTTP status code 401, body ErrorResponse [", 0), 0u) << rootCause(e);
    }
    // The service now accepts the sign-in but leaves out the lifetime. A token without an expiry
    // is treated as a failure.
    service.setExpiresIn(std::nullopt);
    try {
        TokenManager(credentialsFor(service), std::nullopt).getAccessToken();
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(rootCause(e), "initialResponse.getExpiresIn() cannot be null");
    }
    // Each case empties one required field of otherwise valid credentials and names the message
    // expected for it.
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
            // These checks belong to the constructor: it throws without getAccessToken being
            // called, and the message arrives directly instead of under the general one.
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
    // The request line holds the full URL, the form used towards a proxy, which shows that the
    // request did not go straight to the service.
    EXPECT_EQ(proxy.requestLines().at(0), "POST " + service.tokenUrl() + " HTTP/1.1");
    // The password went out only in answer to the proxy's challenge.
    EXPECT_EQ(proxy.challenges(), 1);

    Proxy without{"127.0.0.1", proxy.port(), std::nullopt, std::nullopt};
    // The count so far is kept because the proxy adds up challenges over both managers.
    int challenges = proxy.challenges();
    try {
        TokenManager(credentialsFor(service), without).getAccessToken();
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), TokenManager::UNABLE_TO_AUTHENTICATE);
        EXPECT_NE(rootCause(e).find("proxy authentication required"), std::string::npos) << rootCause(e);
    }
    // Without credentials there is nothing to answer the challenge with, so exactly one is added.
    // The service's count stays at 1 because the refused request never got past the proxy.
    EXPECT_EQ(proxy.challenges(), challenges + 1);
    EXPECT_EQ(service.tokenRequests(), 1u);
}

TEST(TokenManagerTest, TheConnectionThroughTheProxyCarriesHeadersBothWays) {
    support::FakeAccountService service("app-key", "app-secret");
    support::Reply stamped = support::Reply::json("{\"access_token\":\"t\",\"expires_in\":60}");
    stamped.headers = {{"X-Correlation-ID", "from-service"}};
    // The lambda captures by reference, so the prepared reply has to outlive the requests made
    // below.
    service.setOverride([&](const support::RecordedRequest&) { return std::optional<support::Reply>(stamped); });
    support::ForwardProxy proxy;
    TokenManager manager(credentialsFor(service), Proxy{"127.0.0.1", proxy.port(), std::nullopt, std::nullopt});
    // The endpoint is built on the manager's own connection and credentials, so this request takes
    // the same route through the proxy as a normal sign-in while giving access to the headers.
    auto endpoint =
        ostrel::account::OstrelAccount::getTokenEndpoint(manager.getConnection(), manager.credentialsProvider());
    ostrel::account::ClientCredentialsGrantRequest request;
    request.setCorrelationId("c-1");
    // The two identifiers differ on purpose: "c-1" must reach the service and "from-service" must
    // come back, so an echo of the sent value would fail.
    EXPECT_EQ(endpoint->requestToken(request)->getCorrelationId(), "from-service");
    EXPECT_EQ(service.platform().requests().at(0).header("X-Correlation-ID"), "c-1");
    EXPECT_EQ(proxy.requestLines().at(0), "POST " + service.tokenUrl() + " HTTP/1.1");

    // A proxy needs a host and a port.
    TokenManager noPort(credentialsFor(service), Proxy{"127.0.0.1", std::nullopt, {}, {}});
    // Constructing the manager with an incomplete proxy succeeds; the error appears when the
    // connection is asked for.
    EXPECT_THROW(noPort.getConnection(), std::invalid_argument);
    try {
        // The same failure seen through getAccessToken is wrapped in the general message, with the
        // proxy problem as its innermost cause.
        noPort.getAccessToken();
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), TokenManager::UNABLE_TO_AUTHENTICATE);
        EXPECT_EQ(rootCause(e), "The proxy port is missing");
    }
    // Still the single request from above: an incomplete proxy does not make the manager fall back
    // to a direct connection.
    EXPECT_EQ(service.tokenRequests(), 1u);
}

}  // namespace
