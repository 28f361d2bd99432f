#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "base/log/Log.h"
#include "base/runtime/Future.h"
#include "base/runtime/Scheduler.h"
#include "platform/data/client/utils/RetryStrategy.h"

namespace ostrel::platform::data::client {

using base::runtime::Future;
using base::runtime::Promise;

struct RetryContext {
    std::string name;
    bool logRetryAttempts = true;
    bool operator==(const RetryContext&) const = default;
    std::string toString() const { return "RetryContext(" + name + "," + (logRetryAttempts ? "true" : "false") + ")"; }
};

// Raised by the runtime when the request queue of an HTTP client pool is full.
class BufferOverflowException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "<qualified kind>: <message>" of a failure.
std::string failureText(const std::exception_ptr& error);
// The kind name of a failure (demangled type name, or the data client's kind name).
std::string failureKind(const std::exception_ptr& error);

namespace detail {
template <class T>
concept HasToString = requires(const T& t) {
    { t.toString() } -> std::convertible_to<std::string>;
};
template <class T>
std::string valueText(const T& v) {
    if constexpr (HasToString<T>) {
        return v.toString();
    } else if constexpr (std::is_convertible_v<T, std::string>) {
        return std::string(v);
    } else if constexpr (std::is_arithmetic_v<T>) {
        return std::to_string(v);
    } else {
        return "<value>";
    }
}
}  // namespace detail

// "Success(<value>)" or "Failure(<kind>: <message>)".
template <class T>
std::string outcomeText(const Future<T>& outcome) {
    if (auto e = outcome.error()) return "Failure(" + failureText(e) + ")";
    return "Success(" + detail::valueText(outcome.get()) + ")";
}

// A retry condition: a value decides for outcomes inside its domain; nothing means outside it (not retried).
template <class T>
using RetryCondition = std::function<std::optional<bool>(const Future<T>& outcome)>;

namespace Retrier {

class NoMoreAttemptsException : public std::runtime_error {
public:
    explicit NoMoreAttemptsException(const std::string& message) : std::runtime_error(message) {}
    std::string message() const { return what(); }
    bool operator==(const NoMoreAttemptsException& o) const { return message() == o.message(); }
};

// The transport failures and retriable statuses that are worth another attempt (domain: those failures only).
std::optional<bool> failedWithRetriableHttpFailure(const std::exception_ptr& error);
// Every failure that is not fatal; false for a success.
bool failedWithNonFatalFailure(const std::exception_ptr& error);

template <class T>
RetryCondition<T> failedWithRetriableHttpException() {
    return [](const Future<T>& outcome) -> std::optional<bool> {
        auto e = outcome.error();
        if (!e) return std::nullopt;
        return failedWithRetriableHttpFailure(e);
    };
}

template <class T>
RetryCondition<T> failedWithNonFatalException() {
    return [](const Future<T>& outcome) -> std::optional<bool> { return failedWithNonFatalFailure(outcome.error()); };
}

// The first condition whose domain holds the outcome decides.
template <class T>
RetryCondition<T> orElse(RetryCondition<T> first, RetryCondition<T> second) {
    return [first, second](const Future<T>& outcome) -> std::optional<bool> {
        if (auto r = first(outcome)) return r;
        return second(outcome);
    };
}

std::string slowDownText();
bool isExactlyBufferOverflow(const std::exception_ptr& error);

template <class T>
struct Run {
    std::function<Future<T>(int)> attempt;
    RetryCondition<T> shouldRetry;
    std::optional<FiniteDuration> maxWait;
    base::runtime::Executor* executor;
    base::runtime::Scheduler* scheduler;
    base::log::Logger log;
    RetryContext context;
    base::runtime::SteadyTime start;
    Promise<T> promise;

    base::runtime::Clock& clock() const { return *scheduler->clock(); }

