#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/httpserver/HttpServer.h"
#include "base/log/Log.h"
#include "base/runtime/Scheduler.h"
#include "platform/data/local/common/server/HostPolicy.h"

namespace ostrel::platform::data::local::common::server {

// The web application context of the server: the mounting of request handlers and the service's own origins.
class WebAppContext {
public:
    WebAppContext(base::httpserver::HttpServer& server, std::shared_ptr<const HostPolicy> hostPolicy)
        : server_(server), hostPolicy_(std::move(hostPolicy)) {}

    // Mounts a request handler under a context path ("/catalogs"; "" or "/" for the root).
    void mount(std::string_view contextPath, std::shared_ptr<base::httpserver::RequestHandler> handler) {
        server_.mount(contextPath, std::move(handler));
    }
    const std::shared_ptr<const HostPolicy>& hostPolicy() const { return hostPolicy_; }

private:
    base::httpserver::HttpServer& server_;
    std::shared_ptr<const HostPolicy> hostPolicy_;
};

// The bootstrap of the web application: built with the service's settings, it mounts the request handlers when
// the server starts.
class BootstrapBase {
public:
    virtual ~BootstrapBase() = default;
    virtual void init(WebAppContext& context) = 0;
    // The server stops: called before it waits for the requests under way, which should then wait for nothing that
    // only the stop makes pointless. Throws nothing.
    virtual void stopping() noexcept {}
};

struct VersionInfo {
    static const std::string& version();
};

// What the concrete server gives its base.
struct ServerBaseSettings {
    std::string name;  // leading word of the worker names: "<name>-qtp-<n>-<thread>"
    std::optional<int> port;
    int minThreads = 8;
    int maxThreads = 256;
    std::vector<base::httpserver::RewriteRule> rewriteRules;
    // Builds the bootstrap, holding the settings it needs, each time the server is built.
    std::function<std::unique_ptr<BootstrapBase>()> bootstrap;
    // Static content beside the web application: resource folder -> optional zip archive holding it. Each folder is
    // served under the URL path of its name.
    std::vector<std::pair<std::string, std::optional<std::string>>> resourceFolders;
    // How long a graceful stop waits for the requests under way.
    std::chrono::milliseconds stopTimeout{5000};
};

// The embedded HTTP server of a service: worker pool, scheduler, port search, the web application context and its
// bootstrap, the Host check, the request log. Built once on first use (start, join, url) under the object's lock;
// a failed build or start leaves it unbuilt, so that the next use tries again. A started server is stopped at the
// latest when the process ends; every stop waits for the requests under way at most `stopTimeout`.
class ServerBase {
public:
    static constexpr int MaxPort = 65535;
    using ResourceFolders = std::vector<std::pair<std::string, std::optional<std::string>>>;

    virtual ~ServerBase();
    ServerBase(const ServerBase&) = delete;
    ServerBase& operator=(const ServerBase&) = delete;

    // Builds and starts the server, calls onStart with the URL and, with `join`, waits until it has ended.
    std::string start(bool join);
    // Waits until the server has stopped and its workers ended.
    void join();
    // Stops accepting requests and waits up to `stopTimeout` for the requests under way. Requests still running
    // then finish on their own (join waits for them); false in that case, after a warning. Nothing once a stop saw
    // the server end: the bootstrap's `stopping` runs no more.
    bool stop();
    // Stops every server of the process that is still running (at process end).
    static void stopAll();
    // "http://" + host + ":" + bound port (the machine's address for a server on all interfaces).
    std::string url();
    int port();
    // The workers of the running server; null before start.
    std::shared_ptr<base::httpserver::WorkerPool> workerPool();
    // From now on the requests of this process to the server's URL are answered in process, without a socket
    // (base::http::serveInProcess), until the server stops; the server still serves every other client over its
    // port. Does nothing before the server has started.
    void serveInProcess();
    // The timer of the server's timed tasks, "<name>-Scheduler-<n>": made with the server, shut down when it stops;
    // null before the server is built.
    std::shared_ptr<base::runtime::Scheduler> scheduler();

protected:
    explicit ServerBase(ServerBaseSettings settings) : settings_(std::move(settings)) {}

    // The address to listen on; "0.0.0.0" means all interfaces.
    virtual std::string host() const = 0;
    virtual void onStart(const std::string& url) = 0;
    // Checks before anything is bound; a failure makes start fail.
    virtual void checkBeforeBuild() {}

    base::log::Logger logger() const;
    // The bootstrap of the server as built; null before the first build.
    BootstrapBase* bootstrap();

private:
    base::httpserver::HttpServer& server();  // under mutex_
    bool stopLocked();                       // under mutex_
    std::string urlOf(const base::httpserver::HttpServer& server) const;

    // The server as the requests of this process reach it; emptied, once the requests under way have left it, when
    // the server stops.
    struct InProcessGate {
        std::shared_timed_mutex mutex;  // held shared by the requests under way
        std::atomic<base::httpserver::HttpServer*> server{nullptr};
    };
    void closeInProcess();  // under mutex_

    ServerBaseSettings settings_;
    std::shared_ptr<InProcessGate> inProcess_;  // under mutex_
    std::string inProcessOrigin_;               // under mutex_
    std::recursive_mutex mutex_;
    std::unique_ptr<base::httpserver::HttpServer> server_;
    std::unique_ptr<WebAppContext> context_;
    std::unique_ptr<BootstrapBase> bootstrap_;
    std::shared_ptr<base::runtime::Scheduler> scheduler_;
    bool started_ = false;
    bool ended_ = false;  // a stop saw the server end
};

}  // namespace ostrel::platform::data::local::common::server
