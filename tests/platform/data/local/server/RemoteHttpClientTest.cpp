/*
 * Checks the HTTP client that an owner gets from its proxy settings: first the settings as plain
 * values, then real exchanges with a fake platform and a forward proxy on loopback. The owner
 * supplies a proxy and credentials, and the client is built from them when first asked for. The
 * network tests look at both ends: what the caller gets back, and what the proxy and the platform
 * counted or recorded on the way.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/data/local/common/server/utils/HttpClient.h"
#include "support/FakePlatform.h"
#include "support/ForwardProxy.h"

namespace {

using namespace ostrel::platform::data::local::common::server::utils;
using support::FakePlatform;
using support::Reply;

// The smallest concrete client: it only hands out the two values it was built with. They are
// separate, so a test can name a proxy without giving credentials for it.
class Owner final : public HttpClient {
public:
    Owner(std::optional<ProxyAddress> proxy = std::nullopt, std::optional<ProxyUserPassword> credentials = std::nullopt)
        : proxy_(std::move(proxy)), credentials_(std::move(credentials)) {}
    std::optional<ProxyAddress> proxy() const override { return proxy_; }
    std::optional<ProxyUserPassword> proxyCredentials() const override { return credentials_; }

private:
    std::optional<ProxyAddress> proxy_;
    std::optional<ProxyUserPassword> credentials_;
};

base::http::Request get(const std::string& url) {
    base::http::Request request;
    request.url = url;
    return request;
}

TEST(RemoteHttpClientTest, SettingsOfTheClient) {
    const auto settings = HttpClient::clientSettings(Owner());
    EXPECT_EQ(settings.connectTimeout, std::chrono::minutes(1));
    EXPECT_EQ(settings.inactivityTimeout, std::chrono::seconds(50));
    EXPECT_EQ(settings.requestTimeout, std::chrono::milliseconds(0));
    EXPECT_TRUE(settings.http11Only);
    EXPECT_TRUE(settings.followRedirects);
    EXPECT_TRUE(settings.httpsRedirectsOnly);
    EXPECT_FALSE(settings.decompress);
    EXPECT_FALSE(settings.proxy);

    // A proxy alone must not switch on the answer to a challenge: without credentials the user
    // name stays unset too.
    const auto proxied = HttpClient::clientSettings(Owner(ProxyAddress{"proxy.example", 3128}));
    ASSERT_TRUE(proxied.proxy);
    EXPECT_EQ(proxied.proxy->host, "proxy.example");
    EXPECT_EQ(proxied.proxy->port, 3128);
    EXPECT_FALSE(proxied.proxy->username);
    EXPECT_FALSE(proxied.proxyCredentialsOnChallenge);
}

TEST(RemoteHttpClientTest, OneClientPerOwnerBuiltOnFirstUse) {
    Owner first;
    Owner second;
    EXPECT_EQ(first.httpClient(), first.httpClient());
    EXPECT_NE(first.httpClient(), second.httpClient());
}

TEST(RemoteHttpClientTest, ProxyWithoutCredentialsDoesNotAnswerTheChallenge) {
    FakePlatform cloud;
    cloud.on("GET", "/ping", Reply::json("{}"));
    support::ForwardProxy open;
    const auto response =
        Owner(ProxyAddress{"127.0.0.1", open.port()}).httpClient()->execute(get(cloud.url() + "/ping"));
    EXPECT_EQ(response.status, 200);
    // A request sent to a proxy carries the whole URL in its request line. A direct one would show
    // only /ping, so this proves the way it took.
    EXPECT_EQ(open.requestLines().at(0), "GET " + cloud.url() + "/ping HTTP/1.1");

    support::ForwardProxy guarded;
    guarded.requireCredentials("user", "pa:ss");
    EXPECT_THROW(Owner(ProxyAddress{"127.0.0.1", guarded.port()}).httpClient()->execute(get(cloud.url() + "/ping")),
                 base::http::ProxyError);
    // One challenge means the client gave up without a repeat. The platform's single request is
    // the one that came through the open proxy above.
    EXPECT_EQ(guarded.challenges(), 1);
    EXPECT_EQ(cloud.requests().size(), 1u);
}

TEST(RemoteHttpClientTest, ProxyChallengeIsAnsweredWithBasicCredentials) {
    FakePlatform cloud;
    cloud.on("GET", "/ping", Reply::json("{}"));
    support::ForwardProxy proxy;
    proxy.requireCredentials("user", "pa:ss");
    // The password holds a colon on purpose. Basic credentials join name and password with one,
    // giving user:pa:ss, so only the first colon may separate them.
    const Owner owner(ProxyAddress{"127.0.0.1", proxy.port()}, ProxyUserPassword{"user", "pa:ss"});
    const auto response = owner.httpClient()->execute(get(cloud.url() + "/ping"));
    EXPECT_EQ(response.status, 200);
    // The first request goes without credentials and is refused, the repeat carries them.
    EXPECT_EQ(proxy.challenges(), 1);
    EXPECT_EQ(proxy.requests(), 2);
    // The credentials are meant for the proxy alone and must not travel on to the platform.
    EXPECT_FALSE(cloud.requests().at(0).header("Proxy-Authorization"));
}

TEST(RemoteHttpClientTest, RedirectsOnlyToHttps) {
    FakePlatform cloud;
    FakePlatform elsewhere;
    elsewhere.on("GET", "/target", Reply::json("{}"));
    cloud.on("GET", "/moved", Reply{302, "", std::nullopt, {{"Location", elsewhere.url() + "/target"}}});
    // A relative Location resolves against the request's URL, so this target stays on the same
    // server and scheme as /here.
    cloud.on("GET", "/here", Reply{302, "", std::nullopt, {{"Location", "/target"}}});
    auto request = get(cloud.url() + "/moved");
    request.headers.add("Authorization", "Bearer secret-token");
    const Owner owner;
    EXPECT_THROW(owner.httpClient()->execute(request), base::http::RedirectError);
    request.url = cloud.url() + "/here";
    EXPECT_THROW(owner.httpClient()->execute(request), base::http::RedirectError);
    // The exception alone would not show that the target was left untouched. Had the first
    // redirect been followed, the bearer token could have gone to another server.
    EXPECT_TRUE(elsewhere.requests().empty());
    EXPECT_EQ(cloud.count("GET", "/target"), 0u);
}

}  // namespace
