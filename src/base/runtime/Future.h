#pragma once

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/runtime/Clock.h"
#include "base/runtime/Executor.h"
#include "base/runtime/Scheduler.h"
#include "base/runtime/WaitClaim.h"

namespace base::runtime {

// The value of a future that has nothing to report but its completion.
struct Unit {
    bool operator==(const Unit&) const = default;
};

// A blocking wait or a `withTimeout` that ran out of time.
class TimeoutException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The failure of a future that was cancelled before it completed.
class CancelledException : public std::runtime_error {
public:
    CancelledException() : std::runtime_error("Future was cancelled") {}
};

// The failure of a future whose promise was dropped without completing it.
class BrokenPromiseException : public std::runtime_error {
public:
    BrokenPromiseException() : std::runtime_error("Promise was dropped without a result") {}
};

std::string formatTimeout(Nanos d);

template <class T>
class Future;
template <class T>
class Promise;

namespace detail {

template <class T>
struct State : Waitable {
    bool done = false;
    std::atomic<bool> finished{false};  // `done`, readable without the lock
    bool cancelled = false;
    std::optional<T> value;
    std::exception_ptr error;
    // Most states get one continuation: it is kept in `first`, further ones in `callbacks`.
    std::function<void()> first;
    std::vector<std::function<void()>> callbacks;
    std::vector<std::function<void()>> cancelHooks;

    State() = default;
    // A state completed from the start, with a value or a failure.
    struct Succeeded {};
    struct Failed {};
    State(Succeeded, T v) : done(true), finished(true), value(std::move(v)) {}
    State(Failed, std::exception_ptr e) : done(true), finished(true), error(std::move(e)) {}

    // Completes once; the first completion wins. Callbacks run on the completing thread.
    template <class Fill>
    bool complete(Fill&& fill, bool cancelling = false) {
        std::function<void()> runFirst;
        std::vector<std::function<void()>> run;
        std::vector<std::function<void()>> hooks;
        {
            std::lock_guard lock(mutex);
            if (done) return false;
            fill(*this);
            done = true;
            finished.store(true, std::memory_order_release);
            cancelled = cancelling;
            runFirst.swap(first);
            run.swap(callbacks);
            if (cancelling) hooks.swap(cancelHooks);
            cancelHooks.clear();
        }
        // Outside the lock, so that a woken waiter does not block on it at once; the caller holds the state.
        cv.notify_all();
        for (auto& h : hooks) {
            try {
                h();
            } catch (...) {
            }
        }
        if (runFirst) runFirst();
        for (auto& c : run) c();
        return true;
    }

    void onComplete(std::function<void()> callback) {
        {
            std::lock_guard lock(mutex);
            if (!done) {
                if (!first) {
                    first = std::move(callback);
                } else {
                    callbacks.push_back(std::move(callback));
                }
                return;
            }
        }
        callback();
    }
};

template <class X>
struct IsFuture : std::false_type {};
template <class X>
struct IsFuture<Future<X>> : std::true_type {};

}  // namespace detail

// The producing side of a future: completes it once, from any thread.
template <class T>
class Promise {
public:
    Promise() : state_(std::make_shared<detail::State<T>>()) {}
    Promise(Promise&&) noexcept = default;
    Promise& operator=(Promise&& other) noexcept {
        if (this != &other) {
            breakIfPending();
            state_ = std::move(other.state_);
        }
        return *this;
    }
    Promise(const Promise&) = delete;
    Promise& operator=(const Promise&) = delete;
    ~Promise() { breakIfPending(); }

    Future<T> future() const { return Future<T>(state_); }

    bool setValue(T value) {
        return state_->complete([&](detail::State<T>& s) { s.value.emplace(std::move(value)); });
    }
    bool setException(std::exception_ptr error) {
        return state_->complete([&](detail::State<T>& s) { s.error = std::move(error); });
    }
    template <class E>
    bool fail(E error) {
        return setException(std::make_exception_ptr(std::move(error)));
    }
    // Completes with the result of `f`, or its failure.
    template <class F>
    bool setWith(F&& f) {
        try {
            return setValue(f());
        } catch (...) {
            return setException(std::current_exception());
        }
    }

