#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "base/sys/PosixSockets.h"

namespace qev::test {

// A plain TCP connection to a port of 127.0.0.1 that writes the bytes a test gives it, exactly: requests that no
// HTTP client library would send.
class RawConnection {
public:
    explicit RawConnection(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd_ != base::sys::NO_SOCKET && ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close();
        }
    }
    ~RawConnection() { close(); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return fd_ != base::sys::NO_SOCKET; }

    // False when the peer no longer takes bytes.
    bool send(const std::string& bytes) {
        std::size_t sent = 0;
        while (connected() && sent < bytes.size()) {
            const auto n = ::send(fd_, bytes.data() + sent, static_cast<int>(bytes.size() - sent), MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return connected();
    }

    // Ends the sending side: the peer reads the end of the stream, and can still answer.
    void shutdownWrite() {
        if (connected()) ::shutdown(fd_, SHUT_WR);
    }

    // What arrives until the peer closes or nothing comes for `quietMs`.
    std::string receive(int quietMs = 2000) {
        std::string answer = std::move(pending_);
        pending_.clear();
        while (pull(quietMs, answer) > 0) {
        }
        return answer;
    }

    // What arrives until at least `size` bytes have come, the peer closes, or nothing comes for `quietMs`; the rest
    // is left unread, for the peer to wait on.
    std::string receiveAtLeast(std::size_t size, int quietMs = 3000) {
        std::string answer = std::move(pending_);
        pending_.clear();
        while (answer.size() < size && pull(quietMs, answer) > 0) {
        }
        return answer;
    }

    // The next whole answer (its head and a body of its Content-Length), from a stream of answers; nothing when the
    // connection ends first, or when nothing comes for `quietMs` (a guard against a hang, never a figure under test).
    std::optional<std::string> answer(int quietMs = 3000) {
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
            if (pull(quietMs, pending_) <= 0) return std::nullopt;
        }
    }

    // Whether the peer has closed the connection (its end of stream arrives within `waitMs`) with nothing more sent.
    bool closedByPeer(int waitMs) {
        char byte;
        pollfd ready{fd_, POLLIN, 0};
        if (!pending_.empty() || !connected() || ::poll(&ready, 1, waitMs) <= 0) return false;
        return ::recv(fd_, &byte, 1, MSG_PEEK) <= 0;
    }

    // Whether nothing has come from the peer yet, its end of stream neither.
    bool silent() {
        pollfd ready{fd_, POLLIN, 0};
        return pending_.empty() && connected() && ::poll(&ready, 1, 0) == 0;
    }

    void close() {
        if (connected()) base::sys::closeSocket(fd_);
        fd_ = base::sys::NO_SOCKET;
    }

private:
    // One read of what comes within `quietMs`, appended to `into`: its byte count, 0 at the end of the stream, -1
    // for nothing or a failure.
    long pull(int quietMs, std::string& into) {
        pollfd ready{fd_, POLLIN, 0};
        if (!connected() || ::poll(&ready, 1, quietMs) <= 0) return -1;
        char buffer[65536];
        const long n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n > 0) into.append(buffer, static_cast<std::size_t>(n));
        return n;
    }

    base::sys::Socket fd_;
    std::string pending_;  // received, not yet taken as an answer
};

// Sends the bytes on a connection of their own, optionally ends the sending side, and returns what comes back.
inline std::string rawExchange(int port, const std::string& bytes, bool endSending = false, int quietMs = 2000) {
    RawConnection connection(port);
    if (!connection.connected()) return "no connection";
    connection.send(bytes);
    if (endSending) connection.shutdownWrite();
    return connection.receive(quietMs);
}

}  // namespace qev::test
