/*
 * Brings the volatile layers of a local catalog file up to date with the source, one time window
 * per pull. The init step stores update time 0; a pull reads the stored time and gives
 * publishChanges a function that fetches a layer's partitions changed since then. The publication
 * adapter passed along turns them into local rows and writes payloads and rows to the database.
 * Init has to run before the first pull, which throws when it finds no stored section.
 */
#include "platform/data/local/dataservice/tools/copy/impl/VolatileCopy.h"

#include <memory>
#include <stdexcept>
#include <utility>

#include "base/runtime/Future.h"
#include "base/runtime/ThreadPool.h"
#include "platform/data/client/DataClientException.h"
#include "platform/data/client/facade/QueryApi.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"
#include "platform/data/local/dataservice/db/blob/VolatileBlobApi.h"
#include "platform/data/local/dataservice/db/metadata/MetadataApi.h"
#include "platform/data/local/dataservice/tools/copy/impl/AsyncStages.h"
#include "platform/data/local/dataservice/tools/copy/impl/CopyState.h"
#include "platform/data/local/dataservice/tools/copy/impl/IndexCommands.h"

namespace ostrel::platform::data::local::dataservice::tools::copy::impl {

namespace model = client::model;
using client::facade::QueryApi;
using client::facade::VolatilePartitionsFilter;
using Metadata = db::model::Metadata;

namespace {

constexpr std::size_t VolatileIdsPerQuery = 100;
constexpr std::size_t VolatileQueriesInFlight = 16;

}  // namespace

// Rethrows each exception of the chain to learn its type, then moves on to its cause, for at most
// 8 levels, so that a circular chain ends too. An HTTP failure with another status, say 503, does
// not settle the answer: its cause is examined next. A null pointer gives false.
bool isNotFound(const std::exception_ptr& failure) {
    auto current = failure;
    for (int depth = 0; current && depth < 8; ++depth) {
        try {
            std::rethrow_exception(current);
        } catch (const client::NotFoundException&) {
            return true;
        } catch (const client::HttpStatusException& e) {
            if (e.statusCode() == 404) return true;
        } catch (...) {
        }
        auto cause = client::causeOf(current);
        if (cause == current) break;
        current = cause;
    }
    return false;
}

// --- VolatileInit ---

void VolatileInit::execute() {
    auto database = command_.catalogDatabase();
    // A section that is already there is kept: setting its time back to 0 would make the next pull
    // ask for everything again.
    if (!readSection<CopyVolatileConfig>(*database)) writeSection(*database, CopyVolatileConfig{0});
}

// --- VolatilePull ---

void VolatilePull::execute() {
    auto database = command_.catalogDatabase();
    const auto stored = readSection<CopyVolatileConfig>(*database);
    if (!stored) throw std::invalid_argument("Database file " + command_.path() + " has not been initialized.");
    const auto layers = layersOfType(command_.catalogConfiguration(), &model::LayerType::isVolatile);
    // Returning here also leaves the stored update time unchanged.
    if (layers.empty()) return;

    // Taken before the first query, so that a change made at the source during the pull falls in
    // the next window. With a stored time of 1000 and a start at 5000, this pull asks for changes
    // since 1000 and the next one for changes since 5000.
    const auto start =
        std::chrono::time_point_cast<std::chrono::milliseconds>(now_ ? now_() : std::chrono::system_clock::now());
    auto& console = command_.console();
    console.info("Syncing volatile changes since " + IndexPull::localDateTimeText(stored->updateTime));

    const auto ids = layerIds(layers);
    const auto skipped = command_.getExcludedLayers(layers);
    VolatilePublicationAdapter adapter(*database, console, Metadata::Instant(start.time_since_epoch()));
    auto queryApi = command_.queryApi();
    const auto& filters = command_.expandedFilters();
    CommandPublicationContext publication(command_);
    publishChanges(publication, ids, skipped, adapter, [&](const std::string& layerId) {
        return sourcePartitions(*queryApi, stored->updateTime, filters, layerId);
    });

    const auto deleted = db::metadata::MetadataApi(*database).deleteExpiredVolatilePartitions();
    if (deleted > 0) {
        console.info(utils::AnsiColorString("Deleted " + std::to_string(deleted) + " expired volatile partitions")
                         .yellow()
                         .bold());
    }
    // Has to stay the last step: when anything above throws, the old time remains and the next
    // pull covers the same window again. Payloads that were already stored are then downloaded
    // once more, because the adapter's blobExists is always false.
    writeSection(*database, CopyVolatileConfig{start.time_since_epoch().count()});
}

// Takes one of three ways: without a filter the source's whole answer is passed on; a filter that
// cannot list its ids is applied here to that answer; a filter that can list them is turned into
// queries by id. Only the last way gives a count.
Changes VolatilePull::sourcePartitions(QueryApi& queryApi, std::int64_t since, const Filters& filters,
                                       const std::string& layerId) {
    std::shared_ptr<const PartitionFilter> filter;
    if (auto found = filters.find(layerId); found != filters.end()) filter = found->second.sharedAs<PartitionFilter>();

    // The cast of a null filter is null as well, so a layer without a filter also enters the
    // branch below.
    auto enumerable = std::dynamic_pointer_cast<const EnumerablePartitionFilter>(filter);
    if (!enumerable) {
        auto all = partitionElements(awaitSourceAnswer(queryApi.getVolatilePartitions(
            layerId, VolatilePartitionsFilter::since(since), model::AdditionalFields::All)));
        if (!filter) return SomeChanges{std::move(all), std::nullopt};
        return SomeChanges{keepIncluded(std::move(all), filter), std::nullopt};
    }

    // Ids in groups of 100, 16 groups in flight; each answer is read (a blocking iterator) on a pool of the stream's
    // own, so that no thread of the command's pool waits on the source.
    const auto ids = enumerable->partitions();
    // Counts the ids asked for, not the partitions that changed: 250 ids make groups of 100, 100
    // and 50 and a count of 250, even if only 10 of them changed.
    const auto count = static_cast<std::int64_t>(ids.size());
    auto groups = partitionIdGroups(ids, VolatileIdsPerQuery);
    auto readers = std::make_shared<base::runtime::ThreadPool>("volatile-ids", VolatileQueriesInFlight);
    using Answer = std::vector<ReferencePartition>;
    // The function holds the reader pool by shared pointer, which keeps the pool alive as long as
    // the stream needs it. The query API is held by reference only and must outlive the stream.
    auto answers = mapAsyncUnordered<std::vector<std::string>, Answer>(
        std::move(groups), VolatileQueriesInFlight,
        [&queryApi, readers, layerId, since](std::vector<std::string> group) -> base::runtime::Future<Answer> {
            auto filter = VolatilePartitionsFilter::byIds(std::set<std::string>(group.begin(), group.end()))
                              .and_(VolatilePartitionsFilter::since(since));
            auto iterator = queryApi.getVolatilePartitionsAsIterator(layerId, filter, model::AdditionalFields::All);
            // Completed only once a reader thread has read the iterator to its end, so a group
            // counts as in flight until its last partition is in memory.
            auto promise = std::make_shared<base::runtime::Promise<Answer>>();
            auto answer = promise->future();
            iterator.onComplete(
                [promise](
                    const base::runtime::Future<std::shared_ptr<client::facade::BlockingIterator<ReferencePartition>>>&
                        done) {
                    promise->setWith([&] {
                        Answer partitions;
                        auto& it = *done.get();
                        while (it.hasNext()) partitions.push_back(it.next());
                        return partitions;
                    });
                },
                *readers);
            return answer;
        });
    return SomeChanges{flattenGroups(std::move(answers)), count};
}

// --- VolatilePublicationAdapter ---

LocalPartition VolatilePull::VolatilePublicationAdapter::convertPartition(const ReferencePartition& partition) const {
    // The failed download has to be recorded by onGetBlobError before its partition is converted,
    // or the row would keep a handle without a payload. The data handle is part of the key, so
    // another payload of the same partition is not taken for expired.
    auto row = sharedConversion(partition);
    bool expired;
    {
        std::lock_guard lock(mutex_);
        expired = expired_.count({partition.layer, partition.partition, partition.dataHandle}) > 0;
    }
    return row.with([&](LocalPartition::Fields& fields) {
        fields.timestamp = timestamp_;
        if (expired) fields.handle.reset();  // the source lost the payload: the local partition goes too
    });
}

void VolatilePull::VolatilePublicationAdapter::onGetBlobError(const ReferencePartition& partition,
                                                              std::exception_ptr error) {
    if (!isNotFound(error)) std::rethrow_exception(error);
    {
        std::lock_guard lock(mutex_);
        expired_.insert({partition.layer, partition.partition, partition.dataHandle});
    }
    // Printed after the lock is released, so a slow console does not hold up conversions.
    console_.warn(utils::AnsiColorString("Warning: partition " + partition.partition + " has expired").yellow().bold());
}

// An empty batch is skipped, here as in updatePublication, without a database call.
void VolatilePull::VolatilePublicationAdapter::putBlobs(const std::vector<BlobTriple>& blobs) {
    if (!blobs.empty()) db::blob::VolatileBlobApi(database_).put(blobs);
}

void VolatilePull::VolatilePublicationAdapter::updatePublication(const std::vector<LocalPartition>& partitions) {
    if (!partitions.empty()) db::metadata::MetadataApi(database_).updateVolatilePartitions(partitions);
}

}  // namespace ostrel::platform::data::local::dataservice::tools::copy::impl
