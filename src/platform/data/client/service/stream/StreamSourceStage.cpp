/*
 * Turns pulls of single messages into polls of a stream service, and lets a control object
 * checkpoint or shut down the same run. Consume, commit and unsubscribe calls go through
 * withSubscription, which runs them at once on the current subscription or queues them behind a
 * single subscribe in flight. next() empties its buffer before it polls again, while Control
 * commits and unsubscribes through the same Logic. The state they share sits under one mutex,
 * which is released before service calls and queued operations run. A stopped run never starts
 * again; run() builds a new one.
 */
#include "platform/data/client/service/stream/StreamSourceStage.h"

#include <deque>
#include <functional>
#include <mutex>
#include <random>
#include <typeinfo>
#include <vector>

#include "base/runtime/Clock.h"
#include "platform/data/client/DataClientException.h"

namespace ostrel::platform::data::client::service::stream {

namespace {

// Four characters out of 62 give 14,776,336 possible ids, so two runs can share one; the id is
// used in log lines and error texts, not as a key. The generator is shared by the whole process,
// hence the mutex.
std::string randomSourceId() {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mutex mutex;
    static std::mt19937 generator{std::random_device{}()};
    std::lock_guard lock(mutex);
    // Both bounds are inclusive: 61 is the index of '9', and 62 would pick the terminating null of
    // the literal.
    std::uniform_int_distribution<int> pick(0, 61);
    std::string id;
    for (int i = 0; i < 4; ++i) id += alphabet[pick(generator)];
    return id;
}

std::exception_ptr translateError(const std::exception_ptr& failure) {
    return DataClientException::from(failure);
}

std::string failureText(const std::exception_ptr& failure) {
    return ExceptionUtils::getMessage(failure);
}

using Operation = std::function<void(const std::optional<StreamSubscription>&, std::exception_ptr)>;

// The state of one run, shared by the reader, the control and callbacks still in flight. It has to
// be owned by a shared_ptr, because subscribe() calls shared_from_this(), which throws otherwise.
class Logic final : public StreamMessageSource, public std::enable_shared_from_this<Logic> {
public:
    Logic(std::shared_ptr<StreamService> service, zri::ZRI zri, std::string layer, StreamConsumer consumer,
          ClientExecutionContext ctx, base::log::Logger log)
        : service_(std::move(service)),
          zri_(std::move(zri)),
          layer_(std::move(layer)),
          consumer_(std::move(consumer)),
          ctx_(ctx),
          log_(std::move(log)),
          sourceId_(randomSourceId()) {
        log_->debug("Starting stream message source; zri={}, layer={}, sourceId={}", zri_.toString(), layer_,
                    sourceId_);
    }

    const std::string& sourceId() const { return sourceId_; }
    std::atomic<bool>& isShuttingDown() { return isShuttingDown_; }
    const base::log::Logger& log() const { return log_; }
    StreamService& service() { return *service_; }
    base::runtime::Executor& executor() { return ctx_.executionContext(); }
    Future<Unit> ready() const { return readyToConsumePromise_.future(); }

    // Runs `f` on the current subscription, subscribing first when there is none.
    template <class T, class F>
    Future<T> withSubscription(F f) {
        auto p = std::make_shared<base::runtime::Promise<T>>();
        // An operation gets either a subscription and a null error, or no subscription and an
        // error. The error has to be checked first, since the subscription is dereferenced without
        // another test.
        Operation op = [p, f](const std::optional<StreamSubscription>& subscription, std::exception_ptr error) {
            if (error) {
                p->setException(translateError(error));
                return;
            }
            Future<T> call;
            // A call that throws instead of returning a failed future must still settle the
            // promise, or a reader blocked in next() would never wake.
            try {
                call = f(*subscription);
            } catch (...) {
                p->setException(translateError(std::current_exception()));
                return;
            }
            call.onComplete([p](const Future<T>& done) {
                if (auto e = done.error()) {
                    p->setException(translateError(e));
                } else {
                    p->setValue(done.get());
                }
            });
        };
        std::optional<StreamSubscription> current;
        bool startSubscribe = false;
        bool stopped = false;
        {
            std::lock_guard lock(w_->mutex);
            if (stopped_) {
                stopped = true;
            } else if (subscription_) {
                // Copied so that the operation can run after the lock is released, even if another
                // thread drops the subscription meanwhile.
                current = subscription_;
            } else {
                // Queued before the subscribe starts, so that even a subscribe that completes at
                // once finds it. If a poll and a checkpoint both arrive without a subscription,
                // two operations wait but only the first caller starts a subscribe.
                pendingOperations_.push_back(std::move(op));
                if (!isSubscribing_) {
                    isSubscribing_ = true;
                    startSubscribe = true;
                }
            }
        }
        // `op` is still intact here, because it is moved from only in the queueing branch.
        if (stopped) {
            op(std::nullopt, std::make_exception_ptr(DataClientNonRetriableException(
                                 "Stream message source already stopped; sourceId=" + sourceId_)));
        }
        if (current) op(current, nullptr);
        if (startSubscribe) subscribe();
        return p->future();
    }