    bool isCompleted() const {
        std::lock_guard lock(state_->mutex);
        return state_->done;
    }
    bool isCancelled() const {
        std::lock_guard lock(state_->mutex);
        return state_->cancelled;
    }
    // Runs `hook` when the future is cancelled (at once when it already was), so that the
    // producer can stop its work.
    void onCancel(std::function<void()> hook) {
        {
            std::lock_guard lock(state_->mutex);
            if (!state_->done) {
                state_->cancelHooks.push_back(std::move(hook));
                return;
            }
            if (!state_->cancelled) return;
        }
        hook();
    }

private:
    void breakIfPending() {
        if (state_)
            state_->complete([](detail::State<T>& s) { s.error = std::make_exception_ptr(BrokenPromiseException()); });
    }
    std::shared_ptr<detail::State<T>> state_;
};

// A shared, read-only view of a result that arrives later. Copies share one state.
template <class T>
class Future {
public:
    using value_type = T;

    Future() = default;
    explicit Future(std::shared_ptr<detail::State<T>> state) : state_(std::move(state)) {}

    static Future ready(T value) {
        return Future(std::make_shared<detail::State<T>>(typename detail::State<T>::Succeeded{}, std::move(value)));
    }
    static Future failed(std::exception_ptr error) {
        return Future(std::make_shared<detail::State<T>>(typename detail::State<T>::Failed{}, std::move(error)));
    }
    template <class E>
    static Future failedWith(E error) {
        return failed(std::make_exception_ptr(std::move(error)));
    }

    bool valid() const { return state_ != nullptr; }
    // What the futures sharing this one's state have in common.
    const void* identity() const { return state_.get(); }
    bool isReady() const {
        std::lock_guard lock(state_->mutex);
        return state_->done;
    }
    bool isCancelled() const {
        std::lock_guard lock(state_->mutex);
        return state_->cancelled;
    }
    // The failure of a completed future, null on success or while pending.
    std::exception_ptr error() const {
        std::lock_guard lock(state_->mutex);
        return state_->error;
    }

    // Blocks until the future completes; returns its value or throws its failure.
    const T& get() const {
        beforeBlocking(std::nullopt);
        std::unique_lock lock(state_->mutex);
        state_->cv.wait(lock, [&] { return state_->done; });
        return result();
    }
    // The value of a completed future, moved out when no other future or promise shares its state (nobody else can
    // see it), else copied; throws its failure.
    T take() && {
        if (state_.use_count() == 1 && state_->value) return std::move(*state_->value);
        return get();
    }
    // As `get`, bounded by `timeout` on `clock`; throws TimeoutException when it runs out.
    const T& get(Nanos timeout, Clock& clock = *Clock::system()) const {
        // Work that this thread would drive is bounded by real time only.
        if (detail::threadClaim() && dynamic_cast<const SystemClock*>(&clock) != nullptr) {
            const auto until = std::chrono::steady_clock::now() + timeout;
            beforeBlocking(until);
            timeout = std::max<Nanos>(Nanos(0), until - std::chrono::steady_clock::now());
        } else {
            releaseClaimOfThisThread();
        }
        std::unique_lock lock(state_->mutex);
        if (!clock.waitFor(lock, state_, timeout, [&] { return state_->done; })) {
            throw TimeoutException("Future timed out after [" + formatTimeout(timeout) + "]");
        }
        return result();
    }

    // Completes the future with CancelledException unless it has completed already; returns
    // whether this call cancelled it. Continuations see the cancellation as a failure.
    bool cancel() const {
        return state_->complete([](detail::State<T>& s) { s.error = std::make_exception_ptr(CancelledException()); },
                                true);
    }

