/*
 * Brings new partitions of the source's index layers, with their payloads, into the local catalog
 * file. `IndexInit` records the starting time, and `IndexPull` then handles one layer after
 * another: it queries the source from the layer's time bound, drops partitions already held,
 * downloads the rest, packs them into groups and stores each group. `RichIndexPartition` turns a
 * client partition into a local row, guided by the locally stored index definitions, so the
 * configuration has to be stored before a pull. A layer's bound moves only after all its groups
 * are stored, which lets an interrupted pull be repeated without gaps.
 */
#include "platform/data/local/dataservice/tools/copy/impl/IndexCommands.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <set>
#include <stdexcept>
#include <vector>

#include "base/json/JsonRecords.h"
#include "base/json/JsonWriter.h"
#include "base/log/Log.h"
#include "base/runtime/ThreadPool.h"
#include "base/sys/PosixTime.h"
#include "platform/data/client/engine/ReadEngine.h"
#include "platform/data/client/facade/QueryApi.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"
#include "platform/data/local/dataservice/db/blob/BlobApi.h"
#include "platform/data/local/dataservice/tools/copy/CopyCommand.h"
#include "platform/data/local/dataservice/tools/copy/impl/AsyncStages.h"
#include "platform/data/local/dataservice/tools/copy/impl/CopyState.h"
#include "platform/data/local/dataservice/tools/copy/impl/GroupedWeighted.h"
#include "platform/data/local/dataservice/tools/copy/impl/MetadataPublicationUtils.h"
#include "platform/data/local/dataservice/tools/utils/AnsiColorString.h"

