#include "platform/data/client/http/RequestResponseHandler.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <stdexcept>
#include <unordered_map>

#include "base/http/InProcess.h"
#include "base/runtime/WaitClaim.h"
#include "base/sys/System.h"
#include "base/text/Text.h"
#include "platform/data/client/BuildInfo.h"
#include "platform/data/client/DataClientException.h"
#include "platform/data/client/http/HttpUtils.h"
#include "platform/data/client/http/UriUtils.h"
#include "platform/data/client/utils/ClientFutures.h"
#include "platform/data/client/utils/FutureUtils.h"
#include "platform/data/client/utils/Retrier.h"

namespace ostrel::platform::data::client {

struct HandlerOperation {
    RequestTemplate tmpl;
    HandlerSettings settings;
    BodyProvider bodyProvider;
    HttpRequest request;
    bool signRequest = true;
    FiniteDuration retriesDeadline;
    FiniteDuration perRequestTimeout;
    FiniteDuration maxWait;
};

namespace {

bool isTimeout(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const base::runtime::TimeoutException&) {
        return true;
    } catch (...) {
        return false;
    }
}

// A source that waits for the answer of a restart request on its first pull.
class PendingSource final : public base::runtime::Source {
public:
    explicit PendingSource(std::function<base::runtime::SourcePtr()> open) : open_(std::move(open)) {}
    std::optional<Chunk> next() override {
        if (!inner_) {
            if (!open_) return std::nullopt;
            auto open = std::move(open_);
            open_ = nullptr;
            inner_ = open();
        }
        return inner_->next();
    }

private:
    std::function<base::runtime::SourcePtr()> open_;
    base::runtime::SourcePtr inner_;
};

}  // namespace

namespace {
// Fails a resumed body that ends before its declared length (a restart answer that stopped short), so that a
// truncated body is never reported as complete.
class LengthCheck final : public base::runtime::Source {
public:
    LengthCheck(base::runtime::SourcePtr inner, std::int64_t length, std::string description)
        : inner_(std::move(inner)), length_(length), description_(std::move(description)) {}
    std::optional<Chunk> next() override {
        auto c = inner_->next();
        if (c) {
            seen_ += static_cast<std::int64_t>(c->size());
        } else if (seen_ != length_) {
            throw DataClientNonRetriableException("body of " + description_ + " ended after " + std::to_string(seen_) +
                                                  " of " + std::to_string(length_) + " bytes");
        }
        return c;
    }

private:
    base::runtime::SourcePtr inner_;
    std::int64_t length_;
    std::int64_t seen_ = 0;
    std::string description_;
};
}  // namespace

struct RequestResponseHandler::Impl : std::enable_shared_from_this<RequestResponseHandler::Impl> {
    Impl(const base::config::Config& config, const RetryPolicyType& retryPolicyType,
         std::optional<std::string> userAgentSuffix, std::shared_ptr<RequestExecutor> requestExecutorOpt,
         ClientExecutionContext clientExecutionContext, std::shared_ptr<const DataClientSSLConfigExt> tls,
         base::log::Logger log);

    Future<HttpResponse> executeRequestWithBody(const RequestTemplate& requestTemplate, const HandlerSettings& settings,
                                                BodyProvider bodyProvider);
    ResponseEntity resumeRequestOnSourceFailure(const RequestTemplate& requestTemplate, const HandlerSettings& settings,
                                                ResponseEntity entity, const model::ByteRange& coveredRange);
    std::optional<std::vector<std::string>> history(const std::string& id) const;

