#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/runtime/Future.h"
#include "base/runtime/Runtime.h"
#include "platform/data/client/utils/FiniteDuration.h"

namespace ostrel::platform::data::client {

using base::runtime::Future;
using base::runtime::Promise;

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
template <class T>
Future<T> withTimeoutWithCleanup(const FiniteDuration& timeout, const std::string& description,
                                 const std::function<Future<T>()>& computation, std::function<void(const T&)> cleanup,
                                 base::runtime::Runtime& runtime) {
    Future<T> work;
    try {
        work = computation();
    } catch (...) {
        work = Future<T>::failed(std::current_exception());
    }
    Future<T> timer;
    base::runtime::Cancellable timerTask;
    if (timeout.toNanos() <= 0) {
        timer = failedFuture<T>(timeout, description);
    } else {
        auto p = std::make_shared<Promise<T>>();
        timer = p->future();
        // The time-out completes on the default executor (on the scheduler thread only when that one refuses).
        timerTask = runtime.scheduler().scheduleOnce(
            timeout.toChrono(), [p, timeout, description, executor = &runtime.defaultExecutor()] {
                auto fail = [p, timeout, description] {
                    p->fail(base::runtime::TimeoutException(timeoutMessage(timeout, description)));
                };
                try {
                    executor->execute(fail);
                } catch (...) {
                    fail();
                }
            });
    }
    // The outcome goes on on the thread that produced it: the work's, or the default executor for a time-out.
    auto result = firstCompletedOf<T>({work, timer}, base::runtime::InlineExecutor::instance());
    result.onComplete([work, timerTask, cleanup = std::move(cleanup)](const Future<T>& r) mutable {
        timerTask.cancel();
        auto e = r.error();
        if (!e) return;
        try {
            std::rethrow_exception(e);
        } catch (const base::runtime::TimeoutException&) {
            work.onComplete([cleanup](const Future<T>& late) {
                if (!late.error()) cleanup(late.get());
            });
        } catch (...) {
        }
    });
    return result;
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
