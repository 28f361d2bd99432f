/*
 * Copies new messages of the source's stream layers into the local catalog file, one layer after
 * another. For each layer that is not skipped, execute subscribes under the group id stored in the
 * file and lets a LayerCopy run until the message limit, the time window, the end of the stream or
 * a failure. Inside it, a reader thread fills a queue of running downloads and a writer thread
 * empties it in batches, both coordinated through one mutex and condition variable. Rows are
 * stored before their messages are acknowledged and committed, so an interruption cannot leave a
 * committed message without its row. Blobs written ahead of their rows are tracked and removed if
 * the rows never follow.
 */
#include "platform/data/local/dataservice/tools/copy/impl/StreamPull.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <exception>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "base/crypto/SecureRandom.h"
#include "base/runtime/Future.h"
#include "platform/data/client/engine/ReadEngine.h"
#include "platform/data/client/facade/QueryApi.h"
#include "platform/data/client/settings/ConsumerSettings.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"
#include "platform/data/local/dataservice/db/blob/BlobApi.h"
#include "platform/data/local/dataservice/db/model/Stream.h"
#include "platform/data/local/dataservice/db/stream/StreamApi.h"
#include "platform/data/local/dataservice/tools/copy/impl/CopyState.h"
#include "platform/data/local/dataservice/tools/copy/impl/MetadataPublicationUtils.h"
#include "platform/data/local/dataservice/tools/utils/ProgressBar.h"

namespace ostrel::platform::data::local::dataservice::tools::copy::impl {

namespace model = client::model;
using base::runtime::Future;
using base::runtime::Unit;
using client::facade::QueryApi;
using client::facade::StreamPartition;
using client::facade::StreamPartitionSource;
using client::service::stream::SubscriptionControl;
using Bytes = std::vector<std::byte>;

namespace {

// One layer's copy: a reader thread pulls the subscription and starts the payload downloads (at most 4 running,
// results in message order); a writer thread gathers batches (full, or 2 seconds after their first message), stores
// each batch's blobs and rows, then acknowledges and commits it. The calling thread waits for the end, the time
// window or a failure.
class LayerCopy {
public:
    // The batch size is capped by the message limit: with a limit of 5 below MaxBatchSize, the
    // batch is full at the fifth message and is stored without waiting for BatchTime. `step` is
    // kept by reference and must outlive the object.
    LayerCopy(CopyCommand& command, base::runtime::Clock& clock, std::string layerId,
              std::shared_ptr<StreamPartitionSource> source, std::shared_ptr<SubscriptionControl> control,
              std::shared_ptr<const PartitionFilter> filter, const std::function<void()>& step)
        : clock_(clock),
          layerId_(std::move(layerId)),
          source_(std::move(source)),
          control_(std::move(control)),
          filter_(std::move(filter)),
          step_(step),
          messageCount_(command.messageCount()),
          timeWindow_(command.timeWindow()),
          batchSize_(static_cast<std::size_t>(messageCount_ ? std::min(*messageCount_, StreamPull::MaxBatchSize)
                                                            : StreamPull::MaxBatchSize)),
          database_(command.catalogDatabase()),
          readEngine_(command.readEngine()),
          shared_(std::make_shared<base::runtime::Waitable>()) {}

    // Covers the exits that bypass the end of run(): destroying a std::thread that is still
    // joinable would terminate the process. After a normal run the threads are already joined and
    // nothing is left to wait for.
    ~LayerCopy() { stopThreads(); }