    // The first attempt, and the retries after a failure of it; a final failure quotes the history.
    Future<HttpResponse> runAttempts(const std::shared_ptr<HandlerOperation>& op);
    Future<HttpResponse> retries(const std::shared_ptr<HandlerOperation>& op, base::runtime::SteadyTime start,
                                 const Future<HttpResponse>& firstOutcome);
    // `firstOf`: the start of the operation whose first attempt this is; its future then carries the outcome of the
    // operation, retries included.
    Future<HttpResponse> attempt(const std::shared_ptr<HandlerOperation>& op,
                                 std::optional<base::runtime::SteadyTime> firstOf = std::nullopt);
    struct Attempt;
    // Sends the signed request of an attempt; its answer goes to classify.
    void send(const std::shared_ptr<Attempt>& a, HttpRequest signedRequest);
    // The status of an answer decides between a value and a failure, which go to answer.
    void classify(const std::shared_ptr<Attempt>& a, const std::shared_ptr<const HttpRequest>& request,
                  const Future<HttpResponse>& outcome);
    // Completes the attempt with `outcome` unless its time-out has answered already.
    void answer(const std::shared_ptr<Attempt>& a, const Future<HttpResponse>& outcome);
    // The outcome of an attempt; the failure of a first attempt goes on with the retries of its operation.
    void finish(const std::shared_ptr<Attempt>& a, const Future<HttpResponse>& outcome);
    std::exception_ptr timeoutFailure(const std::shared_ptr<Attempt>& a) const;
    base::runtime::SourcePtr restart(const RequestTemplate& requestTemplate, const HandlerSettings& settings,
                                     const model::ByteRange& covered, std::optional<std::int64_t> contentLength,
                                     std::int64_t consumed,
                                     const std::shared_ptr<std::pair<std::int64_t, int>>& progress);

    std::string now() const;
    void record(const std::string& id, std::string line);
    void append(const std::string& id, std::string line);
    std::string historyText(const std::string& id) const;

    const RetryPolicyType& retryPolicyType_;
    ClientExecutionContext context_;
    base::log::Logger log_;
    FiniteDuration idleTimeout_;
    PulledAndIdleTimeoutStage stage_;
    std::string userAgent_;
    std::shared_ptr<RequestExecutor> requestExecutor_;

    struct HistoryEntry {
        std::vector<std::string> lines;
        base::runtime::SteadyTime written;
        std::uint64_t write = 0;
    };
    // One `record` call; it is stale once its id has been recorded again.
    struct HistoryWrite {
        base::runtime::SteadyTime written;
        std::string id;
        std::uint64_t write;
    };
    mutable std::mutex historyMutex_;
    std::unordered_map<std::string, HistoryEntry> history_;
    // The writes in the order they were made (which is the order of their times): entries leave from its front.
    std::deque<HistoryWrite> historyWrites_;
    std::uint64_t writes_ = 0;
};

RequestResponseHandler::Impl::Impl(const base::config::Config& config, const RetryPolicyType& retryPolicyType,
                                   std::optional<std::string> userAgentSuffix,
                                   std::shared_ptr<RequestExecutor> requestExecutorOpt,
                                   ClientExecutionContext clientExecutionContext,
                                   std::shared_ptr<const DataClientSSLConfigExt> tls, base::log::Logger log)
    : retryPolicyType_(retryPolicyType),
      context_(clientExecutionContext),
      log_(log ? std::move(log) : base::log::getLogger("RequestResponseHandler")),
      idleTimeout_(config.hasPath("idle-timeout") ? FiniteDuration::of(config.getDuration("idle-timeout"))
                                                  : FiniteDuration::seconds(15)),
      stage_(FiniteDuration::seconds(45), idleTimeout_, &clientExecutionContext.scheduler()) {
    if (userAgentSuffix) {
        // Counted in characters, not bytes.
        std::size_t chars = 0;
        for (unsigned char c : *userAgentSuffix) chars += (c & 0xC0) != 0x80;
        if (chars >= 500)
            throw std::invalid_argument("requirement failed: user-agent-suffix must be smaller than 500 characters");
    }
    userAgent_ = baseUserAgent() + (userAgentSuffix ? " " + *userAgentSuffix : std::string());
    requestExecutor_ = requestExecutorOpt ? std::move(requestExecutorOpt)
                                          : RequestExecutor::fromConfig(config, clientExecutionContext, std::move(tls));
}

const std::string& RequestResponseHandler::baseUserAgent() {
    static const std::string agent = [] {
        std::string platform = "NA";
        std::string version = "NA";
        if (auto os = base::sys::osName()) {
            platform = os->name;
            if (!os->release.empty()) version = os->release;
        }
        return std::string("DataClient/") + BuildInfo::version + " (" + platform + "/" + version + ") (cpp/" +
               BuildInfo::toolchainVersion + ")";
    }();
    return agent;
}

namespace {
// The URI of `request` with "dscid=<requestId>" behind "?" or "&".
std::string uriWithRequestId(const HttpRequest& request, const std::string& requestId) {
    return base::text::concat({request.uri, request.hasQuery() ? "&dscid=" : "?dscid=", requestId});
}
}  // namespace

