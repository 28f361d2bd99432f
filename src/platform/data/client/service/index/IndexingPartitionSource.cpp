/*
 * Hands index rows to a writer one at a time, from a list in memory or from a bounded queue that
 * another thread fills. The channel's queue, end flag and error are guarded by the waitable's
 * mutex. Producers and the puller wait on the same condition variable, so every change notifies
 * all of them. Rows queued before the end or a failure are delivered first.
 */
#include "platform/data/client/service/index/IndexingPartitionSource.h"

#include <utility>

namespace ostrel::platform::data::client::service::index {

IndexingPartitionSource::Pull IndexingPartitionList::pull(std::optional<base::runtime::SteadyTime>,
                                                          std::optional<model::IndexingPartition>& out) {
    if (rows_.empty()) return Pull::Ended;
    out = std::move(rows_.front());
    rows_.pop_front();
    return Pull::Element;
}

// A capacity of 0 becomes 1, because push waits for a size below the capacity, which 0 could never
// allow.
IndexingPartitionChannel::IndexingPartitionChannel(std::shared_ptr<base::runtime::Clock> clock, std::size_t capacity)
    : clock_(std::move(clock)), capacity_(capacity == 0 ? 1 : capacity) {}

void IndexingPartitionChannel::push(model::IndexingPartition row) {
    std::unique_lock lock(waitable_->mutex);
    waitable_->cv.wait(lock, [&] { return queue_.size() < capacity_; });
    queue_.push_back(std::move(row));
    waitable_->cv.notify_all();
}

void IndexingPartitionChannel::finish() {
    std::lock_guard lock(waitable_->mutex);
    finished_ = true;
    waitable_->cv.notify_all();
}

void IndexingPartitionChannel::fail(std::exception_ptr error) {
    std::lock_guard lock(waitable_->mutex);
    error_ = std::move(error);
    finished_ = true;
    waitable_->cv.notify_all();
}

IndexingPartitionSource::Pull IndexingPartitionChannel::pull(std::optional<base::runtime::SteadyTime> deadline,
                                                             std::optional<model::IndexingPartition>& out) {
    std::unique_lock lock(waitable_->mutex);
    const auto ready = [&] { return !queue_.empty() || finished_; };
    if (deadline) {
        if (!clock_->waitUntil(lock, waitable_, *deadline, ready)) return Pull::TimedOut;
    } else {
        waitable_->cv.wait(lock, ready);
    }
    // An empty queue here means that finished_ is set. The stored error is kept, so each further
    // pull throws it again.
    if (queue_.empty()) {
        if (error_) std::rethrow_exception(error_);
        return Pull::Ended;
    }
    out = std::move(queue_.front());
    queue_.pop_front();
    waitable_->cv.notify_all();
    return Pull::Element;
}

}  // namespace ostrel::platform::data::client::service::index
