#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/config/Config.h"
#include "base/log/Log.h"
#include "base/runtime/Future.h"
#include "base/runtime/ThreadPool.h"
#include "platform/data/client/context/ClientExecutionContext.h"
#include "platform/data/client/http/DataClientSSLConfig.h"
#include "platform/data/client/http/HttpMessages.h"
#include "platform/data/client/http/ProxySettings.h"
#include "platform/data/client/utils/ClientFutures.h"

namespace ostrel::platform::data::client {

// The path of the connection-pool settings inside every request-executor section.
inline constexpr const char* HostConnectionPoolPath = "host-connection-pool";

// Sends one prepared request, follows redirects, and completes with the final response as soon as its status and
// headers are in; the body streams behind it. Never fails because of a status.
class RequestExecutor {
public:
    virtual ~RequestExecutor() = default;
    virtual Future<HttpResponse> execute(const HttpRequest& request,
                                         const std::optional<ProxySettings>& proxySettings) = 0;
    // As above, for a request that its caller shares: an executor may keep it without a copy.
    virtual Future<HttpResponse> execute(std::shared_ptr<const HttpRequest> request,
                                         const std::optional<ProxySettings>& proxySettings) {
        return execute(*request, proxySettings);
    }

    // The lower-case names of the body headers.
    static const std::set<std::string>& BodyRelatedHeaders();

    using Factory = std::function<std::shared_ptr<RequestExecutor>(const base::config::Config& section,
                                                                   const ClientExecutionContext& context,
                                                                   std::shared_ptr<const DataClientSSLConfigExt> tls)>;
    // Builds the implementation named by "request-executor.implementation" of `config` from its "request-executor"
    // section. Failures to select or build it: std::runtime_error "There was an issue resolving class for
    // RequestExecutor" with the failure nested.
    static std::shared_ptr<RequestExecutor> fromConfig(const base::config::Config& config,
                                                       const ClientExecutionContext& context,
                                                       std::shared_ptr<const DataClientSSLConfigExt> tls = nullptr);
    static void registerImplementation(const std::string& name, Factory factory);
};

// The standard executor: a pool of "max-connections" workers over the shared HTTP client, at most
// "max-open-requests" requests waiting for their answer (more fail with BufferOverflowException), redirects
// followed up to "max-redirects". Response bodies are handed over through a bounded channel: a slow consumer holds
// its transfer back. An answer whose whole body came in the read that brought its first bytes completes on the
// transfer's own thread once the transfer has ended (its body is then all in the channel); any other on the default
// executor.
class StdRequestExecutor final : public RequestExecutor {
public:
    static constexpr const char* ImplementationName = "com.ostrel.platform.data.client.http.StdRequestExecutor";
    // Chunks a body channel holds before the transfer waits for the consumer.
    static constexpr std::size_t BodyChannelCapacity = 4;
    // The most bytes one chunk of a response body carries: the reads that libcurl makes one after the other while
    // the connection has more are gathered up to this size. A body in transit holds at most BodyChannelCapacity
    // chunks of this size, plus libcurl's own buffer.
    static constexpr std::size_t BodyChunkSize = 256 * 1024;
    // What libcurl reads from the connection at once: a chunk's worth, so that each read becomes one chunk. On a
    // loopback download that was about a quarter faster than reads of 64 KiB (four times the reads and the
    // callbacks, for the same copies), and libcurl's own 16 KiB slower still.
    static constexpr std::size_t ReceiveBufferSize = BodyChunkSize;

    // `config`: the "request-executor" section.
    StdRequestExecutor(const base::config::Config& config, ClientExecutionContext context,
                       std::shared_ptr<const DataClientSSLConfigExt> tls = nullptr);
    ~StdRequestExecutor() override;

    Future<HttpResponse> execute(const HttpRequest& request,
                                 const std::optional<ProxySettings>& proxySettings) override;
    Future<HttpResponse> execute(std::shared_ptr<const HttpRequest> request,
                                 const std::optional<ProxySettings>& proxySettings) override;