HttpRequest RequestResponseHandler::appendRequestId(HttpRequest request, const std::string& requestId,
                                                    const std::string& operationId) {
    request.uri = uriWithRequestId(request, requestId);
    request.headers.add("X-Idempotency-Key", operationId);
    return request;
}

std::string RequestResponseHandler::Impl::now() const {
    return base::text::utcMillisText(context_.clock().wallNow());
}

void RequestResponseHandler::Impl::record(const std::string& id, std::string line) {
    // An entry gets its request line and, most often, one response line.
    std::vector<std::string> lines;
    lines.reserve(2);
    lines.push_back(std::move(line));
    std::lock_guard lock(historyMutex_);
    auto t = context_.clock().now();
    auto write = ++writes_;
    history_.insert_or_assign(id, HistoryEntry{std::move(lines), t, write});
    historyWrites_.push_back(HistoryWrite{t, id, write});
    // Expired entries go first, then the oldest written while the cache is over its size: both are at the front.
    while (!historyWrites_.empty()) {
        const auto& oldest = historyWrites_.front();
        auto it = history_.find(oldest.id);
        bool current = it != history_.end() && it->second.write == oldest.write;
        if (current && t - oldest.written <= HistoryExpiry && history_.size() <= HistoryMaximumSize) break;
        if (current) history_.erase(it);
        historyWrites_.pop_front();
    }
    // Stale writes behind the front are dropped once they outnumber the entries, which keeps the order bounded at
    // a cost spread over as many calls.
    if (historyWrites_.size() > 2 * history_.size() + 64) {
        std::erase_if(historyWrites_, [&](const HistoryWrite& w) {
            auto it = history_.find(w.id);
            return it == history_.end() || it->second.write != w.write;
        });
    }
}

void RequestResponseHandler::Impl::append(const std::string& id, std::string line) {
    std::lock_guard lock(historyMutex_);
    auto it = history_.find(id);
    if (it != history_.end()) it->second.lines.push_back(std::move(line));
}

std::optional<std::vector<std::string>> RequestResponseHandler::Impl::history(const std::string& id) const {
    std::lock_guard lock(historyMutex_);
    auto it = history_.find(id);
    if (it == history_.end() || context_.clock().now() - it->second.written > HistoryExpiry) return std::nullopt;
    return it->second.lines;
}

std::string RequestResponseHandler::Impl::historyText(const std::string& id) const {
    auto lines = history(id);
    if (!lines || lines->empty()) return "\tN/A";
    std::string out;
    for (const auto& l : *lines) {
        if (!out.empty()) out += "\n";
        out += "\t" + l;
    }
    return out;
}

