/*
 * Appends stream messages to STREAM_PARTITION and reads them back by layer and offset.
 * putPartitions() writes the eight insert columns and the database adds OFFSET; getPartitions()
 * selects the same columns plus OFFSET and rebuilds each record through readPartition(). A reader
 * can go on from a page by passing its last offset plus one as the next start.
 */
#include "platform/data/local/dataservice/db/stream/StreamApi.h"

#include "platform/data/local/dataservice/db/CatalogDatabase.h"
#include "platform/data/local/dataservice/db/config/ConfigApi.h"
#include "platform/data/local/dataservice/db/module/StreamModule.h"

namespace ostrel::platform::data::local::dataservice::db::stream {

using common::db::Bytes;
using common::db::Connection;
using common::db::Value;
using model::Stream;
using Table = module::StreamModule::StreamPartitionTable;

namespace {

// OFFSET is not among the bound values. The eight placeholders must match Table::insertColumns in
// number and order, as must the value list in putPartitions().
const std::string insert =
    std::string("INSERT INTO \"STREAM_PARTITION\" (") + Table::insertColumns + ") VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
// OFFSET follows the eight insert columns, which is why readPartition() finds it at index 8.
const std::string select = std::string("SELECT ") + Table::insertColumns +
                           ", \"OFFSET\" FROM \"STREAM_PARTITION\" WHERE \"LAYER\" = ? AND \"OFFSET\" >= ? "
                           "ORDER BY \"OFFSET\" LIMIT ?";

template <class T>
std::optional<T> optional(SQLite::Statement& row, int index) {
    const auto column = row.getColumn(index);
    // NULL has to be tested first, as SQLite would otherwise convert it to 0 or an empty text and
    // the difference would be lost.
    if (column.isNull()) return std::nullopt;
    if constexpr (std::is_same_v<T, std::string>) {
        return column.getString();
    } else if constexpr (std::is_same_v<T, Bytes>) {
        const auto* bytes = static_cast<const std::byte*>(column.getBlob());
        // The bytes are copied because SQLite's blob pointer does not outlive the current row.
        return Bytes(bytes, bytes + column.getBytes());
    } else {
        return column.getInt64();
    }
}

Stream::Partition readPartition(SQLite::Statement& row) {
    return Stream::Partition(
        row.getColumn(0).getString(), row.getColumn(1).getString(), optional<std::string>(row, 2),
        optional<std::int64_t>(row, 3), optional<std::int64_t>(row, 4), optional<Bytes>(row, 5),
        optional<std::string>(row, 6),
        std::chrono::system_clock::time_point(std::chrono::milliseconds(row.getColumn(7).getInt64())),
        row.getColumn(8).getInt64());
}

Value bytesValue(const std::optional<Bytes>& data) {
    if (!data) return nullptr;
    return *data;
}

}  // namespace

std::optional<std::int64_t> StreamApi::getLatestOffset(const std::string& layer) {
    return database_.run<std::optional<std::int64_t>>([&](Connection& connection) {
        std::optional<std::int64_t> latest;
        // MAX over no rows still returns one row, holding NULL, which optional() turns into
        // nothing.
        connection.query("SELECT MAX(\"OFFSET\") FROM \"STREAM_PARTITION\" WHERE \"LAYER\" = ?", {layer},
                         [&](SQLite::Statement& row) { latest = optional<std::int64_t>(row, 0); });
        return latest;
    });
}

std::vector<Stream::Partition> StreamApi::getPartitions(const std::string& layer, std::int64_t from,
                                                        std::int64_t limit) {
    return database_.run<std::vector<Stream::Partition>>([&](Connection& connection) {
        std::vector<Stream::Partition> partitions;
        // SQLite reads a negative LIMIT as no limit at all, so without this check -1 would return
        // the whole rest of the layer.
        if (limit <= 0) return partitions;
        connection.query(select, {layer, from, limit},
                         [&](SQLite::Statement& row) { partitions.push_back(readPartition(row)); });
        return partitions;
    });
}

// The layer argument is unused: each record is stored under p.layer(), and the layers passed to
// intoLayers() come from the records too. Timestamps are cut to whole milliseconds, so finer
// digits do not survive a round trip.
void StreamApi::putPartitions(const std::string&, const std::vector<Stream::Partition>& partitions) {
    auto store = common::db::transactionally<void>([&](Connection& connection) {
        for (const auto& p : partitions) {
            connection.execute(
                insert,
                {p.layer(), p.partition(), common::db::toValue(p.checksum()), common::db::toValue(p.size()),
                 common::db::toValue(p.compressedSize()), bytesValue(p.data()), common::db::toValue(p.handle()),
                 std::chrono::duration_cast<std::chrono::milliseconds>(p.timestamp().time_since_epoch()).count()});
        }
    });
    database_.write(config::ConfigApi::intoLayers(config::ConfigApi::layersOf(partitions), std::move(store)));
}

}  // namespace ostrel::platform::data::local::dataservice::db::stream