    // Runs `f(*this)` once the future has completed, on `executor`.
    template <class F>
    void onComplete(F&& f, Executor& executor = InlineExecutor::instance()) const {
        auto self = *this;
        if (&executor == &InlineExecutor::instance()) {
            state_->onComplete([self, f = std::forward<F>(f)]() mutable { f(self); });
            return;
        }
        state_->onComplete([self, f = std::forward<F>(f), &executor]() mutable {
            try {
                executor.execute([self, f]() mutable { f(self); });
            } catch (...) {
                f(self);  // an executor that refuses (shut down) must not lose the continuation
            }
        });
    }

    // A future of `f(value)`; a failure passes through untouched.
    template <class F, class U = std::invoke_result_t<F, const T&>>
    Future<U> map(F&& f, Executor& executor = InlineExecutor::instance()) const {
        if (completedInline(executor)) {
            if (state_->error) return Future<U>::failed(state_->error);
            try {
                return Future<U>::ready(f(*state_->value));
            } catch (...) {
                return Future<U>::failed(std::current_exception());
            }
        }
        return then<U>(
            [f = std::forward<F>(f)](const Future& self, const std::shared_ptr<Promise<U>>& next) mutable {
                if (auto e = self.error()) {
                    next->setException(e);
                } else {
                    next->setWith([&] { return f(self.state_->value.value()); });
                }
            },
            executor);
    }

    // A future of the future that `f(value)` returns.
    template <class F, class FU = std::invoke_result_t<F, const T&>>
    FU flatMap(F&& f, Executor& executor = InlineExecutor::instance()) const {
        static_assert(detail::IsFuture<FU>::value, "flatMap needs a function that returns a Future");
        using U = typename FU::value_type;
        if (completedInline(executor)) {
            if (state_->error) return FU::failed(state_->error);
            try {
                auto inner = f(*state_->value);
                // A completed future is handed on as it is: nothing can change it any more.
                if (inner.state_->finished.load(std::memory_order_acquire)) return inner;
                Promise<U> next;
                auto out = next.future();
                inner.forwardTo(std::make_shared<Promise<U>>(std::move(next)));
                return out;
            } catch (...) {
                return FU::failed(std::current_exception());
            }
        }
        return then<U>(
            [f = std::forward<F>(f)](const Future& self, const std::shared_ptr<Promise<U>>& next) mutable {
                if (auto e = self.error()) {
                    next->setException(e);
                } else {
                    forwardReturned([&] { return f(self.state_->value.value()); }, next);
                }
            },
            executor);
    }

    // On failure, a future of `f(error)` (which may throw to keep or replace the failure).
    template <class F>
    Future recover(F&& f, Executor& executor = InlineExecutor::instance()) const {
        if (completedInline(executor) && !state_->error) return *this;
        return then<T>(
            [f = std::forward<F>(f)](const Future& self, const std::shared_ptr<Promise<T>>& next) mutable {
                if (auto e = self.error()) {
                    next->setWith([&] { return f(e); });
                } else {
                    next->setValue(self.state_->value.value());
                }
            },
            executor);
    }

    // On failure, the future that `f(error)` returns.
    template <class F>
    Future recoverWith(F&& f, Executor& executor = InlineExecutor::instance()) const {
        if (completedInline(executor) && !state_->error) return *this;
        return then<T>(
            [f = std::forward<F>(f)](const Future& self, const std::shared_ptr<Promise<T>>& next) mutable {
                if (auto e = self.error()) {
                    forwardReturned([&] { return f(e); }, next);
                } else {
                    next->setValue(self.state_->value.value());
                }
            },
            executor);
    }

    // This future, failed with TimeoutException("<message>") when it has not completed within
    // `timeout` on the scheduler's clock. The original is left running.
    Future withTimeout(Nanos timeout, Scheduler& scheduler, std::string message = {}) const {
        auto next = std::make_shared<Promise<T>>();
        auto out = next->future();
        if (message.empty()) message = "Future timed out after [" + formatTimeout(timeout) + "]";
        auto timer = scheduler.scheduleOnce(timeout, [next, message] { next->fail(TimeoutException(message)); });
        onComplete([next, timer](const Future& self) mutable {
            timer.cancel();
            self.forwardTo(next);
        });
        // Cancelling the bounded future stops the timer as well.
        out.onComplete([timer](const Future&) mutable { timer.cancel(); });
        return out;
    }