Future<HttpResponse> RequestResponseHandler::Impl::executeRequestWithBody(const RequestTemplate& requestTemplate,
                                                                          const HandlerSettings& settings,
                                                                          BodyProvider bodyProvider) {
    auto op = std::make_shared<HandlerOperation>(
        HandlerOperation{requestTemplate, settings, std::move(bodyProvider), {}, true, {}, {}, {}});
    const auto& endpoint = *requestTemplate.endpoint;

    // The steps of an operation are short and never block, so each runs on the thread that completed the step before
    // it (the caller's, or the one that delivered an answer); only the transfer itself and the pauses between
    // attempts move to other threads.
    // 1. The request, once per operation, written into the operation; `prepared` stays empty when it is written at
    // once.
    Future<base::runtime::Unit> prepared;
    try {
        if (auto* link = dynamic_cast<const HyperMediaEndpoint*>(&endpoint)) {
            op->request = link->asHttpRequest();
            if (settings.endpointLocator) {
                // A link from an answer gets the token only where the API that gave it trusts it: at its origin, or on
                // the node a stream API assigned.
                auto located = settings.endpointLocator->locateEndpoint(
                    LocatorContext::fromRequestTemplate(requestTemplate, settings.requestSigner));
                auto log = log_;
                const bool streamNode = link->apiType() == ApiType::StreamApiType;
                prepared = located.map([op, log, streamNode](const LocatorResponse& api) {
                    // The rule that accepted the node (DefaultStreamService) is the rule that signs its requests.
                    op->signRequest = streamNode ? UriUtils::isTrustedNode(op->request.uri, api.baseUrl)
                                                 : UriUtils::isTrustedLink(op->request.uri, api.baseUrl);
                    if (!op->signRequest) {
                        log->warn("link {} is not at the origin of {}; it is sent without credentials",
                                  op->request.path(), api.baseUrl);
                    }
                    return base::runtime::Unit{};
                });
            } else {
                op->signRequest = false;
            }
        } else if (auto* rest = dynamic_cast<const RestEndpoint*>(&endpoint)) {
            auto located = settings.endpointLocator->locateEndpoint(
                LocatorContext::fromRequestTemplate(requestTemplate, settings.requestSigner));
            auto write = [op, rest](const LocatorResponse& api) {
                op->request = rest->asHttpRequest(api.baseUrl);
                return base::runtime::Unit{};
            };
            if (located.isReady() && !located.error()) {
                write(located.get());
            } else {
                prepared = located.map(write);
            }
        } else {
            throw std::logic_error("MatchError: " + endpoint.toString());
        }
    } catch (...) {
        return Future<HttpResponse>::failed(std::current_exception());
    }

    auto run = [this, self = shared_from_this(), op] {
        HttpRequest& request = op->request;
        // 2. Byte range: a Range header and the same text as query parameter "range".
        if (op->tmpl.byteRange) {
            if (auto value = op->tmpl.byteRange->headerValue()) {
                std::string rendered = "range: " + *value;
                std::string param;
                for (char c : rendered) param += c == '=' ? std::string("%3D") : std::string(1, c);
                auto p = param.find(": ");
                param.replace(p, 2, "=");
                request.uri += (request.hasQuery() ? "&" : "?") + param;
                request.headers.add("Range", *value);
            }
        }
        // 3. The user agent behind the record's headers.
        request.headers.add("User-Agent", userAgent_);
        const auto& endpoint = *op->tmpl.endpoint;
        op->retriesDeadline = endpoint.retriesDeadline(retryPolicyType_);
        op->perRequestTimeout = endpoint.perRequestTimeout(retryPolicyType_);
        op->maxWait = endpoint.maxWaitingTimeBetweenRetries(retryPolicyType_);
        return runAttempts(op);
    };
    // A base URL from the lookup cache is there at once: the operation goes on without a step in between.
    if (!prepared.valid() || (prepared.isReady() && !prepared.error())) {
        try {
            return run();
        } catch (...) {
            return Future<HttpResponse>::failed(std::current_exception());
        }
    }
    return prepared.flatMap([run](const base::runtime::Unit&) { return run(); });
}

Future<HttpResponse> RequestResponseHandler::Impl::runAttempts(const std::shared_ptr<HandlerOperation>& op) {
    const auto start = context_.runtime().sharedClock()->now();
    // Most operations end with their first attempt: the retry loop is built only after a failure of it.
    return attempt(op, start);
}

namespace {
// The name of an operation in the retrier's log: only a retried operation needs it.
std::string operationName(const HandlerOperation& op) {
    return base::text::concat({op.request.method, " ", op.request.uri, " tid=", op.tmpl.templateId->id()});
}
}  // namespace

Future<HttpResponse> RequestResponseHandler::Impl::retries(const std::shared_ptr<HandlerOperation>& op,
                                                           base::runtime::SteadyTime start,
                                                           const Future<HttpResponse>& firstOutcome) {
    auto clock = context_.runtime().sharedClock();
    auto strategy = RetryStrategy::softTimeout(
        start + op->retriesDeadline.toChrono(), clock,
        RetryStrategy::stickyCeiling(FiniteDuration::fromNanos(op->perRequestTimeout.toNanos() * 2),
                                     RetryStrategy::adaptiveExponential(FiniteDuration::millis(5), 2.0)));
    auto log = log_;
    auto id = op->tmpl.templateId->id();
    RetryCondition<HttpResponse> timeoutRule = [log, id](const Future<HttpResponse>& outcome) -> std::optional<bool> {
        auto e = outcome.error();
        if (e && isTimeout(e)) {
            log->warn(
                "response for the request with tid={} was not received in time, (attention: can cause connection "
                "leaks) retrying...\n{}",
                id, ExceptionUtils::getMessage(e));
            return true;
        }
        return std::nullopt;
    };
    auto condition =
        Retrier::orElse<HttpResponse>(Retrier::failedWithRetriableHttpException<HttpResponse>(), timeoutRule);
    // The decision after an attempt runs where the attempt ended; a later attempt starts on the default executor
    // (not on the scheduler thread that ends its pause).
    auto& executor = context_.executionContext();
    auto next = [this, self = shared_from_this(), op, &executor](int) -> Future<HttpResponse> {
        auto started = std::make_shared<Promise<HttpResponse>>();
        auto out = started->future();
        executor.execute([this, self, op, started] {
            try {
                attempt(op).forwardTo(started);
            } catch (...) {
                started->setException(std::current_exception());
            }
        });
        return out;
    };
    // The request no longer changes: the failure quotes it from the operation.
    return Retrier::afterFirstAttempt<HttpResponse>(strategy, op->maxWait, next, condition,
                                                    base::runtime::InlineExecutor::instance(), context_.scheduler(),
                                                    log_, RetryContext{operationName(*op), true}, start, firstOutcome)
        .recover([this, self = shared_from_this(), op](std::exception_ptr e) -> HttpResponse {
            const auto& id = op->tmpl.templateId->id();
            throw DataClientException("Error executing request with tid=" + id + " to " + op->request.method + " " +
                                          op->request.path() + " via " + userAgent_ + "\n" + historyText(id),
                                      e);
        });
}

