/*
 * Wraps pull-based byte streams in two independent ways: one restarts a broken stream from the
 * bytes already delivered, the other fails a stream that sits idle. Both do their work inside
 * next(), so errors reach the consumer as exceptions from its own pull. The idle guard also shares
 * a small locked state with a scheduler callback, which only sets a flag there.
 */
#include "platform/data/client/http/ResilientSource.h"

#include <atomic>
#include <mutex>

#include "platform/data/client/utils/NonRetriableException.h"
#include "platform/data/client/utils/Retrier.h"

namespace ostrel::platform::data::client {

using base::runtime::Chunk;
using base::runtime::SourcePtr;

namespace {

class Resilient final : public base::runtime::Source {
public:
    Resilient(std::string description, SourcePtr origin, std::function<SourcePtr(std::int64_t)> fallbackTo,
              base::log::Logger log)
        : description_(std::move(description)),
          current_(std::move(origin)),
          fallbackTo_(std::move(fallbackTo)),
          log_(std::move(log)) {}

    std::optional<Chunk> next() override {
        for (;;) {
            try {
                auto c = current_->next();
                // Counts only chunks about to be handed out, so the offset matches what the
                // consumer holds: after chunks of 100 and 50 bytes, a failure calls
                // fallbackTo_(150).
                if (c) consumed_ += static_cast<std::int64_t>(c->size());
                return c;
            } catch (const NonRetriableException&) {
                throw;
            } catch (...) {
                auto e = std::current_exception();
                log_->info("recovering from error for {}: {}", description_, failureText(e));
                // Releases the broken stream before its replacement is requested. The loop sets no
                // limit on restarts; an exception thrown by fallbackTo_ leaves next() and ends
                // them.
                current_.reset();
                current_ = fallbackTo_(consumed_);
            }
        }
    }

private:
    std::string description_;
    SourcePtr current_;
    std::function<SourcePtr(std::int64_t)> fallbackTo_;
    base::log::Logger log_;
    std::int64_t consumed_ = 0;
};

struct IdleState {
    std::mutex mutex;
    bool started = false;
    bool expired = false;
};

class IdleGuard final : public base::runtime::Source {
public:
    IdleGuard(SourcePtr upstream, const PulledAndIdleTimeoutStage& stage, base::runtime::Scheduler* scheduler)
        : upstream_(std::move(upstream)), stage_(stage), state_(std::make_shared<IdleState>()) {
        // Borrowed view of upstream_, null when the source has no timed wait; it must be cleared
        // whenever upstream_ is reset.
        timed_ = dynamic_cast<TimedSource*>(upstream_.get());
        if (scheduler) {
            // The first request must come within the initial time-out; otherwise the stream fails.
            std::weak_ptr<IdleState> weak = state_;
            // The weak pointer lets a callback that runs after the guard is destroyed find nothing
            // to touch.
            timer_ = scheduler->scheduleOnce(stage.initialTimeout().toChrono(), [weak] {
                if (auto s = weak.lock()) {
                    std::lock_guard lock(s->mutex);
                    if (!s->started) s->expired = true;
                }
            });
        }
    }
    ~IdleGuard() override { timer_.cancel(); }

    std::optional<Chunk> next() override {
        {
            // The mutex settles the race between the first pull and the timer: whichever locks
            // first wins, and once started is set the stream can no longer expire.
            std::lock_guard lock(state_->mutex);
            if (state_->expired) fail(stage_.initialTimeout());
            state_->started = true;
        }
        timer_.cancel();
        // Reached when an earlier pull hit the interval time-out, which dropped upstream_ without
        // setting expired.
        if (!upstream_) throw IdleTimeoutException("stream already failed by " + stage_.toString());
        if (!timed_) return upstream_->next();
        bool timedOut = false;
        auto c = timed_->nextWithin(stage_.intervalTimeout().toChrono(), timedOut);
        if (timedOut) fail(stage_.intervalTimeout());
        return c;
    }

private:
    [[noreturn]] void fail(const FiniteDuration& timeout) {
        upstream_.reset();  // cancels the producer
        timed_ = nullptr;
        throw IdleTimeoutException("Pulled-and-idle timeout triggered after " + timeout.toString() + " in " +
                                   stage_.toString());
    }

    SourcePtr upstream_;
    TimedSource* timed_ = nullptr;
    PulledAndIdleTimeoutStage stage_;
    std::shared_ptr<IdleState> state_;
    base::runtime::Cancellable timer_;
};

}  // namespace

SourcePtr ResilientSource::withRetries(std::string description, SourcePtr originSource,
                                       std::function<SourcePtr(std::int64_t)> fallbackTo, base::log::Logger log) {
    return std::make_unique<Resilient>(std::move(description), std::move(originSource), std::move(fallbackTo),
                                       std::move(log));
}

// Without a scheduler the initial time-out is not enforced, but the interval one still applies to
// a TimedSource.
SourcePtr PulledAndIdleTimeoutStage::apply(SourcePtr upstream) const {
    return std::make_unique<IdleGuard>(std::move(upstream), *this, scheduler_);
}

}  // namespace ostrel::platform::data::client