    void onSubscriptionLost() {
        std::lock_guard lock(w_->mutex);
        // A refresh is already on its way and will replace the subscription, so a second report of
        // the loss changes nothing.
        if (isSubscribing_) return;
        log_->warn("Subscription is lost, refreshing subscription; sourceId={}", sourceId_);
        subscription_.reset();
    }

    // The control's shutdown: fail what waits, drop the buffer, complete the stream.
    void onShutdown() {
        std::vector<Operation> ops;
        {
            std::lock_guard lock(w_->mutex);
            log_->debug("Completing source stage; sourceId={}", sourceId_);
            // Swapped out under the lock but run after it is released: settling an operation can
            // trigger callbacks that enter withSubscription, which takes the same mutex.
            ops.swap(pendingOperations_);
            pendingMessages_.clear();
            stopped_ = true;
        }
        w_->cv.notify_all();
        auto shutDown = std::make_exception_ptr(
            StreamSubscriptionShutDownException("Subscription already shut down; sourceId=" + sourceId_));
        for (auto& op : ops) op(std::nullopt, shutDown);
        failReady(shutDown);
        log_->debug("Stream message source stopped; sourceId={}", sourceId_);
    }

    // Meant for one reader at a time: the calling thread blocks until the poll settles, and
    // consecutiveLosses_ is changed here without the lock.
    std::optional<StreamMessage> next() override {
        for (;;) {
            {
                std::unique_lock lock(w_->mutex);
                // The buffer comes before the flags, so messages already fetched are still handed
                // out while the unsubscribe is running. onShutdown() then clears what is left.
                if (!pendingMessages_.empty()) {
                    auto m = std::move(pendingMessages_.front());
                    pendingMessages_.pop_front();
                    return m;
                }
                if (stopped_) return std::nullopt;
                if (isShuttingDown_) {
                    // Polls stop once shutdown has begun; the stream completes when it is done.
                    ctx_.clock().waitFor(lock, w_, consumer_.consumerIdleInterval, [this] { return stopped_; });
                    continue;
                }
            }
            auto poll = withSubscription<std::vector<StreamMessage>>([this](const StreamSubscription& s) {
                // The poll may have been queued behind a subscribe when shutdown began. An empty
                // batch ends it without calling the service, and the next turn of the loop sees
                // the flag.
                if (isShuttingDown_) return Future<std::vector<StreamMessage>>::ready({});
                return service_->consume(s);
            });
            std::exception_ptr failure;
            std::vector<StreamMessage> batch;
            try {
                batch = poll.get();
            } catch (...) {
                failure = std::current_exception();
            }
            if (failure && StreamSourceStage::isSubscriptionLost(failure)) {
                onSubscriptionLost();
                // With a limit of 5, losses one to five pause and poll again on a fresh
                // subscription; the sixth raises the count to 6 and fails the stream.
                if (++consecutiveLosses_ > StreamSourceStage::MaxConsecutiveLostSubscriptions) {
                    fail(std::make_exception_ptr(DataClientRetriableException(
                        "Subscription to layer " + layer_ + " in catalog " + zri_.toString() + " was lost " +
                            std::to_string(consecutiveLosses_) + " times in a row, sourceId=" + sourceId_,
                        failure)));
                }
                pause();
                continue;
            }
            if (failure) fail(failure);
            // An empty poll leaves the loss count as it is: a loss, an empty poll and another loss
            // count as 2. Only a batch with messages resets it.
            if (batch.empty()) {
                pause();
                continue;
            }
            consecutiveLosses_ = 0;
            // The commit is requested before the first message is returned and its result is not
            // awaited. Messages of this batch that are dropped from the buffer later may therefore
            // already be committed.
            if (!consumer_.manualOffsets) commitBatch(batch);
            std::lock_guard lock(w_->mutex);
            // The run may have stopped during the poll. Refilling the buffer now would undo the
            // clearing, and later pulls would keep delivering, since they look at the buffer
            // before stopped_.
            if (stopped_) return std::nullopt;
            // The batch is not empty here, so begin() + 1 is valid. Of three messages, the second
            // and third are buffered and the first is returned.
            pendingMessages_.assign(std::make_move_iterator(batch.begin() + 1), std::make_move_iterator(batch.end()));
            return std::move(batch.front());
        }
    }

