/*
 * Exercises the HTTP provider through its public calls: requests are built with getRequest, passed
 * to execute, and checked both in what the caller gets back and in what the fake server recorded.
 * Failures are compared by message text, so the wording of those messages is part of what is
 * pinned down here. A request has to be executed by the provider that built it, and after close()
 * building still works while executing throws.
 */
#include <gtest/gtest.h>

#include "account/http/platform/PlatformHttpClientProvider.h"
#include "support/FakePlatform.h"

using namespace ostrel::account;
using support::Reply;

namespace {

// Turns a throw into a comparable string. A callable that returns normally yields "<no failure>",
// which matches none of the expected texts, so a missing exception shows up as an ordinary
// mismatch.
std::string messageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<no failure>";
}

TEST(PlatformHttpClientProviderTest, RequestBuildingFailures) {
    auto provider = PlatformHttpClientProvider::builder().build();
    NoAuthorizer none;
    FormParams form{{"a", {"1"}}};
    // Each entry has one reason to be refused, except the second: it joins an unknown method with
    // a bad URL and expects the URL message, which fixes the order of those two checks. The
    // lower-case "get" shows that method names are matched by case.
    struct Case {
        std::function<void()> build;
        std::string prefix;
    } cases[] = {
        {[&] { provider->getRequest(&none, "get", "http://h/x", std::optional<std::string>()); },
         "no support for request method=get"},
        {[&] { provider->getRequest(&none, "bad", "http://h/a b", std::optional<std::string>()); }, "malformed URL: "},
        {[&] { provider->getRequest(&none, "GET", "http://h/x", form); }, "no formParams permitted for method GET"},
        {[&] { provider->getRequest(&none, "DELETE", "http://h/x", std::optional<std::string>("{}")); },
         "no JSON request body permitted for method DELETE"},
        {[&] { provider->getRequest(nullptr, "GET", "http://h/x", std::optional<std::string>()); }, "authorizer"},
    };
    for (const auto& c : cases) {
        std::string message = messageOf(c.build);
        // rfind with position 0 can match only at the start, so this is a starts-with test; the
        // rest of the message may vary.
        EXPECT_EQ(message.rfind(c.prefix, 0), 0u) << message;
    }
    auto other = PlatformHttpClientProvider::builder().build();
    // Both providers are of the same class, so the refusal depends on the instance that built the
    // request, although the message speaks of its type.
    auto foreign = other->getRequest(&none, "GET", "http://h/x", std::optional<std::string>());
    EXPECT_EQ(
        messageOf([&] { provider->execute(*foreign); }),
        "httpRequest is not of expected type; use class ostrel::account::PlatformHttpClientProvider.getRequest(..) "
        "to get a request of the expected type");
}

TEST(PlatformHttpClientProviderTest, BodiesAndHeaders) {
    support::FakePlatform server;
    Reply reply = Reply::json("{}");
    reply.headers = {{"X-Dup", "1"}, {"X-Dup", "2"}};
    server.onPrefix("POST", "/", [&](const support::RecordedRequest&) { return reply; });
    server.onPrefix("GET", "/", [](const support::RecordedRequest&) { return Reply{204, "", std::nullopt}; });
    auto provider = PlatformHttpClientProvider::builder().build();
    NoAuthorizer none;
    // The expected body below shows the rules: names come out sorted, only the first value of a
    // name is sent ("second" is dropped), and a name without values is left out. A space becomes
    // +, and é becomes its two UTF-8 bytes, %C3%A9.
    FormParams form{{"b", {"x y", "second"}}, {"a", {"é&="}}, {"empty", {}}};
    auto request = provider->getRequest(&none, "POST", server.url() + "/form", form);
    request->addHeader("X-Extra", "e");
    auto response = provider->execute(*request);
    EXPECT_EQ(response->getStatusCode(), 200);
    EXPECT_EQ(response->getHeaders()["X-Dup"], (std::vector<std::string>{"1", "2"}));
    // Recorded requests are indexed in the order of execution: 0 is the form, 1 the JSON, 2 the
    // GET.
    auto seen = server.requests().at(0);
    EXPECT_EQ(seen.body, "a=%C3%A9%26%3D&b=x+y");
    EXPECT_EQ(seen.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(seen.header("X-Extra"), "e");

    auto json = provider->getRequest(&none, "POST", server.url() + "/json", std::optional<std::string>("{\"k\":1}"));
    provider->execute(*json);
    EXPECT_EQ(server.requests().at(1).header("Content-Type"), "application/json");

    // Empty form parameters count as no body, so GET accepts them, whereas a form with entries is
    // refused.
    auto get = provider->getRequest(&none, "GET", server.url() + "/empty", FormParams{});
    auto noBody = provider->execute(*get);
    EXPECT_EQ(noBody->getStatusCode(), 204);
    EXPECT_FALSE(noBody->getResponseBody());
    EXPECT_FALSE(server.requests().at(2).header("Content-Type"));
    EXPECT_TRUE(server.requests().at(2).body.empty());

    provider->close();
    EXPECT_TRUE(provider->isClosed());
    auto after = provider->getRequest(&none, "GET", server.url() + "/x", FormParams{});
    EXPECT_THROW(provider->execute(*after), IOException);
}

TEST(PlatformHttpClientProviderTest, ProtocolFailuresAreHttpExceptions) {
    support::FakePlatform server;
    server.on("GET", "/drop", Reply{200, "", "application/json", {}, {}, true});
    auto provider = PlatformHttpClientProvider::builder().build();
    NoAuthorizer none;
    auto request = provider->getRequest(&none, "GET", server.url() + "/drop", FormParams{});
    // The failure below the provider is wrapped: "trouble: ", then its class name, then its own
    // text, which is left open here.
    EXPECT_EQ(messageOf([&] { provider->execute(*request); }).rfind("trouble: base::http::ProtocolError: ", 0), 0u);
}

}  // namespace
