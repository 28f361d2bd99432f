#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/sys/PosixSockets.h"

namespace support {

// A small forward HTTP proxy on 127.0.0.1 (ephemeral port): absolute-form requests are forwarded to their origin,
// CONNECT opens a tunnel. With credentials set, a request without the matching "Proxy-Authorization: Basic" header
// is answered 407 with "Proxy-Authenticate: Basic".
class ForwardProxy {
public:
    ForwardProxy();
    ~ForwardProxy();
    ForwardProxy(const ForwardProxy&) = delete;
    ForwardProxy& operator=(const ForwardProxy&) = delete;

    void requireCredentials(std::string username, std::string password);

    int port() const { return port_; }
    // Requests seen (CONNECT and absolute-form alike), 407 answers included.
    int requests() const { return requests_.load(); }
    int challenges() const { return challenges_.load(); }
    // Request lines forwarded or tunnelled, e.g. "GET http://127.0.0.1:1234/x HTTP/1.1".
    std::vector<std::string> requestLines() const;

private:
    // Whether `socket` has bytes (or its end) to read; false once the proxy stops. The wait goes in slices, as a
    // blocking call on a socket is not ended by closing it on every system (wine's Winsock).
    bool readable(base::sys::Socket socket) const;
    void acceptLoop();
    void serve(base::sys::Socket client);

    base::sys::Socket listenFd_ = base::sys::NO_SOCKET;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> requests_{0};
    std::atomic<int> challenges_{0};
    std::optional<std::string> expectedAuth_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::vector<base::sys::Socket> openFds_;
    std::vector<std::thread> workers_;
    std::thread acceptor_;
};

}  // namespace support
