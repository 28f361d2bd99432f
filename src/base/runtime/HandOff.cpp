/*
 * Passes chunks from producer to consumer through a queue guarded by one mutex, with one condition
 * variable for both sides. The producer ends the stream with or without an error, and the consumer
 * drains what is queued before it sees that end. Closing from the consumer side drops the queue
 * and releases a blocked producer.
 */
#include "base/runtime/HandOff.h"

namespace base::runtime {

// With a capacity of 0 no push could ever find room, so it counts as 1.
HandOff::HandOff(std::size_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {}

bool HandOff::push(Chunk chunk) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return closed_ || queue_.size() < capacity_; });
    if (closed_ || finished_) return false;
    queue_.push_back(std::move(chunk));
    changed_.notify_all();
    return true;
}

void HandOff::finish() {
    std::lock_guard lock(mutex_);
    finished_ = true;
    changed_.notify_all();
}

void HandOff::fail(std::exception_ptr error) {
    std::lock_guard lock(mutex_);
    // The first ending wins: a failure after `finish` is ignored.
    if (!finished_) error_ = std::move(error);
    finished_ = true;
    changed_.notify_all();
}

std::optional<Chunk> HandOff::pull() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return closed_ || finished_ || !queue_.empty(); });
    if (!queue_.empty()) {
        auto c = std::move(queue_.front());
        queue_.pop_front();
        changed_.notify_all();
        return c;
    }
    // The error stays stored, so each further pull throws it again.
    if (error_) std::rethrow_exception(error_);
    return std::nullopt;
}

void HandOff::close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    queue_.clear();
    changed_.notify_all();
}

std::size_t HandOff::queued() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

namespace {
class HandOffSource final : public Source {
public:
    explicit HandOffSource(std::shared_ptr<HandOff> h) : h_(std::move(h)) {}
    // Dropping the source early must close the hand-off, or a producer waiting for room would stay
    // blocked.
    ~HandOffSource() override { h_->close(); }
    std::optional<Chunk> next() override { return h_->pull(); }

private:
    std::shared_ptr<HandOff> h_;
};
}  // namespace

SourcePtr HandOff::source(std::shared_ptr<HandOff> handOff) {
    return std::make_unique<HandOffSource>(std::move(handOff));
}

}  // namespace base::runtime
