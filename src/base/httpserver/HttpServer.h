#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/http/InProcess.h"
#include "base/httpserver/RequestFraming.h"
#include "base/httpserver/RewriteRule.h"
#include "base/httpserver/Router.h"
#include "base/httpserver/WorkerPool.h"

namespace base::httpserver {

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 0;  // 0: the system chooses a free port
    std::size_t minThreads = 8;
    std::size_t maxThreads = 256;
    std::chrono::milliseconds idleTimeout{60000};  // a worker above the minimum ends after this long without work
    std::string threadName = "qev-http";           // workers are "<threadName>-<n>"
    std::size_t keepAliveMaxCount = 1000;          // requests per connection
    std::chrono::seconds keepAliveTimeout{5};      // wait for the next request on a kept connection
    std::chrono::seconds readTimeout{30};
    // An answer whose client takes none of its bytes for this long ends its connection; a slow client that keeps
    // reading is never cut.
    std::chrono::seconds writeTimeout{30};
    // A request head must arrive whole within this time (408 otherwise).
    std::chrono::milliseconds headTimeout{10000};
    // A body must arrive at this rate at least, after the grace time; a slower one ends its connection.
    std::uint64_t bodyMinBytesPerSecond = 1024;
    std::chrono::milliseconds bodyGrace{10000};
    // An accept that fails for want of file descriptors is tried again after this pause, doubled after each further
    // failure up to the limit; a connection of the server that closes ends the pause at once.
    std::chrono::milliseconds acceptPause{10};
    std::chrono::milliseconds acceptPauseLimit{500};
};

// The listening socket could not be bound (port taken, address not available).
class ServerBindException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The HTTP date of an instant: "Sun, 06 Nov 1994 08:49:37 GMT".
std::string httpDate(std::chrono::system_clock::time_point instant);

namespace detail {
class ConnectionParker;
class AcceptWake;

// The library's server with an accept loop and a connection loop of our own. The accept loop hands each connection
// to the workers; when no descriptor is left for a connection, it pauses (`acceptPause`, doubled up to
// `acceptPauseLimit`) instead of trying again at once, until a connection of the server closes or the pause ends; while
// no worker would take a connection at once, it accepts none either, so that a connection waits in the system's queue
// holding no descriptor. An answer that carries "Connection: close" ends its
// connection (the library would wait for a next request until its keep-alive time-out), and requests sent
// together are all answered. A connection that waits for its next request, or for the rest of a request head,
// waits in the parker, not on a worker: idle and slow connections do not hold the workers. A worker that waits
// for more of a body, or for room to write an answer, is away from the pool meanwhile (WorkerPool::awayWhile).
class ConnectionServer : public httplib::Server {
public:
    std::chrono::milliseconds headTimeout{10000};
    std::uint64_t bodyMinBytesPerSecond = 1024;
    std::chrono::milliseconds bodyGrace{10000};
    HeadCheck::OwnAuthority ownAuthority;  // the authorities of an absolute target that name this server
    std::chrono::milliseconds acceptPause{10};
    std::chrono::milliseconds acceptPauseLimit{500};
    std::shared_ptr<ConnectionParker> parker;  // set while the server runs
    std::shared_ptr<WorkerPool> workers;       // likewise
    std::shared_ptr<AcceptWake> acceptWake;    // likewise

    // Accepts connections until the listening socket is shut down (stopListening), then shuts the workers down.
    void acceptConnections();
    // Accepts that failed for want of descriptors so far.
    std::uint64_t acceptFailures() const { return acceptFailures_.load(); }
    // Pauses of the accept loop so far while no worker would take a connection at once.
    std::uint64_t workerWaits() const { return workerWaits_.load(); }

    // Shuts the listening socket down: an accept loop under way ends at once, and one that has yet to begin ends as
    // it begins. Idempotent.
    void stopListening();
    // After the accept loop has ended (or when it never began): closes the listening socket. The socket is closed
    // only here, so that a loop about to accept never sees its number given to another file.
    void closeListening();
    // Accepts on `listening`, a socket bound and listening already (HttpServer::bind), from now on.
    void adopt(socket_t listening) { svr_sock_ = listening; }

private:
    std::mutex listeningMutex_;
    socket_t stoppedSocket_ = INVALID_SOCKET;  // shut down, closed by closeListening
    bool listeningClosed_ = false;
    std::atomic<std::uint64_t> acceptFailures_{0};
    std::atomic<std::uint64_t> workerWaits_{0};

    bool process_and_close_socket(socket_t sock) override;
    // Answers the requests of a connection until it must wait (then it is parked) or ends.
    void serve(const std::shared_ptr<void>& connection);
};
}  // namespace detail