    // Operations queued behind a running subscribe are left in place; onNewSubscription() answers
    // them when it settles.
    void cancel() override {
        {
            std::lock_guard lock(w_->mutex);
            if (stopped_) return;
            stopped_ = true;
            pendingMessages_.clear();
        }
        w_->cv.notify_all();
        failReady(std::make_exception_ptr(
            DataClientNonRetriableException("Stream message source cancelled; sourceId=" + sourceId_)));
        log_->debug("Stream message source stopped; sourceId={}", sourceId_);
    }

private:
    // Fails the control future of a run that ends before a subscription succeeded. Shutdown,
    // cancellation and failure all call it, also after the promise was fulfilled, so it relies on
    // the promise tolerating a second completion.
    void failReady(const std::exception_ptr& error) { readyToConsumePromise_.setException(error); }

    // Called without the lock, and only by the caller that has just set isSubscribing_; this keeps
    // it to one subscribe at a time.
    void subscribe() {
        auto self = shared_from_this();
        Future<StreamSubscription> call;
        // A thrown error becomes a failed future so that onNewSubscription() runs in either case.
        // Without it isSubscribing_ would stay true and the queued operations would wait forever.
        try {
            call =
                service_->subscribe(zri_, layer_, consumer_.groupName, consumer_.autoOffsetReset, consumer_.consumerId);
        } catch (...) {
            call = Future<StreamSubscription>::failed(std::current_exception());
        }
        // `self` keeps the run alive until the subscribe settles, even if the reader has let go of
        // it.
        call.onComplete([self](const Future<StreamSubscription>& done) { self->onNewSubscription(done); }, executor());
    }

    void onNewSubscription(const Future<StreamSubscription>& done) {
        std::vector<Operation> ops;
        std::optional<StreamSubscription> subscription;
        std::exception_ptr error = done.error();
        {
            std::lock_guard lock(w_->mutex);
            // Clearing the flag, taking the queue and storing the subscription form one locked
            // step. A later operation then either finds the subscription or starts a new
            // subscribe, and none lands in a queue that nobody empties.
            isSubscribing_ = false;
            ops.swap(pendingOperations_);
            if (!error) {
                subscription = done.get();
                // A stopped run does not keep the new subscription, but operations still queued
                // receive it through the local copy.
                if (!stopped_) subscription_ = subscription;
            }
        }
        if (error) {
            log_->error("Failed to refresh subscription; sourceId={}: {}", sourceId_, failureText(error));
            // A failed subscribe is never a lost subscription, whatever its status: it fails what waited on it.
            error = std::make_exception_ptr(
                DataClientRetriableException("Failed to refresh subscription; sourceId=" + sourceId_, error));
            for (auto& op : ops) op(std::nullopt, error);
            return;
        }
        log_->debug("Subscription is refreshed; sourceId={}", sourceId_);
        // Reached after every successful subscribe, refreshes included; the first one makes the
        // control available.
        readyToConsumePromise_.setValue(Unit{});
        for (auto& op : ops) op(subscription, nullptr);
    }

    // A failed commit is only logged and does not disturb the stream. The callbacks hold copies
    // instead of `this`, so they don't depend on the run still existing when the commit ends.
    void commitBatch(const std::vector<StreamMessage>& batch) {
        auto offsets = highestOffsets(batch);
        log_->debug("Commit offsets {}; sourceId={}", offsets.toString(), sourceId_);
        auto service = service_;
        auto log = log_;
        auto id = sourceId_;
        withSubscription<Unit>([service, offsets](const StreamSubscription& s) {
            return service->commit(s, offsets);
        }).onComplete([log, id](const Future<Unit>& done) {
            if (auto e = done.error()) {
                log->warn("Couldn't commit offset; sourceId={}, error={}", id, failureText(e));
            }
        });
    }