// One attempt of an operation: its request id and, unless the request is streamed, the race between its outcome
// and its time-out. Whichever ends first decides the attempt; a value that arrives after the time-out is drained.
struct RequestResponseHandler::Impl::Attempt {
    Attempt(std::shared_ptr<RequestResponseHandler::Impl> impl, std::shared_ptr<HandlerOperation> op,
            std::string requestId, bool timed, std::optional<base::runtime::SteadyTime> firstOf)
        : impl(std::move(impl)), op(std::move(op)), requestId(std::move(requestId)), timed(timed), firstOf(firstOf) {}

    const std::shared_ptr<RequestResponseHandler::Impl> impl;
    const std::shared_ptr<HandlerOperation> op;
    const std::string requestId;
    const bool timed;
    const std::optional<base::runtime::SteadyTime> firstOf;
    // The outcome or the time-out has answered.
    std::atomic<bool> decided{false};
    Promise<HttpResponse> result;
    // The time-out, armed once the request is on its way and only while nothing has answered; guarded by
    // `timerMutex`, which also orders the arming against the stop of an answer that comes meanwhile.
    std::mutex timerMutex;
    base::runtime::Cancellable timer;

    void stopTimer() {
        std::lock_guard lock(timerMutex);
        timer.cancel();
    }
};

Future<HttpResponse> RequestResponseHandler::Impl::attempt(const std::shared_ptr<HandlerOperation>& op,
                                                           std::optional<base::runtime::SteadyTime> firstOf) {
    // Streamed transfers are not cut, but the wait for the token still is. Nor is a request that a service of this
    // process answers: its answer cannot be lost on the way, and one that is slow (a large request, a catalog that
    // another process holds locked) would be given up, and sent again, while the service still works on it.
    const bool timed = !op->tmpl.endpoint->isStreamingRequest() && !base::http::inProcessServiceOf(op->request.uri);
    auto a = std::make_shared<Attempt>(shared_from_this(), op, op->tmpl.templateId->requestId(), timed, firstOf);
    auto out = a->result.future();
    // Preparation: the body of this attempt and the signature with the token that is current now.
    try {
        std::optional<HttpRequest> withBody;
        if (op->bodyProvider) {
            if (auto entity = op->bodyProvider()) {
                withBody = op->request;
                withBody->entity = std::move(entity);
            }
        }
        const HttpRequest& request = withBody ? *withBody : op->request;
        if (!op->signRequest || !op->settings.requestSigner) {
            send(a, request);
        } else {
            auto signedRequest = op->settings.requestSigner->sign(request);
            if (signedRequest.isReady() && !signedRequest.error()) {
                send(a, std::move(signedRequest).take());
            } else {
                if (!a->timed) {
                    signedRequest = signedRequest.withTimeout(
                        op->perRequestTimeout.toChrono(), context_.scheduler(),
                        FutureUtils::timeoutMessage(op->perRequestTimeout,
                                                    "signing " + op->request.method + " " + op->request.uri));
                }
                signedRequest.onComplete([a](const Future<HttpRequest>& done) {
                    try {
                        if (auto e = done.error()) return a->impl->answer(a, Future<HttpResponse>::failed(e));
                        // A token that arrives after the time-out sends nothing.
                        if (a->timed && a->decided.load()) {
                            return a->impl->answer(a, Future<HttpResponse>::failedWith(base::runtime::TimeoutException(
                                                          "attempt ended before it was signed")));
                        }
                        a->impl->send(a, done.get());
                    } catch (...) {
                        a->impl->answer(a, Future<HttpResponse>::failed(std::current_exception()));
                    }
                });
            }
        }
    } catch (...) {
        answer(a, Future<HttpResponse>::failed(std::current_exception()));
    }
    if (!a->timed) return out;
    // No time at all: the attempt has timed out already (a value that comes is drained).
    if (op->perRequestTimeout.toNanos() <= 0) {
        if (!a->decided.exchange(true)) finish(a, Future<HttpResponse>::failed(timeoutFailure(a)));
        return out;
    }
    // An attempt that has ended needs no timer: nothing can change its outcome any more.
    std::lock_guard lock(a->timerMutex);
    if (a->decided.load()) return out;
    // The time-out completes on the default executor (on the scheduler thread only when that one refuses).
    a->timer = context_.scheduler().scheduleOnce(
        op->perRequestTimeout.toChrono(), [a, executor = &context_.executionContext()] {
            if (a->decided.exchange(true)) return;
            auto fail = [a] { a->impl->finish(a, Future<HttpResponse>::failed(a->impl->timeoutFailure(a))); };
            try {
                executor->execute(fail);
            } catch (...) {
                fail();
            }
        });
    return out;
}

