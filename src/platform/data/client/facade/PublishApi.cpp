/*
 * Publishes partitions to a catalog, either as a batch publication that is opened, filled, closed
 * and polled to its end state, or as direct uploads to the ingestion service. Both ways feed a
 * pull stream through one grouping engine, which runs on the I/O executor, cuts the stream into
 * groups per layer and limits how many are under way. A batch must pass through its steps in
 * order, since the token from opening it names the publication in each later call, and a failure
 * after opening leads to an attempt to cancel it. Index and interactive map requests skip the
 * grouping and go straight to their services. Asynchronous steps hold a shared pointer to the API
 * object, so it has to be owned by one.
 */
#include "platform/data/client/facade/PublishApi.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <utility>

#include "base/runtime/Retry.h"
#include "base/runtime/WaitClaim.h"
#include "platform/data/client/DataClientException.h"
#include "platform/data/client/facade/CatalogConfigurationOps.h"
#include "platform/data/client/model/ApiValidator.h"
#include "platform/data/client/model/ModelSupport.h"
#include "platform/data/client/service/index/DefaultIndexService.h"
#include "platform/data/client/service/interactiveMap/DefaultInteractiveMapService.h"
#include "platform/data/client/utils/GZip.h"
#include "platform/data/client/utils/Retrier.h"
#include "platform/data/client/utils/RetryStrategy.h"

namespace ostrel::platform::data::client::facade {

namespace {

using base::runtime::Nanos;
using base::runtime::SteadyTime;

std::string durationText(const FiniteDuration& d) {
    return d.toString();
}

// The pull protocol shared by both partition streams.
template <class E>
struct PullOf;
// The general template is only declared, so an upload over an element type without a
// specialization does not compile. Each specialization names the source type and tells the engine
// how to read a pull's result and an element's layer.
template <>
struct PullOf<CommitPartition> {
    using Source = CommitPartitionSource;
    static bool ended(Source::Pull p) { return p == Source::Pull::Ended; }
    static bool timedOut(Source::Pull p) { return p == Source::Pull::TimedOut; }
    static const std::string& layer(const CommitPartition& e) { return e.layer; }
};
// A publish partition comes in several kinds, so its layer is read through layerOf instead of a
// common field.
template <>
struct PullOf<PublishPartition> {
    using Source = PublishPartitionSource;
    static bool ended(Source::Pull p) { return p == Source::Pull::Ended; }
    static bool timedOut(Source::Pull p) { return p == Source::Pull::TimedOut; }
    static const std::string& layer(const PublishPartition& e) { return layerOf(e); }
};

// One grouped upload: splits the stream by layer (at most `maxLayers` layers), cuts each layer's elements into groups
// by weight (a group closes when the next element would carry it past `maxGroupWeight`, or once it reaches it; an
// element heavier than the limit goes alone) and, when a window is given, by time from the group's first element;
// runs at most `parallelism` groups per layer at once. Completes once the input has ended and every group has
// completed, or at the first failure. The stream is pulled only while the element's layer has room.
template <class E>
class GroupwiseUpload final : public std::enable_shared_from_this<GroupwiseUpload<E>> {
public:
    using Source = typename PullOf<E>::Source;
    using GroupFunc = std::function<Future<Unit>(const std::string& layer, std::vector<E> group)>;

    // Both limits are raised to at least 1. With a parallelism of 0 the wait for room in flush
    // could end only by a failure, and a catalog without layers would reject its first element.
    // The clock is kept by reference and must outlive the upload.
    GroupwiseUpload(std::shared_ptr<Source> source, std::size_t maxLayers, std::int64_t maxGroupWeight,
                    std::function<std::int64_t(const E&)> weight, std::optional<Nanos> window, std::size_t parallelism,
                    GroupFunc func, base::runtime::Clock& clock)
        : source_(std::move(source)),
          maxLayers_(std::max<std::size_t>(1, maxLayers)),
          maxGroupWeight_(maxGroupWeight),
          weight_(std::move(weight)),
          window_(window),
          parallelism_(std::max<std::size_t>(1, parallelism)),
          func_(std::move(func)),
          clock_(clock) {}

