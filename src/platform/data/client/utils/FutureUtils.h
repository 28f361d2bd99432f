#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/runtime/Future.h"
#include "base/runtime/Runtime.h"
#include "platform/data/client/utils/ClientFutures.h"
#include "platform/data/client/utils/FiniteDuration.h"

namespace ostrel::platform::data::client {

namespace FutureUtils {

// "Future timed out after <timeout>!, <description>"
std::string timeoutMessage(const FiniteDuration& timeout, const std::string& description);

template <class T>
Future<T> failedFuture(const FiniteDuration& timeout, const std::string& description) {
    return Future<T>::failedWith(base::runtime::TimeoutException(timeoutMessage(timeout, description)));
}

// The outcome of whichever future completes first; an empty list fails with std::invalid_argument.
template <class T>
Future<T> firstCompletedOf(const std::vector<Future<T>>& futures, base::runtime::Executor& executor) {
    if (futures.empty()) {
        return Future<T>::failedWith(std::invalid_argument("firstCompletedOf needs at least one future"));
    }
    auto slot = std::make_shared<std::atomic<std::shared_ptr<Promise<T>>>>(std::make_shared<Promise<T>>());
    auto out = slot->load()->future();
    for (auto& f : futures) {
        f.onComplete(
            [slot](const Future<T>& done) {
                if (auto p = slot->exchange(nullptr)) {
                    if (auto e = done.error()) {
                        p->setException(e);
                    } else {
                        p->setValue(done.get());
                    }
                }
            },
            executor);
    }
    return out;
}

// Bounds the work that `computation` starts by `timeout`; a value that arrives after the time-out goes
// to `cleanup` (a late response still has its body drained).
// `describe` gives the description of the time-out's message, asked only when the time-out is reached.
template <class T>
Future<T> withTimeoutWithCleanup(const FiniteDuration& timeout, std::function<std::string()> describe,
                                 const std::function<Future<T>()>& computation, std::function<void(const T&)> cleanup,
                                 base::runtime::Runtime& runtime) {
    Future<T> work;
    try {
        work = computation();
    } catch (...) {
        work = Future<T>::failed(std::current_exception());
    }
    // Work that has ended needs no timer: nothing can change its outcome any more.
    if (work.isReady()) return work;
    // Whichever of the work and its timer ends first decides the outcome.
    struct Race {
        std::atomic<bool> decided{false};
        Promise<T> result;
        base::runtime::Cancellable timer;
        std::function<void(const T&)> cleanup;
    };
    auto race = std::make_shared<Race>();
    race->cleanup = std::move(cleanup);
    auto out = race->result.future();
    if (timeout.toNanos() <= 0) {
        race->decided = true;
        race->result.setException(failedFuture<T>(timeout, describe()).error());
    } else {
        // The time-out completes on the default executor (on the scheduler thread only when that one refuses).
        race->timer = runtime.scheduler().scheduleOnce(
            timeout.toChrono(), [race, timeout, describe = std::move(describe), executor = &runtime.defaultExecutor()] {
                if (race->decided.exchange(true)) return;
                auto fail = [race, failure = failedFuture<T>(timeout, describe()).error()] {
                    race->result.setException(failure);
                };
                try {
                    executor->execute(fail);
                } catch (...) {
                    fail();
                }
            });
        // A cancelled outcome stops its timer as well.
        race->result.onCancel([race] { race->timer.cancel(); });
    }
    // The outcome goes on on the thread that produced it: the work's, or the default executor for a time-out.
    work.onComplete([race](const Future<T>& done) {
        if (race->decided.exchange(true)) {
            // Too late: the time-out has answered; a value still goes to the cleanup.
            if (!done.error()) race->cleanup(done.get());
            return;
        }
        race->timer.cancel();
        if (auto e = done.error()) {
            race->result.setException(e);
        } else {
            race->result.setValue(done.get());
        }
    });
    return out;
}

template <class T>
Future<T> withTimeoutWithCleanup(const FiniteDuration& timeout, const std::string& description,
                                 const std::function<Future<T>()>& computation, std::function<void(const T&)> cleanup,
                                 base::runtime::Runtime& runtime) {
    return withTimeoutWithCleanup<T>(
        timeout, [description] { return description; }, computation, std::move(cleanup), runtime);
}

}  // namespace FutureUtils

namespace Futures {

// A future of `f(outcome)`, where the outcome is the completed future itself (its value or its failure).
template <class T, class F, class U = std::invoke_result_t<F, const Future<T>&>>
Future<U> augmentedMapTry(const Future<T>& future, F f, base::runtime::Executor& executor) {
    auto p = std::make_shared<Promise<U>>();
    auto out = p->future();
    future.onComplete([p, f](const Future<T>& done) mutable { p->setWith([&] { return f(done); }); }, executor);
    return out;
}

// The outcome of the future that `f(outcome)` returns.
template <class T, class F, class FU = std::invoke_result_t<F, const Future<T>&>>
FU augmentedTransformWith(const Future<T>& future, F f, base::runtime::Executor& executor) {
    using U = typename FU::value_type;
    auto p = std::make_shared<Promise<U>>();
    auto out = p->future();
    future.onComplete(
        [p, f](const Future<T>& done) mutable {
            try {
                f(done).forwardTo(p);
            } catch (...) {
                p->setException(std::current_exception());
            }
        },
        executor);
    return out;
}

}  // namespace Futures

}  // namespace ostrel::platform::data::client
