#include "base/httpserver/HttpServer.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "base/log/Log.h"
#include "base/runtime/ThreadName.h"

namespace base::httpserver {

namespace {

// Hands cpp-httplib's connections to our worker pool.
class PoolQueue final : public httplib::TaskQueue {
public:
    explicit PoolQueue(std::shared_ptr<WorkerPool> pool) : pool_(std::move(pool)) {}
    void enqueue(std::function<void()> fn) override { pool_->execute(std::move(fn)); }
    void shutdown() override { pool_->shutdown(); }

private:
    std::shared_ptr<WorkerPool> pool_;
};

// Whether the request now being answered on this thread went through the router; reset when its answer is logged.
thread_local bool routedRequest = false;
// Whether the answer last written on this thread carried "Connection: close".
thread_local bool closeAfterAnswer = false;

int milliseconds(time_t seconds, time_t microseconds) {
    return static_cast<int>(std::min<long long>(static_cast<long long>(seconds) * 1000 + microseconds / 1000, 1 << 30));
}

// A connection's socket as the library's stream: reads go through a buffer kept for the whole connection, so that
// bytes of a next request read together with this one are not lost; every wait is bounded by its time-out.
class ConnectionStream final : public httplib::Stream {
public:
    ConnectionStream(socket_t socket, int readTimeoutMs, int writeTimeoutMs)
        : socket_(socket), readTimeoutMs_(readTimeoutMs), writeTimeoutMs_(writeTimeoutMs) {}

    bool is_readable() const override { return buffered() || ready(POLLIN, readTimeoutMs_); }
    bool is_writable() const override { return ready(POLLOUT, writeTimeoutMs_); }

