#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <thread>

#include "base/httpserver/HttpServer.h"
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

// While every worker is busy, a connection waits in the system's queue, where it holds no descriptor of the server,
// rather than in the workers' queue; it is accepted and served once a worker is free.
TEST(HttpServerBindTest, AConnectionThatNoWorkerWouldTakeWaitsInTheSystemsQueue) {
    base::httpserver::ServerOptions options;
    options.minThreads = 1;
    options.maxThreads = 1;
    HttpServer server(options);
    std::promise<void> entered;
    std::promise<void> release;
    const auto released = release.get_future().share();
    server.router().add("GET", "/held", [&](base::httpserver::Exchange& exchange) {
        entered.set_value();
        released.wait();
        exchange.response().set_content("held", "text/plain");
    });
    server.router().add("GET", "/", [](base::httpserver::Exchange& exchange) {
        exchange.response().set_content("served", "text/plain");
    });
    server.start();
    server.acceptNow();
    const int port = server.port();
    qev::test::RawConnection holding(port);
    ASSERT_TRUE(holding.send("GET /held HTTP/1.1\r\nHost: h\r\n\r\n"));
    entered.get_future().wait();
    qev::test::RawConnection waiting(port);
    ASSERT_TRUE(waiting.send("GET / HTTP/1.1\r\nHost: h\r\n\r\n"));
    // A guard of two minutes against a hang, not a figure under test.
    for (int i = 0; i < 12000 && server.workerWaits() == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GE(server.workerWaits(), 1u);
    EXPECT_EQ(queuedOn(port), 1);
    release.set_value();
    const auto first = holding.answer(120000);
    EXPECT_TRUE(first && first->ends_with("held")) << first.value_or("no answer");
    const auto second = waiting.answer(120000);
    EXPECT_TRUE(second && second->ends_with("served")) << second.value_or("no answer");
    EXPECT_EQ(queuedOn(port), 0);
    server.stop();
    server.join();
}

}  // namespace
