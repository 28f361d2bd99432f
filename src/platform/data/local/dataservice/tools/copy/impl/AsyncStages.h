#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>
#include <variant>

#include "base/runtime/Future.h"
#include "platform/data/local/dataservice/tools/copy/impl/GroupedWeighted.h"

namespace ostrel::platform::data::local::dataservice::tools::copy::impl {

// The stage that starts asynchronous work for up to `parallelism` upstream elements at once and gives the results
// in completion order. Each `next` pulls upstream (on the calling thread) until `parallelism` futures are running
// or upstream ended, then waits for the first completion. The first failure (of upstream, of `start` or of a
// future) is thrown once every future still running has completed (so no work outlives what it uses), upstream is
// cancelled and every later `next` throws it again. Dropping or cancelling the stage waits for the running work
// too; results not yet taken are dropped. One thread pulls at a time.
template <class In, class Out>
class MapAsyncUnordered final : public ElementSource<Out> {
public:
    using Start = std::function<base::runtime::Future<Out>(In)>;

    MapAsyncUnordered(ElementSourcePtr<In> upstream, std::size_t parallelism, Start start)
        : upstream_(std::move(upstream)), parallelism_(parallelism), start_(std::move(start)),
          shared_(std::make_shared<Shared>()) {
        if (parallelism_ < 1) throw std::invalid_argument("requirement failed: parallelism must be greater than 0");
    }

    ~MapAsyncUnordered() override { waitForRunning(); }

    std::optional<Out> next() override {
        if (failure_) std::rethrow_exception(failure_);
        if (cancelled_) return std::nullopt;
        try {
            fill();
        } catch (...) {
            fail(std::current_exception());
        }
        std::unique_lock lock(shared_->mutex);
        shared_->changed.wait(lock, [&] { return !shared_->done.empty() || shared_->running == 0; });
        if (shared_->done.empty()) return std::nullopt;  // upstream ended and nothing runs
        auto result = std::move(shared_->done.front());
        shared_->done.pop_front();
        lock.unlock();
        if (auto* error = std::get_if<std::exception_ptr>(&result)) fail(*error);
        return std::move(std::get<Out>(result));
    }

    void cancel() override {
        if (cancelled_ || failure_) return;
        cancelled_ = true;
        upstream_->cancel();
        waitForRunning();
        std::lock_guard lock(shared_->mutex);
        shared_->done.clear();
    }

private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<std::variant<Out, std::exception_ptr>> done;
        std::size_t running = 0;
    };

    void fill() {
        while (!upstreamEnded_) {
            {
                std::lock_guard lock(shared_->mutex);
                if (shared_->running + shared_->done.size() >= parallelism_) return;
            }
            auto element = upstream_->next();
            if (!element) {
                upstreamEnded_ = true;
                return;
            }
            auto future = start_(std::move(*element));
            {
                std::lock_guard lock(shared_->mutex);
                ++shared_->running;
            }
            future.onComplete([shared = shared_](const base::runtime::Future<Out>& completed) {
                std::variant<Out, std::exception_ptr> result = completed.error();
                if (!completed.error()) result.template emplace<Out>(completed.get());
                {
                    std::lock_guard lock(shared->mutex);
                    shared->done.push_back(std::move(result));
                    --shared->running;
                }
                shared->changed.notify_all();
            });
        }
    }

    [[noreturn]] void fail(std::exception_ptr error) {
        failure_ = error;
        upstreamEnded_ = true;
        try {
            upstream_->cancel();
        } catch (...) {
        }
        waitForRunning();
        std::rethrow_exception(error);
    }

    void waitForRunning() {
        std::unique_lock lock(shared_->mutex);
        shared_->changed.wait(lock, [&] { return shared_->running == 0; });
    }

    ElementSourcePtr<In> upstream_;
    const std::size_t parallelism_;
    Start start_;
    std::shared_ptr<Shared> shared_;
    bool upstreamEnded_ = false;
    bool cancelled_ = false;
    std::exception_ptr failure_;
};

template <class In, class Out>
ElementSourcePtr<Out> mapAsyncUnordered(ElementSourcePtr<In> upstream, std::size_t parallelism,
                                        typename MapAsyncUnordered<In, Out>::Start start) {
    return std::make_unique<MapAsyncUnordered<In, Out>>(std::move(upstream), parallelism, std::move(start));
}

// Pulls `source` to its end, handing each element to `each`; the first failure is thrown.
template <class T, class F>
void runForeach(ElementSource<T>& source, F&& each) {
    while (auto element = source.next()) each(std::move(*element));
}

}  // namespace ostrel::platform::data::local::dataservice::tools::copy::impl
