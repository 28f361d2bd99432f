#include "platform/data/client/http/RequestExecutor.h"

#include <algorithm>
#include <boost/url.hpp>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "base/runtime/Spin.h"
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

// The hand-off whose answer this worker thread is completing, while it does.
thread_local const void* finishingOn = nullptr;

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

StdRequestExecutor::~StdRequestExecutor() {
    {
        std::lock_guard lock(handoff_->mutex);
        handoff_->stopping = true;
    }
    pool_->shutdown();
    pool_->join();
}

void StdRequestExecutor::work(const std::shared_ptr<Handoff>& handoff, std::function<void()> job) {
    for (;;) {
        job();
        {
            std::lock_guard lock(handoff->mutex);
            const bool stopping = handoff->stopping;
            // Ready first, then no longer finishing: a caller waiting for either sees the worker ready.
            if (!stopping) ++handoff->ready;
            if (finishingOn == handoff.get()) {
                --handoff->finishing;
                finishingOn = nullptr;
            }
            if (stopping) return;
        }
        job = nullptr;
        const auto until = std::chrono::steady_clock::now() + ReadyFor;
        for (;;) {
            const bool expired = std::chrono::steady_clock::now() >= until;
            if (!expired && handoff->queued.load(std::memory_order_acquire) == 0) {
                std::this_thread::yield();
                continue;
            }
            // Ready workers that see a request at once do not queue up on the lock: the one that gets it takes it.
            std::unique_lock lock(handoff->mutex, std::defer_lock);
            if (expired) {
                lock.lock();
            } else if (!lock.try_lock()) {
                std::this_thread::yield();
                continue;
            }
            if (!handoff->queue.empty()) {
                job = std::move(handoff->queue.front());
                handoff->queue.pop_front();
                handoff->queued.store(handoff->queue.size(), std::memory_order_release);
                --handoff->ready;
                break;
            }
            if (expired || handoff->stopping) {
                --handoff->ready;
                return;
            }
        }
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
    // The answer's continuations run on this executor's thread and may reach the runtime: the job keeps it in place
    // until they have run, also when the run ends meanwhile.
    // The request is shared by the copies of the job.
    std::function<void()> job = [this, request = std::move(request), proxy, promise,
                                 pin = context_.actorSystem ? context_.actorSystem->pin() : nullptr] {
        (void)pin;
        run(*request, proxy, promise);
    };
    // More ready workers than queued requests: one of them takes it without a wake.
    auto handOff = [&] {
        std::lock_guard lock(handoff_->mutex);
        if (handoff_->stopping || handoff_->ready <= handoff_->queue.size()) return false;
        handoff_->queue.push_back(std::move(job));
        handoff_->queued.store(handoff_->queue.size(), std::memory_order_release);
        return true;
    };
    if (handOff() || (awaitReadyWorker() && handOff())) return out;
    try {
        pool_->execute([handoff = handoff_, job = std::move(job)]() mutable { work(handoff, std::move(job)); });
    } catch (...) {
        shared_->open.fetch_sub(1);
        promise->setException(std::current_exception());
    }
    return out;
}

bool StdRequestExecutor::awaitReadyWorker() const {
    // This thread may be the finishing worker itself, a continuation of its answer sending the next request.
    const std::size_t self = finishingOn == handoff_.get() ? 1 : 0;
    if (handoff_->finishing.load() <= self) return false;
    auto readyWorker = [&] { return handoff_->ready.load() > handoff_->queued.load(std::memory_order_acquire); };
    // The worker is ready before it is seen as no longer finishing. The caller keeps its processor while it waits:
    // yielding it on a loaded machine would make the wait far longer than a wake.
    base::runtime::spinUntil(
        FinishingFor, [&] { return readyWorker() || handoff_->finishing.load() <= self; },
        base::runtime::SpinPause::Relax);
    return readyWorker();
}

void StdRequestExecutor::run(const HttpRequest& original, const std::optional<ProxySettings>& proxy,
                             const std::shared_ptr<base::runtime::Promise<HttpResponse>>& promise) {
    auto shared = shared_;
    bool counted = true;
    auto release = [&] {
        if (counted) shared->open.fetch_sub(1);
        counted = false;
    };
    auto& executor = context_.executionContext();
    auto deliver = [&](std::function<void()> f) {
        try {
            executor.execute(f);
        } catch (...) {
            f();
        }
    };

    base::http::ClientSettings settings;
    settings.followRedirects = false;
    settings.decompress = false;
    settings.inactivityTimeout = idleTimeout_;
    settings.receiveBufferSize = ReceiveBufferSize;
    settings.idleConnections = static_cast<std::size_t>(maxConnections_);
    if (tls_) {
        settings.tls.caFile = tls_->trustStoreFile();
        settings.tls.caDir = tls_->trustStoreDir();
    }
    settings.proxy = proxy;
    base::http::HttpClient client(settings);

    // The request of this round: the original until a redirect gives a follow-up.
    HttpRequest followUp;
    const HttpRequest* current = &original;
    for (int count = 0;; ++count) {
        auto channel = std::make_shared<BodyChannel>(BodyChannelCapacity, context_.runtime().sharedClock());
        bool redirect = false;
        bool delivered = false;  // the head of the final answer has arrived
        // The final answer until it is handed over: at the end of the first read of its body, or, when that read
        // brought the whole body, once the transfer has ended, on this thread.
        std::optional<HttpResponse> head;
        std::optional<std::int64_t> expected;
        std::int64_t received = 0;
        auto handOver = [&](bool here) {
            if (!head) return;
            auto response = std::move(*head);
            head.reset();
            release();
            if (here) {
                promise->setValue(std::move(response));
            } else {
                deliver([promise, response = std::move(response)] { promise->setValue(response); });
            }
        };
        int redirectStatus = 0;
        Headers redirectHeaders;

        base::http::Request r;
        r.method = current->method;
        r.url = current->uri;
        // The body's own headers come from the entity: a header list without them is shared as it is.
        const bool entityType = current->entity && current->entity->contentType;
        auto sentFromEntity = [&](const base::http::Headers::Entry& h) {
            return base::text::equalsIgnoreCase(h.name, "Content-Length") ||
                   (entityType && base::text::equalsIgnoreCase(h.name, "Content-Type"));
        };
        const auto& entries = current->headers.entries();
        if (std::none_of(entries.begin(), entries.end(), sentFromEntity)) {
            r.headers = current->headers;
        } else {
            for (const auto& h : entries) {
                if (!sentFromEntity(h)) r.headers.add(h.name, h.value);
            }
        }
        if (current->entity) {
            if (current->entity->contentType) r.headers.add("Content-Type", *current->entity->contentType);
            r.sharedBody = current->entity->data.shared();
        }
        r.onHead = [&](int status, const Headers& headers) {
            if (isFollowed(status)) {
                redirect = true;
                redirectStatus = status;
                redirectHeaders = headers;
                return;
            }
            delivered = true;
            std::optional<std::int64_t> length;
            if (auto len = headers.get("Content-Length")) {
                try {
                    length = std::stoll(*len);
                } catch (...) {
                }
            }
            // Every member given: the default empty body is not made only to be replaced.
            head.emplace(HttpResponse{status, headers,
                                      ResponseEntity{headers.get("Content-Type"), length,
                                                     ResponseBody::streamed(BodyChannel::source(channel))}});
            expected = length;
        };
        // The pieces libcurl gives of the reads it makes while the connection has more are gathered into one chunk,
        // passed on when it is full or when libcurl has read all there was.
        Chunk pending;
        auto flush = [&] {
            if (pending.empty()) return true;
            Chunk chunk = std::move(pending);
            pending = Chunk();
            return channel->push(std::move(chunk));
        };
        r.sink = [&](const char* data, std::size_t n) {
            if (redirect) return;  // a redirect body is read and dropped
            if (pending.size() + n > BodyChunkSize) {
                handOver(false);
                if (!flush()) throw BodyAbandoned();
            }
            // libcurl cuts what it reads into pieces of 16 KiB: a shorter first piece is all there was.
            if (pending.empty()) pending.reserve(n < 16 * 1024 ? n : BodyChunkSize);
            auto bytes = reinterpret_cast<const std::byte*>(data);
            pending.insert(pending.end(), bytes, bytes + n);
            received += static_cast<std::int64_t>(n);
        };
        r.sinkFlush = [&] {
            if (redirect) return;
            // A body that came whole with its head is handed over with it when the transfer ends.
            if (head && expected && received == *expected) return;
            handOver(false);
            if (!flush()) throw BodyAbandoned();
        };
        try {
            client.execute(r);
            if (!redirect) {
                if (!flush()) return;
                channel->finish();
                // The answer's continuations run here: this worker is ready for the next request once they have
                // (work() counts it ready and no longer finishing).
                finishingOn = handoff_.get();
                ++handoff_->finishing;
                handOver(true);
                return;
            }
        } catch (const BodyAbandoned&) {
            return;
        } catch (...) {
            auto e = std::current_exception();
            if (delivered) {
                handOver(false);
                flush();  // what arrived before the failure still goes first
                channel->fail(e);
            } else if (redirect) {
                // The redirect body could not be drained; the follow-up is still sent.
                log_->error("failed to discard redirect body response {}: {}", statusText(redirectStatus),
                            failureText(e));
            } else {
                release();
                deliver([promise, e] { promise->setException(e); });
                return;
            }
            if (delivered) return;
        }
        HttpRequest next;
        try {
            next = prepareNewRequest(*current, redirectStatus, redirectHeaders);
            if (count >= maxRedirectsCount_) {
                throw std::runtime_error("too many redirects for request to " + current->path());
            }
        } catch (...) {
            auto e = std::current_exception();
            release();
            deliver([promise, e] { promise->setException(e); });
            return;
        }
        if (log_->should_log(spdlog::level::debug)) {
            log_->debug("redirect: {} response: {}", current->toString(), statusText(redirectStatus));
        }
        followUp = std::move(next);
        current = &followUp;
    }
}

}  // namespace ostrel::platform::data::client
