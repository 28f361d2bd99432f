#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <filesystem>
#include <string>

#include "base/httpserver/HttpServer.h"

namespace {

using base::httpserver::HttpServer;

// The length of the accept queue of this process's listening socket on `port`, as the kernel has it; -1 when there
// is none.
int acceptQueueOf(int port) {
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
        return static_cast<int>(info.tcpi_sacked);  // a listening socket's longest queue
    }
    return -1;
}

// A burst of connections (parallel uploads open dozens at once) waits in the queue to be accepted: one dropped by a
// full queue waits a second for its retry.
TEST(HttpServerBindTest, ABurstOfConnectionsFitsTheAcceptQueue) {
    HttpServer server;
    const int port = server.bind();
    EXPECT_GE(acceptQueueOf(port), 128);
}

}  // namespace