    Future<Unit> future() const { return promise_.future(); }

    // Runs on one thread from start to end and blocks it, both in the pull and while a layer is
    // full. That blocking is what holds the source back: nothing more is pulled until the current
    // element has its place. Anything thrown here, by the source as well as by the layer check,
    // becomes the failure of the future.
    void run() {
        try {
            for (;;) {
                // The earliest due time of the open groups bounds the pull, so a quiet source
                // cannot hold a group past its window. Without a window no group has a due time
                // and the pull has no deadline.
                std::optional<SteadyTime> deadline;
                for (const auto& [layer, g] : open_) {
                    if (g.due && (!deadline || *g.due < *deadline)) deadline = g.due;
                }
                std::optional<E> element;
                const auto pulled = source_->pull(deadline, element);
                // A group may have failed while this thread was blocked in the pull. Its callback
                // has already failed the promise, so the loop only has to stop, and the element
                // just pulled is dropped.
                if (failed()) return;
                if (PullOf<E>::ended(pulled)) break;
                if (PullOf<E>::timedOut(pulled)) {
                    const auto now = clock_.now();
                    // The names are collected first because flush erases from open_, which would
                    // invalidate the iterator of a loop over that map.
                    std::vector<std::string> due;
                    for (const auto& [layer, g] : open_) {
                        if (g.due && *g.due <= now) due.push_back(layer);
                    }
                    for (const auto& layer : due) {
                        if (!flush(layer)) return;
                    }
                    continue;
                }
                const std::string layer = PullOf<E>::layer(*element);
                // Counts distinct layers over the whole stream, including those whose groups are
                // already sent. In a catalog of 3 layers, elements for a fourth name fail the
                // upload even when the other three have nothing open.
                if (!layers_.contains(layer)) {
                    if (layers_.size() >= maxLayers_) {
                        throw DataClientException("partitions of more than " + std::to_string(maxLayers_) +
                                                  " layers, the number of layers of the catalog");
                    }
                    layers_.insert(layer);
                }
                const std::int64_t w = weight_(*element);
                Open& g = open_[layer];
                // With a limit of 10 and weights 4, 5 and 3, the first two make 9, and the third
                // would make 12, so the group of two is sent and the third starts a new one. An
                // element of weight 12 meets an empty group, skips this check, and is sent alone
                // by the check after it is added.
                if (!g.elements.empty() && g.weight + w > maxGroupWeight_) {
                    if (!flush(layer)) return;
                }
                // Looked up again because flush erases the layer's entry, which leaves `g`
                // dangling. After a flush this creates a fresh group with weight 0 and no due
                // time.
                Open& target = open_[layer];
                // Only the first element of a group starts the window. Later ones leave it alone,
                // so a steady trickle cannot keep pushing the due time back.
                if (target.elements.empty() && window_) target.due = clock_.now() + *window_;
                target.elements.push_back(std::move(*element));
                target.weight += w;
                if (target.weight >= maxGroupWeight_) {
                    if (!flush(layer)) return;
                }
            }
            // The input has ended, so the groups still open are sent however small they are. As
            // above, the names are copied because flush changes the map.
            std::vector<std::string> rest;
            for (const auto& [layer, g] : open_) rest.push_back(layer);
            for (const auto& layer : rest) {
                if (!flush(layer)) return;
            }
            std::unique_lock lock(mutex_);
            // The end of the input is not the end of the work: success is reported only when no
            // group is under way. A failed group never lowers the count, so the wait must also end
            // on an error. In that case fail completes the promise, and it is not given a value
            // here.
            waitUntil(lock, [&] { return totalInFlight_ == 0 || error_; });
            if (!error_) promise_.setValue(Unit{});
        } catch (...) {
            fail(std::current_exception());
        }
    }

private:
    // A layer's group that is still being filled. It exists from the layer's first element until
    // flush takes it, and `due` stays empty when the upload has no window.
    struct Open {
        std::vector<E> elements;
        std::int64_t weight = 0;
        std::optional<SteadyTime> due;
    };