std::exception_ptr RequestResponseHandler::Impl::timeoutFailure(const std::shared_ptr<Attempt>& a) const {
    const auto& op = *a->op;
    return FutureUtils::failedFuture<HttpResponse>(op.perRequestTimeout,
                                                   op.request.method + " " + uriWithRequestId(op.request, a->requestId))
        .error();
}

void RequestResponseHandler::Impl::answer(const std::shared_ptr<Attempt>& a, const Future<HttpResponse>& outcome) {
    if (a->timed) {
        if (a->decided.exchange(true)) {
            // Too late: the time-out has answered; a value still has its body drained.
            if (outcome.error()) return;
            auto body = outcome.get().entity.body;
            log_->info("discarding bytes of discarded timeout response dscid={} info={}", a->requestId,
                       a->op->tmpl.toString());
            try {
                context_.ioExecutionContext().execute([body] { body->discard(); });
            } catch (...) {
                body->cancel();  // no thread left to read it: end the transfer instead
            }
            return;
        }
        a->stopTimer();
    }
    finish(a, outcome);
}

void RequestResponseHandler::Impl::finish(const std::shared_ptr<Attempt>& a, const Future<HttpResponse>& outcome) {
    auto e = outcome.error();
    if (e && a->firstOf) {
        try {
            retries(a->op, *a->firstOf, outcome).forwardTo(std::shared_ptr<Promise<HttpResponse>>(a, &a->result));
        } catch (...) {
            a->result.setException(std::current_exception());
        }
        return;
    }
    if (e) {
        a->result.setException(e);
    } else {
        a->result.setValue(outcome.get());
    }
}

void RequestResponseHandler::Impl::send(const std::shared_ptr<Attempt>& a, HttpRequest signedRequest) {
    const auto& op = a->op;
    const auto& id = op->tmpl.templateId->id();
    // Shared by the continuation below, which quotes it only when the answer is a failure.
    auto request = std::make_shared<const HttpRequest>(
        appendRequestId(std::move(signedRequest), a->requestId, op->tmpl.templateId->operationId()));
    record(id, base::text::concat({now(), " request dscid=", a->requestId, " info=", op->tmpl.toString()}));
    auto sent = requestExecutor_->execute(request, op->settings.proxySettings);
    // A caller that waits for this attempt waits for this request.
    if (auto& claim = base::runtime::claimOfThisThread()) claim->alsoServes(a->result.future().identity());
    sent.onComplete([a, request](const Future<HttpResponse>& outcome) {
        try {
            a->impl->classify(a, request, outcome);
        } catch (...) {
            a->impl->answer(a, Future<HttpResponse>::failed(std::current_exception()));
        }
    });
}