    // The follow-up of a redirect: Authorization kept only for the same origin; a 301, 302 or 303 becomes a GET
    // without body and body headers; a 307 keeps method and body without the explicit body headers. A missing or
    // relative Location and an https to http redirect fail.
    static HttpRequest prepareNewRequest(const HttpRequest& redirected, int status, const Headers& responseHeaders);

    std::int32_t maxRedirectsCount() const { return maxRedirectsCount_; }
    std::int32_t maxConnections() const { return maxConnections_; }
    std::int32_t maxOpenRequests() const { return maxOpenRequests_; }
    std::int64_t openRequests() const { return shared_->open.load(); }
    // How long a request waits for the thread that sent it (WindowFor unless set); set before the first request. A
    // test that tells which thread answered widens it, so that a slow machine never lets it pass.
    void setWindow(std::chrono::microseconds window) { window_ = window; }

private:
    struct Shared {
        std::atomic<std::int64_t> open{0};
    };
    // Requests handed straight to a worker that has just ended a transfer and stays ready for a moment, so that a
    // request that follows another (a caller waiting for each answer) wakes no thread.
    struct Handoff {
        std::mutex mutex;
        std::deque<std::function<void()>> queue;  // guarded by `mutex`
        // Workers that look at `queue` before they leave; changed under `mutex`, read without it by a waiting caller.
        std::atomic<std::size_t> ready{0};
        bool stopping = false;               // the executor has ended; guarded by `mutex`
        std::atomic<std::size_t> queued{0};  // queue.size(), read without the lock
        // Callers that drive a request of theirs; the executor ends only once they have left it.
        int driving = 0;  // guarded by `mutex`
        std::condition_variable leftDriving;
        std::condition_variable handed;  // a request was queued, or the executor stops; with `mutex`
    };
    // How long a worker that ended a transfer stays ready (parked) for the next one.
    // A worker that is still finishing an answer when a request comes is not waited for: the request goes to the
    // pool, and a parked worker holding a thread delays it by at most this.
    static constexpr std::chrono::milliseconds ReadyFor{2};
    // How long a request from a thread outside the runtime waits for that thread to drive it itself, when the
    // thread goes on to wait for its answer, before a worker takes it.
    static constexpr std::chrono::microseconds WindowFor{200};
    // Runs `job`, then the jobs handed to this worker while it stays ready. Touches only `handoff` once a job has
    // ended: the executor may be gone by then.
    static void work(const std::shared_ptr<Handoff>& handoff, std::function<void()> job);

    // One request on its way: its transfer, its redirects, and the hand-over of its answer.
    class Fetch;
    // The claim that the thread which sent a request holds on it, until that thread waits for it or a worker takes it.
    class Window;
    // Hands on the windows of every executor that nobody claimed in time.
    class WindowSweeper;
    // Hands `fetch` to a worker.
    void start(const std::shared_ptr<Fetch>& fetch);
    // Drives `fetch` on this thread until `done` holds (or `until`), then leaves what is left of it to a worker.
    void driveHere(const std::shared_ptr<Fetch>& fetch, const std::function<bool()>& done,
                   std::optional<std::chrono::steady_clock::time_point> until);

    ClientExecutionContext context_;
    std::int32_t maxRedirectsCount_;
    std::int32_t maxConnections_ = 16;
    std::int32_t maxOpenRequests_ = 16;
    std::chrono::milliseconds idleTimeout_{60000};
    std::chrono::microseconds window_ = WindowFor;
    std::shared_ptr<const DataClientSSLConfigExt> tls_;
    base::log::Logger log_;
    std::shared_ptr<Shared> shared_;
    std::shared_ptr<Handoff> handoff_;
    std::unique_ptr<base::runtime::ThreadPool> pool_;
};

}  // namespace ostrel::platform::data::client
