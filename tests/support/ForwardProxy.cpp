/*
 * Runs a small HTTP proxy on a loopback port, with one thread accepting clients and another for
 * each client. A client's thread reads whole requests, checks credentials when they are required,
 * and then either tunnels a CONNECT or forwards an absolute-form request to its origin. Refused
 * requests leave the connection open for another try; a tunnelled or forwarded one ends it. The
 * client sockets and the logged request lines are guarded by one mutex. Destruction raises the
 * stop flag, joins the acceptor, then shuts the clients down and joins their threads.
 */
#include "ForwardProxy.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "base/sys/PosixSockets.h"

namespace support {

namespace {

// Packs three bytes into 24 bits and writes them as four 6-bit digits: "a:b" gives "YTpi". One or
// two bytes left over are padded with '=', so "a:" gives "YTo=".
std::string base64(const std::string& in) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    while (i + 2 < in.size()) {
        unsigned v = (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8) |
                     static_cast<unsigned char>(in[i + 2]);
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        out += table[(v >> 6) & 63];
        out += table[v & 63];
        i += 3;
    }
    if (i + 1 == in.size()) {
        unsigned v = static_cast<unsigned char>(in[i]) << 16;
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == in.size()) {
        unsigned v = (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8);
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        out += table[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

using base::sys::NO_SOCKET;
using base::sys::Socket;

bool sendAll(Socket fd, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        // send may take only part of the data, so the loop goes on from what was accepted.
        // MSG_NOSIGNAL turns a closed peer into an error result instead of a SIGPIPE.
        const auto n = ::send(fd, data.data() + sent, static_cast<int>(data.size() - sent), MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

Socket connectTo(const std::string& host, int port) {
    const Socket fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    // inet_pton reads numeric IPv4 addresses and resolves no names, so "localhost" is mapped by
    // hand. Any other name gives NO_SOCKET, which serve answers with 502.
    std::string h = host == "localhost" ? "127.0.0.1" : host;
    if (::inet_pton(AF_INET, h.c_str(), &addr.sin_addr) != 1 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        base::sys::closeSocket(fd);
        return NO_SOCKET;
    }
    return fd;
}

// Relays bytes both ways until one side closes.
void pump(Socket a, Socket b) {
    char buf[16384];
    pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
    for (;;) {
        // A tunnel also ends after ten seconds without traffic in either direction, or when poll
        // fails.
        if (::poll(fds, 2, 10000) <= 0) return;
        for (int i = 0; i < 2; ++i) {
            // Hang-ups and errors go to recv too, which reports them as 0 or less; if they were
            // ignored, poll would return at once over and over.
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                const long n = ::recv(fds[i].fd, buf, sizeof(buf), 0);
                if (n <= 0) return;
                if (!sendAll(fds[1 - i].fd, std::string(buf, static_cast<std::size_t>(n)))) return;
            }
        }
    }
}

std::string lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

ForwardProxy::ForwardProxy() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&one), sizeof(one));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname reads the choice back below.
    addr.sin_port = 0;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(listenFd_, 64) != 0) {
        throw std::runtime_error("proxy cannot listen");
    }
    socklen_t len = sizeof(addr);
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, when the socket listens and port_ is known; a failure above throws while there
    // is no thread to join.
    acceptor_ = std::thread([this] { acceptLoop(); });
}

ForwardProxy::~ForwardProxy() {
    // Set first, so that waits in readable() end within about 50 ms.
    stopping_ = true;
    ::shutdown(listenFd_, SHUT_RDWR);
    base::sys::closeSocket(listenFd_);
    // The acceptor adds to workers_ and openFds_, so it must have ended before either is walked.
    acceptor_.join();
    {
        std::lock_guard lock(mutex_);
        // Wakes workers blocked in pump, which does not look at the stop flag. The lock is dropped
        // before the joins, because a worker needs it in closeClient to finish.
        for (const auto fd : openFds_) ::shutdown(fd, SHUT_RDWR);
    }
    for (auto& t : workers_) t.join();
}

void ForwardProxy::requireCredentials(std::string username, std::string password) {
    // User "a" with password "b" gives "Basic YTpi", the exact text serve compares with the
    // client's header.
    expectedAuth_ = "Basic " + base64(username + ":" + password);
}

std::vector<std::string> ForwardProxy::requestLines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

// True when data, a hang-up or an error is waiting, so the next accept or recv does not block on
// an idle socket; false once stopping or when poll fails. Without the 50 ms slices an idle client
// would hold up destruction.
bool ForwardProxy::readable(base::sys::Socket socket) const {
    while (!stopping_) {
        pollfd ready{socket, POLLIN, 0};
        const int n = ::poll(&ready, 1, 50);
        if (n != 0) return n > 0;
    }
    return false;
}

void ForwardProxy::acceptLoop() {
    while (readable(listenFd_)) {
        const Socket client = ::accept(listenFd_, nullptr, nullptr);
        if (client == NO_SOCKET) return;
        // Held until the worker is stored: a worker that ends at once waits in closeClient for
        // this lock, so its socket is in the list before it is erased.
        std::lock_guard lock(mutex_);
        openFds_.push_back(client);
        workers_.emplace_back([this, client] { serve(client); });
    }
}

void ForwardProxy::serve(base::sys::Socket client) {
    // The descriptor leaves the list before it is closed, so that the destructor never shuts down a number that
    // has been given to another socket meanwhile.
    auto closeClient = [this, client] {
        std::lock_guard lock(mutex_);
        std::erase(openFds_, client);
        ::shutdown(client, SHUT_RDWR);
        base::sys::closeSocket(client);
    };
    std::string buffer;
    char chunk[8192];
    for (;;) {
        // Read one request head.
        std::size_t end;
        // The buffer is searched before anything is received, since it may already hold the next
        // request from an earlier recv.
        while ((end = buffer.find("\r\n\r\n")) == std::string::npos) {
            const long n = readable(client) ? ::recv(client, chunk, sizeof(chunk), 0) : -1;
            if (n <= 0) {
                closeClient();
                return;
            }
            buffer.append(chunk, static_cast<std::size_t>(n));
        }
        // Keeps the line break of the last header line, so the loop below finds an end for each
        // line; the blank line is dropped with the erase.
        std::string head = buffer.substr(0, end + 2);
        buffer.erase(0, end + 4);
        std::string requestLine = head.substr(0, head.find("\r\n"));
        std::vector<std::pair<std::string, std::string>> headers;
        std::size_t pos = head.find("\r\n") + 2;
        while (pos < head.size()) {
            auto eol = head.find("\r\n", pos);
            std::string line = head.substr(pos, eol - pos);
            pos = eol + 2;
            auto colon = line.find(':');
            if (colon == std::string::npos) continue;
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            headers.emplace_back(line.substr(0, colon), value);
        }
        auto header = [&](const std::string& name) -> std::optional<std::string> {
            for (const auto& [k, v] : headers) {
                if (lower(k) == lower(name)) return v;
            }
            return std::nullopt;
        };
        // Without a Content-Length the request counts as having no body. The body is taken out of
        // the buffer even if the request is then refused, so the next head starts at the right
        // byte.
        std::size_t contentLength = 0;
        if (auto cl = header("Content-Length")) contentLength = std::stoul(*cl);
        while (buffer.size() < contentLength) {
            const long n = readable(client) ? ::recv(client, chunk, sizeof(chunk), 0) : -1;
            if (n <= 0) {
                closeClient();
                return;
            }
            buffer.append(chunk, static_cast<std::size_t>(n));
        }
        std::string body = buffer.substr(0, contentLength);
        buffer.erase(0, contentLength);
        ++requests_;

        // A refused request counts in requests_ and challenges_ but is not logged in lines_. The
        // loop then goes on, so the client can retry with credentials on the same connection.
        if (expectedAuth_ && header("Proxy-Authorization") != expectedAuth_) {
            ++challenges_;
            std::string answer =
                "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"proxy\"\r\n"
                "Content-Length: 0\r\n\r\n";
            if (!sendAll(client, answer)) break;
            continue;
        }
        {
            std::lock_guard lock(mutex_);
            lines_.push_back(requestLine);
        }
        auto sp1 = requestLine.find(' ');
        auto sp2 = requestLine.rfind(' ');
        std::string method = requestLine.substr(0, sp1);
        std::string target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
        if (method == "CONNECT") {
            auto colon = target.rfind(':');
            const Socket upstream = connectTo(target.substr(0, colon), std::stoi(target.substr(colon + 1)));
            if (upstream == NO_SOCKET) {
                sendAll(client, "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n");
                break;
            }
            sendAll(client, "HTTP/1.1 200 Connection established\r\n\r\n");
            // Bytes the client sent right behind the CONNECT head are already out of the socket,
            // so pump would never see them.
            if (!buffer.empty()) sendAll(upstream, buffer);
            pump(client, upstream);
            base::sys::closeSocket(upstream);
            break;
        }
        // Absolute form: http://host[:port]/path
        if (target.rfind("http://", 0) != 0) {
            sendAll(client, "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            break;
        }
        std::string rest = target.substr(7);
        auto slash = rest.find('/');
        std::string authority = rest.substr(0, slash);
        std::string path = slash == std::string::npos ? "/" : rest.substr(slash);
        auto colon = authority.rfind(':');
        std::string host = authority.substr(0, colon);
        int port = colon == std::string::npos ? 80 : std::stoi(authority.substr(colon + 1));
        const Socket upstream = connectTo(host, port);
        if (upstream == NO_SOCKET) {
            sendAll(client, "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            break;
        }
        // The text from sp2 on still starts with its space, so this gives "GET /a?b=1 HTTP/1.1".
        std::string out = method + " " + path + requestLine.substr(sp2) + "\r\n";
        for (const auto& [k, v] : headers) {
            std::string lk = lower(k);
            // These headers concern the hop between client and proxy, so the origin does not get
            // the proxy credentials. "Connection: close" takes their place, because the relay
            // below knows the end of the answer by the origin closing.
            if (lk == "proxy-authorization" || lk == "proxy-connection" || lk == "connection") continue;
            out += k + ": " + v + "\r\n";
        }
        out += "Connection: close\r\n\r\n" + body;
        sendAll(upstream, out);
        // The answer is relayed until the origin closes; then the client connection closes too.
        for (;;) {
            const long n = readable(upstream) ? ::recv(upstream, chunk, sizeof(chunk), 0) : -1;
            if (n <= 0) break;
            if (!sendAll(client, std::string(chunk, static_cast<std::size_t>(n)))) break;
        }
        base::sys::closeSocket(upstream);
        break;
    }
    closeClient();
}

}  // namespace support
