/*
 * Streams query rows from a worker thread to a subscriber at the pace the subscriber sets.
 * `subscribe` hands out the subscription first and then starts the worker. The two sides share a
 * `State` whose mutex guards the demand and the cancel flag: `request` and `cancel` change it and
 * wake the worker, which takes one unit of demand before it steps the statement.
 */
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/data/local/common/db/Database.h"

namespace ostrel::platform::data::local::common::db {

// Demand-driven streams of results: a producer delivers no more elements than its consumer asked for.
class Subscription {
public:
    virtual ~Subscription() = default;
    virtual void request(std::int64_t n) = 0;
    virtual void cancel() = 0;
};

template <class T>
class Subscriber {
public:
    virtual ~Subscriber() = default;
    virtual void onSubscribe(std::shared_ptr<Subscription> subscription) = 0;
    virtual void onNext(T element) = 0;
    virtual void onComplete() = 0;
    virtual void onError(std::exception_ptr failure) = 0;
};

template <class T>
class Publisher {
public:
    virtual ~Publisher() = default;
    virtual void subscribe(std::shared_ptr<Subscriber<T>> subscriber) = 0;
};

// A query run as a stream: once subscribed it signals onSubscribe at once, runs the query on a thread of its own
// with its own connection, and delivers one element per row as far as the demand allows.
template <class T>
class QueryPublisher : public Publisher<T> {
public:
    using RowMapper = std::function<T(SQLite::Statement&)>;

    QueryPublisher(DatabaseHandle& db, std::string sql, std::vector<Value> params, RowMapper mapper)
        : db_(db), sql_(std::move(sql)), params_(std::move(params)), mapper_(std::move(mapper)) {}

    // Demand requested inside onSubscribe is already counted when the worker starts. For a closed
    // database onError follows onSubscribe and no thread is made.
    void subscribe(std::shared_ptr<Subscriber<T>> subscriber) override {
        auto state = std::make_shared<State>();
        auto subscription = std::make_shared<QuerySubscription>(state);
        subscriber->onSubscribe(subscription);
        if (!db_.enter()) {
            subscriber->onError(std::make_exception_ptr(
                engine::DatabaseClosedException("Catalog database is closed: " + db_.settings().description)));
            return;
        }
        // The worker copies the query and the mapper, so the publisher may go before it ends; the
        // database is held by reference and must outlive the worker.
        subscription->start([state, subscriber, &db = db_, sql = sql_, params = params_, mapper = mapper_] {
            try {
                auto connection = db.openConnection(db.settings().busyTimeout, false);
                auto& statement = connection->prepare(sql, params);
                for (;;) {
                    {
                        std::unique_lock lock(state->mutex);
                        state->changed.wait(lock, [&] { return state->cancelled || state->demand > 0; });
                        // A cancel seen here ends the stream with neither onComplete nor onError.
                        if (state->cancelled) break;
                        // The step that finds the end uses a unit too: with two rows, request(2)
                        // delivers both, and onComplete follows after a further request.
                        --state->demand;
                    }
                    if (!statement.executeStep()) {
                        subscriber->onComplete();
                        break;
                    }
                    // Called without the lock, so the subscriber may call `request` or `cancel`
                    // from onNext without a deadlock.
                    subscriber->onNext(mapper(statement));
                }
            } catch (...) {
                subscriber->onError(std::current_exception());
            }
            // The connection is local to the try block, so it is destroyed before the database is
            // told that this work has ended.
            db.leave();
        });
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::int64_t demand = 0;
        bool cancelled = false;
    };

    class QuerySubscription : public Subscription {
    public:
        explicit QuerySubscription(std::shared_ptr<State> state) : state_(std::move(state)) {}
        ~QuerySubscription() override {
            // Wakes a worker that waits for demand; without it the join below would not return.
            cancel();
            if (thread_.joinable()) {
                // The worker holds the subscriber, which may hold this subscription, so the last
                // reference can drop on the worker's own thread, and a thread cannot join itself.
                if (thread_.get_id() == std::this_thread::get_id()) {
                    thread_.detach();
                } else {
                    thread_.join();
                }
            }
        }
        void start(std::function<void()> body) { thread_ = std::thread(std::move(body)); }
        void request(std::int64_t n) override {
            std::lock_guard lock(state_->mutex);
            state_->demand += n;
            state_->changed.notify_all();
        }
        void cancel() override {
            std::lock_guard lock(state_->mutex);
            state_->cancelled = true;
            state_->changed.notify_all();
        }

    private:
        std::shared_ptr<State> state_;
        std::thread thread_;
    };

    DatabaseHandle& db_;
    std::string sql_;
    std::vector<Value> params_;
    RowMapper mapper_;
};

}  // namespace ostrel::platform::data::local::common::db
