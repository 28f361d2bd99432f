/*
 * Passes body chunks from a producing transfer to a consumer through a bounded queue guarded by
 * one mutex and one condition variable. The producer pushes chunks and then reports the end or a
 * failure; the consumer pulls, usually through the source object defined at the end. Chunks
 * already queued are delivered before the end or the error is seen. Closing works the other way:
 * it discards the queue and makes a waiting producer give up.
 */
#include "platform/data/client/http/BodyChannel.h"

namespace ostrel::platform::data::client {

// A capacity of 0 becomes 1, since a push waiting for a size below 0 could never go ahead on an
// open channel.
BodyChannel::BodyChannel(std::size_t capacity, std::shared_ptr<base::runtime::Clock> clock)
    : capacity_(capacity == 0 ? 1 : capacity),
      clock_(clock ? std::move(clock) : base::runtime::Clock::system()),
      w_(std::make_shared<base::runtime::Waitable>()) {}

void BodyChannel::updateReadable() {
    // This condition must stay the same as the one pull waits for.
    readable_.store(closed_ || finished_ || !queue_.empty(), std::memory_order_release);
}

bool BodyChannel::push(Chunk chunk) {
    // The producer waits on the condition variable alone: its wait is back-pressure, not a timer.
    std::unique_lock lock(w_->mutex);
    w_->cv.wait(lock, [&] { return closed_ || queue_.size() < capacity_; });
    if (closed_ || finished_) return false;
    queue_.push_back(std::move(chunk));
    updateReadable();
    // Only a consumer that found the queue empty waits for this chunk; it is woken once the lock is free.
    bool wasEmpty = queue_.size() == 1;
    lock.unlock();
    if (wasEmpty) w_->cv.notify_all();
    return true;
}

void BodyChannel::finish() {
    std::lock_guard lock(w_->mutex);
    finished_ = true;
    updateReadable();
    w_->cv.notify_all();
}

void BodyChannel::fail(std::exception_ptr error) {
    std::lock_guard lock(w_->mutex);
    // The first outcome stands: an error reported after the end is ignored, and so is a second
    // error.
    if (!finished_) error_ = std::move(error);
    finished_ = true;
    updateReadable();
    w_->cv.notify_all();
}

std::optional<Chunk> BodyChannel::pull(std::optional<Nanos> timeout, bool& timedOut) {
    timedOut = false;
    std::unique_lock lock(w_->mutex);
    auto ready = [&] { return closed_ || finished_ || !queue_.empty(); };
    if (!timeout) {
        w_->cv.wait(lock, ready);
    } else if (!clock_->waitFor(lock, w_, *timeout, ready)) {
        timedOut = true;
        return std::nullopt;
    }
    // The queue is looked at before the error. After two pushes and a failure, two pulls return
    // the chunks and the third throws; the error is kept, so further pulls throw again.
    if (!queue_.empty()) {
        auto c = std::move(queue_.front());
        // Only a producer that found the queue full waits for this room.
        bool wasFull = queue_.size() >= capacity_;
        queue_.pop_front();
        updateReadable();
        lock.unlock();
        if (wasFull) w_->cv.notify_all();
        return c;
    }
    if (error_) std::rethrow_exception(error_);
    return std::nullopt;
}

void BodyChannel::close() {
    std::lock_guard lock(w_->mutex);
    closed_ = true;
    // Unread chunks are dropped at once, which frees their memory.
    queue_.clear();
    updateReadable();
    w_->cv.notify_all();
}

bool BodyChannel::closed() const {
    std::lock_guard lock(w_->mutex);
    return closed_;
}

std::size_t BodyChannel::queued() const {
    std::lock_guard lock(w_->mutex);
    return queue_.size();
}

namespace {
class ChannelSource final : public TimedSource {
public:
    explicit ChannelSource(std::shared_ptr<BodyChannel> c) : c_(std::move(c)) {}
    // Releases a producer blocked on a full queue; its push then returns false.
    ~ChannelSource() override { c_->close(); }
    std::optional<Chunk> next() override {
        bool timedOut = false;
        return c_->pull(std::nullopt, timedOut);
    }
    std::optional<Chunk> nextWithin(Nanos timeout, bool& timedOut) override { return c_->pull(timeout, timedOut); }

private:
    std::shared_ptr<BodyChannel> c_;
};
}  // namespace

std::unique_ptr<TimedSource> BodyChannel::source(std::shared_ptr<BodyChannel> channel) {
    return std::make_unique<ChannelSource>(std::move(channel));
}

}  // namespace ostrel::platform::data::client
