#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "base/httpserver/HttpServer.h"
#include "support/Polling.h"
#include "support/RawHttp.h"

namespace {

using base::httpserver::HttpServer;

// What the kernel tells of this process's listening socket on `port`; nothing when there is none.
std::optional<tcp_info> listeningOn(int port) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::stoi(entry.path().filename().string());
        int listening = 0;
        socklen_t size = sizeof listening;
        if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || listening == 0) continue;
        sockaddr_in address{};
        socklen_t length = sizeof address;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 || address.sin_family != AF_INET ||
            ntohs(address.sin_port) != port) {
            continue;
        }
        tcp_info info{};
        socklen_t infoSize = sizeof info;
        if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &infoSize) != 0) continue;
        return info;
    }
    return std::nullopt;
}

// The length of the accept queue of this process's listening socket on `port`, as the kernel has it; -1 when there
// is none.
int acceptQueueOf(int port) {
    const auto info = listeningOn(port);
    return info ? static_cast<int>(info->tcpi_sacked) : -1;  // a listening socket's longest queue
}

// The connections waiting now in that queue; -1 when there is no such socket.
int queuedOn(int port) {
    const auto info = listeningOn(port);
    return info ? static_cast<int>(info->tcpi_unacked) : -1;
}

// A burst of connections (parallel uploads open dozens at once) waits in the queue to be accepted: one dropped by a
// full queue waits a second for its retry.
TEST(HttpServerBindTest, ABurstOfConnectionsFitsTheAcceptQueue) {
    HttpServer server;
    const int port = server.bind();
    EXPECT_GE(acceptQueueOf(port), 128);
}

// A request that its handler holds until let go: at the latest when the object goes, however the test ends, so that
// the server's stop never waits for it. The handler shares what it waits on, which outlives the object.
class HeldRequest {
public:
    ~HeldRequest() { letGo(); }

    // Tells that it holds the request, waits until let go, then answers "held".
    auto handler() const {
        return [state = state_](base::httpserver::Exchange& exchange) {
            state->entered.set_value();
            state->released.wait();
            exchange.response().set_content("held", "text/plain");
        };
    }
    // Whether the handler holds the request within the limit.
    bool awaitHeld() { return entered_.wait_for(support::BackgroundWorkLimit) == std::future_status::ready; }
    void letGo() {
        if (!letGo_) state_->release.set_value();
        letGo_ = true;
    }

private:
    struct State {
        std::promise<void> entered;
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::future<void> entered_ = state_->entered.get_future();
    bool letGo_ = false;
};

// While every worker is busy, a connection waits in the system's queue, where it holds no descriptor of the server,
// rather than in the workers' queue; it is accepted and served once a worker is free. Every wait has a bound of its
// own, a guard against a hang, never a figure under test.
TEST(HttpServerBindTest, AConnectionThatNoWorkerWouldTakeWaitsInTheSystemsQueue) {
    constexpr int answerLimitMs = std::chrono::milliseconds(support::BackgroundWorkLimit).count();
    base::httpserver::ServerOptions options;
    options.minThreads = 1;
    options.maxThreads = 1;
    HttpServer server(options);
    HeldRequest held;  // let go before the server stops
    server.router().add("GET", "/held", held.handler());
    server.router().add("GET", "/", [](base::httpserver::Exchange& exchange) {
        exchange.response().set_content("served", "text/plain");
    });
    server.start();
    server.acceptNow();
    const int port = server.port();
    qev::test::RawConnection holding(port);
    ASSERT_TRUE(holding.send("GET /held HTTP/1.1\r\nHost: h\r\n\r\n"));
    ASSERT_TRUE(held.awaitHeld()) << "the only worker never took the held request";
    qev::test::RawConnection waiting(port);
    ASSERT_TRUE(waiting.send("GET / HTTP/1.1\r\nHost: h\r\n\r\n"));
    EXPECT_TRUE(support::pollUntil([&] { return server.workerWaits() > 0; }, support::BackgroundWorkLimit,
                                   std::chrono::milliseconds(10)))
        << "the accept loop never paused for a free worker: the connection was accepted while the only worker was "
           "busy, to wait in the workers' queue";
    EXPECT_EQ(queuedOn(port), 1) << "the connection is not in the system's queue";
    held.letGo();
    const auto first = holding.answer(answerLimitMs);
    EXPECT_TRUE(first && first->ends_with("held")) << first.value_or("no answer");
    const auto second = waiting.answer(answerLimitMs);
    EXPECT_TRUE(second && second->ends_with("served")) << second.value_or("no answer");
    EXPECT_EQ(queuedOn(port), 0);
    server.stop();
    EXPECT_TRUE(server.awaitEnd(std::chrono::milliseconds(support::BackgroundWorkLimit)))
        << "the server did not end once its requests were answered";
}

}  // namespace