    // Completes `target` with this future's result once it is known.
    void forwardTo(const std::shared_ptr<Promise<T>>& target) const {
        onComplete([target](const Future& self) {
            if (auto e = self.error()) {
                target->setException(e);
            } else {
                target->setValue(self.state_->value.value());
            }
        });
    }

private:
    template <class>
    friend class Future;

    // Completed, and its continuations would run here and now: they can run without being queued.
    bool completedInline(const Executor& executor) const {
        return &executor == &InlineExecutor::instance() && state_->finished.load(std::memory_order_acquire);
    }

    // A future of U that `step(self, next)` completes once this one has completed, run on the executor.
    template <class U, class Step>
    Future<U> then(Step&& step, Executor& executor) const {
        auto next = std::make_shared<Promise<U>>();
        auto out = next->future();
        onComplete([next, step = std::forward<Step>(step)](const Future& self) mutable { step(self, next); },
                   executor);
        return out;
    }

    // Completes `next` with the future that `produce()` returns, or with what it throws.
    template <class Produce, class U>
    static void forwardReturned(Produce&& produce, const std::shared_ptr<Promise<U>>& next) {
        try {
            produce().forwardTo(next);
        } catch (...) {
            next->setException(std::current_exception());
        }
    }

    const T& result() const {
        if (state_->error) std::rethrow_exception(state_->error);
        return *state_->value;
    }

    // A thread about to block may run the work its claim holds itself, when that work gives this future.
    void beforeBlocking(std::optional<std::chrono::steady_clock::time_point> until) const {
        auto& slot = detail::threadClaim();
        if (!slot || state_->finished.load(std::memory_order_acquire)) return;
        auto claim = std::move(slot);
        claim->beforeWait(
            state_.get(),
            [this, until] {
                return state_->finished.load(std::memory_order_acquire) ||
                       (until && std::chrono::steady_clock::now() >= *until);
            },
            [this](std::function<void()> callback) { state_->onComplete(std::move(callback)); }, until);
    }

    std::shared_ptr<detail::State<T>> state_;
};

// A future of all values in order; fails with the first failure to arrive.
template <class T>
Future<std::vector<T>> allOf(const std::vector<Future<T>>& futures) {
    struct Gather {
        std::mutex mutex;
        std::vector<std::optional<T>> values;
        std::size_t remaining;
        Promise<std::vector<T>> promise;
    };
    auto g = std::make_shared<Gather>();
    g->values.resize(futures.size());
    g->remaining = futures.size();
    auto out = g->promise.future();
    if (futures.empty()) {
        g->promise.setValue({});
        return out;
    }
    for (std::size_t i = 0; i < futures.size(); ++i) {
        futures[i].onComplete([g, i](const Future<T>& f) {
            if (auto e = f.error()) {
                g->promise.setException(e);
                return;
            }
            bool last = false;
            {
                std::lock_guard lock(g->mutex);
                g->values[i].emplace(f.get());
                last = --g->remaining == 0;
            }
            if (last) {
                std::vector<T> all;
                all.reserve(g->values.size());
                for (auto& v : g->values) all.push_back(std::move(*v));
                g->promise.setValue(std::move(all));
            }
        });
    }
    return out;
}

// A future of `f()` run on `executor`.
template <class F, class T = std::invoke_result_t<F>>
Future<T> async(Executor& executor, F&& f) {
    auto p = std::make_shared<Promise<T>>();
    auto out = p->future();
    try {
        executor.execute([p, f = std::forward<F>(f)]() mutable { p->setWith(f); });
    } catch (...) {
        p->setException(std::current_exception());
    }
    return out;
}

// A future that completes with Unit after `delay` on the scheduler's clock.
Future<Unit> after(Nanos delay, Scheduler& scheduler);

}  // namespace base::runtime
