// The token endpoint: the placeholder offline, the service's own token when it forwards, and only to callers on this
// machine that show the service's key.
#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <string>
#include <vector>

#include "../ServerTestSupport.h"
#include "platform/data/local/dataservice/server/token/TokenServlet.h"
#include "support/FakeAccountService.h"

namespace {

using namespace ostrel::platform::data::local;
using dataservice::server::LocalDataServiceConfig;
using dataservice::server::token::TokenServlet;
using servertest::LocalService;

// Test and service run in one process, so the test can ask for the very key the service compares
// with. The headers are a multimap: the key is added beside whatever the caller passed in.
httplib::Headers withKey(httplib::Headers headers = {}) {
    headers.emplace(TokenServlet::KeyHeader, TokenServlet::processKey());
    return headers;
}

// A service that forwards, signing in at the fake account service.
std::unique_ptr<LocalService> forwardingService(support::FakeAccountService& account) {
    // The fake service numbers its tokens after this prefix, "service-token-1" being the first, so
    // tests can recognize a real token in any body.
    account.setTokenPrefix("service-token-");
    // The callback holds a reference to the account, and the service signs in there later, so
    // callers declare the account first and thereby destroy it last.
    return std::make_unique<LocalService>(std::vector<dataservice::server::LocalApi>{TokenServlet::api()},
                                          std::vector<std::string>{}, [&account](LocalDataServiceConfig& config) {
                                              // This switch makes the endpoint hand out the
                                              // service's own token; without it the placeholder is
                                              // the answer.
                                              config.forwardRemoteRequests = true;
                                              config.credentials = dataservice::server::OstrelAccountCredentials{
                                                  account.tokenUrl(), "client", "key-id", "key-secret-value",
                                                  std::nullopt};
                                          });
}

// Offline there is no token to guard: every caller, with or without the key, gets the placeholder.
TEST(TokenServletTest, PlaceholderForEveryCallerWhenTheServiceDoesNotForward) {
    // No configuration callback is passed, so the service does not forward.
    LocalService service({TokenServlet::api()});
    auto client = service.client();
    for (const auto& headers : {withKey(), httplib::Headers{}, httplib::Headers{{TokenServlet::KeyHeader, "x"}}}) {
        const auto answer = client.Get("/oauth/", headers);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
        EXPECT_EQ(answer->body, R"({"token":"stub-access"})");
        EXPECT_EQ(answer->get_header_value("Content-Type"), "application/json");
        // Even the placeholder must not be kept by a cache, where it could be served again after
        // the service has begun to forward.
        EXPECT_EQ(answer->get_header_value("Cache-Control"), "no-store");
    }
}

TEST(TokenServletTest, TheServicesOwnTokenWhenItForwards) {
    support::FakeAccountService account("key-id", "key-secret-value");
    account.setTokenPrefix("service-token-");
    LocalService service({TokenServlet::api()}, {}, [&account](LocalDataServiceConfig& config) {
        config.forwardRemoteRequests = true;
        config.credentials = dataservice::server::OstrelAccountCredentials{account.tokenUrl(), "client", "key-id",
                                                                           "key-secret-value", std::nullopt};
    });
    auto client = service.client();
    // Both answers must carry number 1; a second sign-in would have produced "service-token-2".
    for (int i = 0; i < 2; ++i) {
        const auto answer = client.Get("/oauth/", withKey());
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
        EXPECT_EQ(answer->body, R"({"token":"service-token-1"})");
    }
    EXPECT_EQ(account.tokenRequests(), 1u);  // the access keeps its token; the endpoint asks it afresh each time
}

TEST(TokenServletTest, RefusedCredentialsFailTheRequestAndTheServiceGoesOn) {
    support::FakeAccountService account("key-id", "key-secret-value");
    // Created before the service, so that it also captures what is logged while the service
    // starts.
    servertest::LogLines lines(spdlog::level::err);
    LocalService service({TokenServlet::api()}, {}, [&account](LocalDataServiceConfig& config) {
        config.forwardRemoteRequests = true;
        // Differs from the secret the fake account was given, so each sign-in is refused.
        config.credentials = dataservice::server::OstrelAccountCredentials{account.tokenUrl(), "client", "key-id",
                                                                           "wrong-secret-value", std::nullopt};
    });
    auto client = service.client();
    // The second round shows that one failed sign-in neither stops the service nor changes its
    // answer.
    for (int i = 0; i < 2; ++i) {
        const auto answer = client.Get("/oauth/", withKey());
        ASSERT_TRUE(answer);
        // Refused credentials are reported as the service's own failure, 500, unlike an endpoint
        // that cannot be reached, which gives 502.
        EXPECT_EQ(answer->status, 500);
        EXPECT_NE(answer->body.find("The service could not obtain its access token"), std::string::npos)
            << answer->body;
    }
    EXPECT_GE(account.tokenRequests(), 2u);  // the next request tries again
    // The refusal may be logged, but the secret must not appear in any captured line.
    EXPECT_EQ(lines.count("wrong-secret-value"), 0u);
}

TEST(TokenServletTest, AnUnreachableTokenEndpointIsAFailureUpstreamWithAPlainMessage) {
    std::string gone;
    {
        // The account lives only inside this block. Its URL is copied out and stays well formed,
        // but nobody answers there any more.
        support::FakeAccountService account("key-id", "key-secret-value");
        gone = account.tokenUrl();
    }
    servertest::LogLines lines(spdlog::level::err);
    LocalService service({TokenServlet::api()}, {}, [&gone](LocalDataServiceConfig& config) {
        config.forwardRemoteRequests = true;
        config.credentials =
            dataservice::server::OstrelAccountCredentials{gone, "client", "key-id", "key-secret-value", std::nullopt};
    });
    auto client = service.client();
    const auto answer = client.Get("/oauth/", withKey());
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 502) << answer->body;
    // Searching backwards from position 0 can match only at position 0, so this asks whether the
    // body starts with the text.
    EXPECT_EQ(answer->body.rfind(R"({"error":"The service could not reach the platform: )", 0), 0u) << answer->body;
    EXPECT_NE(answer->body.find(gone), std::string::npos) << answer->body;
    // A double colon would mean that a qualified C++ type name had slipped into the message for
    // the client.
    EXPECT_EQ(answer->body.find("::"), std::string::npos) << "no type names: " << answer->body;
}

// Only a Host of this machine's loopback names gets the token; names the service does not answer for at all are
// refused before any handler.
TEST(TokenServletTest, OnlyLoopbackHostsGetTheToken) {
    support::FakeAccountService account("key-id", "key-secret-value");
    const auto forwarding = forwardingService(account);
    LocalService& service = *forwarding;
    const std::string port = std::to_string(service.service().port());
    struct Case {
        std::string host;
        int status;
    };
    const std::vector<Case> cases = {
        {"127.0.0.1:" + port, 200}, {"localhost:" + port, 200}, {"LocalHost:" + port, 200},
        {"[::1]:" + port, 200},     {"127.0.0.1", 200},         {"127.0.0.2:" + port, 403},
        {"[::1]x:" + port, 403},    {"evil.example", 421},      {"localhost.evil.example:" + port, 421},
    };
    auto client = service.client();
    for (const auto& test : cases) {
        SCOPED_TRACE(test.host);
        // The connection itself goes to the same address each time; only the Host header changes.
        const auto answer = client.Get("/oauth/", withKey({{"Host", test.host}}));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, test.status);
        // Checks both directions: the token is in the body exactly when the status is 200, so a
        // refusal must not carry it.
        EXPECT_EQ(answer->body.find("service-token-") != std::string::npos, test.status == 200) << answer->body;
    }
    for (const std::string header :
         {"", ":80", "127.0.0.1:", "127.0.0.1:x", "127.0.0.1:1234567", "127.0.0.1 :80", "[::1", "0.0.0.0:80"}) {
        EXPECT_FALSE(TokenServlet::isLoopbackHostHeader(header)) << header;
    }
}

