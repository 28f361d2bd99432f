#include "platform/data/client/http/RequestExecutor.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <boost/url.hpp>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "base/http/InProcess.h"
#include "base/runtime/WaitClaim.h"
#include "base/text/Text.h"
#include "platform/data/client/http/BodyChannel.h"
#include "platform/data/client/http/UriUtils.h"
#include "platform/data/client/utils/Retrier.h"

namespace ostrel::platform::data::client {

namespace {

std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}
std::map<std::string, RequestExecutor::Factory>& registry() {
    static std::map<std::string, RequestExecutor::Factory> r = {
        {StdRequestExecutor::ImplementationName,
         [](const base::config::Config& section, const ClientExecutionContext& context,
            std::shared_ptr<const DataClientSSLConfigExt> tls) -> std::shared_ptr<RequestExecutor> {
             return std::make_shared<StdRequestExecutor>(section, context, std::move(tls));
         }}};
    return r;
}

bool isFollowed(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307;
}

// The body transfer ended because its consumer stopped reading.
class BodyAbandoned : public std::runtime_error {
public:
    BodyAbandoned() : std::runtime_error("response body abandoned by its consumer") {}
};

std::int32_t intOr(const base::config::Config& c, const std::string& path, std::int32_t fallback) {
    return c.hasPath(path) ? c.getInt(path) : fallback;
}

// The requests that this thread sent and that have no answer yet, of every executor.
const std::shared_ptr<std::atomic<int>>& callerInFlight() {
    thread_local const auto open = std::make_shared<std::atomic<int>>(0);
    return open;
}

// The hand-off of the executor whose request this caller's thread drives, while it does.
thread_local const void* drivingFor = nullptr;

}  // namespace

const std::set<std::string>& RequestExecutor::BodyRelatedHeaders() {
    static const std::set<std::string> names = {"content-encoding", "content-location", "content-length",
                                                "content-type"};
    return names;
}

void RequestExecutor::registerImplementation(const std::string& name, Factory factory) {
    std::lock_guard lock(registryMutex());
    registry()[name] = std::move(factory);
}

std::shared_ptr<RequestExecutor> RequestExecutor::fromConfig(const base::config::Config& config,
                                                             const ClientExecutionContext& context,
                                                             std::shared_ptr<const DataClientSSLConfigExt> tls) {
    auto name = config.getString("request-executor.implementation");
    auto section = config.getConfig("request-executor");
    try {
        Factory factory;
        {
            std::lock_guard lock(registryMutex());
            auto it = registry().find(name);
            if (it == registry().end()) throw std::invalid_argument("no request executor named " + name);
            factory = it->second;
        }
        return factory(section, context, std::move(tls));
    } catch (...) {
        std::throw_with_nested(std::runtime_error("There was an issue resolving class for RequestExecutor"));
    }
}

StdRequestExecutor::StdRequestExecutor(const base::config::Config& config, ClientExecutionContext context,
                                       std::shared_ptr<const DataClientSSLConfigExt> tls)
    : context_(context),
      maxRedirectsCount_(config.getInt("max-redirects")),
      tls_(std::move(tls)),
      log_(base::log::getLogger("StdRequestExecutor")),
      shared_(std::make_shared<Shared>()),
      handoff_(std::make_shared<Handoff>()) {
    if (maxRedirectsCount_ < 0) throw std::invalid_argument("requirement failed: max-redirects should >= 0");
    std::string pool = std::string(HostConnectionPoolPath) + ".";
    maxConnections_ = std::max(1, intOr(config, pool + "max-connections", 16));
    maxOpenRequests_ = std::max(1, intOr(config, pool + "max-open-requests", 16));
    if (config.hasPath(pool + "client.idle-timeout")) {
        auto d = config.getDuration(pool + "client.idle-timeout");
        if (d != base::config::Config::kInfinite)
            idleTimeout_ = std::chrono::duration_cast<std::chrono::milliseconds>(d);
    }
    // The workers wait on the network; their wakes leave the callers that queue requests and read answers running.
    pool_ = std::make_unique<base::runtime::ThreadPool>("request-executor", static_cast<std::size_t>(maxConnections_),
                                                        base::runtime::WorkerScheduling::Background);
}

