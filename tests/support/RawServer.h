#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/sys/PosixSockets.h"

namespace qev::test {

// An HTTP/1.1 peer on 127.0.0.1 that keeps every request head as sent (header order and letter case included)
// and answers with raw bytes, so that a test can also send a body that breaks off.
class RawServer {
public:
    struct Answer {
        std::string bytes;   // status line, headers, blank line and (part of) the body
        bool close = false;  // close the connection after sending
    };
    using Handler = std::function<Answer(const std::string& head, int index)>;

    explicit RawServer(Handler handler) : handler_(std::move(handler)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&one), sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 64);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    ~RawServer() {
        stopping_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        base::sys::closeSocket(fd_);
        if (acceptor_.joinable()) acceptor_.join();
        {
            std::lock_guard lock(mutex_);
            for (const auto c : clients_) ::shutdown(c, SHUT_RDWR);
        }
        for (auto& t : workers_) t.join();
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::vector<std::string> heads() const {
        std::lock_guard lock(mutex_);
        return heads_;
    }

    static std::string answer(int status, const std::string& reason, const std::vector<std::string>& headers,
                              const std::string& body, bool declareLength = true) {
        std::string out = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n";
        for (const auto& h : headers) out += h + "\r\n";
        if (declareLength) out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
        return out + "\r\n" + body;
    }

private:
    // Whether `socket` has bytes (or its end) to read; false once the server stops. The wait goes in slices, as a
    // blocking call on a socket is not ended by closing it on every system (wine's Winsock).
    bool readable(base::sys::Socket socket) const {
        while (!stopping_) {
            pollfd ready{socket, POLLIN, 0};
            const int n = ::poll(&ready, 1, 50);
            if (n != 0) return n > 0;
        }
        return false;
    }

    void acceptLoop() {
        while (readable(fd_)) {
            const base::sys::Socket c = ::accept(fd_, nullptr, nullptr);
            if (c == base::sys::NO_SOCKET) return;
            std::lock_guard lock(mutex_);
            clients_.push_back(c);
            workers_.emplace_back([this, c] { serve(c); });
        }
    }
    void serve(base::sys::Socket c) {
        std::string buffer;
        char tmp[4096];
        for (;;) {
            auto end = buffer.find("\r\n\r\n");
            while (end == std::string::npos) {
                auto n = readable(c) ? ::recv(c, tmp, sizeof tmp, 0) : -1;
                if (n <= 0) {
                    base::sys::closeSocket(c);
                    return;
                }
                buffer.append(tmp, static_cast<std::size_t>(n));
                end = buffer.find("\r\n\r\n");
            }
            std::string head = buffer.substr(0, end);
            buffer.erase(0, end + 4);
            // Request bodies of the tests carry Content-Length.
            std::size_t length = 0;
            auto p = head.find("Content-Length: ");
            if (p != std::string::npos) length = std::stoul(head.substr(p + 16));
            while (buffer.size() < length) {
                auto n = readable(c) ? ::recv(c, tmp, sizeof tmp, 0) : -1;
                if (n <= 0) break;
                buffer.append(tmp, static_cast<std::size_t>(n));
            }
            std::string body = buffer.substr(0, std::min(length, buffer.size()));
            buffer.erase(0, std::min(length, buffer.size()));
            int index;
            {
                std::lock_guard lock(mutex_);
                heads_.push_back(head + (body.empty() ? "" : "\r\n\r\n" + body));
                index = static_cast<int>(heads_.size()) - 1;
            }
            auto a = handler_(head, index);
            std::size_t sent = 0;
            while (sent < a.bytes.size()) {
                auto n = ::send(c, a.bytes.data() + sent, static_cast<int>(a.bytes.size() - sent), MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<std::size_t>(n);
            }
            if (a.close) {
                ::shutdown(c, SHUT_RDWR);
                base::sys::closeSocket(c);
                return;
            }
        }
    }

    Handler handler_;
    base::sys::Socket fd_ = base::sys::NO_SOCKET;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> heads_;
    std::vector<base::sys::Socket> clients_;
    std::vector<std::thread> workers_;
    std::thread acceptor_;
};

// The header lines of a request head, in order, without the request line.
inline std::vector<std::string> headerLines(const std::string& head) {
    std::vector<std::string> out;
    std::size_t start = head.find("\r\n");
    while (start != std::string::npos && start + 2 <= head.size()) {
        start += 2;
        auto end = head.find("\r\n", start);
        auto line = head.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (line.empty()) break;
        out.push_back(line);
        start = end;
    }
    return out;
}

inline std::string requestLine(const std::string& head) {
    return head.substr(0, head.find("\r\n"));
}

}  // namespace qev::test