    void run() {
        // Taken before the threads start, so the time window includes the time until the first
        // message arrives.
        const auto started = clock_.now();
        reader_ = std::thread([this] { guarded([this] { readLoop(); }); });
        writer_ = std::thread([this] { guarded([this] { writeLoop(); }); });

        bool windowOver = false;
        {
            std::unique_lock lock(shared_->mutex);
            auto settled = [&] { return completed_ || failure_ != nullptr; };
            if (timeWindow_) {
                // False means that the deadline came while neither completion nor a failure had
                // been recorded, which is what makes the window over.
                windowOver = !clock_.waitUntil(lock, shared_, started + std::chrono::seconds(*timeWindow_), settled);
            } else {
                shared_->cv.wait(lock, settled);
            }
            if (windowOver) {
                // The reader takes no new message; the writer stores what has been downloaded, then ends.
                stopping_ = true;
                shared_->cv.notify_all();
                // Downloads still unfinished at this point are not waited for: take() then hands
                // out nothing, the writer stores its current batch and ends. Messages left in the
                // queue are neither stored nor acknowledged.
                shared_->cv.wait(lock, [&] { return writerEnded_ || failure_ != nullptr; });
            }
        }
        if (auto failure = currentFailure()) fail(failure);
        if (windowOver) {
            // Chained so that the shutdown starts only after the last commit has succeeded. The
            // lambda owns its reference to the control, as the chain may go on after the wait
            // below has given up.
            auto closing =
                control_->checkpoint().flatMap([control = control_](const Unit&) { return control->shutdown(); });
            try {
                closing.get(StreamPull::ShutdownTimeout, clock_);
            } catch (...) {
                fail(std::current_exception());
            }
        }
        stopThreads();
        // Asked again after the join, because a thread can record a failure between the first
        // check and its end.
        if (auto failure = currentFailure()) fail(failure);
        removeUncommittedBlobs();
    }

private:
    // A message together with its download, which may still be running; the queue of these keeps
    // the order of the stream.
    struct Pending {
        StreamPartition message;
        Future<Bytes> payload;
    };
    // A message ready to become a row: either `data` holds the payload inline or `handle` names
    // its blob, never both.
    struct Placed {
        StreamPartition message;
        std::optional<Bytes> data;
        std::optional<std::string> handle;
    };

    // Body of both threads. An exception leaving a thread function would terminate the process, so
    // it is recorded here and rethrown by run(). Only the first one is kept, since later ones are
    // often just its consequences.
    template <class F>
    void guarded(F&& body) {
        try {
            body();
        } catch (...) {
            std::lock_guard lock(shared_->mutex);
            if (!failure_) failure_ = std::current_exception();
            shared_->cv.notify_all();
        }
    }

    std::exception_ptr currentFailure() {
        std::lock_guard lock(shared_->mutex);
        return failure_;
    }

    // The threads are joined first because the writer may still be adding handles to
    // `uncommitted_`; after that the set is final and can be cleared.
    [[noreturn]] void fail(std::exception_ptr failure) {
        stopThreads();
        removeUncommittedBlobs();
        std::rethrow_exception(failure);
    }

    // Reads shared flags without locking, so the caller must hold the mutex.
    bool stopped() const { return stopping_ || completed_ || failure_ != nullptr; }

    void readLoop() {
        while (true) {
            {
                std::unique_lock lock(shared_->mutex);
                // `running_` falls only when the writer takes a message, so finished downloads
                // still in the queue count too. With a limit of 4 and a slow download in front,
                // three finished ones behind it hold their places and no fifth message is pulled.
                // This bounds the payloads held in the queue.
                shared_->cv.wait(lock, [&] { return stopped() || running_ < StreamPull::DownloadsInFlight; });
                if (stopped()) break;
            }
            // Called without the mutex, as it can block for a long time on a quiet stream while
            // the writer needs the lock.
            auto message = source_->next();
            if (!message) break;
            // A message the filter rejects takes no download place and does not count toward the
            // message limit.
            if (filter_ && !filter_->includes((*message)->partition())) continue;
            Future<Bytes> payload;
            try {
                payload =
                    readEngine_->getDataAsBytes(client::converters::StoredPartition(*message), model::ByteRange::all());
            } catch (...) {
                // An exception thrown at the start of a download is turned into a failed future,
                // so it surfaces in the writer, in message order, like a download that fails
                // later.
                payload = Future<Bytes>::failed(std::current_exception());
            }
            {
                std::lock_guard lock(shared_->mutex);
                // The copy may have been stopped while next() was blocking; a message that arrives
                // then is dropped without being acknowledged.
                if (stopped()) break;
                ++running_;
                pending_.push_back(Pending{*message, payload});
            }
            // Holds the shared Waitable and not `this`, since a download can finish after this
            // object is gone. Taking the mutex closes the gap between a waiter testing its
            // condition and going to sleep, where a notification would be lost. It is registered
            // outside the locked block, so a callback that runs at once on this thread does not
            // lock the mutex twice.
            payload.onComplete([shared = shared_](const Future<Bytes>&) {
                std::lock_guard lock(shared->mutex);
                shared->cv.notify_all();
            });
        }
        std::lock_guard lock(shared_->mutex);
        // Lets the writer tell a queue that is empty for the moment from one that will stay empty.
        readerEnded_ = true;
        shared_->cv.notify_all();
    }