void StdRequestExecutor::work(const std::shared_ptr<Handoff>& handoff, std::function<void()> job) {
    for (;;) {
        job();
        // A request that the answer's continuations sent to this process's own service goes on here.
        base::runtime::settleClaimOfThisThread(handoff->queued.load(std::memory_order_acquire) > 0);
        {
            std::lock_guard lock(handoff->mutex);
            if (handoff->stopping) return;
            ++handoff->ready;
        }
        job = nullptr;
        // A ready worker parks until a request is handed to it, the executor stops, or it has been ready long enough.
        std::unique_lock lock(handoff->mutex);
        handoff->handed.wait_for(lock, ReadyFor, [&] { return !handoff->queue.empty() || handoff->stopping; });
        --handoff->ready;
        if (handoff->queue.empty()) return;
        job = std::move(handoff->queue.front());
        handoff->queue.pop_front();
        handoff->queued.store(handoff->queue.size(), std::memory_order_release);
    }
}

HttpRequest StdRequestExecutor::prepareNewRequest(const HttpRequest& redirected, int status, const Headers& headers) {
    auto location = headers.get("Location");
    if (!location)
        throw std::runtime_error("redirect response without Location header for request to " + redirected.uri);
    auto target = boost::urls::parse_absolute_uri(*location);
    if (!target) throw std::invalid_argument("redirect to a URI that is not absolute: " + *location);
    auto from = UriUtils::originOf(redirected.uri);
    auto to = UriUtils::originOf(*location);
    if (from.scheme == "https" && to.scheme == "http") {
        throw base::http::RedirectError("redirect from https to http refused: " + *location);
    }
    HttpRequest next = redirected;
    next.uri = *location;
    if (!(from == to)) next.headers.remove("Authorization");
    if (status == 307) {
        for (const auto& name : BodyRelatedHeaders()) next.headers.remove(name);
    } else {
        // 301, 302 and 303 continue as a GET: the body and its headers stay behind.
        next.method = "GET";
        next.entity.reset();
        for (const auto& name : BodyRelatedHeaders()) next.headers.remove(name);
    }
    return next;
}

Future<HttpResponse> StdRequestExecutor::execute(const HttpRequest& request,
                                                 const std::optional<ProxySettings>& proxy) {
    return execute(std::make_shared<const HttpRequest>(request), proxy);
}

// The state of one request across its rounds (the request, then the follow-ups of its redirects) and across the
// threads that drive it: a worker from start to end, or the caller that waits for it until it has its answer, and
// then a worker for what is left of the body.
class StdRequestExecutor::Fetch {
public:
    Fetch(StdRequestExecutor& executor, std::shared_ptr<const HttpRequest> request, std::optional<ProxySettings> proxy,
          std::shared_ptr<base::runtime::Promise<HttpResponse>> promise, std::shared_ptr<const void> pin)
        : executor_(executor),
          original_(std::move(request)),
          proxy_(std::move(proxy)),
          promise_(std::move(promise)),
          pin_(std::move(pin)),
          client_(settingsOf(executor, proxy_)),
          current_(original_.get()) {}

    // Drives the request until it is answered and its transfer has ended (true), or, with `leave`, until `leave`
    // holds after a step (false): the caller that waits for the answer drives it then, and leaves once it has it.
    bool advance(const std::function<bool()>& leave,
                 std::optional<std::chrono::steady_clock::time_point> until = std::nullopt) {
        callerDrives_ = static_cast<bool>(leave);
        for (;;) {
            if (!exchange_) begin();
            if (!exchange_->drive(leave, until)) {
                callerDrives_ = false;
                return false;
            }
            if (end()) return true;
        }
    }

    const std::string& url() const { return original_->uri; }

    // The answer has reached its future, or is on its way there on the default executor.
    bool answered() const { return handedOver_ || promise_->future().isReady(); }

    // Makes a caller that drives the transfer look at its wait again.
    void wake() {
        std::lock_guard lock(exchangeMutex_);
        if (exchange_) exchange_->wake();
    }

    // The rest of the body has no thread left to read it: its reader sees the transfer fail.
    void abandon() {
        endExchange();
        channel_->fail(std::make_exception_ptr(std::runtime_error("the request executor ended during the transfer")));
    }

