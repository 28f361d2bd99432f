#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

namespace ostrel::platform::data::local::servertest {

// Upper bound on any wait of these tests: a guard against a hang, never the figure under test (the server's own
// keep-alive wait is far longer).
inline constexpr int guardMs = 3000;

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
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;
    bool connected() const { return connected_; }
    // Ends the sending side: the server reads the end of the stream.
    void endSending() { ::shutdown(fd_, SHUT_WR); }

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

}  // namespace ostrel::platform::data::local::servertest