    // The next downloaded message in message order, waiting until `deadline` when given; nothing at the deadline,
    // when the reader ended with nothing pending, or when the copy stops.
    std::optional<Pending> take(std::optional<base::runtime::SteadyTime> deadline) {
        std::unique_lock lock(shared_->mutex);
        // Looks at the front alone: a later download that finishes first waits its turn, which
        // keeps rows in message order.
        auto frontReady = [&] { return !pending_.empty() && pending_.front().payload.isReady(); };
        auto ready = [&] { return stopped() || frontReady() || (readerEnded_ && pending_.empty()); };
        if (deadline) {
            if (!clock_.waitUntil(lock, shared_, *deadline, ready)) return std::nullopt;
        } else {
            shared_->cv.wait(lock, ready);
        }
        // While stopping at the time window, what is downloaded already is still handed out.
        if (failure_ || completed_ || !frontReady()) return std::nullopt;
        auto next = std::move(pending_.front());
        pending_.pop_front();
        // Frees a place, and the notification wakes the reader if it was waiting for one.
        --running_;
        shared_->cv.notify_all();
        return next;
    }

    // Long payloads go to the blob store at once, under a new random handle.
    Placed place(Pending pending) {
        // Does not block, because take() hands out only finished downloads; a failed one throws
        // here and ends the copy.
        auto bytes = pending.payload.get();
        // The limit is inclusive: a payload of exactly InlinePayloadLimit bytes stays in the row,
        // one byte more goes to the blob store.
        if (bytes.size() <= StreamPull::InlinePayloadLimit) return Placed{pending.message, std::move(bytes), {}};
        auto handle = base::crypto::randomUuid();
        {
            std::lock_guard lock(shared_->mutex);
            // Recorded before the blob is written, so that a put that fails halfway is cleaned up
            // as well.
            uncommitted_.insert(handle);
        }
        db::blob::BlobApi(*database_).put(layerId_, handle, bytes);
        return Placed{pending.message, std::nullopt, handle};
    }

    void writeLoop() {
        while (true) {
            std::vector<Placed> batch;
            // Without a deadline, so an idle stream produces no empty batches; the batch clock
            // starts only once the first message has been placed.
            auto first = take(std::nullopt);
            if (!first) break;
            batch.push_back(place(std::move(*first)));
            const auto deadline = clock_.now() + StreamPull::BatchTime;
            while (batch.size() < batchSize_) {
                auto next = take(deadline);
                if (!next) break;
                batch.push_back(place(std::move(*next)));
            }
            {
                std::lock_guard lock(shared_->mutex);
                // The batch is abandoned without being stored; its blobs are still in
                // `uncommitted_` and are removed by run() or fail().
                if (failure_ || completed_) break;
            }
            const bool last = writeBatch(batch);
            std::lock_guard lock(shared_->mutex);
            if (last) {
                completed_ = true;
                shared_->cv.notify_all();
                break;
            }
        }
        // Reached from each break above, with the lock of the loop body already released. The end
        // of the writer is what run() waits for once the window is over.
        std::lock_guard lock(shared_->mutex);
        if (!stopped()) completed_ = true;  // the subscription's stream ended
        writerEnded_ = true;
        shared_->cv.notify_all();
    }

