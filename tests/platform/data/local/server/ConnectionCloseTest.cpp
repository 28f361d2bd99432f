/*
 * Checks when the server ends a connection and when it keeps it. The tests write raw bytes to a
 * socket, since an ordinary HTTP client would not send malformed requests or show whether the
 * connection stays open. One test opens a new connection for each closing case; the other sends
 * several requests over a single connection and ends it with a bad one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServerTestSupport.h"
#include "support/RawHttp.h"

namespace {

using namespace ostrel::platform::data::local;
using qev::test::RawConnection;
using servertest::TestServer;

struct Routes : base::httpserver::RequestHandler {
    void addRoutes(base::httpserver::Routes& routes) override {
        routes.get("/ok", [](base::httpserver::Exchange& e) { e.response().set_content("ok", "text/plain"); });
        routes.get("/bye", [](base::httpserver::Exchange& e) {
            // The handler itself asks for the close; the request that reaches it is well formed.
            e.response().set_header("Connection", "close");
            e.response().set_content("bye", "text/plain");
        });
    }
};

class ConnectionCloseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the start, which uses it to mount the routes, and cleared afterwards because
        // it is shared.
        servertest::TestBootstrap::mounter() = [](common::server::WebAppContext& context) {
            context.mount("/", std::make_shared<Routes>());
        };
        server_.start(false);
        servertest::TestBootstrap::mounter() = nullptr;
    }
    std::string request(const std::string& target) {
        // The port is known only once the server has started. No Connection header is sent, so
        // HTTP/1.1 keeps the connection by default.
        return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server_.port()) + "\r\n\r\n";
    }
    int port() { return server_.port(); }

    TestServer server_;
};

}  // namespace

// Answers to requests that cannot be read, or that ask to end the connection, close it at once; the server does
// not keep it open for a next request.
TEST_F(ConnectionCloseTest, ServerClosesAfterMalformedOverlongAndClosingAnswers) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* status;
    };
    const std::vector<Case> cases{
        {"malformed request line", "GARBAGE\r\nHost: 127.0.0.1\r\n\r\n", "HTTP/1.1 400 "},
        {"no version", "GET /ok\r\n\r\n", "HTTP/1.1 400 "},
        {"over-long URI", request("/" + std::string(9000, 'a')), "HTTP/1.1 414 "},
        {"answer with Connection: close", request("/bye"), "HTTP/1.1 200 "},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        RawConnection connection(port());
        ASSERT_TRUE(connection.connected());
        ASSERT_TRUE(connection.send(test.bytes));
        const auto answer = connection.answer();
        ASSERT_TRUE(answer);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(answer->rfind(test.status, 0), 0u) << *answer;
        EXPECT_NE(answer->find("\r\nConnection: close\r\n"), std::string::npos) << *answer;
        // The header is only an announcement; the server must also really close the socket.
        EXPECT_TRUE(connection.closedByPeer(3000));
    }
}

// Good requests keep their connection, also when several come in one write, until a bad one ends it.
TEST_F(ConnectionCloseTest, KeptConnectionServesRequestsUntilABadOne) {
    RawConnection connection(port());
    ASSERT_TRUE(connection.connected());
    // The second round puts two requests in one write, so the server must not lose the second
    // while it answers the first.
    for (const int together : {1, 2}) {
        std::string requests;
        for (int i = 0; i < together; ++i) requests += request("/ok");
        ASSERT_TRUE(connection.send(requests));
        for (int i = 0; i < together; ++i) {
            const auto answer = connection.answer();
            ASSERT_TRUE(answer) << together << " " << i;
            EXPECT_EQ(answer->rfind("HTTP/1.1 200 ", 0), 0u) << *answer;
            EXPECT_EQ(answer->find("Connection: close"), std::string::npos) << *answer;
            EXPECT_EQ(answer->substr(answer->size() - 2), "ok");
        }
    }

    // Comes after three good answers on this same connection.
    ASSERT_TRUE(connection.send("NOT A REQUEST\r\n\r\n"));
    const auto refused = connection.answer();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->rfind("HTTP/1.1 400 ", 0), 0u) << *refused;
    EXPECT_TRUE(connection.closedByPeer(3000));
}
