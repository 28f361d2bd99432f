#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/data/local/dataservice/tools/copy/impl/GroupedWeighted.h"

namespace ostrel::platform::data::local::dataservice::tools::copy::impl {

// Merges element sources that block while they wait for data: each upstream is pulled on a thread of its own into a
// shared queue of at most `capacity` elements, and `next` gives the elements in arrival order (no order across
// upstreams). The first upstream failure is thrown by `next` (and by every later one) after the other upstreams were
// cancelled; `cancel` or dropping the stage cancels every upstream and joins its threads. One thread pulls at a time.
template <class T>
class MergeSources final : public ElementSource<T> {
public:
    explicit MergeSources(std::vector<ElementSourcePtr<T>> upstreams, std::size_t capacity = 64)
        : shared_(std::make_shared<Shared>()), capacity_(capacity < 1 ? 1 : capacity) {
        shared_->upstreams = std::move(upstreams);
        shared_->running = shared_->upstreams.size();
        for (std::size_t i = 0; i < shared_->upstreams.size(); ++i) {
            threads_.emplace_back([shared = shared_, i, capacity = capacity_] { pullAll(*shared, i, capacity); });
        }
    }

    ~MergeSources() override { stop(); }

    std::optional<T> next() override {
        std::unique_lock lock(shared_->mutex);
        shared_->changed.wait(lock, [&] {
            return shared_->failure || !shared_->queue.empty() || shared_->running == 0 || shared_->stopped;
        });
        if (shared_->failure) {
            auto failure = shared_->failure;
            lock.unlock();
            stop();
            std::rethrow_exception(failure);
        }
        if (shared_->queue.empty()) return std::nullopt;
        auto element = std::move(shared_->queue.front());
        shared_->queue.pop_front();
        shared_->changed.notify_all();
        return element;
    }

    void cancel() override { stop(); }

private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<T> queue;
        std::vector<ElementSourcePtr<T>> upstreams;
        std::size_t running = 0;
        bool stopped = false;
        std::exception_ptr failure;
    };

    static void pullAll(Shared& shared, std::size_t index, std::size_t capacity) {
        try {
            while (true) {
                {
                    std::unique_lock lock(shared.mutex);
                    shared.changed.wait(lock, [&] { return shared.stopped || shared.queue.size() < capacity; });
                    if (shared.stopped) break;
                }
                auto element = shared.upstreams[index]->next();
                if (!element) break;
                std::lock_guard lock(shared.mutex);
                if (shared.stopped) break;
                shared.queue.push_back(std::move(*element));
                shared.changed.notify_all();
            }
        } catch (...) {
            std::lock_guard lock(shared.mutex);
            if (!shared.failure) shared.failure = std::current_exception();
        }
        std::lock_guard lock(shared.mutex);
        --shared.running;
        shared.changed.notify_all();
    }

    void stop() {
        {
            std::lock_guard lock(shared_->mutex);
            if (!shared_->stopped) {
                shared_->stopped = true;
                shared_->queue.clear();
            }
            shared_->changed.notify_all();
        }
        // A thread inside an upstream's `next` returns once that upstream is cancelled or delivers.
        for (auto& upstream : shared_->upstreams) {
            try {
                upstream->cancel();
            } catch (...) {
            }
        }
        for (auto& thread : threads_) {
            if (thread.joinable()) thread.join();
        }
    }

    std::shared_ptr<Shared> shared_;
    const std::size_t capacity_;
    std::vector<std::thread> threads_;
};

// One upstream as it is; several merged.
template <class T>
ElementSourcePtr<T> mergeSources(std::vector<ElementSourcePtr<T>> upstreams) {
    if (upstreams.size() == 1) return std::move(upstreams.front());
    return std::make_unique<MergeSources<T>>(std::move(upstreams));
}

}  // namespace ostrel::platform::data::local::dataservice::tools::copy::impl
