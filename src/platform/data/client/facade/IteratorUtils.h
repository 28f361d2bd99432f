#pragma once

#include <chrono>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/runtime/Clock.h"
#include "base/runtime/Executor.h"
#include "base/runtime/FailureText.h"

namespace ostrel::platform::data::client::facade {

// A blocking iterator's wait that failed: a time-out, or the stream's own failure (nested as the cause).
class IteratorIOException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace IteratorUtils {

// The read time-out of every iterator the facade makes.
inline constexpr std::chrono::hours MaxWaitElementDuration{1};

// "1 hour", "30 seconds", "250 milliseconds": the largest whole unit.
std::string durationText(std::chrono::nanoseconds d);

}  // namespace IteratorUtils

namespace detail {

struct Initialized {};
template <class T>
struct Data {
    T data;
};
struct Finished {};
struct Failed {
    std::exception_ptr cause;
};

// The producing side and the iterator share this: a queue from the producer to the iterator, and the flags the
// iterator sets for the producer (one element asked for at a time).
template <class T>
struct IteratorChannel : base::runtime::Waitable {
    using Message = std::variant<Initialized, Data<T>, Finished, Failed>;
    std::function<std::optional<T>()> pull;
    std::function<void()> onClose;
    base::runtime::Executor* executor = nullptr;
    std::deque<Message> queue;
    bool stopped = false;

    // Asks the producer for one element: the pull runs on the executor and its outcome is queued.
    static void request(const std::shared_ptr<IteratorChannel>& self) {
        auto task = [self] {
            {
                std::lock_guard lock(self->mutex);
                if (self->stopped) return;
            }
            Message m = Finished{};
            try {
                auto value = self->pull();
                if (value) m = Data<T>{std::move(*value)};
            } catch (...) {
                m = Failed{std::current_exception()};
            }
            {
                std::lock_guard lock(self->mutex);
                if (self->stopped) return;
                if (!std::holds_alternative<Data<T>>(m)) self->stopped = true;
                self->queue.push_back(std::move(m));
            }
            self->cv.notify_all();
        };
        try {
            self->executor->execute(task);
        } catch (...) {
            std::lock_guard lock(self->mutex);
            self->stopped = true;
            self->queue.push_back(Failed{std::current_exception()});
            self->cv.notify_all();
        }
    }

    void close() {
        std::function<void()> hook;
        {
            std::lock_guard lock(mutex);
            if (stopped) return;
            stopped = true;
            hook = std::move(onClose);
        }
        if (hook) hook();
    }
};

}  // namespace detail

// A pull stream turned into an iterator for a consumer's own thread. The producer is asked for one element at a
// time (the next only after `next` took the previous), so the stream runs at the consumer's pace. Each wait takes at
// most `readTimeout` on the given clock; a time-out loses nothing: a later `hasNext` waits again.
template <class T>
class BlockingIterator {
public:
    BlockingIterator(std::shared_ptr<detail::IteratorChannel<T>> channel, base::runtime::Clock& clock,
                     std::chrono::nanoseconds readTimeout)
        : channel_(std::move(channel)), clock_(&clock), readTimeout_(readTimeout) {}
    ~BlockingIterator() { channel_->close(); }
    BlockingIterator(const BlockingIterator&) = delete;
    BlockingIterator& operator=(const BlockingIterator&) = delete;

    // Whether an element can be taken. Throws IteratorIOException "Timeout on waiting for new data <d>" when none
    // came within the time-out, and once, with the stream's failure nested, when the stream failed.
    bool hasNext() {
        waitIfNotInitialized();
        if (!isStageAlive_) return false;
        if (detachedChunk_) return true;
        auto message = take();
        if (!message) {
            throw IteratorIOException("Timeout on waiting for new data " + IteratorUtils::durationText(readTimeout_));
        }
        if (auto* d = std::get_if<detail::Data<T>>(&*message)) {
            detachedChunk_.emplace(std::move(d->data));
            return true;
        }
        if (std::holds_alternative<detail::Finished>(*message)) {
            isStageAlive_ = false;
            return false;
        }
        if (auto* f = std::get_if<detail::Failed>(&*message)) {
            isStageAlive_ = false;
            auto cause = f->cause;
            try {
                std::rethrow_exception(cause);
            } catch (...) {
                std::throw_with_nested(IteratorIOException(base::runtime::failureText(cause)));
            }
        }
        throw std::logic_error("message 'Initialized' must come first");
    }