    // Blocks until `ready` holds. A request that this thread sent for itself to drive (a claim, see WaitClaim) is
    // driven here first: a plain wait does not take it, and it would wait for the request executor's sweeper.
    template <class Ready>
    void waitUntil(std::unique_lock<std::mutex>& lock, Ready ready) {
        // The lock is released while the claim is driven, since completing that request may run a
        // group's callback, which takes the same mutex. The condition is then tested again by the
        // wait, so a change made in between is not missed.
        if (!ready() && base::runtime::claimOfThisThread()) {
            lock.unlock();
            base::runtime::settleClaimOfThisThread(false);
            lock.lock();
        }
        changed_.wait(lock, ready);
    }

    bool failed() {
        std::lock_guard lock(mutex_);
        return error_ != nullptr;
    }

    // Starts the layer's open group once the layer has room; false after a failure.
    bool flush(const std::string& layer) {
        auto it = open_.find(layer);
        if (it == open_.end()) return true;
        // The elements are moved out and the entry erased before the wait for room, so the layer's
        // next element starts a new group. Only the thread in run touches open_, which is why no
        // lock is needed here.
        std::vector<E> group = std::move(it->second.elements);
        open_.erase(it);
        if (group.empty()) return true;
        {
            std::unique_lock lock(mutex_);
            // Room is counted per layer, so a layer with many groups under way does not use up the
            // share of another. This thread still waits here for the full layer, and elements of
            // other layers are not pulled meanwhile.
            waitUntil(lock, [&] { return inFlight_[layer] < parallelism_ || error_; });
            if (error_) return false;
            // Counted before the group function is called, because its completion may come at any
            // time afterwards and lowers the same counters.
            ++inFlight_[layer];
            ++totalInFlight_;
        }
        Future<Unit> done;
        // A group function that throws instead of returning a failed future is turned into one, so
        // both kinds of failure take the same path through the callback below.
        try {
            done = func_(layer, std::move(group));
        } catch (...) {
            done = Future<Unit>::failed(std::current_exception());
        }
        auto self = this->shared_from_this();
        // Registered without holding the mutex, which the callback locks itself and which is not
        // recursive. The shared pointer keeps the upload alive until the last group has completed,
        // even if run has long returned after a failure.
        done.onComplete([self, layer](const Future<Unit>& f) {
            if (auto e = f.error()) {
                self->fail(e);
                return;
            }
            std::lock_guard lock(self->mutex_);
            --self->inFlight_[layer];
            --self->totalInFlight_;
            self->changed_.notify_all();
        });
        return true;
    }

    // Keeps the first error and wakes the thread in run, which may be waiting for room or for the
    // last groups. The promise is completed outside the lock, so whatever hangs on the future does
    // not run with the mutex held.
    void fail(std::exception_ptr error) {
        {
            std::lock_guard lock(mutex_);
            if (!error_) error_ = error;
            changed_.notify_all();
        }
        promise_.setException(error);
    }

    std::shared_ptr<Source> source_;
    const std::size_t maxLayers_;
    const std::int64_t maxGroupWeight_;
    std::function<std::int64_t(const E&)> weight_;
    std::optional<Nanos> window_;
    const std::size_t parallelism_;
    GroupFunc func_;
    base::runtime::Clock& clock_;

