#include "base/httpserver/HttpServer.h"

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

void addDate(httplib::Response& response) {
    if (!response.has_header("Date")) {
        response.set_header("Date", httpDate(std::chrono::system_clock::now()));
    }
}

}  // namespace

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
            addDate(response);
            return httplib::Server::HandlerResponse::Unhandled;
        }));
    server_.set_logger([this](const httplib::Request& request, const httplib::Response& response) {
        routedRequest = false;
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
            } catch (const std::exception& failure) {
                base::log::getLogger("HttpServer")
                    ->error("{} {} failed: {}", request.method, exchange.path(), failure.what());
            } catch (...) {
                base::log::getLogger("HttpServer")->error("{} {} failed", request.method, exchange.path());
            }
            response.status = 500;
        }
    }
    if (reader != nullptr && !exchange.bodyRead()) {
        // The unread body would be taken for the next request on this connection: read a small one away, and
        // close the connection after a large one.
        constexpr std::size_t DRAIN_LIMIT = 8 * 1024 * 1024;
        std::size_t drained = 0;
        const bool done = exchange.readBody([&](const char*, std::size_t length) {
            drained += length;
            return drained <= DRAIN_LIMIT;
        });
        if (!done) {
            response.set_header("Connection", "close");
        }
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
        listenerEnded_ = true;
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

std::string HttpServer::url() const {
    return "http://" + options_.host + ":" + std::to_string(port_);
}

std::shared_ptr<WorkerPool> HttpServer::workerPool() const {
    std::lock_guard lock(mutex_);
    return pool_;
}

}  // namespace base::httpserver