    // Waits for the idle interval, or less if the run stops. Callers go back to the top of their
    // loop and check the state again, so the reason for waking does not matter.
    void pause() {
        std::unique_lock lock(w_->mutex);
        ctx_.clock().waitFor(lock, w_, consumer_.consumerIdleInterval,
                             [this] { return stopped_ || isShuttingDown_.load(); });
    }

    // Ends the run and throws in the reader's thread. Since stopped_ is set and the buffer cleared
    // first, a pull after the exception returns nothing instead of failing again.
    [[noreturn]] void fail(const std::exception_ptr& cause) {
        DataClientRetriableException failure("Failed to retrieve messages from layer " + layer_ + " in catalog " +
                                                 zri_.toString() + ", sourceId=" + sourceId_,
                                             cause);
        log_->error("Failed to retrieve messages; sourceId={}: {}", sourceId_, failureText(cause));
        log_->debug("Failing source stage; sourceId={}", sourceId_);
        std::vector<Operation> ops;
        {
            std::lock_guard lock(w_->mutex);
            stopped_ = true;
            pendingMessages_.clear();
            ops.swap(pendingOperations_);
        }
        w_->cv.notify_all();
        auto error = std::make_exception_ptr(failure);
        for (auto& op : ops) op(std::nullopt, error);
        failReady(error);
        log_->debug("Stream message source stopped; sourceId={}", sourceId_);
        throw failure;
    }

    std::shared_ptr<StreamService> service_;
    zri::ZRI zri_;
    std::string layer_;
    StreamConsumer consumer_;
    ClientExecutionContext ctx_;
    base::log::Logger log_;
    std::string sourceId_;

    // Its mutex guards subscription_, isSubscribing_, stopped_, pendingMessages_ and
    // pendingOperations_; its condition variable is notified when stopped_ becomes true.
    std::shared_ptr<base::runtime::Waitable> w_ = std::make_shared<base::runtime::Waitable>();
    std::optional<StreamSubscription> subscription_;
    bool isSubscribing_ = false;
    bool stopped_ = false;
    int consecutiveLosses_ = 0;
    std::deque<StreamMessage> pendingMessages_;
    std::vector<Operation> pendingOperations_;
    std::atomic<bool> isShuttingDown_{false};
    base::runtime::Promise<Unit> readyToConsumePromise_;
};

// Collects acknowledgements and turns them into commits. Its own mutex guards only acknowledged_
// and is not held during calls into Logic, so the two locks are never nested.
class Control final : public SubscriptionControl, public std::enable_shared_from_this<Control> {
public:
    explicit Control(std::shared_ptr<Logic> logic) : logic_(std::move(logic)) {}

    void acknowledge(const StreamPartitionMessage& partition) override {
        logic_->log()->debug("ack for {}/{}; sourceId={}", partition.streamPartition(), partition.offset(),
                             logic_->sourceId());
        std::lock_guard lock(mutex_);
        // A set, so acknowledging the same partition and offset twice before a checkpoint has no
        // further effect.
        acknowledged_.emplace(partition.streamPartition(), partition.offset());
    }

    Future<Unit> checkpoint() override {
        if (logic_->isShuttingDown()) {
            return Future<Unit>::failed(std::make_exception_ptr(
                StreamSubscriptionShutDownException("Subscription already shut down; sourceId=" + logic_->sourceId())));
        }
        std::set<std::pair<std::int32_t, std::int64_t>> snapshot;
        {
            std::lock_guard lock(mutex_);
            // Works on a copy, so messages can be acknowledged while the commit is running; they
            // wait for the next checkpoint.
            snapshot = acknowledged_;
        }
        CommitOffsets offsets;
        for (const auto& [partition, offset] : snapshot) {
            // Keeps the highest offset per partition: (0,5), (0,7) and (1,3) become 0 to 7 and 1
            // to 3. Gaps are not looked at, so 7 is committed even if 6 was never acknowledged.
            auto [it, inserted] = offsets.toMap.emplace(partition, offset);
            if (!inserted && it->second < offset) it->second = offset;
        }
        logic_->log()->debug("Commit offsets {}; sourceId={}", offsets.toString(), logic_->sourceId());
        auto logic = logic_;
        auto commit = [logic, offsets](const StreamSubscription& s) {
            // With nothing acknowledged the checkpoint succeeds without a commit call, though it
            // still waits for a subscription.
            if (offsets.isEmpty()) return Future<Unit>::ready(Unit{});
            return logic->service().commit(s, offsets);
        };
        auto self = shared_from_this();
        return logic_->withSubscription<Unit>(commit)
            .recoverWith(
                [logic, commit](const std::exception_ptr& e) {
                    // Other failures pass through unchanged. The second attempt has no recovery of
                    // its own, so a checkpoint makes at most two commit calls.
                    if (!StreamSourceStage::isSubscriptionLost(e)) std::rethrow_exception(e);
                    logic->onSubscriptionLost();
                    return logic->withSubscription<Unit>(commit);
                },
                logic_->executor())
            .map(
                [self, snapshot, logic](const Unit&) {
                    std::lock_guard lock(self->mutex_);
                    // Only the committed pairs are removed, and only after success; a failed
                    // checkpoint leaves them all for the next one.
                    for (const auto& pair : snapshot) self->acknowledged_.erase(pair);
                    return Unit{};
                },
                logic_->executor());
    }

