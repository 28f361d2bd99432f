#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "base/runtime/Clock.h"
#include "base/runtime/Future.h"
#include "base/runtime/Scheduler.h"

// The mechanics every retried operation shares: attempts numbered from 1, the pause before the next one, a deadline,
// and the wait on a clock (a blocking sleep, or a task on a scheduler). What to retry and how long to pause are the
// caller's decisions, given after each attempt.
namespace base::runtime {

// The decision after an attempt: keep its outcome, end with another failure, or run the next attempt after a pause.
struct RetryStep {
    enum class Kind { Finish, Fail, Retry };
    Kind kind = Kind::Finish;
    Nanos pause{0};
    std::exception_ptr failure;

    static RetryStep finish() { return {}; }
    static RetryStep failWith(std::exception_ptr failure) { return {Kind::Fail, Nanos{0}, std::move(failure)}; }
    static RetryStep retryAfter(Nanos pause) { return {Kind::Retry, pause < Nanos{0} ? Nanos{0} : pause, nullptr}; }
};

// The pause before the next attempt when `interval` counts from the start of the attempt that just ended: what the
// attempt took is subtracted; never negative, and at most `longest` when given.
Nanos pauseBefore(Nanos interval, Nanos attemptDuration, std::optional<Nanos> longest = std::nullopt);

// `interval` times `factor` to the nearest nanosecond; none when the product leaves the range of Nanos.
std::optional<Nanos> grownInterval(Nanos interval, double factor);

// The point of a clock's time after which no new attempt starts.
class RetryDeadline {
public:
    RetryDeadline(SteadyTime at, std::shared_ptr<Clock> clock);
    // `budget` from the clock's now.
    static RetryDeadline in(Nanos budget, std::shared_ptr<Clock> clock);

    bool passed() const { return clock_->now() > at_; }
    // The time left; negative once passed.
    Nanos left() const { return at_ - clock_->now(); }
    SteadyTime at() const { return at_; }
    const std::shared_ptr<Clock>& clock() const { return clock_; }

private:
    SteadyTime at_;
    std::shared_ptr<Clock> clock_;
};

// Runs attempt(1), attempt(2), ... on the calling thread. After each, `next` gets the attempt's number, its failure
// (null after a success) and its value (null after a failure) and decides; pauses are slept on `clock`. The last
// value is returned, or the last failure (or the one `next` gives) thrown.
template <class R>
R retryBlocking(Clock& clock, const std::function<R(int attempt)>& attempt,
                const std::function<RetryStep(int attempt, const std::exception_ptr& failure, const R* value)>& next) {
    for (int n = 1;; ++n) {
        std::optional<R> value;
        std::exception_ptr failure;
        try {
            value.emplace(attempt(n));
        } catch (...) {
            failure = std::current_exception();
        }
        const RetryStep step = next(n, failure, value ? &*value : nullptr);
        switch (step.kind) {
            case RetryStep::Kind::Finish:
                if (failure) std::rethrow_exception(failure);
                return std::move(*value);
            case RetryStep::Kind::Fail:
                std::rethrow_exception(step.failure);
            case RetryStep::Kind::Retry:
                clock.sleepFor(step.pause);
                break;
        }
    }
}

namespace detail {

template <class T>
struct AsyncRetry {
    std::function<Future<T>(int)> attempt;
    std::function<RetryStep(int, const Future<T>&, Nanos)> next;
    Scheduler* scheduler = nullptr;
    Executor* executor = nullptr;
    Promise<T> promise;

    static void start(const std::shared_ptr<AsyncRetry>& run, int n, SteadyTime due) {
        Future<T> outcome;
        if (n == 1) {
            outcome = run->attempt(n);  // a throw of the first attempt reaches the caller
        } else {
            try {
                outcome = run->attempt(n);
            } catch (...) {
                outcome = Future<T>::failed(std::current_exception());
            }
        }
        outcome.onComplete([run, n, due](const Future<T>& done) { decide(run, n, due, done); }, *run->executor);
    }

    static void decide(const std::shared_ptr<AsyncRetry>& run, int n, SteadyTime due, const Future<T>& outcome) {
        const SteadyTime now = run->scheduler->clock()->now();
        RetryStep step;
        try {
            step = run->next(n, outcome, now - due);
        } catch (...) {
            step = RetryStep::failWith(std::current_exception());
        }
        switch (step.kind) {
            case RetryStep::Kind::Finish:
                if (auto e = outcome.error()) {
                    run->promise.setException(e);
                } else {
                    run->promise.setValue(outcome.get());
                }
                return;
            case RetryStep::Kind::Fail:
                run->promise.setException(step.failure);
                return;
            case RetryStep::Kind::Retry:
                break;
        }
        const SteadyTime nextDue = now + step.pause;
        try {
            run->scheduler->scheduleOnce(
                step.pause, [run, n, nextDue] { start(run, n + 1, nextDue); }, run->executor);
        } catch (...) {
            run->promise.setException(std::current_exception());  // the scheduler is shut down
        }
    }
};

// A retry loop with nothing run yet.
template <class T>
std::shared_ptr<AsyncRetry<T>> asyncRetry(Scheduler& scheduler, Executor& executor,
                                          std::function<Future<T>(int attempt)> attempt,
                                          std::function<RetryStep(int attempt, const Future<T>& outcome, Nanos)> next) {
    auto run = std::make_shared<AsyncRetry<T>>();
    run->attempt = std::move(attempt);
    run->next = std::move(next);
    run->scheduler = &scheduler;
    run->executor = &executor;
    return run;
}
}  // namespace detail

// The same over futures: `next` runs on `executor` with the attempt's number, its outcome and the time since the
// attempt was due; pauses are waited on `scheduler` (timed by its clock), and the next attempt starts on `executor`.
// A throw of the first attempt reaches the caller; a throw of a later one counts as its failure.
template <class T>
Future<T> retryAsync(Scheduler& scheduler, Executor& executor, std::function<Future<T>(int attempt)> attempt,
                     std::function<RetryStep(int attempt, const Future<T>& outcome, Nanos sinceDue)> next) {
    auto run = detail::asyncRetry<T>(scheduler, executor, std::move(attempt), std::move(next));
    auto out = run->promise.future();
    detail::AsyncRetry<T>::start(run, 1, scheduler.clock()->now());
    return out;
}

// The same loop for an operation whose first attempt the caller ran itself: `next` decides on `firstOutcome` (due
// at `firstDue`) at once, and attempt(2), ... follow as above. A caller that finishes on most first outcomes builds
// the loop only for the others.
template <class T>
Future<T> retryAsyncAfterFirst(Scheduler& scheduler, Executor& executor, std::function<Future<T>(int attempt)> attempt,
                               std::function<RetryStep(int attempt, const Future<T>& outcome, Nanos sinceDue)> next,
                               const Future<T>& firstOutcome, SteadyTime firstDue) {
    auto run = detail::asyncRetry<T>(scheduler, executor, std::move(attempt), std::move(next));
    auto out = run->promise.future();
    firstOutcome.onComplete(
        [run, firstDue](const Future<T>& done) { detail::AsyncRetry<T>::decide(run, 1, firstDue, done); }, executor);
    return out;
}

}  // namespace base::runtime
