#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/common/db/Streams.h"

namespace ostrel::platform::data::local::dataservice::db::utils {

// The subscription did not arrive in time.
class SubscriptionTimeoutException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PublisherConverters {
    // A blocking, closable iterator over a stream with a small read-ahead.
    template <class T>
    class IteratorAdapter {
    public:
        IteratorAdapter(std::shared_ptr<common::db::Publisher<T>> publisher, std::int32_t prefetchSize,
                        std::chrono::milliseconds subscriptionTimeout = std::chrono::seconds(30)) {
            if (prefetchSize < 1) throw std::invalid_argument("requirement failed: prefetchSize must be >= 1");
            state_ = std::make_shared<State>(static_cast<std::size_t>(prefetchSize) + 1);
            publisher_ = std::move(publisher);
            publisher_->subscribe(std::make_shared<Inner>(state_));
            {
                std::unique_lock lock(state_->mutex);
                if (!state_->changed.wait_for(lock, subscriptionTimeout,
                                              [&] { return state_->subscribed || state_->slotFailure; })) {
                    throw SubscriptionTimeoutException("No subscription within " +
                                                       std::to_string(subscriptionTimeout.count()) + " ms");
                }
                if (state_->slotFailure) std::rethrow_exception(state_->slotFailure);
                // Only the adapter holds the subscription, so no ownership cycle runs through the producer.
                subscription_ = std::move(state_->subscription);
            }
            fetch(prefetchSize);
        }

        ~IteratorAdapter() { close(); }
        IteratorAdapter(const IteratorAdapter&) = delete;
        IteratorAdapter& operator=(const IteratorAdapter&) = delete;

        bool hasNext() const { return current_.has_value(); }

        T next() {
            if (closed_) throw std::invalid_argument("requirement failed: next called on closed iterator");
            if (!current_) throw common::NoSuchElementException("next called on empty iterator");
            T element = std::move(*current_);
            current_.reset();
            fetch(1);
            return element;
        }

        void close() {
            if (closed_) return;
            closed_ = true;
            if (subscription_) subscription_->cancel();
        }

    private:
        struct End {};
        using Signal = std::variant<T, End, std::exception_ptr>;

        struct State {
            explicit State(std::size_t capacity) : capacity(capacity) {}
            std::mutex mutex;
            std::condition_variable changed;
            std::size_t capacity;
            std::deque<Signal> queue;
            std::shared_ptr<common::db::Subscription> subscription;
            bool subscribed = false;
            std::exception_ptr slotFailure;

            void put(Signal signal) {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return queue.size() < capacity; });
                queue.push_back(std::move(signal));
                changed.notify_all();
            }
        };

        struct Inner : common::db::Subscriber<T> {
            explicit Inner(std::shared_ptr<State> state) : state(std::move(state)) {}
            void onSubscribe(std::shared_ptr<common::db::Subscription> subscription) override {
                std::lock_guard lock(state->mutex);
                if (!state->subscribed && !state->slotFailure) {
                    state->subscription = std::move(subscription);
                    state->subscribed = true;
                }
                state->changed.notify_all();
            }
            void onNext(T element) override { state->put(Signal(std::in_place_index<0>, std::move(element))); }
            void onComplete() override { state->put(Signal(std::in_place_index<1>, End{})); }
            void onError(std::exception_ptr failure) override {
                {
                    std::lock_guard lock(state->mutex);
                    if (!state->subscribed && !state->slotFailure) {
                        state->slotFailure = failure;
                        state->changed.notify_all();
                        return;
                    }
                }
                state->put(Signal(std::in_place_index<2>, failure));
            }
            std::shared_ptr<State> state;
        };

        void fetch(std::int64_t demand) {
            subscription_->request(demand);
            Signal signal;
            {
                std::unique_lock lock(state_->mutex);
                state_->changed.wait(lock, [&] { return !state_->queue.empty(); });
                signal = std::move(state_->queue.front());
                state_->queue.pop_front();
                state_->changed.notify_all();
            }
            if (signal.index() == 0) {
                current_.emplace(std::move(std::get<0>(signal)));
            } else if (signal.index() == 2) {
                std::rethrow_exception(std::get<2>(signal));
            }
        }

        std::shared_ptr<common::db::Publisher<T>> publisher_;  // kept for the producer's sake
        std::shared_ptr<State> state_;
        std::shared_ptr<common::db::Subscription> subscription_;
        std::optional<T> current_;
        bool closed_ = false;
    };

    // A blocking input stream over a stream of byte chunks.
    class InputStreamAdapter {
    public:
        using Chunk = std::vector<std::byte>;

        explicit InputStreamAdapter(std::shared_ptr<common::db::Publisher<Chunk>> publisher)
            : iterator_(std::move(publisher), 1) {}

        // The next byte (0 to 255), or -1 at the end.
        std::int32_t read() {
            for (;;) {
                refill();
                if (!window_) return -1;
                if (position_ < window_->size()) return static_cast<std::int32_t>((*window_)[position_++]);
                if (!iterator_.hasNext()) {
                    window_.reset();
                    return -1;
                }
            }
        }

        // Up to `length` bytes of the current chunk into `buffer` from `offset`; -1 at the end.
        std::int32_t read(std::byte* buffer, std::size_t bufferSize, std::size_t offset, std::size_t length) {
            if (offset > bufferSize || length > bufferSize - offset) throw std::out_of_range("Range out of bounds");
            refill();
            if (!window_) return -1;
            const std::size_t count = std::min(length, window_->size() - position_);
            if (count > 0) std::memcpy(buffer + offset, window_->data() + position_, count);
            position_ += count;
            return static_cast<std::int32_t>(count);
        }

        // Everything up to the end.
        std::vector<std::byte> readAllBytes() {
            std::vector<std::byte> all;
            std::byte buffer[64 * 1024];
            for (std::int32_t n; (n = read(buffer, sizeof buffer, 0, sizeof buffer)) != -1;) {
                all.insert(all.end(), buffer, buffer + n);
            }
            return all;
        }

        // Reads and drops up to `count` bytes; the number dropped.
        std::int64_t skip(std::int64_t count) {
            std::int64_t skipped = 0;
            while (skipped < count) {
                refill();
                if (!window_) break;
                const auto n =
                    std::min<std::int64_t>(count - skipped, static_cast<std::int64_t>(window_->size() - position_));
                position_ += static_cast<std::size_t>(n);
                skipped += n;
                if (n == 0 && !iterator_.hasNext()) break;
            }
            return skipped;
        }

        // Unread bytes of the current chunk; never fetches.
        std::int32_t available() const { return window_ ? static_cast<std::int32_t>(window_->size() - position_) : 0; }

        void close() { iterator_.close(); }

    private:
        void refill() {
            if (window_ && position_ < window_->size()) return;
            if (iterator_.hasNext() || !exhausted_) {
                if (iterator_.hasNext()) {
                    window_ = iterator_.next();
                    position_ = 0;
                    return;
                }
                exhausted_ = true;
            }
            window_.reset();
        }

        IteratorAdapter<Chunk> iterator_;
        std::optional<Chunk> window_;
        std::size_t position_ = 0;
        bool exhausted_ = false;
    };
};

}  // namespace ostrel::platform::data::local::dataservice::db::utils