    // Counts this request among the open ones of the thread that sent it until it is answered; returns how many
    // were open before.
    int countOnCaller(std::shared_ptr<std::atomic<int>> open) {
        callerInFlight_ = std::move(open);
        return callerInFlight_->fetch_add(1, std::memory_order_relaxed);
    }

    // The request could not be handed to any thread.
    void refuse(std::exception_ptr e) {
        release();
        promise_->setException(std::move(e));
    }

private:
    static base::http::ClientSettings settingsOf(const StdRequestExecutor& executor,
                                                 const std::optional<ProxySettings>& proxy) {
        base::http::ClientSettings settings;
        settings.followRedirects = false;
        settings.decompress = false;
        settings.inactivityTimeout = executor.idleTimeout_;
        settings.receiveBufferSize = ReceiveBufferSize;
        settings.idleConnections = static_cast<std::size_t>(executor.maxConnections_);
        if (executor.tls_) {
            settings.tls.caFile = executor.tls_->trustStoreFile();
            settings.tls.caDir = executor.tls_->trustStoreDir();
        }
        settings.proxy = proxy;
        return settings;
    }

    void release() {
        if (counted_) {
            executor_.shared_->open.fetch_sub(1);
            if (callerInFlight_) callerInFlight_->fetch_sub(1, std::memory_order_relaxed);
        }
        counted_ = false;
    }

    // Runs `f` on the default executor: the continuations of an answer whose transfer goes on may read its body,
    // which this thread has yet to bring.
    void post(std::function<void()> f) {
        try {
            executor_.context_.executionContext().execute(f);
        } catch (...) {
            f();
        }
    }

    // A failure that ends the transfer: a caller that drives takes it here, a worker passes it on.
    void deliver(std::function<void()> f) {
        if (callerDrives_) return f();
        post(std::move(f));
    }

    // The final answer, at the end of the first read of its body, or, when that read brought the whole body, once
    // the transfer has ended, on this thread.
    void handOver(bool here) {
        if (!head_) return;
        auto response = std::move(*head_);
        head_.reset();
        handedOver_ = true;
        release();
        if (here) {
            promise_->setValue(std::move(response));
        } else {
            post([promise = promise_, response = std::move(response)] { promise->setValue(response); });
        }
    }

    bool flush() {
        if (pending_.empty()) return true;
        Chunk chunk = std::move(pending_);
        pending_ = Chunk();
        return channel_->push(std::move(chunk));
    }