void RequestResponseHandler::Impl::classify(const std::shared_ptr<Attempt>& a,
                                            const std::shared_ptr<const HttpRequest>& request,
                                            const Future<HttpResponse>& outcome) {
    const auto& op = *a->op;
    const auto& id = op.tmpl.templateId->id();
    const auto& requestId = a->requestId;
    if (auto e = outcome.error()) {
        append(id, now() + " response dscid=" + requestId + " tid=N/A error=" + ExceptionUtils::getErrorDetails(e));
        return answer(a, outcome);
    }
    const auto& response = outcome.get();
    append(id, base::text::concat({now(), " response dscid=", requestId, " tid=", correlationId(response),
                                   " status=", statusText(response.status)}));
    const auto& endpoint = *op.tmpl.endpoint;
    int status = response.status;
    auto& io = context_.ioExecutionContext();
    if (isSuccessOrInformational(status) || endpoint.acceptableNonSuccessStatusCodes().count(status)) {
        if (!endpoint.forceStrict() || response.entity.body->isStrict()) return answer(a, outcome);
        auto log = log_;
        base::runtime::async(io, [response, log] {
            HttpResponse strict = response;
            strict.entity.body = ResponseBody::strict(response.entity.body->readAll());
            strict.entity.contentLength = static_cast<std::int64_t>(strict.entity.body->strictData().size());
            log->debug("forcing response {} with tid={} to strict with entity data size of {}", response.toString(),
                       correlationId(response), strict.entity.body->strictData().size());
            return strict;
        }).onComplete([a](const Future<HttpResponse>& strict) { a->impl->answer(a, strict); });
        return;
    }
    bool retriable = endpoint.retriableHttpStatusCodes().count(status) > 0;
    base::runtime::async(
        io,
        [this, self = shared_from_this(), response, retriable, id, requestId, sent = request]() -> HttpResponse {
            const HttpRequest& request = *sent;
            auto body = HttpResponseOps::decodeTextPrefix(response);
            std::exception_ptr failure;
            if (retriable) {
                failure = std::make_exception_ptr(HttpUtils::RetriableErrorResponseException(
                    "Retriable response status " + statusText(response.status) + " for request " + request.method +
                    " " + request.path() + "\n" + "\tServer response with tid=" + correlationId(response) + ": " +
                    body));
            } else {
                failure = std::make_exception_ptr(HttpStatusException(
                    response.status, "Unexpected response status " + statusText(response.status) + " for request " +
                                         request.method + " " + request.uri + " " + request.path() + "\n" +
                                         "\tServer response with tid=" + correlationId(response) + ": " + body));
            }
            append(id, now() + " response dscid=" + requestId +
                           " tid=N/A error=" + ExceptionUtils::getErrorDetails(failure));
            std::rethrow_exception(failure);
        })
        .onComplete([a](const Future<HttpResponse>& failed) { a->impl->answer(a, failed); });
}

ResponseEntity RequestResponseHandler::Impl::resumeRequestOnSourceFailure(const RequestTemplate& requestTemplate,
                                                                          const HandlerSettings& settings,
                                                                          ResponseEntity entity,
                                                                          const model::ByteRange& coveredRange) {
    auto origin = stage_.apply(entity.body->takeSource());
    auto progress = std::make_shared<std::pair<std::int64_t, int>>(-1, 0);
    auto contentLength = entity.contentLength;
    // Made once: the source and its length check name the request alike.
    auto description = requestTemplate.toString();
    auto body = ResilientSource::withRetries(
        description, std::move(origin),
        [this, self = shared_from_this(), requestTemplate, settings, coveredRange, contentLength,
         progress](std::int64_t consumed) {
            return restart(requestTemplate, settings, coveredRange, contentLength, consumed, progress);
        },
        log_);
    if (contentLength)
        body = std::make_unique<LengthCheck>(std::move(body), *contentLength, std::move(description));
    ResponseEntity out;
    out.contentType = entity.contentType;
    out.contentLength = entity.contentLength;
    out.body = ResponseBody::streamed(std::move(body));
    return out;
}

