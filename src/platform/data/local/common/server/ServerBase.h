#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/httpserver/HttpServer.h"
#include "base/log/Log.h"
#include "platform/data/local/common/server/HostPolicy.h"

namespace ostrel::platform::data::local::common::server {

// The web application context of the server: its parameters and the mounting of request handlers.
class WebAppContext {
public:
    WebAppContext(base::httpserver::HttpServer& server, std::shared_ptr<const HostPolicy> hostPolicy)
        : server_(server), hostPolicy_(std::move(hostPolicy)) {}

    std::optional<std::string> getInitParameter(const std::string& name) const;
    void setInitParameter(const std::string& name, std::string value) { parameters_[name] = std::move(value); }

    // Mounts a request handler under a context path ("/catalogs"; "" or "/" for the root).
    void mount(std::string_view contextPath, std::shared_ptr<base::httpserver::RequestHandler> handler) {
        server_.mount(contextPath, std::move(handler));
    }
    const std::shared_ptr<const HostPolicy>& hostPolicy() const { return hostPolicy_; }

private:
    base::httpserver::HttpServer& server_;
    std::shared_ptr<const HostPolicy> hostPolicy_;
    std::map<std::string, std::string> parameters_;
};

// The bootstrap of the web application: receives the server's configuration when the context starts.
class BootstrapBase {
public:
    virtual ~BootstrapBase() = default;
    // Reads the parameter ServerBaseCore::ConfKey (absent: no configuration) and calls the other init.
    void init(WebAppContext& context);
    virtual void init(WebAppContext& context, const std::optional<std::string>& configuration) = 0;
};

struct VersionInfo {
    static const std::string& version();
};

// What the concrete server gives its base.
struct ServerBaseSettings {
    std::string name;  // leading word of the worker names: "<name>-qtp-<n>-<thread>"
    std::optional<int> port;
    std::optional<std::string> configJson;
    int minThreads = 8;
    int maxThreads = 256;
    std::vector<base::httpserver::RewriteRule> rewriteRules;
    std::function<std::unique_ptr<BootstrapBase>()> bootstrap;
    // Static content beside the web application: resource folder -> optional zip archive holding it.
    std::vector<std::pair<std::string, std::optional<std::string>>> resourceFolders;
};

// The embedded HTTP server of a service: worker pool, port search, the web application context and its
// bootstrap, the Host check, the request log. Built once on first use (start, join, url) under the object's lock;
// a failed build or start leaves it unbuilt, so that the next use tries again.
class ServerBaseCore {
public:
    static constexpr const char* ConfKey = "com.ostrel.platform.data.local.common.server.conf";
    static constexpr int MaxPort = 65535;

    virtual ~ServerBaseCore();
    ServerBaseCore(const ServerBaseCore&) = delete;
    ServerBaseCore& operator=(const ServerBaseCore&) = delete;

    // Builds and starts the server, calls onStart with the URL and, with `join`, waits until it has ended.
    std::string start(bool join);
    // Waits until the server has stopped and its workers ended.
    void join();
    // Stops accepting requests; requests under way finish.
    void stop();
    // "http://" + host + ":" + bound port (the machine's address for a server on all interfaces).
    std::string url();
    int port();
    // The workers of the running server; null before start.
    std::shared_ptr<base::httpserver::WorkerPool> workerPool();

protected:
    explicit ServerBaseCore(ServerBaseSettings settings) : settings_(std::move(settings)) {}

    // The address to listen on; "0.0.0.0" means all interfaces.
    virtual std::string host() const = 0;
    virtual void onStart(const std::string& url) = 0;
    // Checks before anything is bound; a failure makes start fail.
    virtual void checkBeforeBuild() {}

    base::log::Logger logger() const;

private:
    base::httpserver::HttpServer& server();  // under mutex_
    std::string urlOf(const base::httpserver::HttpServer& server) const;

    ServerBaseSettings settings_;
    std::recursive_mutex mutex_;
    std::unique_ptr<base::httpserver::HttpServer> server_;
    std::unique_ptr<WebAppContext> context_;
    std::unique_ptr<BootstrapBase> bootstrap_;
    bool started_ = false;
};

// A server whose bootstrap is B and whose configuration T is handed to it as JSON text written by `formats`.
template <class B, class T>
class ServerBase : public ServerBaseCore {
public:
    using Formats = std::function<std::string(const T&)>;

protected:
    using ResourceFolders = std::vector<std::pair<std::string, std::optional<std::string>>>;

    ServerBase(std::string name, std::optional<int> port, std::optional<T> config, int minThreads, int maxThreads,
               std::vector<base::httpserver::RewriteRule> rewriteRules, Formats formats,
               ResourceFolders resourceFolders = {})
        : ServerBaseCore(ServerBaseSettings{
              std::move(name), port, config ? std::optional<std::string>(formats(*config)) : std::nullopt, minThreads,
              maxThreads, std::move(rewriteRules), [] { return std::unique_ptr<BootstrapBase>(std::make_unique<B>()); },
              std::move(resourceFolders)}) {}
};

}  // namespace ostrel::platform::data::local::common::server
