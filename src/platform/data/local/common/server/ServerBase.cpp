#include "platform/data/local/common/server/ServerBase.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <thread>

#include "base/http/InProcess.h"
#include "base/runtime/DetachedThreads.h"
#include "base/sys/System.h"
#include "platform/data/local/common/server/ErrorResponse.h"
#include "platform/data/local/common/server/ServerErrors.h"
#include "platform/data/local/common/server/StaticContent.h"

namespace ostrel::platform::data::local::common::server {

namespace {

// The machine's own address as the system reports it: the first IPv4 address of its host name.
std::string machineAddress() {
    const auto name = base::sys::hostName();
    return name ? base::sys::ipv4AddressOf(*name).value_or(*name) : "127.0.0.1";
}

std::size_t headerBytes(const httplib::Headers& headers) {
    std::size_t total = 0;
    for (const auto& [name, value] : headers) total += name.size() + value.size() + 4;
    return total;
}

}  // namespace

const std::string& VersionInfo::version() {
    static const std::string value = "0.7.137";
    return value;
}

namespace {

// The started servers of the process, stopped when it ends. Never destroyed: a server held by a static object can
// end after every other static is gone, and still signs off here.
struct RunningServers {
    std::mutex mutex;
    std::set<ServerBase*> servers;
};

RunningServers& runningServers() {
    static auto* running = new RunningServers;
    return *running;
}

void addRunning(ServerBase* server) {
    auto& running = runningServers();
    static const bool hooked = [] { return std::atexit([] { ServerBase::stopAll(); }) == 0; }();
    (void)hooked;
    std::lock_guard lock(running.mutex);
    running.servers.insert(server);
}

void removeRunning(ServerBase* server) {
    auto& running = runningServers();
    std::lock_guard lock(running.mutex);
    running.servers.erase(server);
}

}  // namespace

void ServerBase::stopAll() {
    auto& running = runningServers();
    std::lock_guard lock(running.mutex);
    for (auto* server : running.servers) {
        try {
            server->stop();
        } catch (...) {
            // the process is ending: the other servers still stop
        }
    }
}

ServerBase::~ServerBase() {
    removeRunning(this);
    std::lock_guard lock(mutex_);
    if (!server_) return;
    if (stopLocked()) {
        server_->join();
        return;
    }
    // Requests still running: the server ends with them on a thread of its own (waited for, bounded, at process
    // end), so that this object can go now.
    struct Remains {
        std::unique_ptr<base::httpserver::HttpServer> server;
        std::unique_ptr<BootstrapBase> bootstrap;
        std::unique_ptr<WebAppContext> context;
    };
    auto remains = std::make_shared<Remains>(Remains{std::move(server_), std::move(bootstrap_), std::move(context_)});
    std::thread([remains]() mutable {
        base::runtime::DetachedThreads::markCurrentDetached();
        remains->server->join();
        remains.reset();
        base::runtime::DetachedThreads::currentFinished();
    }).detach();
}

base::log::Logger ServerBase::logger() const {
    return base::log::getLogger(settings_.name);
}

base::httpserver::HttpServer& ServerBase::server() {
    if (server_) return *server_;
    checkBeforeBuild();
    const std::string listenHost = host();

    base::httpserver::ServerOptions options;
    options.host = listenHost.empty() ? "0.0.0.0" : listenHost;
    options.minThreads = static_cast<std::size_t>(std::max(settings_.minThreads, 1));
    options.maxThreads = static_cast<std::size_t>(std::max(settings_.maxThreads, settings_.minThreads));
    options.idleTimeout = std::chrono::milliseconds(60000);
    // Idle kept connections end after a few seconds, and heads and bodies have bounded times (ServerOptions).
    options.keepAliveTimeout = std::chrono::seconds(5);
    options.threadName = settings_.name + "-qtp-" + std::to_string(reinterpret_cast<std::uintptr_t>(this));
    auto server = std::make_unique<base::httpserver::HttpServer>(options);

    // The port first: the URL that the Host check accepts depends on it.
    if (settings_.port) {
        int port = *settings_.port;
        while (true) {
            require(port >= 0 && port <= MaxPort, "Could not find a free TCP port.");
            try {
                server->bind(port);
                break;
            } catch (const base::httpserver::ServerBindException&) {
                logger()->warn("Could not bind to port [{}]. Trying [{}]", port, port + 1);
                ++port;
            }
        }
    }

    // The machine's address is looked up only for a request that names it (or another host that is not ours).
    auto policy = std::make_shared<const HostPolicy>(listenHost, std::vector<std::string>{},
                                                     [] { return std::vector<std::string>{machineAddress()}; });
    server->addFilter([policy](base::httpserver::Exchange& exchange) {
        if (policy->allowsHost(exchange.header("Host"))) return false;
        const ErrorResponse misdirected{"Misdirected Request: the service does not answer for this host"};
        misdirected.writeTo(exchange.response(), 421);
        return true;
    });
    for (const auto& rule : settings_.rewriteRules) server->addRewriteRule(rule);
    // The static-content handlers come after the rewrite rules and before the web application's routes.
    for (const auto& [folder, archive] : settings_.resourceFolders) {
        server->addRewriteRule(StaticContent(folder, archive).asRule());
    }

    const auto log = logger();
    if (log->should_log(spdlog::level::debug)) {
        server->setRequestLogger([log](const httplib::Request& request, const httplib::Response& response) {
            const std::size_t received = request.method.size() + request.target.size() + request.version.size() + 4 +
                                         headerBytes(request.headers) + 2 + request.body.size();
            const std::size_t sent = 17 + headerBytes(response.headers) + 2 +
                                     (response.content_provider_ ? response.content_length_ : response.body.size());
            log->debug("\"{} {} {}\" {} {} {}", request.method, request.target, request.version, response.status,
                       received, sent);
        });
    }

    scheduler_ = std::make_shared<base::runtime::Scheduler>(
        base::runtime::Clock::system(),
        settings_.name + "-Scheduler-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    context_ = std::make_unique<WebAppContext>(*server, policy);
    server_ = std::move(server);
    return *server_;
}

BootstrapBase* ServerBase::bootstrap() {
    std::lock_guard lock(mutex_);
    return bootstrap_.get();
}

std::string ServerBase::start(bool join) {
    std::string address;
    {
        std::lock_guard lock(mutex_);
        try {
            auto& built = server();
            if (!started_) {
                bootstrap_ = settings_.bootstrap();
                bootstrap_->init(*context_);
                built.start();
                // A server that runs until it is stopped serves others: it fails here when it cannot.
                if (join) built.acceptNow();
                started_ = true;
            }
            address = urlOf(built);
        } catch (...) {
            if (server_ && !started_) {
                context_.reset();
                bootstrap_.reset();
                server_.reset();
                if (scheduler_) scheduler_->shutdown();
                scheduler_.reset();
            }
            throw;
        }
    }
    addRunning(this);
    onStart(address);
    if (join) this->join();
    return url();
}

void ServerBase::join() {
    base::httpserver::HttpServer* built = nullptr;
    {
        std::lock_guard lock(mutex_);
        built = &server();
    }
    built->join();
}

bool ServerBase::stop() {
    std::lock_guard lock(mutex_);
    return stopLocked();
}

void ServerBase::serveInProcess() {
    std::lock_guard lock(mutex_);
    if (inProcess_ || !server_ || !started_) return;
    inProcess_ = std::make_shared<InProcessGate>();
    inProcess_->server = server_.get();
    inProcessOrigin_ = urlOf(*server_);
    base::http::serveInProcess(
        inProcessOrigin_, [gate = inProcess_](const base::http::Request& request, const std::string& userAgent) {
            std::shared_lock held(gate->mutex);
            auto* const server = gate->server.load();
            if (server == nullptr) {
                throw base::http::ConnectError("The service has stopped (" + request.method + " " + request.url + ")");
            }
            auto answer = server->answerInProcess(request, userAgent);
            if (answer.next) {
                // The body is pulled while the server is there, and fails once it has stopped.
                answer.next = [gate, next = std::move(answer.next)](const base::http::BodySink& sink) {
                    std::shared_lock pulling(gate->mutex);
                    if (gate->server == nullptr) throw base::http::ProtocolError("The service has stopped");
                    return next(sink);
                };
            }
            return answer;
        });
}

void ServerBase::closeInProcess() {
    if (!inProcess_) return;
    base::http::stopServingInProcess(inProcessOrigin_);
    // No request reaches the server from now on; as a stop over the network, it waits for the requests under way at
    // most the stop time.
    inProcess_->server = nullptr;
    {
        // Released before the gate goes: the last owner of the gate may be this server.
        std::unique_lock closing(inProcess_->mutex, std::defer_lock);
        if (!closing.try_lock_for(settings_.stopTimeout)) {
            logger()->warn("Requests of this process are still running {} ms after the stop of the server",
                           settings_.stopTimeout.count());
        }
    }
    inProcess_.reset();
}

bool ServerBase::stopLocked() {
    if (!server_ || ended_) return true;
    if (bootstrap_) bootstrap_->stopping();
    closeInProcess();
    server_->stop();
    if (scheduler_) scheduler_->shutdown();
    if (server_->awaitEnd(settings_.stopTimeout)) {
        ended_ = true;
        return true;
    }
    logger()->warn("Requests are still running {} ms after the stop of the server; they end on their own",
                   settings_.stopTimeout.count());
    return false;
}

std::shared_ptr<base::runtime::Scheduler> ServerBase::scheduler() {
    std::lock_guard lock(mutex_);
    return scheduler_;
}

std::string ServerBase::url() {
    std::lock_guard lock(mutex_);
    return urlOf(server());
}

int ServerBase::port() {
    std::lock_guard lock(mutex_);
    return server().port();
}

std::shared_ptr<base::httpserver::WorkerPool> ServerBase::workerPool() {
    std::lock_guard lock(mutex_);
    return server_ ? server_->workerPool() : nullptr;
}

std::string ServerBase::urlOf(const base::httpserver::HttpServer& built) const {
    const std::string listenHost = host();
    const std::string shown = listenHost.empty() || listenHost == "0.0.0.0" ? machineAddress() : listenHost;
    return "http://" + shown + ":" + std::to_string(built.port());
}

}  // namespace ostrel::platform::data::local::common::server