    ssize_t read(char* ptr, size_t size) override {
        if (refused_) return -1;
        const ssize_t n = readSome(ptr, size);
        if (n > 0 && inHead_ && !countHead(ptr, static_cast<std::size_t>(n))) {
            refuseHead();
            return -1;
        }
        return n;
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (refused_) return static_cast<ssize_t>(size);  // the library's own answer after ours goes nowhere
        if (!ready(POLLOUT, writeTimeoutMs_)) return -1;
        ssize_t n;
        do {
            n = ::send(socket_, ptr, size, MSG_NOSIGNAL);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { address(true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { address(false, ip, port); }
    socket_t socket() const override { return socket_; }

    // Waits at most `timeoutMs` for the next request to begin; false when none comes.
    // Whether a request begins within the time; false at once when `wake` becomes readable.
    bool awaitRequest(int timeoutMs, int wake) const {
        if (buffered()) return true;
        pollfd fds[2] = {{socket_, POLLIN, 0}, {wake, POLLIN, 0}};
        int result;
        do {
            result = ::poll(fds, wake < 0 ? 1 : 2, timeoutMs);
        } while (result < 0 && errno == EINTR);
        return result > 0 && fds[1].revents == 0 && fds[0].revents != 0;
    }

    // The next request begins: its request line and headers may take at most MAX_HEAD_BYTES. The library would
    // read a line of any length, a byte at a time, and any number of lines.
    void startRequest() {
        inHead_ = true;
        lineBytes_ = 0;
        lastWasCr_ = false;
        headBytes_ = 0;
    }
    // Whether the head of a request was refused (431); the connection then ends.
    bool refused() const { return refused_; }

private:
    static constexpr std::size_t MAX_HEAD_BYTES = 64 * 1024;

    ssize_t readSome(char* ptr, size_t size) {
        if (!buffered()) {
            if (!ready(POLLIN, readTimeoutMs_)) return -1;
            if (size >= buffer_.size()) return receive(ptr, size);
            const ssize_t n = receive(buffer_.data(), buffer_.size());
            if (n <= 0) return n;
            begin_ = 0;
            end_ = static_cast<std::size_t>(n);
        }
        const std::size_t n = std::min(size, end_ - begin_);
        std::memcpy(ptr, buffer_.data() + begin_, n);
        begin_ += n;
        return static_cast<ssize_t>(n);
    }

    // Counts the bytes of the head up to the line "\r\n" that ends it (as for the library, a line ending in a bare
    // "\n" does not); false beyond the limit.
    bool countHead(const char* data, std::size_t size) {
        for (std::size_t i = 0; i < size && inHead_; ++i) {
            if (++headBytes_ > MAX_HEAD_BYTES) return false;
            if (data[i] == '\n') {
                inHead_ = !(lineBytes_ == 1 && lastWasCr_);
                lineBytes_ = 0;
            } else {
                ++lineBytes_;
            }
            lastWasCr_ = data[i] == '\r';
        }
        return true;
    }

    void refuseHead() {
        const std::string answer =
            "HTTP/1.1 431 Request Header Fields Too Large\r\nConnection: close\r\nContent-Length: 0\r\nDate: " +
            httpDate(std::chrono::system_clock::now()) + "\r\n\r\n";
        write(answer.data(), answer.size());
        refused_ = true;
    }

    bool buffered() const { return begin_ < end_; }

    bool ready(short events, int timeoutMs) const {
        pollfd fd{socket_, events, 0};
        int result;
        do {
            result = ::poll(&fd, 1, timeoutMs);
        } while (result < 0 && errno == EINTR);
        return result > 0;
    }

    ssize_t receive(char* ptr, size_t size) {
        ssize_t n;
        do {
            n = ::recv(socket_, ptr, size, 0);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    void address(bool peer, std::string& ip, int& port) const {
        sockaddr_storage storage{};
        socklen_t length = sizeof storage;
        auto* any = reinterpret_cast<sockaddr*>(&storage);
        if ((peer ? ::getpeername(socket_, any, &length) : ::getsockname(socket_, any, &length)) != 0) return;
        std::array<char, NI_MAXHOST> host{};
        if (::getnameinfo(any, length, host.data(), host.size(), nullptr, 0, NI_NUMERICHOST) != 0) return;
        ip = host.data();
        if (storage.ss_family == AF_INET) {
            port = ntohs(reinterpret_cast<sockaddr_in*>(&storage)->sin_port);
        } else if (storage.ss_family == AF_INET6) {
            port = ntohs(reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port);
        }
    }

    socket_t socket_;
    int readTimeoutMs_;
    int writeTimeoutMs_;
    std::array<char, 4096> buffer_{};
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool inHead_ = false;
    std::size_t lineBytes_ = 0;  // of the line being read, before its "\n"
    bool lastWasCr_ = false;
    std::size_t headBytes_ = 0;
    bool refused_ = false;
};

// Whether a request announces a body.
bool declaresBody(const httplib::Request& request) {
    return request.has_header("Transfer-Encoding") ||
           (request.has_header("Content-Length") && request.get_header_value("Content-Length") != "0");
}

void addDate(httplib::Response& response) {
    if (!response.has_header("Date")) {
        response.set_header("Date", httpDate(std::chrono::system_clock::now()));
    }
}

}  // namespace

detail::ConnectionServer::ConnectionServer() {
    if (::pipe2(wake_, O_CLOEXEC) != 0) wake_[0] = wake_[1] = -1;
}

detail::ConnectionServer::~ConnectionServer() {
    for (const int fd : wake_) {
        if (fd >= 0) ::close(fd);
    }
}

void detail::ConnectionServer::wakeIdle() {
    if (wake_[1] < 0) return;
    const char byte = 0;
    ssize_t n;
    do {
        n = ::write(wake_[1], &byte, 1);
    } while (n < 0 && errno == EINTR);
}

bool detail::ConnectionServer::process_and_close_socket(socket_t sock) {
    ConnectionStream stream(sock, milliseconds(read_timeout_sec_, read_timeout_usec_),
                            milliseconds(write_timeout_sec_, write_timeout_usec_));
    const int keepAliveMs = milliseconds(keep_alive_timeout_sec_, 0);
    bool written = true;
    for (std::size_t left = keep_alive_max_count_; left > 0 && svr_sock_ != INVALID_SOCKET; --left) {
        // A stopping server ends its idle kept connections at once through the wake pipe, not after the
        // keep-alive time. Without the pipe the wait goes in short slices.
        bool next = false;
        if (wake_[0] >= 0) {
            next = stream.awaitRequest(keepAliveMs, wake_[0]);
        } else {
            for (int waited = 0; !next && svr_sock_ != INVALID_SOCKET;) {
                const int slice = std::min(keepAliveMs - waited, 100);
                next = stream.awaitRequest(std::max(slice, 0), -1);
                waited += slice;
                if (waited >= keepAliveMs) break;
            }
        }
        if (!next) break;
        bool closedByRequest = false;
        closeAfterAnswer = false;
        stream.startRequest();
        // The last request the connection may carry is answered with "Connection: close".
        written = process_request(stream, left == 1, closedByRequest, nullptr);
        if (!written || closedByRequest || closeAfterAnswer || stream.refused()) break;
    }
    closeAfterAnswer = false;
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return written;
}

std::string httpDate(std::chrono::system_clock::time_point instant) {
    static constexpr const char* DAYS[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* MONTHS[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t seconds = std::chrono::system_clock::to_time_t(instant);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", DAYS[utc.tm_wday], utc.tm_mday,
                  MONTHS[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

HttpServer::HttpServer(ServerOptions options) : options_(std::move(options)) {
    // Headers and body go out in separate writes; without this, small answers wait for the delayed ACK.
    server_.set_tcp_nodelay(true);
    server_.set_keep_alive_max_count(options_.keepAliveMaxCount);
    server_.set_keep_alive_timeout(static_cast<time_t>(options_.keepAliveTimeout.count()));
    server_.set_read_timeout(static_cast<time_t>(options_.readTimeout.count()));
    server_.set_write_timeout(static_cast<time_t>(options_.writeTimeout.count()));
    // Address reuse only: the library's default would also share the port with another listener, so that a
    // taken port would seem free.
    server_.set_socket_options([](socket_t socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    server_.new_task_queue = [this]() -> httplib::TaskQueue* {
        std::lock_guard lock(mutex_);
        return new PoolQueue(pool_);
    };

    const auto plain = [this](const httplib::Request& request, httplib::Response& response) {
        handle(request, response, nullptr);
    };
    const auto streamed = [this](const httplib::Request& request, httplib::Response& response,
                                 const httplib::ContentReader& reader) { handle(request, response, &reader); };
    server_.Get(".*", plain);
    server_.Options(".*", plain);
    server_.Post(".*", streamed);
    server_.Put(".*", streamed);
    server_.Patch(".*", streamed);
    server_.Delete(".*", streamed);

    // Answers the library makes itself (a malformed request, a malformed Range, ...) get the Date header too.
    server_.set_error_handler(
        httplib::Server::HandlerWithResponse([this](const httplib::Request& request, httplib::Response& response) {
            if (!routedRequest && libraryErrorHandler_) {
                libraryErrorHandler_(request, response);
            }
            // Such an answer comes before the library reads any body: it would be taken for the next request.
            if (!routedRequest && declaresBody(request)) {
                response.set_header("Connection", "close");
            }
            // The library frames only the answers it routed: a body given here must say its length, or it would
            // run into the next answer on a kept connection.
            if (!routedRequest && !response.body.empty() && !response.has_header("Content-Length")) {
                response.set_header("Content-Length", std::to_string(response.body.size()));
            }
            // The library stopped reading such a request part-way: what follows it on the connection is no request.
            if (!routedRequest && (response.status == 400 || response.status == 413 || response.status == 414)) {
                response.set_header("Connection", "close");
            }
            addDate(response);
            return httplib::Server::HandlerResponse::Unhandled;
        }));
    server_.set_logger([this](const httplib::Request& request, const httplib::Response& response) {
        routedRequest = false;
        closeAfterAnswer = response.get_header_value("Connection") == "close";
        if (requestLogger_) {
            requestLogger_(request, response);
        }
    });
}

HttpServer::~HttpServer() {
    bool boundOnly = false;
    {
        std::lock_guard lock(mutex_);
        boundOnly = port_ != 0 && !started_;
    }
    if (boundOnly) {
        start();  // the library closes a bound socket only when its accept loop ends
    }
    stop();
    join();
}

void HttpServer::handle(const httplib::Request& request, httplib::Response& response,
                        const httplib::ContentReader* reader) {
    // The library would cut every answer by the parsed Range header; handlers do that themselves.
    const_cast<httplib::Request&>(request).ranges.clear();
    routedRequest = true;
    Exchange exchange(request, response, reader);
    try {
        bool answered = false;
        for (const auto& filter : filters_) {
            if ((answered = filter(exchange))) {
                break;
            }
        }
        for (std::size_t i = 0; !answered && i < rewriteRules_.size(); ++i) {
            answered = rewriteRules_[i].apply(exchange);
        }
        if (!answered) {
            std::vector<std::string> allowed;
            switch (router_.dispatch(exchange, &allowed)) {
                case Router::Outcome::Handled:
                    break;
                case Router::Outcome::NotFound:
                    if (notFoundHandler_) {
                        notFoundHandler_(exchange);
                    } else {
                        response.status = 404;
                    }
                    break;
                case Router::Outcome::MethodNotAllowed: {
                    std::string allow;
                    for (const auto& method : allowed) {
                        allow += (allow.empty() ? "" : ", ") + method;
                    }
                    response.status = 405;
                    response.set_header("Allow", allow);
                    break;
                }
            }
        }
    } catch (...) {
        response = httplib::Response();
        response.status = 500;
        if (failureHandler_) {
            try {
                failureHandler_(exchange, std::current_exception());
            } catch (...) {
                response = httplib::Response();
                response.status = 500;
            }
        } else {
            try {
                throw;
            } catch (const RequestBodyTooLargeException&) {
                response.status = 413;
            } catch (const std::exception& failure) {
                base::log::getLogger("HttpServer")
                    ->error("{} {} failed: {}", request.method, exchange.path(), failure.what());
            } catch (...) {
                base::log::getLogger("HttpServer")->error("{} {} failed", request.method, exchange.path());
            }
        }
    }
    if (reader != nullptr && !exchange.bodyRead()) {
        // The unread body would be taken for the next request on this connection: read a small one away, and
        // close the connection after a large one.
        constexpr std::size_t DRAIN_LIMIT = 8 * 1024 * 1024;
        std::size_t drained = 0;
        // A body announced larger than that is not waited for at all.
        const bool done =
            announcedBodyLength(request) <= DRAIN_LIMIT && exchange.readBody([&](const char*, std::size_t length) {
                drained += length;
                return drained <= DRAIN_LIMIT;
            });
        if (!done) {
            response.set_header("Connection", "close");
        }
    }
    // A body left unread, or read part-way, would be taken for the next request: the library reads none for GET
    // and OPTIONS.
    if (reader != nullptr ? !exchange.bodyComplete() : declaresBody(request)) {
        response.set_header("Connection", "close");
    }
    addDate(response);
}

int HttpServer::bind(int port) {
    std::lock_guard lock(mutex_);
    if (port_ != 0) {
        return port_;
    }
    if (port < 0 || port > 65535) {
        throw ServerBindException("Invalid port " + std::to_string(port));
    }
    if (port == 0) {
        const int bound = server_.bind_to_any_port(options_.host);
        if (bound <= 0) {
            throw ServerBindException("Could not bind to a free port on " + options_.host);
        }
        port_ = bound;
    } else {
        if (!server_.bind_to_port(options_.host, port)) {
            throw ServerBindException("Could not bind to " + options_.host + ":" + std::to_string(port));
        }
        port_ = port;
    }
    return port_;
}

void HttpServer::start() {
    bind();
    std::lock_guard lock(mutex_);
    if (started_) {
        return;
    }
    started_ = true;
    pool_ = std::make_shared<WorkerPool>(options_.threadName, options_.minThreads, options_.maxThreads,
                                         options_.idleTimeout);
    listener_ = std::thread([this] {
        base::runtime::setCurrentThreadName(options_.threadName + "-acceptor");
        server_.listen_after_bind();
        std::lock_guard ended(mutex_);
        listenerEnded_ = true;
        ended_.notify_all();
    });
}

void HttpServer::stop() {
    {
        std::lock_guard lock(mutex_);
        if (!started_ || stopped_) {
            return;
        }
        stopped_ = true;
    }
    // The listener may not have entered its loop yet; a stop before that would be lost.
    while (!server_.is_running() && !listenerEnded_) {
        std::this_thread::yield();
    }
    server_.stop();
    server_.wakeIdle();
}

void HttpServer::join() {
    std::thread listener;
    {
        std::lock_guard lock(mutex_);
        listener = std::move(listener_);
    }
    if (listener.joinable()) {
        listener.join();
    }
}

bool HttpServer::awaitEnd(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    if (!started_) return true;
    return ended_.wait_for(lock, timeout, [this] { return listenerEnded_.load(); });
}

std::string HttpServer::url() const {
    return "http://" + options_.host + ":" + std::to_string(port_);
}

std::shared_ptr<WorkerPool> HttpServer::workerPool() const {
    std::lock_guard lock(mutex_);
    return pool_;
}

}  // namespace base::httpserver