TEST(TokenServletTest, OnlyTheServicesKeyGetsTheToken) {
    support::FakeAccountService account("key-id", "key-secret-value");
    const auto forwarding = forwardingService(account);
    auto client = forwarding->client();
    const auto& key = TokenServlet::processKey();
    // The table below builds on this length: its "other key" is just as long and differs only in
    // content.
    EXPECT_EQ(key.size(), 32u);
    struct Case {
        std::string name;
        httplib::Headers headers;
        int status;
    };
    // "key and more" starts with the right key, so a comparison of just the first 32 characters
    // would accept it. An empty header is treated like a missing one.
    const std::vector<Case> cases = {
        {"no key", {}, 403},
        {"empty key", {{TokenServlet::KeyHeader, ""}}, 403},
        {"other key", {{TokenServlet::KeyHeader, std::string(32, 'a')}}, 403},
        {"key and more", {{TokenServlet::KeyHeader, key + "a"}}, 403},
        {"the key", {{TokenServlet::KeyHeader, key}}, 200},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const auto answer = client.Get("/oauth/", test.headers);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, test.status);
        EXPECT_EQ(answer->body.find("service-token-") != std::string::npos, test.status == 200) << answer->body;
    }
}

// Pages of other origins, and of the service's own, never read the token cross-origin; other methods and paths
// reach no route.
TEST(TokenServletTest, NoCrossOriginHeaderAndNoOtherRoute) {
    LocalService service({TokenServlet::api()});
    auto client = service.client();
    // The origin a page served by this service itself would have, port included.
    const std::string own = "http://127.0.0.1:" + std::to_string(service.service().port());
    for (const std::string& origin : {own, std::string("http://evil.example")}) {
        const auto answer = client.Get("/oauth/", withKey({{"Origin", origin}}));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
        // The request still succeeds. It is the missing header that makes a browser withhold the
        // body from a page of another origin, so the header, not the status, is what counts here.
        EXPECT_FALSE(answer->has_header("Access-Control-Allow-Origin")) << origin;
    }
    // A browser sends such a preflight before a cross-origin request with a custom header. Two
    // headers are asked for and only the key's is allowed; without an allowed origin the browser
    // stops there anyway.
    const auto preflight = client.Options(
        "/oauth/",
        {{"Origin", own}, {"Access-Control-Request-Headers", std::string(TokenServlet::KeyHeader) + ", X-Other"}});
    ASSERT_TRUE(preflight);
    EXPECT_EQ(preflight->status, 200);
    EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Headers"), TokenServlet::KeyHeader);
    EXPECT_FALSE(preflight->has_header("Access-Control-Allow-Origin"));
    const auto posted = client.Post("/oauth/", withKey(), "", "application/json");
    ASSERT_TRUE(posted);
    // Only success is ruled out; the exact status for another method is left open.
    EXPECT_NE(posted->status, 200);
    const auto other = client.Get("/oauth/other", withKey());
    ASSERT_TRUE(other);
    // The route matches its path alone and does not extend to what lies below it, even with the
    // right key.
    EXPECT_EQ(other->status, 404);
}

}  // namespace