    // Stores, acknowledges and commits one batch; true when the message limit is reached (the subscription is then
    // shut down).
    bool writeBatch(const std::vector<Placed>& batch) {
        // Counts the whole batch and yields the count before it. With a limit of 10, 7 counted so
        // far and a batch of 5, 3 are left, so `keep` is 3 and the batch is the last because 7 + 5
        // reaches 10. The two surplus messages are not stored or acknowledged, and their blobs
        // stay marked for removal.
        const auto previous = counter_.fetch_add(static_cast<std::int32_t>(batch.size()));
        std::size_t keep = batch.size();
        if (messageCount_) {
            const auto left = static_cast<std::int64_t>(*messageCount_) - previous;
            keep = left <= 0 ? 0 : std::min(keep, static_cast<std::size_t>(left));
        }
        std::vector<db::model::Stream::Partition> rows;
        rows.reserve(keep);
        for (std::size_t i = 0; i < keep; ++i) {
            const auto& message = *batch[i].message;
            // All rows are built before any is stored, so a message without a timestamp fails the
            // batch before it has written a row.
            if (!message.timestamp()) {
                throw std::runtime_error(
                    "Missing timestamp from partition " +
                    client::converters::toString(client::converters::StoredPartition(batch[i].message)));
            }
            rows.emplace_back(message.layer(), message.partition(), message.checksum(), message.dataSize(),
                              message.compressedDataSize(), batch[i].data, batch[i].handle,
                              std::chrono::system_clock::time_point(std::chrono::milliseconds(*message.timestamp())),
                              0);
        }
        if (!rows.empty()) db::stream::StreamApi(*database_).putPartitions(layerId_, rows);
        {
            // From here on rows refer to these blobs, so they must survive even if acknowledging
            // or committing fails below.
            std::lock_guard lock(shared_->mutex);
            for (std::size_t i = 0; i < keep; ++i) {
                if (batch[i].handle) uncommitted_.erase(*batch[i].handle);
            }
        }
        for (std::size_t i = 0; i < keep; ++i) {
            step_();
            // Follows the storing of the rows on purpose: the other way round, a crash in between
            // could commit messages that were never saved.
            control_->acknowledge(*batch[i].message);
        }
        // Waits for the commit, so the next batch is not stored before this one is settled.
        control_->checkpoint().get();
        if (messageCount_ && previous + static_cast<std::int64_t>(batch.size()) >= *messageCount_) {
            control_->shutdown().get(StreamPull::ShutdownTimeout, clock_);
            return true;
        }
        return false;
    }

    void stopThreads() {
        {
            std::lock_guard lock(shared_->mutex);
            // Leaves a recorded completion or failure as the reason for the end; either of them
            // already makes stopped() true.
            if (!completed_ && !failure_) stopping_ = true;
            shared_->cv.notify_all();
        }
        if (reader_.joinable() || writer_.joinable()) {
            // A reader waiting inside the subscription returns once the subscription ends.
            try {
                // Has to come before the joins, or a reader blocked in next() might never return.
                // Its own failure is ignored so that the joins are still reached.
                source_->cancel();
            } catch (...) {
            }
        }
        if (writer_.joinable()) writer_.join();
        if (reader_.joinable()) reader_.join();
    }

    // Blobs placed for messages that have no stored row.
    void removeUncommittedBlobs() {
        std::set<std::string> handles;
        {
            std::lock_guard lock(shared_->mutex);
            // Taking the set over lets the removals run without the lock, and a second call finds
            // nothing left to do.
            handles.swap(uncommitted_);
        }
        db::blob::BlobApi blobs(*database_);
        for (const auto& handle : handles) {
            try {
                // Each removal is tried on its own: one that fails neither stops the others nor
                // hides the error that led here.
                blobs.remove(layerId_, handle);
            } catch (...) {
            }
        }
    }

    base::runtime::Clock& clock_;
    const std::string layerId_;
    std::shared_ptr<StreamPartitionSource> source_;
    std::shared_ptr<SubscriptionControl> control_;
    std::shared_ptr<const PartitionFilter> filter_;
    const std::function<void()>& step_;
    const std::optional<std::int32_t> messageCount_;
    const std::optional<std::int32_t> timeWindow_;
    const std::size_t batchSize_;
    std::shared_ptr<db::CatalogDatabase> database_;
    std::shared_ptr<client::engine::ReadEngine> readEngine_;