    void begin() {
        channel_ = std::make_shared<BodyChannel>(BodyChannelCapacity, executor_.context_.runtime().sharedClock());
        redirect_ = false;
        delivered_ = false;
        head_.reset();
        expected_.reset();
        received_ = 0;
        redirectStatus_ = 0;
        redirectHeaders_ = Headers();
        pending_ = Chunk();

        auto& r = request_;
        r = base::http::Request();
        r.method = current_->method;
        r.url = current_->uri;
        // The body's own headers come from the entity: a header list without them is shared as it is.
        const bool entityType = current_->entity && current_->entity->contentType;
        auto sentFromEntity = [&](const base::http::Headers::Entry& h) {
            return base::text::equalsIgnoreCase(h.name, "Content-Length") ||
                   (entityType && base::text::equalsIgnoreCase(h.name, "Content-Type"));
        };
        const auto& entries = current_->headers.entries();
        if (std::none_of(entries.begin(), entries.end(), sentFromEntity)) {
            r.headers = current_->headers;
        } else {
            for (const auto& h : entries) {
                if (!sentFromEntity(h)) r.headers.add(h.name, h.value);
            }
        }
        if (current_->entity) {
            if (current_->entity->contentType) r.headers.add("Content-Type", *current_->entity->contentType);
            const auto& data = current_->entity->data;
            if (data.segments() != nullptr) {
                // Sent from the segments where they lie, from the first byte again on every attempt.
                struct Cursor {
                    SharedBody body;
                    std::size_t segment = 0;
                    std::size_t offset = 0;
                };
                auto cursor = std::make_shared<Cursor>(Cursor{data});
                r.bodyLength = static_cast<std::int64_t>(data.size());
                r.bodySource = [cursor](char* buffer, std::size_t size) {
                    const auto& all = *cursor->body.segments();
                    std::size_t given = 0;
                    while (given < size && cursor->segment < all.size()) {
                        const auto bytes = all[cursor->segment].bytes;
                        const std::size_t n = std::min(size - given, bytes.size() - cursor->offset);
                        std::memcpy(buffer + given, bytes.data() + cursor->offset, n);
                        given += n;
                        cursor->offset += n;
                        if (cursor->offset == bytes.size()) {
                            ++cursor->segment;
                            cursor->offset = 0;
                        }
                    }
                    return given;
                };
            } else {
                r.sharedBody = data.shared();
            }
        }
        r.onHead = [this](int status, const Headers& headers) {
            if (isFollowed(status)) {
                redirect_ = true;
                redirectStatus_ = status;
                redirectHeaders_ = headers;
                return;
            }
            delivered_ = true;
            // Decimal digits within 64 bits, or no length.
            std::optional<std::int64_t> length;
            if (auto len = headers.get("Content-Length")) length = base::text::digitsToLong(*len);
            // Every member given: the default empty body is not made only to be replaced.
            head_.emplace(HttpResponse{status, headers,
                                       ResponseEntity{headers.get("Content-Type"), length,
                                                      ResponseBody::streamed(BodyChannel::source(channel_))}});
            expected_ = length;
        };
        // The pieces libcurl gives of the reads it makes while the connection has more are gathered into one chunk,
        // passed on when it is full or when libcurl has read all there was.
        r.sink = [this](const char* data, std::size_t n) {
            if (redirect_) return;  // a redirect body is read and dropped
            if (pending_.size() + n > BodyChunkSize) {
                handOver(false);
                if (!flush()) throw BodyAbandoned();
            }
            // libcurl cuts what it reads into pieces of 16 KiB: a shorter first piece is all there was.
            if (pending_.empty()) pending_.reserve(n < 16 * 1024 ? n : BodyChunkSize);
            auto bytes = reinterpret_cast<const std::byte*>(data);
            pending_.insert(pending_.end(), bytes, bytes + n);
            received_ += static_cast<std::int64_t>(n);
        };
        r.sinkFlush = [this] {
            if (redirect_) return;
            // A body that came whole with its head is handed over with it when the transfer ends.
            if (head_ && expected_ && received_ == *expected_) return;
            handOver(false);
            if (!flush()) throw BodyAbandoned();
        };
        // A caller that has its answer reads its body only once it has left the transfer: what comes after is kept
        // by libcurl until a worker goes on with it.
        r.holdBody = [this] { return callerDrives_ && handedOver_ && !redirect_; };
        auto exchange = std::make_unique<base::http::Exchange>(client_, r);
        std::lock_guard lock(exchangeMutex_);
        exchange_ = std::move(exchange);
    }

    void endExchange() {
        std::unique_ptr<base::http::Exchange> ended;
        std::lock_guard lock(exchangeMutex_);
        ended = std::move(exchange_);
    }

    // After the transfer of a round: true when the request has its outcome, false when a redirect goes on.
    bool end() {
        try {
            exchange_->finish();
            endExchange();
            if (!redirect_) {
                if (!flush()) return true;
                channel_->finish();
                // The answer's continuations run here: a worker is ready for the next request once they have.
                handOver(true);
                return true;
            }
        } catch (const BodyAbandoned&) {
            endExchange();
            return true;
        } catch (...) {
            endExchange();
            auto e = std::current_exception();
            if (delivered_) {
                handOver(false);
                flush();  // what arrived before the failure still goes first
                channel_->fail(e);
                return true;
            }
            if (!redirect_) {
                release();
                deliver([promise = promise_, e] { promise->setException(e); });
                return true;
            }
            // The redirect body could not be drained; the follow-up is still sent.
            executor_.log_->error("failed to discard redirect body response {}: {}", statusText(redirectStatus_),
                                  failureText(e));
        }
        HttpRequest next;
        try {
            next = prepareNewRequest(*current_, redirectStatus_, redirectHeaders_);
            if (count_ >= executor_.maxRedirectsCount_) {
                throw std::runtime_error("too many redirects for request to " + current_->path());
            }
        } catch (...) {
            auto e = std::current_exception();
            release();
            deliver([promise = promise_, e] { promise->setException(e); });
            return true;
        }
        if (executor_.log_->should_log(spdlog::level::debug)) {
            executor_.log_->debug("redirect: {} response: {}", current_->toString(), statusText(redirectStatus_));
        }
        followUp_ = std::move(next);
        current_ = &followUp_;
        ++count_;
        return false;
    }