// An HTTP/1.1 server under our router. Every answer carries a "Date" header and no "Server" header; the library's
// own cutting of answers by the Range header is off (handlers read the header, see RangeHeader.h, also a value the
// library cannot read). A request target may be an absolute "http://" URL that names this server. A request line
// and headers of more than 64 KiB together are answered 431 and end the connection, as does a head that is
// malformed or ambiguous (400, 501, see HeadCheck) or late (408). Request bodies are read by their strict framing
// (Exchange::readBody reports one that ends early); a request with neither Content-Length nor Transfer-Encoding has
// an empty body. Configure (mount, rules, filters, hooks) before `start`.
class HttpServer {
public:
    // Runs before the rewrite rules for every request; returns true when it answered the request itself.
    using Filter = std::function<bool(Exchange& exchange)>;
    // Sees every request with its answer once the answer is written. A body of known length cut short on the way
    // out is left as far as it was sent: the provider's length or the string's size counts the bytes that went out.
    using RequestLogger = std::function<void(const httplib::Request& request, const httplib::Response& response)>;
    // Answers a failure that escaped a route action (and its handler's wrapper). The default logs it and answers
    // 500 with an empty body.
    using FailureHandler = std::function<void(Exchange& exchange, std::exception_ptr failure)>;
    // Answers a request that no route takes (default: 404, empty body).
    using NotFoundHandler = std::function<void(Exchange& exchange)>;
    // Sees the error answers that the library makes itself before routing (a malformed request, a body beyond its
    // limit) and may change them.
    using LibraryErrorHandler = std::function<void(const httplib::Request& request, httplib::Response& response)>;

    explicit HttpServer(ServerOptions options = {});
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    Router& router() { return router_; }
    void mount(std::string_view contextPath, std::shared_ptr<RequestHandler> handler) {
        router_.mount(contextPath, std::move(handler));
    }
    void addRewriteRule(RewriteRule rule) { rewriteRules_.push_back(std::move(rule)); }
    void addFilter(Filter filter) { filters_.push_back(std::move(filter)); }
    void setRequestLogger(RequestLogger logger) { requestLogger_ = std::move(logger); }
    void setFailureHandler(FailureHandler handler) { failureHandler_ = std::move(handler); }
    void setNotFoundHandler(NotFoundHandler handler) { notFoundHandler_ = std::move(handler); }
    void setLibraryErrorHandler(LibraryErrorHandler handler) { libraryErrorHandler_ = std::move(handler); }

    // Binds the listening socket to the configured host and the given port (0: a free one chosen by the system)
    // and returns the bound port; ServerBindException when that fails. Binding once is enough.
    int bind(int port);
    int bind() { return bind(options_.port); }

    // Binds when not bound yet, then accepts connections on a thread of its own; returns at once. The HTTP
    // library's server is made when the first connection waits (or by acceptNow): a process whose requests are all
    // its own (answerInProcess) never maps the library.
    void start();
    // Once started: makes the library's server now rather than on the first connection, so that a failure to load
    // the library is the caller's. Idempotent.
    void acceptNow();
    // Stops accepting; requests under way finish. Idempotent.
    void stop();
    // Waits until the server has stopped and its workers have ended.
    void join();
    // Waits at most `timeout` for that end; true when the server has ended (join then returns at once).
    bool awaitEnd(std::chrono::milliseconds timeout);

    bool isBound() const { return port_ != 0; }
    int port() const { return port_; }
    const std::string& host() const { return options_.host; }
    // "http://" + host + ":" + bound port.
    std::string url() const;

    // The workers of the running server; null until the library's server is made (the first connection, or
    // acceptNow).
    std::shared_ptr<WorkerPool> workerPool() const;
    // Accepts that failed for want of file descriptors so far (each followed by a pause).
    std::uint64_t acceptFailures() const;
    // Pauses of the accept loop so far while every worker was busy: a connection then waits in the system's queue.
    std::uint64_t workerWaits() const;

    // Answers a request of this process without a socket (base::http::serveInProcess), on the calling thread: the
    // same check of its head, the same filters, rewrite rules, routes and answers, and the
    // request logger, as over a connection. The body of the answer is pulled as the client reads it.
    base::http::InProcessAnswer answerInProcess(const base::http::Request& request, const std::string& userAgent);

private:
    void handle(const httplib::Request& request, httplib::Response& response, const httplib::ContentReader* reader);
    // The library's server over the bound socket, under mutex_; once made, it owns the socket.
    void makeLibraryServer();
    // The acceptor's wait for the first connection, until the library's server is made or the server stops; true
    // when the library's server is there to accept.
    bool awaitLibraryServer();

    ServerOptions options_;
    std::unique_ptr<detail::ConnectionServer> server_;  // under mutex_; made once, kept until destruction
    socket_t listening_ = INVALID_SOCKET;               // under mutex_: bound, not yet the library server's
    Router router_;
    std::vector<RewriteRule> rewriteRules_;
    std::vector<Filter> filters_;
    RequestLogger requestLogger_;
    FailureHandler failureHandler_;
    NotFoundHandler notFoundHandler_;
    LibraryErrorHandler libraryErrorHandler_;

    mutable std::mutex mutex_;
    std::shared_ptr<WorkerPool> pool_;
    std::thread listener_;
    std::atomic<bool> listenerEnded_{false};
    std::condition_variable ended_;  // under mutex_, with listenerEnded_
    bool started_ = false;
    bool stopped_ = false;
    int port_ = 0;
};

}  // namespace base::httpserver
