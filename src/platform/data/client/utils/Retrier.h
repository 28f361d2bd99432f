#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "base/log/Log.h"
#include "base/runtime/Future.h"
#include "base/runtime/Retry.h"
#include "base/runtime/Scheduler.h"
#include "platform/data/client/utils/ClientFutures.h"
#include "platform/data/client/utils/RetryStrategy.h"

namespace ostrel::platform::data::client {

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

namespace detail {
// The decision after attempt `n`: retried as long as the condition asks for it and the strategy allows, the pause
// counted from the attempt's start and cut to `maxWait`; the end logged as the data client logs it.
template <class T>
struct Decision {
    RetryCondition<T> shouldRetry;
    std::optional<FiniteDuration> maxWait;
    base::log::Logger log;
    RetryContext context;
    std::shared_ptr<base::runtime::Clock> clock;
    base::runtime::SteadyTime start;
    RetryStrategyPtr strategy;

    base::runtime::RetryStep operator()(int n, const Future<T>& outcome, base::runtime::Nanos sinceDue) {
        auto error = outcome.error();
        if (!shouldRetry(outcome).value_or(false)) {
            if (error) log->error("Non-retriable attempt failed: {}", failureText(error));
            return base::runtime::RetryStep::finish();
        }
        auto duration = FiniteDuration::fromNanos(sinceDue.count());
        RetryDecision d = strategy->apply(duration);  // a throw fails the operation
        if (!d.stop) {
            auto longest = maxWait ? std::optional<base::runtime::Nanos>(maxWait->toChrono()) : std::nullopt;
            auto pause = base::runtime::pauseBefore(d.interval.toChrono(), sinceDue, longest);
            if (context.logRetryAttempts) {
                std::string previous = error && isExactlyBufferOverflow(error) ? slowDownText() : outcomeText(outcome);
                log->warn("Retry #{} for {} (previous result: {}) in {} ms...", n, context.name, previous,
                          std::chrono::duration_cast<std::chrono::milliseconds>(pause).count());
            }
            strategy = d.next;
            return base::runtime::RetryStep::retryAfter(pause);
        }
        auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(clock->now() - start).count();
        if (error) {
            log->error("Run out of retries for {} after {} attempt(s) and {} sec elapsed time...", context.name, n,
                       elapsed);
            return base::runtime::RetryStep::finish();
        }
        log->error("Expired with failure with reason {}", d.reasonForNotRetrying);
        return base::runtime::RetryStep::failWith(std::make_exception_ptr(NoMoreAttemptsException(
            d.reasonForNotRetrying + " after " + std::to_string(n) + " attempt(s) and " + std::to_string(elapsed) +
            " sec elapsed time. Last result: " + outcomeText(outcome))));
    }
};
}  // namespace detail

// Runs `attempt` (numbered from 1) until `shouldRetry` no longer asks for a repeat or `strategy` stops: the shared
// retry loop of base::runtime. Pauses are waited on `scheduler`; completion steps run on `executor`.
template <class T>
Future<T> withExplicitRetryCondition(RetryStrategyPtr strategy,
                                     std::optional<FiniteDuration> maxWaitingTimeBetweenRetries,
                                     std::function<Future<T>(int)> attempt, RetryCondition<T> shouldRetry,
                                     base::runtime::Executor& executor, base::runtime::Scheduler& scheduler,
                                     base::log::Logger log, RetryContext retryContext) {
    auto clock = scheduler.clock();
    detail::Decision<T> decide{
        std::move(shouldRetry), maxWaitingTimeBetweenRetries, std::move(log), std::move(retryContext), clock,
        clock->now(),           std::move(strategy)};
    return base::runtime::retryAsync<T>(scheduler, executor, std::move(attempt), std::move(decide));
}

// The same, for an operation that ran its first attempt itself, started at `start`: the decision on `firstOutcome`
// is taken as withExplicitRetryCondition takes it, and `attempt` runs from attempt 2 on.
template <class T>
Future<T> afterFirstAttempt(RetryStrategyPtr strategy, std::optional<FiniteDuration> maxWaitingTimeBetweenRetries,
                            std::function<Future<T>(int)> attempt, RetryCondition<T> shouldRetry,
                            base::runtime::Executor& executor, base::runtime::Scheduler& scheduler,
                            base::log::Logger log, RetryContext retryContext, base::runtime::SteadyTime start,
                            const Future<T>& firstOutcome) {
    detail::Decision<T> decide{std::move(shouldRetry), maxWaitingTimeBetweenRetries,
                               std::move(log),         std::move(retryContext),
                               scheduler.clock(),      start,
                               std::move(strategy)};
    return base::runtime::retryAsyncAfterFirst<T>(scheduler, executor, std::move(attempt), std::move(decide),
                                                  firstOutcome, start);
}

}  // namespace Retrier

}  // namespace ostrel::platform::data::client