    StdRequestExecutor& executor_;
    const std::shared_ptr<const HttpRequest> original_;
    const std::optional<ProxySettings> proxy_;
    const std::shared_ptr<base::runtime::Promise<HttpResponse>> promise_;
    // The answer's continuations may reach the runtime: it stays in place until they have run, also when the run
    // ends meanwhile.
    const std::shared_ptr<const void> pin_;
    const base::http::HttpClient client_;
    bool counted_ = true;                               // counted among the open requests
    std::shared_ptr<std::atomic<int>> callerInFlight_;  // the open requests of the thread that sent this one
    bool callerDrives_ = false;
    bool handedOver_ = false;

    // The request of this round: the original until a redirect gives a follow-up.
    const HttpRequest* current_;
    HttpRequest followUp_;
    int count_ = 0;

    // This round.
    std::shared_ptr<BodyChannel> channel_;
    base::http::Request request_;
    std::mutex exchangeMutex_;  // guards `exchange_` against wake() from other threads
    std::unique_ptr<base::http::Exchange> exchange_;
    bool redirect_ = false;
    bool delivered_ = false;  // the head of the final answer has arrived
    std::optional<HttpResponse> head_;
    std::optional<std::int64_t> expected_;
    std::int64_t received_ = 0;
    int redirectStatus_ = 0;
    Headers redirectHeaders_;
    Chunk pending_;
};

// A request from a thread outside the runtime waits a moment for that thread: when it goes on to wait for the
// answer, it drives the transfer itself, and no worker hands the request over and back. Anything else the thread
// does first (another request, a wait for something else) hands the request to a worker, and so does the sweeper
// once the window has passed.
class StdRequestExecutor::Window final : public base::runtime::WaitClaim {
public:
    Window(StdRequestExecutor& executor, std::shared_ptr<Fetch> fetch, const void* answer)
        : executor_(executor), fetch_(std::move(fetch)), serves_{answer, nullptr} {}

    const StdRequestExecutor& executor() const { return executor_; }

    void alsoServes(const void* waited) override { serves_[1] = waited; }

    void release() override {
        std::lock_guard lock(mutex_);
        if (taken_) return;
        taken_ = true;
        // The window may outlive its request by a while (the sweeper holds it until its time): it keeps none of it.
        executor_.start(std::exchange(fetch_, nullptr));
    }

    void beforeWait(const void* waited, const std::function<bool()>& done,
                    const std::function<void(std::function<void()>)>& onDone,
                    std::optional<std::chrono::steady_clock::time_point> until) override {
        if (waited != serves_[0] && waited != serves_[1]) return release();
        std::shared_ptr<Fetch> fetch;
        {
            // An open window has its executor: one that ends releases its open windows first.
            std::lock_guard lock(mutex_);
            if (taken_) return;  // a worker has it
            taken_ = true;
            fetch = std::exchange(fetch_, nullptr);
            std::lock_guard counted(executor_.handoff_->mutex);
            ++executor_.handoff_->driving;
        }
        onDone([fetch] { fetch->wake(); });
        executor_.driveHere(fetch, done, until);
    }

    void runHere() override {
        std::shared_ptr<Fetch> fetch;
        {
            std::lock_guard lock(mutex_);
            if (taken_) return;
            taken_ = true;
            fetch = std::exchange(fetch_, nullptr);
            std::lock_guard counted(executor_.handoff_->mutex);
            ++executor_.handoff_->driving;
        }
        // Left once the answer is on its way: the default executor that takes it may have no thread but this one.
        executor_.driveHere(fetch, [fetch] { return fetch->answered(); }, std::nullopt);
    }

private:
    StdRequestExecutor& executor_;
    std::shared_ptr<Fetch> fetch_;  // until the window is taken; guarded by `mutex_`
    const void* serves_[2];         // read and written on the window's own thread
    std::mutex mutex_;
    bool taken_ = false;  // guarded by `mutex_`
};