base::runtime::SourcePtr RequestResponseHandler::Impl::restart(
    const RequestTemplate& requestTemplate, const HandlerSettings& settings, const model::ByteRange& covered,
    std::optional<std::int64_t> contentLength, std::int64_t consumed,
    const std::shared_ptr<std::pair<std::int64_t, int>>& progress) {
    auto description = requestTemplate.toString();
    auto lengthText = contentLength ? "Some(" + std::to_string(*contentLength) + ")" : std::string("None");
    auto remaining = covered.dropBytes(consumed);
    if ((contentLength && *contentLength == consumed) || !remaining) {
        log_->debug(
            "recovering from error getting {} - so far consumed offset={} - byteRanges={}, at end of content "
            "length contentLength={}",
            description, consumed, covered.toString(), lengthText);
        return std::make_unique<base::runtime::MemorySource>(std::vector<Chunk>{});
    }
    // A body that breaks again and again without delivering a byte is given up.
    if (progress->first == consumed) {
        if (++progress->second >= MaxRestartsWithoutProgress) {
            throw DataClientNonRetriableException("giving up resuming " + description + " after " +
                                                  std::to_string(progress->second) +
                                                  " restarts without new bytes at offset " + std::to_string(consumed));
        }
    } else {
        *progress = {consumed, 0};
    }
    RequestTemplate copy(requestTemplate.zri, requestTemplate.endpoint, remaining, requestTemplate.templateId);
    auto future = executeRequestWithBody(copy, settings, [] { return std::optional<HttpEntity>(); });
    auto requestedStart = remaining->start();
    auto coveredText = covered.toString();
    auto log = log_;
    auto stage = stage_;
    return std::make_unique<PendingSource>([future, requestedStart, description, consumed, coveredText, lengthText, log,
                                            stage]() -> base::runtime::SourcePtr {
        try {
            future.get();
        } catch (const DataClientException& e) {
            log->debug(
                "unable to recovery from DataClientException {} - so far consumed offset={} - byteRanges={}, at "
                "end of bytes contentLength={}",
                description, consumed, coveredText, lengthText);
            throw DataClientNonRetriableException(e.message(), e.cause());
        } catch (...) {
            auto e = std::current_exception();
            log->debug(
                "unable to recovery from unknown exception {} - so far consumed offset={} - byteRanges={}, at end "
                "of bytes contentLength={}",
                description, consumed, coveredText, lengthText);
            throw DataClientNonRetriableException(ExceptionUtils::getMessage(e), e);
        }
        const auto& response = future.get();
        // Only an answer that continues exactly at the requested byte is spliced on.
        bool continues = (response.status == 206 && HttpUtils::contentRangeStart(response.headers) == requestedStart) ||
                         (response.status == 200 && requestedStart == 0);
        if (!continues) {
            auto body = response.entity.body;
            body->discard();
            throw DataClientNonRetriableException(
                "cannot resume " + description + " at byte " + std::to_string(requestedStart) +
                ": the server answered " + statusText(response.status) + " with Content-Range " +
                response.headers.get("Content-Range").value_or("none") + "; the answer is not spliced");
        }
        log->debug(
            "recovering from error getting {} - so far consumed offset={} - byteRanges={}, at end of content "
            "length contentLength={}",
            description, consumed, coveredText, lengthText);
        return stage.apply(response.entity.body->takeSource());
    });
}

RequestResponseHandler::RequestResponseHandler(const base::config::Config& config,
                                               const RetryPolicyType& retryPolicyType,
                                               std::optional<std::string> userAgentSuffix,
                                               std::shared_ptr<RequestExecutor> requestExecutorOpt,
                                               ClientExecutionContext clientExecutionContext,
                                               std::shared_ptr<const DataClientSSLConfigExt> tls, base::log::Logger log)
    : impl_(std::make_shared<Impl>(config, retryPolicyType, std::move(userAgentSuffix), std::move(requestExecutorOpt),
                                   clientExecutionContext, std::move(tls), std::move(log))) {}

Future<HttpResponse> RequestResponseHandler::executeRequestWithBody(const RequestTemplate& requestTemplate,
                                                                    const HandlerSettings& settings,
                                                                    BodyProvider bodyProvider) {
    return impl_->executeRequestWithBody(requestTemplate, settings, std::move(bodyProvider));
}

ResponseEntity RequestResponseHandler::resumeRequestOnSourceFailure(const RequestTemplate& requestTemplate,
                                                                    const HandlerSettings& settings,
                                                                    ResponseEntity entity,
                                                                    const model::ByteRange& coveredRange) {
    return impl_->resumeRequestOnSourceFailure(requestTemplate, settings, std::move(entity), coveredRange);
}

const std::string& RequestResponseHandler::userAgent() const {
    return impl_->userAgent_;
}
const FiniteDuration& RequestResponseHandler::idleTimeout() const {
    return impl_->idleTimeout_;
}
const PulledAndIdleTimeoutStage& RequestResponseHandler::pulledButIdleTimeoutStage() const {
    return impl_->stage_;
}
std::optional<std::vector<std::string>> RequestResponseHandler::history(const std::string& id) const {
    return impl_->history(id);
}

}  // namespace ostrel::platform::data::client
