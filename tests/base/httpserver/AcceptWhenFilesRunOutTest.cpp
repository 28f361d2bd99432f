// The accept loop when the process has no file descriptor left for a connection: it pauses instead of trying again
// at once, and serves again as soon as a descriptor is free.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "base/httpserver/HttpServer.h"
#include "support/NoDescriptorLeft.h"
#include "support/RawHttp.h"

namespace accept_when_files_run_out_test {

namespace {

using namespace base::httpserver;
using qev::test::NoDescriptorLeft;
using qev::test::RawConnection;

const std::string REQUEST = "GET / HTTP/1.1\r\nHost: h\r\n\r\n";

// A socket made now and connected later, when no descriptor is left for anything else.
class LateConnection {
public:
    LateConnection() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {}
    ~LateConnection() { ::close(fd_); }
    LateConnection(const LateConnection&) = delete;
    LateConnection& operator=(const LateConnection&) = delete;

    // Connects and sends a GET: the kernel queues the connection whether or not the server accepts it.
    bool connectAndSend(int port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
               ::send(fd_, REQUEST.data(), REQUEST.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(REQUEST.size());
    }
    // What arrives until the answer's head and its short body are in, or two minutes pass (a guard against a hang).
    std::string answer() {
        std::string received;
        const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (received.find("served") == std::string::npos && std::chrono::steady_clock::now() < guard) {
            pollfd ready{fd_, POLLIN, 0};
            if (::poll(&ready, 1, 1000) <= 0) continue;
            char buffer[4096];
            const auto n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            received.append(buffer, static_cast<std::size_t>(n));
        }
        return received;
    }

private:
    int fd_;
};

// Waits (a guard of two minutes, not a figure under test) until the server has failed to accept at least once.
bool awaitAcceptFailure(const HttpServer& server) {
    for (int i = 0; i < 12000 && server.acceptFailures() == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return server.acceptFailures() > 0;
}

void serveText(HttpServer& server) {
    server.router().add("GET", "/",
                        [](Exchange& exchange) { exchange.response().set_content("served", "text/plain"); });
    server.start();
    server.acceptNow();
}

// Connects while no descriptor is left, waits until the server has failed to accept the connection, lets `freeOne`
// free a descriptor, and returns what the waiting connection then receives.
std::string servedAfterFreeing(HttpServer& server, const std::function<void(NoDescriptorLeft&)>& freeOne) {
    LateConnection waiting;
    NoDescriptorLeft none;
    if (!none.exhausted()) return "the descriptors were not used up";
    if (!waiting.connectAndSend(server.port())) return "no connection";
    if (!awaitAcceptFailure(server)) return "no failed accept";
    freeOne(none);
    return waiting.answer();
}

// With a pause far longer than the test, only a connection of the server that closes lets the waiting one in: the
// failed accept is not tried again meanwhile, and the connection is served right after the close.
TEST(AcceptWhenFilesRunOut, AClosedConnectionEndsThePauseAndNothingIsTriedMeanwhile) {
    if (qev::test::Sanitized) GTEST_SKIP() << qev::test::SanitizersNeedDescriptors;
    ServerOptions options;
    options.acceptPause = std::chrono::hours(1);
    options.acceptPauseLimit = std::chrono::hours(1);
    HttpServer server(options);
    serveText(server);
    RawConnection kept(server.port());
    ASSERT_TRUE(kept.connected());
    ASSERT_TRUE(kept.send(REQUEST));
    const auto first = kept.answer(120000);
    ASSERT_TRUE(first && first->starts_with("HTTP/1.1 200")) << first.value_or("no answer");
    // The kept connection ends: the server closes its side, which frees the descriptor the waiting one takes.
    const auto answer = servedAfterFreeing(server, [&](NoDescriptorLeft&) { kept.close(); });
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 200")) << answer;
    EXPECT_EQ(server.acceptFailures(), 1u);
    server.stop();
    server.join();
}

// A descriptor freed by anything else: the pause ends by itself and the waiting connection is served.
TEST(AcceptWhenFilesRunOut, ServesAgainOnceADescriptorIsFree) {
    if (qev::test::Sanitized) GTEST_SKIP() << qev::test::SanitizersNeedDescriptors;
    HttpServer server;
    serveText(server);
    const auto answer = servedAfterFreeing(server, [](NoDescriptorLeft& none) { none.free(1); });
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 200")) << answer;
    server.stop();
    server.join();
}

}  // namespace

}  // namespace accept_when_files_run_out_test