// Hands on the windows that nobody claimed in time, for every executor of the process, on a thread of its own that
// sleeps while no window is open. Windows are kept in the order of their deadlines.
class StdRequestExecutor::WindowSweeper {
public:
    static WindowSweeper& instance() {
        static auto* sweeper = new WindowSweeper();  // kept for the whole run, with its thread
        return *sweeper;
    }

    void add(const std::shared_ptr<base::runtime::WaitClaim>& window, std::chrono::steady_clock::time_point due) {
        bool wake = false;
        {
            std::lock_guard lock(mutex_);
            // After the windows due no later: a window set wider than the others keeps them from waiting for it.
            auto at = open_.end();
            while (at != open_.begin() && std::prev(at)->due > due) --at;
            // A sweeper that waits without a deadline (idle, or lingering with no window open) or for a later one
            // must learn of this window's.
            wake = idle_ || open_.empty() || at != open_.end();
            open_.insert(at, {due, window});
            idle_ = false;
            if (!started_) {
                started_ = true;
                std::thread([this] { sweep(); }).detach();
            }
        }
        if (wake) cv_.notify_one();
    }

    // Releases the open windows that `belongs` picks, now; returns once none of them is being released elsewhere.
    template <class Belongs>
    void releaseNow(Belongs&& belongs) {
        std::lock_guard lock(mutex_);
        for (auto& entry : open_) {
            if (belongs(*entry.window)) entry.window->release();
        }
    }

private:
    struct Entry {
        std::chrono::steady_clock::time_point due;
        // Held here until the window has passed: a thread that ends drops its claim without a word.
        std::shared_ptr<base::runtime::WaitClaim> window;
    };

    void sweep() {
        base::runtime::markRuntimeThread();
        std::unique_lock lock(mutex_);
        for (;;) {
            const auto now = std::chrono::steady_clock::now();
            // Released under the lock: an executor that ends waits for a release that is under way.
            while (!open_.empty() && open_.front().due <= now) {
                auto window = std::move(open_.front().window);
                open_.pop_front();
                window->release();
            }
            if (!open_.empty()) {
                // Once a window's time at the most: windows that pass meanwhile wait for the same wake.
                cv_.wait_until(lock, std::max(open_.front().due, now + WindowFor));
            } else if (!cv_.wait_for(lock, Linger, [&] { return !open_.empty(); })) {
                // Nothing opened for a while: sleep until a window opens.
                idle_ = true;
                cv_.wait(lock, [&] { return !open_.empty(); });
            }
        }
    }

    // How long the sweeper stays awake without open windows, so that requests that follow one another do not wake it
    // each time.
    static constexpr std::chrono::milliseconds Linger{20};

    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Entry> open_;  // by deadline
    bool idle_ = false;
    bool started_ = false;
};

StdRequestExecutor::~StdRequestExecutor() {
    // Requests that still wait for their caller go to the workers, which end them before the pool stops.
    WindowSweeper::instance().releaseNow([this](base::runtime::WaitClaim& claim) {
        auto* window = dynamic_cast<Window*>(&claim);
        return window != nullptr && &window->executor() == this;
    });
    {
        // Callers that drive a request leave it to a worker once they have its answer; one that ends the executor
        // in that answer's continuations does not wait for itself.
        std::unique_lock lock(handoff_->mutex);
        const int self = drivingFor == handoff_.get() ? 1 : 0;
        handoff_->leftDriving.wait(lock, [&] { return handoff_->driving <= self; });
        handoff_->stopping = true;
        handoff_->handed.notify_all();
    }
    pool_->shutdown();
    pool_->join();
}