    // layers_ and open_ belong to the thread in run and have no lock. The counters and error_
    // below are shared with the group callbacks and are read and written only under mutex_.
    std::set<std::string> layers_;
    std::map<std::string, Open> open_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, std::size_t> inFlight_;
    std::size_t totalInFlight_ = 0;
    std::exception_ptr error_;
    base::runtime::Promise<Unit> promise_;
};

// The upload goes to the I/O executor because run blocks its thread for the length of the stream.
// The task holds the shared pointer that keeps the upload alive after this function returns, and
// an executor that refuses the task gives a failed future rather than an exception.
template <class E>
Future<Unit> runGroupwise(const ClientExecutionContext& ctx, std::shared_ptr<typename PullOf<E>::Source> source,
                          std::size_t maxLayers, std::int64_t maxGroupWeight,
                          std::function<std::int64_t(const E&)> weight, std::optional<Nanos> window,
                          typename GroupwiseUpload<E>::GroupFunc func) {
    auto upload =
        std::make_shared<GroupwiseUpload<E>>(std::move(source), maxLayers, maxGroupWeight, std::move(weight), window,
                                             PublishApiImpl::GroupParallelism, std::move(func), ctx.clock());
    auto out = upload->future();
    try {
        ctx.ioExecutionContext().execute([upload] { upload->run(); });
    } catch (...) {
        return Future<Unit>::failed(std::current_exception());
    }
    return out;
}

// Whether a failure of a status read is worth another read: it, or one of its causes, is a retriable HTTP failure
// (the request pipeline hands them on wrapped).
bool isRetriableFailure(std::exception_ptr e) {
    // Looks at the failure itself first and then follows its causes, stopping at the end of the
    // chain or after 16 links, so a very long or circular chain cannot hold it. A null pointer
    // answers false.
    for (int depth = 0; e && depth < 16; ++depth, e = causeOf(e)) {
        if (Retrier::failedWithRetriableHttpFailure(e).value_or(false)) return true;
    }
    return false;
}

}  // namespace

// The elements are already in memory, so the deadline plays no part and TimedOut is never
// answered. Each element is moved out of the list, which can therefore be read only once.
PublishPartitionSource::Pull PublishPartitionList::pull(std::optional<base::runtime::SteadyTime>,
                                                        std::optional<PublishPartition>& out) {
    if (elements_.empty()) return Pull::Ended;
    out = std::move(elements_.front());
    elements_.pop_front();
    return Pull::Element;
}

// The index service is built from the member configuration_, as the parameter has been moved from
// by then. Members are initialized in the order of their declaration, so configuration_ has to be
// declared ahead of indexService_. The caller's settings are resolved once here and serve every
// request of this object.
PublishApiImpl::PublishApiImpl(const FacadeServices& services, zri::ZRI zri, model::CatalogConfiguration configuration,
                               const Settings& settings)
    : services_(services),
      zri_(std::move(zri)),
      configuration_(std::move(configuration)),
      handlerSettings_(services.handlerSettings(settings)),
      indexService_(std::make_shared<service::index::DefaultIndexService>(
          services.requestResponseHandler("index"), configuration_, services.clientExecutionContext)),
      interactiveMapService_(std::make_shared<service::interactiveMap::DefaultInteractiveMapService>(
          services.requestResponseHandler("interactiveMap"), services.clientExecutionContext)),
      log_(base::log::getLogger("PublishApiImpl")) {}

// Chains open, upload, close and wait. Arguments that startBatch2 rejects are thrown from this
// call directly, before there is a future to carry them.
Future<Unit> PublishApiImpl::publishBatch2(std::optional<std::int64_t> baseVersion,
                                           std::optional<std::vector<std::string>> layerIds,
                                           std::vector<model::VersionDependency> dependencies,
                                           std::shared_ptr<CommitPartitionSource> partitions) {
    log_->info("publication to " + zri_.toString() + " is about start for base version " + model::toText(baseVersion));
    auto started = startBatch2(baseVersion, std::move(layerIds), std::move(dependencies));
    auto self = shared_from_this();
    auto& executor = services_.clientExecutionContext.executionContext();
    return started
        .flatMap(
            [self, partitions, &executor](const model::BatchToken& token) {
                // The recovery sits inside this step, where a token exists: a failure to open the
                // publication leaves nothing to cancel. It covers the upload, the closing and the
                // wait for the end state alike, and it ends in the original failure, so the
                // success message below is not logged after it.
                return self->publishToBatch(token, partitions)
                    .flatMap([self, token](const Unit&) { return self->completeBatch(token); }, executor)
                    .recoverWith(
                        [self, token](const std::exception_ptr& e) {
                            return self->tryCancelCurrentPublication(token.token, e);
                        },
                        executor);
            },
            executor)
        .map(
            [self, baseVersion](const Unit&) {
                self->log_->info("publication to " + self->zri_.toString() + " was successful for base version " +
                                 model::toText(baseVersion));
                return Unit{};
            },
            executor);
}

Future<model::BatchToken> PublishApiImpl::startBatch2(std::optional<std::int64_t>,
                                                      std::optional<std::vector<std::string>> layerIds,
                                                      std::vector<model::VersionDependency> dependencies) {
    ApiValidator::validateDependencies(dependencies);
    if (!layerIds) throw DataClientException("a list of layer IDs is mandatory to start batch upload");
    // Every requested layer is checked against the configuration before the service is called, so
    // one unsuitable layer means that no publication is opened at all.
    for (const auto& id : *layerIds) {
        const auto layer = std::find_if(configuration_.layers.begin(), configuration_.layers.end(),
                                        [&](const model::Layer& l) { return l.id == id; });
        if (layer == configuration_.layers.end()) {
            throw DataClientException("layer " + id + " does not exist in catalog " + configuration_.zri.toString());
        }
        if (!layer->layerType.isVersioned() && !layer->layerType.isVolatile()) {
            throw DataClientException("batch upload can be used for versioned and volatile layers only");
        }
    }
    return services_.publishService->openPublication(zri_, handlerSettings_, *layerIds, dependencies)
        .map([](const std::string& id) { return model::BatchToken{id}; },
             services_.clientExecutionContext.executionContext());
}

Future<Unit> PublishApiImpl::publishToBatch(const model::BatchToken& token,
                                            std::shared_ptr<CommitPartitionSource> partitions) {
    auto self = shared_from_this();
    const std::string id = token.token;
    // Sends one group of one layer under the publication's id. The engine may have several of
    // these under way at once, so groups of a layer can complete in another order than they were
    // sent.
    auto groupFunc = [self, id](const std::string& layer, std::vector<CommitPartition> group) {
        const std::size_t n = group.size();
        std::vector<model::PublishPartition> metadata(std::make_move_iterator(group.begin()),
                                                      std::make_move_iterator(group.end()));
        return self->services_.publishService
            ->uploadPublicationMetadata(self->zri_, self->handlerSettings_, layer, id, metadata)
            .map(
                [self, id, n](const Unit&) {
                    self->log_->debug("{} partitions have been added to publication id {}", n, id);
                    return Unit{};
                },
                self->services_.clientExecutionContext.executionContext());
    };
    auto& executor = services_.clientExecutionContext.executionContext();
    // Each element weighs 1, which turns the weight limit into a plain count: a group is sent when
    // it holds MaxPartitionsInABatchGroup elements. With no window, a smaller group waits for the
    // end of the input.
    return runGroupwise<CommitPartition>(
               services_.clientExecutionContext, std::move(partitions), configuration_.layers.size(),
               static_cast<std::int64_t>(MaxPartitionsInABatchGroup), [](const CommitPartition&) { return 1; },
               std::nullopt, groupFunc)
        .recoverWith(
            [self, id](const std::exception_ptr& e) -> Future<Unit> {
                // Rethrown only to reach the text for the log. A failure that is not a
                // std::exception is not logged, but it is handed on unchanged like the others.
                try {
                    std::rethrow_exception(e);
                } catch (const std::exception& x) {
                    self->log_->error("partition publication to catalog {} failed, publication id `{}`: {}",
                                      self->zri_.toString(), id, x.what());
                } catch (...) {
                }
                return Future<Unit>::failed(e);
            },
            executor)
        .map(
            [self, id](const Unit&) {
                self->log_->debug("partition publication to catalog {} succeeded, publication id `{}`",
                                  self->zri_.toString(), id);
                return Unit{};
            },
            executor);
}

// Closing must follow the upload of all groups, and its success is not yet the end of the batch:
// the outcome is known only from the status reads that follow.
Future<Unit> PublishApiImpl::completeBatch(const model::BatchToken& token) {
    auto self = shared_from_this();
    const std::string id = token.token;
    return services_.publishService->closePublication(zri_, handlerSettings_, id)
        .flatMap([self, id](const Unit&) { return self->waitForCompletion(id); },
                 services_.clientExecutionContext.executionContext());
}

Future<Unit> PublishApiImpl::waitForCompletion(const std::string& id) {
    auto self = shared_from_this();
    auto& ctx = services_.clientExecutionContext;
    auto clock = ctx.scheduler().clock();
    const FiniteDuration timeout = services_.settings.commitPollTimeout;
    // Fixed once at the start, so the bound covers the whole wait, reads and pauses together, and
    // not each read. It uses the scheduler's clock, as does every later comparison with it.
    const SteadyTime deadline = clock->now() + timeout.toChrono();
    struct Poll {
        RetryStrategyPtr strategy;
        // The state from the latest read that succeeded. Failed reads leave it as it is, so a
        // time-out message can name both this state and the last failure.
        std::string lastState;
    };
    // Shared because the strategy changes from one read to the next: each decision hands back the
    // strategy for the following one, and it has to outlive the single call of `next`.
    auto poll = std::make_shared<Poll>();
    poll->strategy = RetryStrategy::stickyCeiling(
        services_.settings.commitPollInterval, RetryStrategy::adaptiveExponential(FiniteDuration::millis(100), 10.0));
    const std::string context = "Batch publishing `" + id + "`";

    auto attempt = [self, id](int) {
        self->log_->info("getting status of processing with id `" + id + "` is in progress");
        return self->services_.publishService->getPublication(self->zri_, self->handlerSettings_, id);
    };
    auto next = [self, id, poll, clock, deadline, timeout, context](int n, const Future<model::Publication>& outcome,
                                                                    Nanos sinceDue) -> base::runtime::RetryStep {
        const std::string catalog = self->zri_.toString();
        if (auto e = outcome.error()) {
            // A failure that is not retriable stops the polling at once. A retriable one falls
            // through to the pause below and counts against the same deadline as a publication
            // still in progress.
            if (!isRetriableFailure(e)) return base::runtime::RetryStep::finish();
        } else {
            const model::Publication& p = outcome.get();
            // A processed publication has reached its end and is not read again. Any end state
            // other than success becomes an exception that carries the state and the service's
            // message.
            if (p.isAlreadyProcessed()) {
                if (p.isSucceeded()) {
                    self->log_->info("publication with id `" + id + "` to catalog " + catalog +
                                     " finished successfully, end state " + p.details.state);
                    return base::runtime::RetryStep::finish();
                }
                const std::string message = "publication with id `" + id + "` to catalog " + catalog +
                                            " failed with end state " + p.details.state + ", and with message " +
                                            p.details.message;
                self->log_->error(message);
                return base::runtime::RetryStep::failWith(std::make_exception_ptr(DataClientException(message)));
            }
            poll->lastState = p.details.state;
            self->log_->info("processing with id `" + id + "` is in progress, current state " + p.details.state);
        }
        const RetryDecision d = poll->strategy->apply(FiniteDuration::fromNanos(sinceDue.count()));
        const Nanos pause = base::runtime::pauseBefore(d.interval.toChrono(), sinceDue);
        // Gives up before a pause that would run past the deadline instead of sleeping through it.
        // With 10 seconds left and a pause of 15 seconds, the time-out is reported now, so the
        // wait can end a little earlier than the configured bound.
        if (clock->now() + pause > deadline) {
            std::string message = "publication with id `" + id + "` to catalog " + catalog +
                                  " did not reach an end state within " + durationText(timeout) + " (" +
                                  std::to_string(n) + " status reads";
            if (!poll->lastState.empty()) message += ", last state " + poll->lastState;
            if (auto e = outcome.error()) message += ", last failure: " + failureText(e);
            message += ")";
            self->log_->error(message);
            return base::runtime::RetryStep::failWith(
                std::make_exception_ptr(base::runtime::TimeoutException(message)));
        }
        self->log_->warn("Retry #{} for {} (previous result: {}) in {} ms...", n, context,
                         outcome.error() ? outcomeText(outcome) : "Success(" + poll->lastState + ")",
                         std::chrono::duration_cast<std::chrono::milliseconds>(pause).count());
        poll->strategy = d.next;
        return base::runtime::RetryStep::retryAfter(pause);
    };
    return base::runtime::retryAsync<model::Publication>(ctx.scheduler(), ctx.executionContext(), attempt, next)
        .map([](const model::Publication&) { return Unit{}; }, ctx.executionContext());
}

// Never succeeds: whatever becomes of the cancellation, the future fails with
// `publicationFailure`, so the caller learns why the publication failed and not how the clean-up
// went. Trouble with the clean-up itself is only logged.
Future<Unit> PublishApiImpl::tryCancelCurrentPublication(const std::string& id, std::exception_ptr publicationFailure) {
    auto self = shared_from_this();
    auto& executor = services_.clientExecutionContext.executionContext();
    log_->info("publication to " + zri_.toString() + " failed, getting publication `" + id + "` for cancellation");
    auto failWithOriginal = [publicationFailure](const auto&) { return Future<Unit>::failed(publicationFailure); };
    return services_.publishService->getPublication(zri_, handlerSettings_, id)
        .flatMap(
            [self, id](const model::Publication& p) -> Future<Unit> {
                // A publication that has already reached an end state needs no cancellation. This
                // is the usual case when the failure came from waitForCompletion reading a failed
                // end state.
                if (p.isAlreadyProcessed()) {
                    self->log_->info("publication `" + id + "` is already inactive with `" + p.details.state +
                                     "` state");
                    return Future<Unit>::ready(Unit{});
                }
                return self->services_.publishService->cancelPublication(self->zri_, self->handlerSettings_, id)
                    .map(
                        [self, id](const Unit&) {
                            self->log_->info("publication `" + id + "` canceled with success");
                            return Unit{};
                        },
                        self->services_.clientExecutionContext.executionContext())
                    .recover(
                        [self, id](const std::exception_ptr& e) {
                            self->log_->error("fail to cancel publication `" + id +
                                              "`, commit can be blocked until get canceled: " + failureText(e));
                            return Unit{};
                        },
                        self->services_.clientExecutionContext.executionContext());
            },
            executor)
        .recover(
            [self, id](const std::exception_ptr& e) {
                self->log_->error("fail to get publication for `" + id +
                                  "`, commit can be blocked until get canceled: " + failureText(e));
                return Unit{};
            },
            executor)
        .flatMap(failWithOriginal, executor);
}

Future<Unit> PublishApiImpl::publish(std::shared_ptr<PublishPartitionSource> partitions) {
    auto self = shared_from_this();
    auto& executor = services_.clientExecutionContext.executionContext();
    // Only the HTTP connector can publish here. For any other choice the stream is not pulled, and
    // the failure passes through the same logging as a failed upload.
    const StreamType type = services_.selectSupportedStream(ConnectorType::Producer);
    Future<Unit> sent = std::holds_alternative<HttpSupport>(type)
                            ? publishThroughHttp(std::move(partitions))
                            : Future<Unit>::failedWith(
                                  DataClientException("the direct stream connector cannot publish in this system"));
    return sent
        .recoverWith(
            [self](const std::exception_ptr& e) -> Future<Unit> {
                self->log_->error("partition publication to catalog {} failed: {}", self->zri_.toString(),
                                  failureText(e));
                return Future<Unit>::failed(e);
            },
            executor)
        .map(
            [self](const Unit&) {
                self->log_->debug("partition publication to catalog {} succeeded`", self->zri_.toString());
                return Unit{};
            },
            executor);
}

Future<Unit> PublishApiImpl::publishThroughHttp(std::shared_ptr<PublishPartitionSource> partitions) {
    auto self = shared_from_this();
    auto groupFunc = [self](const std::string& layer, std::vector<PublishPartition> group) {
        // Compression happens per group, after the elements were weighed on arrival, so the group
        // limit is applied to the uncompressed sizes.
        if (isLayerCompressed(self->configuration_, layer)) group = compressPublishPartition(std::move(group));
        const std::size_t n = group.size();
        return self->services_.ingestionService->uploadPartitions(self->zri_, self->handlerSettings_, layer, group)
            .map(
                [self, n](const Unit&) {
                    self->log_->debug("{} partitions have been uploaded", n);
                    return Unit{};
                },
                self->services_.clientExecutionContext.executionContext());
    };
    // Groups close by estimated request size or by time, whichever comes first, so a slow stream
    // still has its elements sent once the window of their group has passed.
    return runGroupwise<PublishPartition>(services_.clientExecutionContext, std::move(partitions),
                                          configuration_.layers.size(), max_request_size, &metadataSizeCalculation,
                                          Nanos(MaxTimeWindowForAGroup), groupFunc);
}

std::int64_t PublishApiImpl::metadataSizeCalculation(const PublishPartition& partition) {
    // An estimate, not a measured size. Data of 300 bytes under a 6-character partition id weighs
    // 2 * 300 + 6 = 606 plus max_metadata_size; any other kind of partition with that id weighs 6
    // plus max_metadata_size, as it carries no data of its own here.
    if (const auto* s = std::get_if<StreamPublishPartition>(&partition)) {
        return 2 * static_cast<std::int64_t>(s->data.size()) + max_metadata_size +
               static_cast<std::int64_t>(s->partition.size());
    }
    return static_cast<std::int64_t>(partitionOf(partition).size()) + max_metadata_size;
}

// Changes only partitions that carry their data inline and passes the others through. If 1000
// bytes shrink to 240, compressedDataSize becomes 240, unless the caller had already set a value,
// which is kept.
std::vector<PublishPartition> PublishApiImpl::compressPublishPartition(std::vector<PublishPartition> group) {
    for (auto& element : group) {
        if (auto* s = std::get_if<StreamPublishPartition>(&element)) {
            s->data = GZip::compress(s->data);
            if (!s->compressedDataSize) s->compressedDataSize = static_cast<std::int64_t>(s->data.size());
        }
    }
    return group;
}

// The stream is handed to the index service whole; neither the grouping engine nor a batch token
// is involved.
Future<Unit> PublishApiImpl::publishIndex(const std::string& layer, std::shared_ptr<CommitPartitionSource> partitions) {
    return indexService_->index(zri_, layer, std::move(partitions), handlerSettings_);
}

Future<std::string> PublishApiImpl::deleteIndex(const std::string& layer, const std::string& queryString) {
    return indexService_->deleteIndexes(zri_, layer, queryString, handlerSettings_);
}

Future<Unit> PublishApiImpl::setMinimumVersion(std::int64_t minimumVersion) {
    return services_.metadataService->setMinimumVersion(zri_, minimumVersion, handlerSettings_);
}

Future<geojson::FeatureCollection> PublishApiImpl::putFeatureCollection(
    const std::string& layer, const geojson::FeatureCollection& featureCollection) {
    // The validators return nothing that is used here, so they reject by throwing: a bad layer
    // surfaces from the call itself and no request is made. The other two feature methods keep the
    // same order of checks.
    ApiValidator::validateLayerId(layer);
    ApiValidator::validateLayerType(configuration_, layer, model::LayerTypeName::InteractiveMap);
    return interactiveMapService_->putFeatureCollection(zri_, layer, featureCollection, handlerSettings_);
}

Future<geojson::FeatureCollection> PublishApiImpl::postFeatureModifications(
    const std::string& layer, const geojson::FeatureModificationList& featureModificationList, bool transactional) {
    ApiValidator::validateLayerId(layer);
    ApiValidator::validateLayerType(configuration_, layer, model::LayerTypeName::InteractiveMap);
    return interactiveMapService_->postFeatureModifications(zri_, layer, featureModificationList, transactional,
                                                            handlerSettings_);
}

Future<geojson::FeatureCollection> PublishApiImpl::deleteFeatures(const std::string& layer,
                                                                  const std::vector<std::string>& ids,
                                                                  std::optional<model::InteractiveMapContext> context) {
    ApiValidator::validateLayerId(layer);
    ApiValidator::validateLayerType(configuration_, layer, model::LayerTypeName::InteractiveMap);
    return interactiveMapService_->deleteFeatures(zri_, layer, ids, handlerSettings_, context);
}

}  // namespace ostrel::platform::data::client::facade
