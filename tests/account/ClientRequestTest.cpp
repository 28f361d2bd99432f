/*
 * Checks how account requests are built, sent and reported as failed. Requests that cannot be
 * built must fail inside newRequest, before any connection exists. The others go through a real
 * HttpConnection to a fake server, whose recorded requests show what was sent, in order of
 * arrival.
 */
#include <gtest/gtest.h>

#include "account/client/Client.h"
#include "support/FakePlatform.h"

using namespace ostrel::account;
using support::Reply;

namespace {

std::string messageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<no failure>";
}

// Passed to sendMessage as its error handler. The plain runtime_error thrown here would slip past
// the catch for RequestExecutionException, so a failure reported by status cannot pass for a
// protocol failure.
void noFailure(int status, std::optional<ErrorResponse>) {
    throw std::runtime_error("status " + std::to_string(status));
}

TEST(ClientRequestTest, RequestBuildingFailures) {
    NoAuthorizer none;
    FormParams form{{"a", {"1"}}};
    struct Case {
        std::function<void()> build;
        std::string prefix;
    } cases[] = {
        {[&] { Client::newRequest(none, "get", "http://h/x"); }, "no support for request method=get"},
        {[&] { Client::newRequest(none, "bad", "http://h/a b"); }, "malformed URL: "},
        {[&] { Client::newRequest(none, "GET", "http://h/x", &form); }, "no formParams permitted for method GET"},
        {[&] { Client::newRequest(none, "DELETE", "http://h/x", &form); }, "no formParams permitted for method DELETE"},
    };
    for (const auto& c : cases) {
        std::string message = messageOf(c.build);
        // rfind from position 0 can match only at the start, so this compares prefixes and leaves
        // the detail after "malformed URL: " open.
        EXPECT_EQ(message.rfind(c.prefix, 0), 0u) << message;
    }
}

TEST(ClientRequestTest, BodiesAndHeaders) {
    support::FakePlatform server;
    Reply reply = Reply::json("{}");
    reply.headers = {{"X-Dup", "1"}, {"X-Dup", "2"}};
    server.onPrefix("POST", "/", [&](const support::RecordedRequest&) { return reply; });
    server.onPrefix("GET", "/", [](const support::RecordedRequest&) { return Reply{204, "", std::nullopt}; });
    base::http::HttpConnection connection(Client::defaultClientSettings());
    NoAuthorizer none;
    FormParams form{{"b", {"x y", "second"}}, {"a", {"é&="}}, {"empty", {}}};
    auto request = Client::newRequest(none, "POST", server.url() + "/form", &form);
    request.headers.add("X-Extra", "e");
    auto response = connection.execute(request);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.headers.getAll("X-Dup"), (std::vector<std::string>{"1", "2"}));
    auto seen = server.requests().at(0);
    // Keys go out sorted, "b" sends only its first value, and "empty", having no values, is left
    // out. The space becomes "+", and "é" its two UTF-8 bytes.
    EXPECT_EQ(seen.body, "a=%C3%A9%26%3D&b=x+y");
    EXPECT_EQ(seen.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(seen.header("X-Extra"), "e");

    // An empty form is accepted for GET, where a filled one is refused, and must add neither body
    // nor Content-Type.
    FormParams noForm;
    auto get = Client::newRequest(none, "GET", server.url() + "/empty", &noForm);
    auto noBody = connection.execute(get);
    EXPECT_EQ(noBody.status, 204);
    EXPECT_FALSE(noBody.hasBody);
    EXPECT_FALSE(server.requests().at(1).header("Content-Type"));
    EXPECT_TRUE(server.requests().at(1).body.empty());
}

TEST(ClientRequestTest, ProtocolFailuresAreRequestExecutionFailures) {
    support::FakePlatform server;
    server.on("GET", "/drop", Reply{200, "", "application/json", {}, {}, true});
    Client client(std::make_shared<base::http::HttpConnection>(Client::defaultClientSettings()),
                  std::make_shared<NoRetryPolicy>(), base::runtime::Clock::system());
    NoAuthorizer none;
    auto request = Client::newRequest(none, "GET", server.url() + "/drop");
    try {
        client.sendMessage<TimestampResponse>(request, noFailure);
        // Reached only when sendMessage returns normally, which would otherwise let the test pass
        // without a check.
        ADD_FAILURE();
    } catch (const RequestExecutionException& e) {
        EXPECT_EQ(std::string(e.what()).rfind("base::http::ProtocolError: ", 0), 0u) << e.what();
    }
}

}  // namespace