Future<HttpResponse> StdRequestExecutor::execute(std::shared_ptr<const HttpRequest> request,
                                                 const std::optional<ProxySettings>& proxy) {
    auto promise = std::make_shared<base::runtime::Promise<HttpResponse>>();
    auto out = promise->future();
    if (shared_->open.fetch_add(1) >= maxOpenRequests_) {
        shared_->open.fetch_sub(1);
        promise->fail(BufferOverflowException("Exceeded configured max-open-requests value of [" +
                                              std::to_string(maxOpenRequests_) + "]"));
        return out;
    }
    if (log_->should_log(spdlog::level::debug)) {
        auto start = context_.clock().wallNow();
        auto log = log_;
        auto text = request->toString();
        out.onComplete([log, text, start, clock = &context_.clock()](const Future<HttpResponse>& f) {
            auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(clock->wallNow() - start).count();
            std::string outcome = f.error() ? "Failure(" + failureText(f.error()) + ")" : f.get().toString();
            log->debug("execute request: {} response: {} totalTime: {} ms", text, outcome, ms);
        });
    }
    auto fetch = std::make_shared<Fetch>(*this, std::move(request), proxy, promise,
                                         context_.actorSystem ? context_.actorSystem->pin() : nullptr);
    // A service of this process answering a thread that waits for it anyway: the exchange runs here, up to the
    // answer, without a hand-over to a worker and back.
    if (base::runtime::waitsForItsRequests() && base::http::inProcessServiceOf(fetch->url())) {
        base::runtime::releaseClaimOfThisThread();
        {
            std::lock_guard lock(handoff_->mutex);
            ++handoff_->driving;
        }
        driveHere(fetch, [answer = out] { return answer.isReady(); }, std::nullopt);
        return out;
    }
    // A pool's worker settles its claim once its task has ended: a request to this process's own service is then
    // driven there when nothing else is queued, instead of being handed to a worker of this executor.
    const bool runtime = base::runtime::isRuntimeThread();
    if (runtime && (!base::runtime::isPoolWorker() || !base::http::inProcessServiceOf(fetch->url()))) {
        start(fetch);
        return out;
    }
    // The thread's earlier request is not waited for first: a worker takes it now.
    base::runtime::releaseClaimOfThisThread();
    // A thread with other requests in flight is not about to wait for this one.
    if (!runtime && fetch->countOnCaller(callerInFlight()) > 0) {
        start(fetch);
        return out;
    }
    auto window = std::make_shared<Window>(*this, std::move(fetch), out.identity());
    WindowSweeper::instance().add(window, std::chrono::steady_clock::now() + window_);
    base::runtime::claimOfThisThread() = std::move(window);
    return out;
}

// Counted among the callers that drive (`driving`) by the caller. The executor may end in the answer's continuations
// on this thread: only the hand-off is touched then.
void StdRequestExecutor::driveHere(const std::shared_ptr<Fetch>& fetch, const std::function<bool()>& done,
                                   std::optional<std::chrono::steady_clock::time_point> until) {
    const std::shared_ptr<Handoff> handoff = handoff_;
    const void* const outer = drivingFor;
    drivingFor = handoff.get();
    bool ended = true;
    try {
        ended = fetch->advance(done, until);
    } catch (...) {
    }
    drivingFor = outer;
    {
        std::unique_lock lock(handoff->mutex);
        // An executor that ended in the answer's continuations on this thread has no worker left for the rest.
        if (!ended && handoff->stopping) {
            lock.unlock();
            fetch->abandon();
            ended = true;
        }
    }
    if (!ended) start(fetch);
    {
        std::lock_guard lock(handoff->mutex);
        --handoff->driving;
    }
    handoff->leftDriving.notify_all();
    // A request that a continuation sent meanwhile from this thread is not waited for here.
    base::runtime::releaseClaimOfThisThread();
}

void StdRequestExecutor::start(const std::shared_ptr<Fetch>& fetch) {
    std::function<void()> job = [fetch] { fetch->advance(nullptr); };
    // More ready workers than queued requests: one of them takes it without a wake.
    auto handOff = [&] {
        std::lock_guard lock(handoff_->mutex);
        if (handoff_->stopping || handoff_->ready <= handoff_->queue.size()) return false;
        handoff_->queue.push_back(std::move(job));
        handoff_->queued.store(handoff_->queue.size(), std::memory_order_release);
        handoff_->handed.notify_one();
        return true;
    };
    if (handOff()) return;
    try {
        pool_->execute([handoff = handoff_, job = std::move(job)]() mutable { work(handoff, std::move(job)); });
    } catch (...) {
        fetch->refuse(std::current_exception());
    }
}

}  // namespace ostrel::platform::data::client
