#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <optional>

#include "base/runtime/Clock.h"
#include "base/runtime/Source.h"

namespace ostrel::platform::data::client {

using base::runtime::Chunk;
using base::runtime::Nanos;

// A source that can also wait for its next chunk with a time limit.
class TimedSource : public base::runtime::Source {
public:
    // The next chunk or the end, as `next`; sets `timedOut` and returns nothing when no chunk came within `timeout`.
    virtual std::optional<Chunk> nextWithin(Nanos timeout, bool& timedOut) = 0;
};

// The bounded hand-off of a response body from the transfer that pushes it to the consumer that pulls it. A push
// waits while `capacity` chunks are queued, so a slow consumer holds the transfer back and memory stays at a few
// chunks. A side is woken only when the other turns the queue from empty to non-empty or from full to non-full.
// Waits of the consumer are timed by `clock`. A consumer that gives up (`close`, or destroying its source)
// makes every later push return false, which ends the transfer.
class BodyChannel {
public:
    BodyChannel(std::size_t capacity, std::shared_ptr<base::runtime::Clock> clock);

    bool push(Chunk chunk);
    void finish();
    void fail(std::exception_ptr error);

    // Waits without limit (`timeout` empty) or for at most `timeout`; `timedOut` tells a wait that ran out.
    std::optional<Chunk> pull(std::optional<Nanos> timeout, bool& timedOut);
    void close();
    bool closed() const;
    std::size_t queued() const;

    // The consumer side; destroying it closes the channel.
    static std::unique_ptr<TimedSource> source(std::shared_ptr<BodyChannel> channel);

private:
    void updateReadable();  // the caller holds the lock

    const std::size_t capacity_;
    const std::shared_ptr<base::runtime::Clock> clock_;
    const std::shared_ptr<base::runtime::Waitable> w_;
    std::deque<Chunk> queue_;
    // Whether a pull would return at once, written under the lock by updateReadable() after every change: a consumer
    // watches it before it sleeps.
    std::atomic<bool> readable_{false};
    bool finished_ = false;
    bool closed_ = false;
    std::exception_ptr error_;
};

}  // namespace ostrel::platform::data::client