    Future<Unit> shutdown() override {
        bool expected = false;
        // Only the call that flips the flag goes on to unsubscribe. From then on new checkpoints
        // are refused and next() makes no further polls.
        if (!logic_->isShuttingDown().compare_exchange_strong(expected, true)) return shutdownPromise_->future();
        auto logic = logic_;
        auto promise = shutdownPromise_;
        auto self = shared_from_this();
        logic_->withSubscription<Unit>([logic](const StreamSubscription& s) { return logic->service().unsubscribe(s); })
            .onComplete(
                [logic, promise, self](const Future<Unit>& done) {
                    // A failed unsubscribe is logged, and the shutdown still completes
                    // successfully.
                    if (auto e = done.error()) {
                        logic->log()->warn("Error occurred during unsubscribe; sourceId={}, error={}",
                                           logic->sourceId(), failureText(e));
                    }
                    // The stream is completed and the acknowledgements dropped before the promise
                    // is set, so whoever waits on the future finds the run already stopped.
                    logic->onShutdown();
                    logic->log()->debug("Discarding non committed offsets; sourceId={}", logic->sourceId());
                    {
                        std::lock_guard lock(self->mutex_);
                        self->acknowledged_.clear();
                    }
                    promise->setValue(Unit{});
                },
                logic_->executor());
        return shutdownPromise_->future();
    }

    std::size_t acknowledgedCount() {
        std::lock_guard lock(mutex_);
        return acknowledged_.size();
    }

private:
    std::shared_ptr<Logic> logic_;
    std::mutex mutex_;
    std::set<std::pair<std::int32_t, std::int64_t>> acknowledged_;
    std::shared_ptr<base::runtime::Promise<Unit>> shutdownPromise_ = std::make_shared<base::runtime::Promise<Unit>>();
};

}  // namespace

StreamSourceStage::StreamSourceStage(std::shared_ptr<StreamService> service, zri::ZRI zri, std::string layer,
                                     StreamConsumer consumerSettings, ClientExecutionContext clientExecutionContext,
                                     base::log::Logger log)
    : service_(std::move(service)),
      zri_(std::move(zri)),
      layer_(std::move(layer)),
      consumerSettings_(std::move(consumerSettings)),
      clientExecutionContext_(clientExecutionContext),
      log_(log ? std::move(log) : base::log::getLogger("StreamSourceStage")) {}

// The control is created only when the first subscribe has succeeded, which takes a pull on the
// messages. Waiting for the control before pulling would therefore block.
StreamSourceStage::Materialized StreamSourceStage::run() const {
    auto logic = std::make_shared<Logic>(service_, zri_, layer_, consumerSettings_, clientExecutionContext_, log_);
    auto control = logic->ready().map(
        [logic](const Unit&) { return std::shared_ptr<SubscriptionControl>(std::make_shared<Control>(logic)); },
        clientExecutionContext_.executionContext());
    return Materialized{logic, control};
}

// `failure` must not be null, as rethrowing a null exception_ptr is undefined; next() tests it
// first.
bool StreamSourceStage::isSubscriptionLost(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const DataClientException& e) {
        if (!e.cause()) return false;
        try {
            std::rethrow_exception(e.cause());
        } catch (const HttpStatusException& status) {
            // The catch also matches derived exceptions, so the typeid comparison narrows it to
            // the exact type. A cause with status 404 gives true, one with 500 gives false.
            return typeid(status) == typeid(HttpStatusException) && status.statusCode() == 404;
        } catch (...) {
            return false;
        }
    } catch (...) {
        return false;
    }
}

}  // namespace ostrel::platform::data::client::service::stream
