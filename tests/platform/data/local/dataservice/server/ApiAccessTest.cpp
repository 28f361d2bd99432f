/*
 * Checks how a service finds the base URL of a remote API: the offline object refuses, while the
 * remote one signs in for a token and then asks a lookup API. The fixture runs a fake token
 * endpoint and a fake lookup server, joined by a table from token URL to lookup URL. A test that
 * looks something up must call writeCredentials() first, because the file is opened only when a
 * lookup needs it. The requests recorded by the two fakes show what was sent, cached or repeated.
 * The last test starts whole services and inspects the scopes that their handlers receive.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "account/util/Exceptions.h"
#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/dataservice/server/ApiAccess.h"
#include "platform/data/local/dataservice/server/Bootstrap.h"
#include "platform/data/local/server/ServerTestSupport.h"
#include "support/FakeAccountService.h"
#include "support/FakePlatform.h"
#include "support/ForwardProxy.h"
#include "support/TempDir.h"

namespace {

using namespace ostrel::platform::data::local::dataservice::server;
using ostrel::platform::data::local::common::NoSuchElementException;
using support::Reply;

constexpr const char* KeyId = "key-id";
constexpr const char* KeySecret = "key-secret";

// With a second URL the list holds two entries for the same API and version, so a test can tell
// which of them is taken. The URLs are pasted in without escaping and must not contain quotes or
// backslashes.
std::string lookupAnswer(const std::string& first, const std::string& second = "") {
    std::string body = "[{\"api\":\"config\",\"version\":\"v1\",\"baseURL\":\"" + first + "\",\"parameters\":{}}";
    if (!second.empty()) body += ",{\"api\":\"config\",\"version\":\"v1\",\"baseURL\":\"" + second + "\"}";
    return body + "]";
}

// A token endpoint, a lookup API beside it, and a credentials file naming the endpoint.
class ApiAccessTest : public ::testing::Test {
protected:
    // The fake gets the same key pair that writeCredentials() puts into the file, so both sides of
    // the sign-in agree.
    ApiAccessTest() : account_(KeyId, KeySecret) {}

    std::string lookupApi() const { return lookup_.url() + "/lookup/v1"; }
    // The server-side path of the request that a lookup of config v1 sends. It has to start with
    // the same /lookup/v1 that lookupApi() appends, or the routes registered under it would not
    // match.
    std::string configPath() const { return "/lookup/v1/platform/apis/config/v1"; }
    // Keyed by token URL: the endpoint named in the credentials selects the lookup API.
    RemoteApiAccess::LookupTable table() const { return {{account_.tokenUrl(), lookupApi()}}; }

    // The text in extra follows the last line break, so it must consist of whole property lines,
    // each with its own line break. The file name has to stay the one that access() uses.
    std::filesystem::path writeCredentials(const std::string& extra = "") const {
        return folder_.write("credentials.properties", "ostrel.token.endpoint.url=" + account_.tokenUrl() +
                                                           "\nostrel.access.key.id=" + KeyId +
                                                           "\nostrel.access.key.secret=" + KeySecret + "\n" + extra);
    }
    // Only passes on the path of the credentials file, so the object can be built before
    // writeCredentials() has run.
    std::unique_ptr<RemoteApiAccess> access(std::optional<ProxyConfig> proxy = std::nullopt) const {
        return std::make_unique<RemoteApiAccess>(CredentialsFile{folder_.path() / "credentials.properties"},
                                                 std::move(proxy), table());
    }

    // Sign-in and lookup have separate servers, so their requests are counted apart.
    support::FakeAccountService account_;
    support::FakePlatform lookup_;
    qev::test::TempDir folder_;
};

TEST_F(ApiAccessTest, OfflineRefusesEveryLookup) {
    const auto offline = OfflineApiAccess::instance();
    // The offline object is shared: a second call yields the same pointer, which later tests rely
    // on to recognise it.
    EXPECT_EQ(offline, OfflineApiAccess::instance());
    // Asked twice to show that the first refusal leaves nothing behind that would change the
    // second.
    for (int call = 0; call < 2; ++call) {
        try {
            offline->lookup("config", "v1");
            FAIL() << "an offline lookup answered";
        } catch (const ostrel::account::UnsupportedOperationException& e) {
            EXPECT_STREQ(e.what(), "Cannot access the remote lookup API in offline mode.");
        }
    }
    EXPECT_THROW(offline->apiLookupUrl(), ostrel::account::UnsupportedOperationException);
    // Token and proxy are optional values, so offline they are simply absent, whereas the lookup
    // URL has no such form and throws.
    EXPECT_FALSE(offline->authToken());
    EXPECT_FALSE(offline->proxy());
    EXPECT_FALSE(offline->proxyCredentials());

    LocalDataServiceConfig config;
    // The forwardRemoteRequests flag alone decides here: a default configuration gives the shared
    // offline object, and setting the flag gives a remote one without any credentials being
    // supplied.
    EXPECT_EQ(apiAccessFor(config), offline);
    config.forwardRemoteRequests = true;
    EXPECT_TRUE(std::dynamic_pointer_cast<RemoteApiAccess>(apiAccessFor(config)));
}

// The environments that the settings carry (those the command line reads) replace the built-in ones.
TEST_F(ApiAccessTest, TheEnvironmentsOfTheSettingsFindTheLookupApi) {
    LocalDataServiceConfig config;
    config.forwardRemoteRequests = true;
    config.credentials = OstrelAccountCredentials{account_.tokenUrl(), "client", KeyId, KeySecret, std::nullopt};
    // The URL of the fake token endpoint is not in the built-in table, so the credentials match no
    // environment until the settings bring their own table.
    EXPECT_THROW(apiAccessFor(config)->apiLookupUrl(), std::runtime_error);
    config.environments = table();
    EXPECT_EQ(apiAccessFor(config)->apiLookupUrl(), lookupApi());
}

TEST_F(ApiAccessTest, LazySignInAndCachedLookup) {
    // Two entries match config v1; the expectations below hold only if the first one is used.
    lookup_.on("GET", configPath(), Reply::json(lookupAnswer("https://config.example/v1", "https://other.example")));
    // Nothing is read or sent before the first lookup: the credentials file does not exist yet.
    const auto remote = access();
    EXPECT_EQ(account_.tokenRequests(), 0u);
    // The failure must not be remembered, because the same object has to succeed once the file
    // exists.
    EXPECT_THROW(remote->lookup("config", "v1"), std::exception);
    EXPECT_EQ(account_.tokenRequests(), 0u);

    writeCredentials();
    EXPECT_EQ(remote->lookup("config", "v1"), "https://config.example/v1");
    EXPECT_EQ(remote->lookup("config", "v1"), "https://config.example/v1");
    // Two successful lookups caused one GET and one sign-in, so the second was answered from
    // memory.
    EXPECT_EQ(lookup_.count("GET", configPath()), 1u);
    EXPECT_EQ(account_.tokenRequests(), 1u);

    // Exactly one token request was counted above, so the first recorded request is the sign-in.
    const auto token = account_.platform().requests().at(0);
    const auto form = token.formFields();
    EXPECT_EQ(form.find("grant_type")->second, "client_credentials");
    EXPECT_EQ(form.find("expires_in")->second, "300");
    EXPECT_EQ(form.count("scope"), 0u);
    ASSERT_TRUE(token.header("Authorization"));
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the header begins with this scheme.
    EXPECT_EQ(token.header("Authorization")->rfind("OAuth ", 0), 0u);

    const auto asked = lookup_.requests().at(0);
    // The token that authToken() returns after the lookup is the one the lookup was sent with, so
    // no second sign-in may replace it in between.
    EXPECT_EQ(asked.header("Authorization"), "Bearer " + *remote->authToken());
    EXPECT_EQ(remote->apiLookupUrl(), lookupApi());
}

TEST_F(ApiAccessTest, ScopeOnlyWhenConfigured) {
    lookup_.on("GET", configPath(), Reply::json(lookupAnswer("https://config.example/v1")));
    writeCredentials("ostrel.token.scope=hrn:project/one\n");
    // A temporary object is enough, since the fake keeps the recorded sign-in after the object is
    // gone.
    access()->lookup("config", "v1");
    const auto form = account_.platform().requests().at(0).formFields();
    EXPECT_EQ(form.find("scope")->second, "hrn:project/one");
    EXPECT_EQ(form.find("expires_in")->second, "300");
}

TEST_F(ApiAccessTest, FailedLookupIsAskedAgain) {
    writeCredentials();
    bool unavailable = true;
    // The handler captures the flag by reference, so changing it later changes the answer of the
    // route already registered. The flag must stay alive while requests arrive.
    lookup_.on("GET", configPath(), [&](const support::RecordedRequest&) {
        return unavailable ? Reply::json("{\"title\":\"down\"}", 503) : Reply::json(lookupAnswer("https://c.example"));
    });
    const auto remote = access();
    const std::string url = lookupApi() + "/platform/apis/config/v1";
    try {
        remote->lookup("config", "v1");
        FAIL() << "a 503 answered";
    } catch (const std::runtime_error& e) {
        // The message carries the method, the full URL twice and the status with its standard
        // text, so a change of its wording shows up here.
        EXPECT_EQ(std::string(e.what()), "Error when calling GET " + url +
                                             " (response: Response{protocol=http/1.1, code=503, "
                                             "message=Service Unavailable, url=" +
                                             url + "}).");
    }
    unavailable = false;
    EXPECT_EQ(remote->lookup("config", "v1"), "https://c.example");
    // A failed lookup is not cached but the token is: two GETs went out on one sign-in.
    EXPECT_EQ(lookup_.count("GET", configPath()), 2u);
    EXPECT_EQ(account_.tokenRequests(), 1u);
}

TEST_F(ApiAccessTest, BadAnswersAndCredentials) {
    writeCredentials();
    // Two kinds of useless answer are told apart: a list without entries means that nothing was
    // found, while an object in place of a list is malformed.
    lookup_.on("GET", configPath(), Reply::json("[]"));
    lookup_.on("GET", "/lookup/v1/platform/apis/blob/v1", Reply::json("{\"not\":\"a list\"}"));
    const auto remote = access();
    try {
        remote->lookup("config", "v1");
        FAIL() << "an empty answer gave a base URL";
    } catch (const NoSuchElementException& e) {
        EXPECT_STREQ(e.what(), "head of empty list");
    }
    EXPECT_THROW(remote->lookup("blob", "v1"), std::invalid_argument);

    // As for the command line, a trailing "/" of the endpoint names the same environment; another letter case does
    // not, and the failure names the endpoint that no environment knows.
    RemoteApiAccess slash(OstrelAccountCredentials{account_.tokenUrl() + "/", "client", KeyId, KeySecret, std::nullopt},
                          std::nullopt, table());
    // The table has the endpoint without the slash, so the lookup succeeds only if the trailing
    // slash is ignored.
    EXPECT_EQ(slash.apiLookupUrl(), table().at(account_.tokenUrl()));
    for (const auto& endpoint : {lookup_.url() + "/OAUTH2/token"}) {
        const std::string unknown =
            "The token endpoint " + endpoint +
            " of the credentials belongs to no known environment: its API lookup URL is unknown";
        RemoteApiAccess inline_(OstrelAccountCredentials{endpoint, "client", KeyId, KeySecret, std::nullopt},
                                std::nullopt, table());
        // The second call must fail with the same full message, not with some follow-up error of
        // the first failure.
        for (int call = 0; call < 2; ++call) {
            try {
                inline_.lookup("config", "v1");
                FAIL() << endpoint << " was found";
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(e.what(), unknown);
            }
        }
    }
    // Without a token endpoint the credentials name the production one, which only the built-in table knows.
    folder_.write("plain.properties",
                  std::string("ostrel.access.key.id=") + KeyId + "\nostrel.access.key.secret=" + KeySecret + "\n");
    // No table is passed here, so the built-in one applies.
    RemoteApiAccess production(CredentialsFile{folder_.path() / "plain.properties"}, std::nullopt);
    EXPECT_EQ(production.apiLookupUrl(), "https://api-lookup.data.api.ostrel.example/lookup/v1");
    // The one sign-in belongs to the two lookups through remote, which share a token; asking for
    // apiLookupUrl() added none.
    EXPECT_EQ(account_.tokenRequests(), 1u);
}

TEST_F(ApiAccessTest, ProxyOfTheAccessObject) {
    try {
        // The port is checked in the constructor: 70000 exceeds the highest TCP port, 65535, and
        // the exception comes before any lookup is tried.
        RemoteApiAccess(CredentialsFile{"none"}, ProxyConfig{"127.0.0.1", 70000, std::nullopt});
        FAIL() << "port 70000 was taken";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "port out of range:70000");
    }
    // Building the object contacts nobody. Names under .invalid never resolve, and the credentials
    // file is not needed to read the proxy settings back.
    const RemoteApiAccess named(CredentialsFile{"none"},
                                ProxyConfig{"proxy.invalid", 3128, ProxyCredentials{"user", "pw"}});
    EXPECT_EQ(named.proxy()->host, "proxy.invalid");
    EXPECT_EQ(named.proxyCredentials()->password, "pw");

    // Sign-in and lookups go through the proxy.
    writeCredentials();
    lookup_.on("GET", configPath(), Reply::json(lookupAnswer("https://config.example/v1")));
    support::ForwardProxy proxy;
    const auto remote = access(ProxyConfig{"127.0.0.1", proxy.port(), std::nullopt});
    EXPECT_EQ(remote->lookup("config", "v1"), "https://config.example/v1");
    // A plain HTTP request through a proxy names the absolute URL in its request line, so these
    // lines show the route taken as well as the order: first the sign-in, then the lookup.
    const auto lines = proxy.requestLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines.at(0), "POST " + account_.tokenUrl() + " HTTP/1.1");
    EXPECT_EQ(lines.at(1), "GET " + lookupApi() + "/platform/apis/config/v1 HTTP/1.1");
}

TEST_F(ApiAccessTest, GetRawSendsTheTokenFirst) {
    writeCredentials();
    lookup_.on("GET", "/raw", Reply::json("{}"));
    const auto remote = access();
    // The caller's own Authorization header is added after the token and does not replace it, so
    // the request carries two values in that order.
    remote->getRaw(lookup_.url() + "/raw", {{"X-One", "1"}, {"Authorization", "extra"}});
    // The offline object refuses lookups but still sends raw requests, without a token.
    OfflineApiAccess::instance()->getRaw(lookup_.url() + "/raw");
    const auto requests = lookup_.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests.at(0).headerValues("Authorization"),
              (std::vector<std::string>{"Bearer " + *remote->authToken(), "extra"}));
    EXPECT_EQ(requests.at(0).header("X-One"), "1");
    EXPECT_TRUE(requests.at(1).headerValues("Authorization").empty());
}

// A handler that serves nothing; the test below needs something to mount and looks only at the
// scope it was built from.
class NoRoutes : public BaseServlet {
public:
    using BaseServlet::BaseServlet;

protected:
    void servletRoutes(base::httpserver::Routes&) override {}
};

TEST(ApiAccessAssemblyTest, OneAccessObjectPerServiceAndItsDispatch) {
    using ostrel::platform::data::local::common::server::utils::DisabledDispatch;
    using ostrel::platform::data::local::common::server::utils::ForwardingDispatch;
    std::vector<ApiScope> seen;
    // The factory stores a copy of each scope, so the scopes can still be examined after the
    // service has been destroyed.
    const LocalApi probe{"/probe", [&seen](const ApiScope& scope) {
                             seen.push_back(scope);
                             return std::make_shared<NoRoutes>(scope.hostPolicy);
                         }};
    { ostrel::platform::data::local::servertest::LocalService offline({probe, probe}); }
    // The probe was listed twice and its factory ran once per entry.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen.at(0).apiAccess, OfflineApiAccess::instance());
    EXPECT_TRUE(std::dynamic_pointer_cast<DisabledDispatch>(seen.at(0).dispatch()));

    // Without this the scopes of the offline service would still be counted and come first.
    seen.clear();
    {
        ostrel::platform::data::local::servertest::LocalService online(
            {probe, probe}, {}, [](LocalDataServiceConfig& config) {
                config.forwardRemoteRequests = true;
                config.proxy = ProxyConfig{"proxy.invalid", 3128, ProxyCredentials{"user", "pw"}};
            });
    }
    ASSERT_EQ(seen.size(), 2u);
    // Both handlers share one access object and therefore one token and one set of cached lookups.
    EXPECT_EQ(seen.at(0).apiAccess, seen.at(1).apiAccess);
    ASSERT_TRUE(std::dynamic_pointer_cast<RemoteApiAccess>(seen.at(0).apiAccess));
    const auto first = std::dynamic_pointer_cast<ForwardingDispatch>(seen.at(0).dispatch());
    const auto second = std::dynamic_pointer_cast<ForwardingDispatch>(seen.at(1).dispatch());
    ASSERT_TRUE(first && second);
    // Each scope's dispatch has its own HTTP client, although the access object behind them is
    // shared.
    EXPECT_NE(first->httpClient(), second->httpClient());
    EXPECT_EQ(first->proxy()->host, "proxy.invalid");
    EXPECT_EQ(first->proxyCredentials()->username, "user");

    try {
        ostrel::platform::data::local::servertest::LocalService refused(
            {probe}, {}, [](LocalDataServiceConfig& config) {
                config.forwardRemoteRequests = true;
                config.proxy = ProxyConfig{"127.0.0.1", 70000, std::nullopt};
            });
        FAIL() << "the service started with proxy port 70000";
    } catch (const std::exception& e) {
        // Only a part of the message is required, so the start may add its own words around the
        // cause.
        EXPECT_NE(std::string(e.what()).find("port out of range:70000"), std::string::npos) << e.what();
    }
}

}  // namespace
