#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>

#include "base/runtime/Source.h"

namespace base::runtime {

// A bounded hand-off from a producer that pushes (a thread, a callback of a transfer) to a consumer
// that pulls. `push` blocks while `capacity` chunks wait, so the producer runs no further ahead than
// that; a consumer that gives up (`close`) makes every later push return false.
class HandOff {
public:
    explicit HandOff(std::size_t capacity);

    // Producer side.
    bool push(Chunk chunk);
    void finish();
    void fail(std::exception_ptr error);

    // Consumer side.
    std::optional<Chunk> pull();
    void close();

    std::size_t queued() const;
    std::size_t capacity() const { return capacity_; }

    // The consumer side as a source (it shares the hand-off).
    static SourcePtr source(std::shared_ptr<HandOff> handOff);

private:
    const std::size_t capacity_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Chunk> queue_;
    bool finished_ = false;
    bool closed_ = false;
    std::exception_ptr error_;
};

}  // namespace base::runtime