    static void trigger(const std::shared_ptr<Run>& run, int n, base::runtime::SteadyTime plannedStart,
                        RetryStrategyPtr strategy) {
        Future<T> f;
        if (n == 1) {
            f = run->attempt(n);  // a throw of the first attempt reaches the caller
        } else {
            try {
                f = run->attempt(n);
            } catch (...) {
                f = Future<T>::failed(std::current_exception());
            }
        }
        f.onComplete([run, n, plannedStart,
                      strategy](const Future<T>& outcome) { complete(run, n, plannedStart, strategy, outcome); },
                     *run->executor);
    }

    static void complete(const std::shared_ptr<Run>& run, int n, base::runtime::SteadyTime plannedStart,
                         const RetryStrategyPtr& strategy, const Future<T>& outcome) {
        auto decision = run->shouldRetry(outcome);
        bool retry = decision.value_or(false);
        auto error = outcome.error();
        if (!retry) {
            if (error) {
                run->log->error("Non-retriable attempt failed: {}", failureText(error));
                run->promise.setException(error);
            } else {
                run->promise.setValue(outcome.get());
            }
            return;
        }
        auto now = run->clock().now();
        auto duration =
            FiniteDuration::fromNanos(std::chrono::duration_cast<std::chrono::nanoseconds>(now - plannedStart).count());
        RetryDecision d;
        try {
            d = strategy->apply(duration);
        } catch (...) {
            run->promise.setException(std::current_exception());
            return;
        }
        if (!d.stop) {
            auto pauseNanos = std::max<std::int64_t>(0, d.interval.toNanos() - duration.toNanos());
            if (run->maxWait && run->maxWait->toNanos() < pauseNanos) pauseNanos = run->maxWait->toNanos();
            auto pause = std::chrono::nanoseconds(pauseNanos);
            if (run->context.logRetryAttempts) {
                std::string previous = error && isExactlyBufferOverflow(error) ? slowDownText() : outcomeText(outcome);
                run->log->warn("Retry #{} for {} (previous result: {}) in {} ms...", n, run->context.name, previous,
                               std::chrono::duration_cast<std::chrono::milliseconds>(pause).count());
            }
            auto next = d.next;
            auto planned = now + pause;
            run->scheduler->scheduleOnce(
                pause, [run, n, planned, next] { trigger(run, n + 1, planned, next); }, run->executor);
            return;
        }
        auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(now - run->start).count();
        if (error) {
            run->log->error("Run out of retries for {} after {} attempt(s) and {} sec elapsed time...",
                            run->context.name, n, elapsed);
            run->promise.setException(error);
        } else {
            run->log->error("Expired with failure with reason {}", d.reasonForNotRetrying);
            run->promise.fail(NoMoreAttemptsException(d.reasonForNotRetrying + " after " + std::to_string(n) +
                                                      " attempt(s) and " + std::to_string(elapsed) +
                                                      " sec elapsed time. Last result: " + outcomeText(outcome)));
        }
    }
};

// Runs `attempt` (numbered from 1) until `shouldRetry` no longer asks for a repeat or `strategy` stops. Pauses are
// waited on `scheduler`; completion steps run on `executor`.
template <class T>
Future<T> withExplicitRetryCondition(RetryStrategyPtr strategy,
                                     std::optional<FiniteDuration> maxWaitingTimeBetweenRetries,
                                     std::function<Future<T>(int)> attempt, RetryCondition<T> shouldRetry,
                                     base::runtime::Executor& executor, base::runtime::Scheduler& scheduler,
                                     base::log::Logger log, RetryContext retryContext) {
    auto run = std::make_shared<Run<T>>();
    run->attempt = std::move(attempt);
    run->shouldRetry = std::move(shouldRetry);
    run->maxWait = maxWaitingTimeBetweenRetries;
    run->executor = &executor;
    run->scheduler = &scheduler;
    run->log = std::move(log);
    run->context = std::move(retryContext);
    run->start = run->clock().now();
    auto out = run->promise.future();
    Run<T>::trigger(run, 1, run->start, std::move(strategy));
    return out;
}

}  // namespace Retrier

}  // namespace ostrel::platform::data::client