namespace ostrel::platform::data::local::dataservice::tools::copy::impl {

namespace {

namespace cm = client::model;
using IndexPartition = client::facade::IndexPartition;
using LocalIndex = db::model::Index;
using Downloaded = std::pair<IndexPartition, client::engine::Bytes>;

const base::log::Logger& log() {
    static const auto logger = base::log::getLogger(IndexPull::loggerName);
    return logger;
}

// No conversion is attempted: reading a string value through `getInt` throws, with the field,
// partition and value in the message.
template <class Kind>
const Kind& typed(const RichIndexPartition& partition, const std::string& field, const char* kindName) {
    const auto& value = partition.get(field);
    if (const auto* held = std::get_if<Kind>(&value.value())) return *held;
    throw std::runtime_error("Index field [" + field + "] of partition " + partition.text() + " holds " +
                             value.toString() + ", not a " + kindName + " value");
}

// Raises `maximum` to `value` when greater.
void raise(std::atomic<std::int64_t>& maximum, std::int64_t value) {
    // A failed exchange reloads `current`, so the loop stops once another thread has stored
    // something as great. With the maximum at 100 and threads bringing 120 and 110, the result is
    // 120 in either order.
    auto current = maximum.load();
    while (value > current && !maximum.compare_exchange_weak(current, value)) {
    }
}

}  // namespace

// A layer without its own entry falls back to the common bound: with `lastTime` 1000 and
// `lastTimes` {a: 5000}, layer a gives 5000 and layer b gives 1000.
std::int64_t CopyIndexConfig::lastTimeOf(const std::string& layer) const {
    const auto found = lastTimes.find(layer);
    return found == lastTimes.end() ? lastTime : found->second;
}

std::string RichIndexPartition::text() const {
    return client::facade::toString(partition_);
}

const cm::IndexFields& RichIndexPartition::theFields() const {
    if (!partition_.fields) throw std::runtime_error("Partition " + text() + " doesn't contain any fields");
    return *partition_.fields;
}

const cm::IndexValue& RichIndexPartition::get(const std::string& field) const {
    const auto& fields = theFields();
    const auto found = fields.find(field);
    if (found == fields.end()) {
        throw std::runtime_error("Partition " + text() + " doesn't contain the index field [" + field + "]");
    }
    return found->second;
}

bool RichIndexPartition::getBoolean(const std::string& field) const {
    return typed<cm::BooleanIndexValue>(*this, field, "boolean").value;
}

std::int64_t RichIndexPartition::getInt(const std::string& field) const {
    return typed<cm::IntIndexValue>(*this, field, "int").value;
}

const std::string& RichIndexPartition::getString(const std::string& field) const {
    return typed<cm::StringIndexValue>(*this, field, "string").value;
}

std::int64_t RichIndexPartition::getOstrelTile(const std::string& field) const {
    return typed<cm::OstrelTileIndexValue>(*this, field, "ostreltile").tile;
}

std::int64_t RichIndexPartition::getTimeWindow(const std::string& field) const {
    return typed<cm::TimeWindowIndexValue>(*this, field, "timewindow").time;
}

// The definitions decide which fields are read: a defined field missing from the partition throws,
// and a partition field without a definition is left out of the row.
db::index::IndexApi::Partition RichIndexPartition::toLocal(const db::index::IndexApi::Definitions& definitions) const {
    // Checked first because the timestamp is dereferenced at the end of this method, and again by
    // `IndexPull::execute` after it has called this one.
    if (!partition_.timestamp) throw std::runtime_error("Missing timestamp in partition " + text());
    std::map<std::string, LocalIndex::IndexValue> fields;
    for (const auto& [name, type] : definitions) {
        using K = LocalIndex::IndexType::Kind;
        LocalIndex::RawValue raw;
        switch (type.kind()) {
            case K::Bool:
                raw = getBoolean(name);
                break;
            case K::Int:
                raw = getInt(name);
                break;
            case K::String:
                raw = getString(name);
                break;
            case K::TimeWindow:
                raw = getTimeWindow(name);
                break;
            case K::OstrelTile:
                raw = getOstrelTile(name);
                break;
            default:
                throw std::runtime_error("Unknown index type [" + type.id() + "] for index [" + name + "]");
        }
        fields.insert_or_assign(name, type.valueOf(raw));
    }
    // Missing metadata stays missing; metadata that is present is stored as the compact text of
    // one JSON object.
    std::optional<std::string> metadata;
    if (partition_.metadata) {
        boost::json::object object;
        for (const auto& [key, value] : *partition_.metadata) object[key] = value;
        metadata = base::json::writeCompact(object);
    }
    return db::index::IndexApi::Partition(
        partition_.dataHandle, partition_.dataSize, partition_.checksum, partition_.crc, std::move(metadata),
        LocalIndex::Instant(std::chrono::milliseconds(*partition_.timestamp)), std::move(fields));
}

void IndexInit::execute() {
    auto& database = *command_.catalogDatabase();
    if (readSection<CopyIndexConfig>(database)) return;
    // Both times begin at the command's since time and no layer has its own bound yet, so the
    // first pull of each layer starts there.
    writeSection(database, CopyIndexConfig{command_.sinceTime(), command_.sinceTime(), {}});
}

// A file without the section is accepted, as `execute` will then write it. Otherwise the since
// time must be equal, because the file's contents were selected by it.
CanUse IndexInit::canUseExistingDatabase(db::CatalogDatabase& database) {
    const auto stored = readSection<CopyIndexConfig>(database);
    if (!stored || stored->sinceTime == command_.sinceTime()) return CanUse::Yes();
    return CanUse::No("different sinceTime");
}

std::string IndexPull::localDateTimeText(std::int64_t millis) {
    // Rounds down for negative times too, so the fraction stays within 0 to 999: -1500 gives
    // second -2 and fraction 500, where plain division would give -1 and -500.
    const auto floorSeconds = millis >= 0 ? millis / 1000 : -((-millis + 999) / 1000);
    const auto fraction = static_cast<int>(millis - floorSeconds * 1000);
    const auto seconds = static_cast<std::time_t>(floorSeconds);
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    // Adding 1000 keeps leading zeros: 45 becomes "1045" and then "045". Trailing zeros are
    // dropped afterwards but one digit stays, so 500 prints as "5" and 0 as "0".
    auto digits = std::to_string(1000 + fraction).substr(1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    return stamp + digits;
}

void IndexPull::execute() {
    auto& database = *command_.catalogDatabase();
    const auto stored = readSection<CopyIndexConfig>(database);
    if (!stored) throw std::invalid_argument("Database file " + command_.path() + " has not been initialized.");

    const auto& configuration = command_.catalogConfiguration();
    std::vector<cm::Layer> indexLayers;
    for (const auto& layer : configuration.layers) {
        if (layer.layerType.isIndex()) indexLayers.push_back(layer);
    }
    // A source without index layers ends here, before any message is printed.
    if (indexLayers.empty()) return;
    const auto excluded = command_.getExcludedLayers(indexLayers);

    db::index::IndexApi indexes(database);
    db::blob::BlobApi blobs(database);
    const auto definitions = indexes.getIndexDefinitions();

    std::vector<std::string> ids;
    for (const auto& layer : indexLayers) ids.push_back(layer.id);
    const auto width = labelWidth(ids);

    std::optional<std::int64_t> earliest;
    // The smallest bound of the layers to be synced is only for the message below; each layer is
    // queried from its own bound. If all are excluded, the common `lastTime` is shown.
    for (const auto& id : ids) {
        if (excluded.contains(id)) continue;
        const auto bound = stored->lastTimeOf(id);
        earliest = earliest ? std::min(*earliest, bound) : bound;
    }
    command_.console().info("Syncing index changes since " + localDateTimeText(earliest.value_or(stored->lastTime)));

    auto state = *stored;
    // Layers that left the source lose their entries.
    std::map<std::string, std::int64_t> kept;
    // Excluded layers are still in `ids`, so they keep their bound and resume from it when they
    // are included again.
    for (const auto& id : ids) {
        if (const auto found = state.lastTimes.find(id); found != state.lastTimes.end()) kept.insert(*found);
    }
    state.lastTimes = std::move(kept);

    const auto& filters = command_.expandedFilters();
    auto queryApi = command_.queryApi();
    auto readEngine = command_.readEngine();
    auto& executor = command_.executionContext();
    // A group closes at the partition count or the payload byte limit, whichever comes first, and
    // the closing partition stays in it. With a limit of 10 bytes, payloads of 4, 4 and 4 form one
    // group of 12.
    const GroupedWeighted<Downloaded> grouping(
        command_.publishBatchSize(), command_.publishBatchSizeBytes(),
        [](const Downloaded& downloaded) { return static_cast<std::int64_t>(downloaded.second.size()); });

    for (const auto& id : ids) {
        const auto label = layerLabel(id, width);
        if (excluded.contains(id)) {
            command_.console().info(utils::AnsiColorString(label + " skipped").yellow().bold());
            continue;
        }
        const auto found = definitions.find(id);
        if (found == definitions.end() || found->second.empty()) {
            throw std::runtime_error("No index definitions stored for index layer [" + id + "]");
        }
        const auto& layerDefinitions = found->second;
        const auto bound = state.lastTimeOf(id);
        // The bound itself is included, since other partitions with the same timestamp may have
        // appeared after the last pull. Those already stored come back too and are sorted out
        // through `present`.
        const auto timeQuery = "timestamp >= " + std::to_string(bound);
        std::string query = timeQuery;
        if (const auto filter = filters.find(id); filter != filters.end()) {
            if (const auto* queryFilter = filter->second.as<QueryFilter>()) {
                // The parentheses keep an "or" inside the filter from escaping the time limit: a=1
                // or b=2 becomes (a=1 or b=2) and timestamp >= 5000.
                query = "(" + queryFilter->query() + ") and " + timeQuery;
            }
        }
        log()->debug("Querying layer [{}] with query [{}]", id, query);

        // Collects the local rows from the bound onwards. After an interrupted pull this includes
        // groups stored before the failure, so their payloads are not downloaded again.
        std::set<std::string> present;
        for (const auto& row : indexes.performQuery(id, timeQuery)) present.insert(row.id());

        // Starting at the old bound means a layer with nothing new keeps it.
        std::atomic<std::int64_t> newest{bound};
        command_.withProgressBar(
            utils::AnsiColorString(label).bold(), std::nullopt, [&](const std::function<void()>& step) {
                // Shared ownership is needed because the lambda below goes into a `std::function`,
                // which accepts only copyable callables.
                std::shared_ptr<client::facade::IndexPartitionSource> partitions =
                    queryApi->queryIndex(id, query).get(CopyCommand::SourceAnswerTimeout);
                auto missing = elementSource<IndexPartition>([partitions, &present]() -> std::optional<IndexPartition> {
                    while (auto partition = partitions->next()) {
                        if (!present.contains(partition->dataHandle)) return partition;
                    }
                    return std::nullopt;
                });
                // A configured parallelism of zero or less is treated as one.
                auto downloads = mapAsyncUnordered<IndexPartition, Downloaded>(
                    std::move(missing), static_cast<std::size_t>(std::max(1, command_.parallelDownloads())),
                    [readEngine, &step](IndexPartition partition) {
                        // The read is requested before `partition` is moved into the continuation,
                        // which needs it to pair the payload with its partition.
                        auto payload = readEngine->getDataAsBytes(client::converters::StoredPartition(partition),
                                                                  cm::ByteRange::all());
                        return payload.map(
                            [partition = std::move(partition), &step](const client::engine::Bytes& bytes) {
                                // Progress counts finished downloads, not stored partitions.
                                step();
                                return Downloaded{partition, bytes};
                            });
                    });
                auto groups = grouping.apply(std::move(downloads));
                auto stores = mapAsyncUnordered<std::vector<Downloaded>, base::runtime::Unit>(
                    std::move(groups), 2, [&](std::vector<Downloaded> group) {
                        // The task runs after this lambda may have returned, so it holds the group
                        // through a shared pointer instead of referring to the local parameter.
                        auto shared = std::make_shared<std::vector<Downloaded>>(std::move(group));
                        return base::runtime::async(executor, [&, shared] {
                            std::vector<db::index::IndexApi::Partition> rows;
                            std::vector<db::blob::BlobTriple> payloads;
                            std::int64_t groupNewest = INT64_MIN;
                            for (auto& [partition, bytes] : *shared) {
                                const RichIndexPartition rich(partition);
                                // Throws for a partition without a timestamp, which makes the
                                // dereference on the next line valid.
                                rows.push_back(rich.toLocal(layerDefinitions));
                                groupNewest = std::max(groupNewest, *partition.timestamp);
                                payloads.emplace_back(partition.layer, partition.dataHandle, bytes);
                            }
                            // Payloads go in before their index rows. If the row update fails, the
                            // handles are not in `present` next time and are fetched again; in the
                            // reverse order a row without its payload would be skipped as already
                            // held.
                            blobs.put(payloads);
                            indexes.performUpdate(id, rows, {}, false);
                            // Raised only once the group is stored, so the bound never passes unstored partitions.
                            raise(newest, groupNewest);
                            return base::runtime::Unit{};
                        });
                    });
                // Pulls the stages to their end before the lambda returns, as they refer to
                // `present`, `newest` and `step`.
                runForeach(*stores, [](base::runtime::Unit) {});
            });
        // Reached only when the whole layer succeeded. From bound 1000, partitions at 1200, 1500
        // and 1300 give 1500. If 1500 was stored but 1200 failed, the bound stays 1000 and the
        // next pull finds 1200 again.
        state.lastTimes[id] = newest.load();
        // Each layer's bound is written as soon as the layer is complete: a later failure keeps it.
        writeSection(database, state);
    }
}

}  // namespace ostrel::platform::data::local::dataservice::tools::copy::impl
