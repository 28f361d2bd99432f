#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "ServerTestSupport.h"

namespace {

using namespace ostrel::platform::data::local;
using servertest::TestServer;

// Upper bound on any wait of these tests: a guard against a hang, never the figure under test (the server's own
// keep-alive wait is far longer).
constexpr int guardMs = 3000;

// One raw TCP connection to 127.0.0.1.
class RawConnection {
public:
    explicit RawConnection(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() { ::close(fd_); }
    bool connected() const { return connected_; }

    bool send(const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    // The next whole answer (head and Content-Length body); nothing when the connection ends or the guard passes
    // first.
    std::optional<std::string> answer() {
        while (true) {
            const auto headEnd = pending_.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                std::size_t length = 0;
                const auto at = pending_.find("\r\nContent-Length: ");
                if (at != std::string::npos && at < headEnd) length = std::stoul(pending_.substr(at + 18));
                if (pending_.size() >= headEnd + 4 + length) {
                    std::string whole = pending_.substr(0, headEnd + 4 + length);
                    pending_.erase(0, whole.size());
                    return whole;
                }
            }
            if (receive() <= 0) return std::nullopt;
        }
    }

    // True when the server has closed the connection (a read gives 0) with nothing more sent before.
    bool closedByServer() {
        if (!pending_.empty()) return false;
        return receive() == 0 && pending_.empty();
    }

private:
    // One read within the guard: its result (-1 also when the guard passed).
    ssize_t receive() {
        pollfd ready{fd_, POLLIN, 0};
        if (::poll(&ready, 1, guardMs) <= 0) return -1;
        char buffer[65536];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n > 0) pending_.append(buffer, static_cast<std::size_t>(n));
        return n;
    }

    int fd_ = -1;
    bool connected_ = false;
    std::string pending_;
};

struct Routes : base::httpserver::RequestHandler {
    void addRoutes(base::httpserver::Routes& routes) override {
        routes.get("/ok", [](base::httpserver::Exchange& e) { e.response().set_content("ok", "text/plain"); });
        routes.get("/bye", [](base::httpserver::Exchange& e) {
            e.response().set_header("Connection", "close");
            e.response().set_content("bye", "text/plain");
        });
    }
};

class ConnectionCloseTest : public ::testing::Test {
protected:
    void SetUp() override {
        servertest::TestBootstrap::mounter() = [](common::server::WebAppContext& context) {
            context.mount("/", std::make_shared<Routes>());
        };
        server_.start(false);
        servertest::TestBootstrap::mounter() = nullptr;
    }
    std::string request(const std::string& target) {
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
        EXPECT_EQ(answer->rfind(test.status, 0), 0u) << *answer;
        EXPECT_NE(answer->find("\r\nConnection: close\r\n"), std::string::npos) << *answer;
        EXPECT_TRUE(connection.closedByServer());
    }
}

// Good requests keep their connection, also when several come in one write, until a bad one ends it.
TEST_F(ConnectionCloseTest, KeptConnectionServesRequestsUntilABadOne) {
    RawConnection connection(port());
    ASSERT_TRUE(connection.connected());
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

    ASSERT_TRUE(connection.send("NOT A REQUEST\r\n\r\n"));
    const auto refused = connection.answer();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->rfind("HTTP/1.1 400 ", 0), 0u) << *refused;
    EXPECT_TRUE(connection.closedByServer());
}