    // The element for which `hasNext` answered true; std::out_of_range when there is none. Asks for the next one.
    T next() {
        if (!detachedChunk_) throw std::out_of_range("next on an iterator without a next element");
        T out = std::move(*detachedChunk_);
        detachedChunk_.reset();
        detail::IteratorChannel<T>::request(channel_);
        return out;
    }

    // Stops the stream when it is still running; a later `hasNext` answers false.
    void close() {
        waitIfNotInitialized();
        if (isStageAlive_) channel_->close();
        isStageAlive_ = false;
    }

    // Reads the rest into a list.
    std::vector<T> toList() {
        std::vector<T> out;
        while (hasNext()) out.push_back(next());
        return out;
    }

private:
    std::optional<typename detail::IteratorChannel<T>::Message> take() {
        std::unique_lock lock(channel_->mutex);
        if (!clock_->waitFor(lock, channel_, readTimeout_, [this] { return !channel_->queue.empty(); })) {
            return std::nullopt;
        }
        auto m = std::move(channel_->queue.front());
        channel_->queue.pop_front();
        return m;
    }

    void waitIfNotInitialized() {
        if (isInitialized_) return;
        auto message = take();
        if (!message) {
            throw IteratorIOException("Timeout after " + IteratorUtils::durationText(readTimeout_) +
                                      " waiting for Initialized message from stage");
        }
        if (!std::holds_alternative<detail::Initialized>(*message)) {
            throw std::invalid_argument(
                "requirement failed: First message must be Initialized notification, got another message");
        }
        isInitialized_ = true;
    }

    std::shared_ptr<detail::IteratorChannel<T>> channel_;
    base::runtime::Clock* clock_;
    std::chrono::nanoseconds readTimeout_;
    bool isInitialized_ = false;
    bool isStageAlive_ = true;
    std::optional<T> detachedChunk_;
};

namespace IteratorUtils {

// Starts reading `pull` (on `executor`, which may block in it) and returns the iterator at once. `onClose` runs when
// the iterator is closed or dropped before the stream ended (to cancel the stream).
template <class T>
std::unique_ptr<BlockingIterator<T>> toIterator(std::function<std::optional<T>()> pull,
                                                base::runtime::Executor& executor, base::runtime::Clock& clock,
                                                std::chrono::nanoseconds readTimeout = MaxWaitElementDuration,
                                                std::function<void()> onClose = {}) {
    auto channel = std::make_shared<detail::IteratorChannel<T>>();
    channel->pull = std::move(pull);
    channel->onClose = std::move(onClose);
    channel->executor = &executor;
    channel->queue.push_back(detail::Initialized{});
    detail::IteratorChannel<T>::request(channel);
    return std::make_unique<BlockingIterator<T>>(channel, clock, readTimeout);
}

// A pull source (a class with `virtual std::optional<T> next()`) over a list held in memory.
template <class Base, class T>
std::shared_ptr<Base> toSource(std::vector<T> items) {
    struct ListSource final : Base {
        explicit ListSource(std::vector<T> all) : items(std::move(all)) {}
        std::optional<T> next() override {
            if (index == items.size()) return std::nullopt;
            return std::move(items[index++]);
        }
        std::vector<T> items;
        std::size_t index = 0;
    };
    return std::make_shared<ListSource>(std::move(items));
}

}  // namespace IteratorUtils

}  // namespace ostrel::platform::data::client::facade