    std::shared_ptr<base::runtime::Waitable> shared_;  // guards everything below
    std::deque<Pending> pending_;
    std::size_t running_ = 0;
    bool readerEnded_ = false;
    bool writerEnded_ = false;
    // Set when the end comes from outside, by the time window or by stopThreads(). `completed_`
    // stands for an end the writer reached itself, through the message limit or the end of the
    // stream.
    bool stopping_ = false;
    bool completed_ = false;
    std::exception_ptr failure_;
    // Handles of blobs that no stored row refers to yet: added before the blob is put, erased once
    // its row is stored.
    std::set<std::string> uncommitted_;
    // Messages gathered into batches so far, including those cut off by the message limit.
    std::atomic<std::int32_t> counter_{0};
    std::thread reader_;
    std::thread writer_;
};

}  // namespace

// A null clock selects the system clock; passing another one controls the waits that have a time
// limit.
StreamPull::StreamPull(CopyCommand& command, std::shared_ptr<base::runtime::Clock> clock)
    : CopyStep(command), clock_(clock ? std::move(clock) : base::runtime::Clock::system()) {}

std::pair<std::shared_ptr<StreamPartitionSource>, std::shared_ptr<SubscriptionControl>> StreamPull::sourcePartitions(
    QueryApi& queryApi, const std::string& layerId, const std::string& groupName) {
    // With manual offsets, progress is recorded through the acknowledge and checkpoint calls in
    // writeBatch, which ties it to what has been stored. Each call subscribes as a new consumer
    // within the given group.
    const auto settings = client::ConsumerSettings::Builder()
                              .withGroupName(groupName)
                              .withManualOffset()
                              .withConsumerId(base::crypto::randomUuid())
                              .build();
    auto subscription = queryApi.subscribe(layerId, settings).get(CopyCommand::SourceAnswerTimeout, *clock_);
    return {subscription.partitions, subscription.subscriptionControl};
}

void StreamPull::execute() {
    auto database = command_.catalogDatabase();
    const auto stream = readSection<CopyStreamConfig>(*database);
    if (!stream) throw std::invalid_argument("Database file " + command_.path() + " has not been initialized.");

    const auto layers = layersOfType(command_.catalogConfiguration(), &model::LayerType::isStream);
    const auto skipped = command_.getExcludedLayers(layers);
    if (layers.empty()) return;
    const auto width = labelWidth(layerIds(layers));

    auto& console = command_.console();
    // Each layer gets the whole message limit and the whole time window: two quiet layers with a
    // window of 60 s can take 120 s together.
    for (const auto& layer : layers) {
        const auto label = layerLabel(layer.id, width);
        if (skipped.count(layer.id)) {
            console.info(utils::AnsiColorString(label + " skipped").yellow().bold());
            continue;
        }
        std::shared_ptr<const PartitionFilter> filter;
        const auto& filters = command_.expandedFilters();
        if (auto found = filters.find(layer.id); found != filters.end())
            filter = found->second.sharedAs<PartitionFilter>();
        auto queryApi = command_.queryApi();
        auto subscribed = sourcePartitions(*queryApi, layer.id, stream->groupId);
        auto source = std::move(subscribed.first);
        auto control = std::move(subscribed.second);
        const auto& messageCount = command_.messageCount();
        // A quiet stream is waited for up to the whole time window: say so, and start the bar at once, so that its
        // elapsed time runs before the first message (a bar is drawn from its first use on).
        if (const auto& window = command_.timeWindow()) {
            console.info("Layer " + layer.id +
                         " waits for new messages until the stream time-out (--stream-timeout): " +
                         std::to_string(*window) + " s left");
        }
        auto bar = command_.progressBarFactory().newProgressBar(
            utils::AnsiColorString(label).bold().toString(),
            messageCount ? std::optional<std::int64_t>(*messageCount) : std::nullopt);
        bar->getCurrent();
        // Refers to the local `bar`, which outlives the copy that calls it.
        const std::function<void()> step = [&bar] { bar->step(); };
        try {
            // Lives inside the try block, so its threads are joined before the handler closes the
            // bar and no step can reach a closed one.
            LayerCopy copy(command_, *clock_, layer.id, source, control, filter, step);
            copy.run();
        } catch (...) {
            bar->close();
            throw;
        }
        // The window may end the copy early: after 3 of 10 messages the maximum becomes 3, and the
        // bar closes as full.
        bar->maxHint(bar->getCurrent());
        bar->close();
    }
}

}  // namespace ostrel::platform::data::local::dataservice::tools::copy::impl
