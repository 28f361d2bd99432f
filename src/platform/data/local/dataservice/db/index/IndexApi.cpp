/*
 * Stores index definitions and index rows per layer by building database actions and running them
 * through the catalog database's runner. Methods that touch rows make the indexTable action first
 * and then call it on the connection they are given, so the layer check, the lookup of the query
 * object and the statements share that connection. On first use the action reads the stored
 * definitions and builds the query object; later uses find it in indexTables_, which mutex_
 * guards. A layer needs setIndexDefinitions before rows can be inserted, queried or deleted. The
 * TTL functions stand apart and use no database.
 */
#include "platform/data/local/dataservice/db/index/IndexApi.h"

#include <mutex>
#include <stdexcept>

#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"
#include "platform/data/local/dataservice/db/blob/BlobApi.h"
#include "platform/data/local/dataservice/db/module/ConfigModule.h"
#include "platform/data/local/dataservice/db/module/IndexModule.h"

namespace ostrel::platform::data::local::dataservice::db::index {

using common::db::Action;
using common::db::Connection;
using common::db::quoteIdentifier;
using common::db::Value;
using model::Config;

namespace {

// Both TTL functions search this one table, so a new entry works in both directions. Texts and
// values must each stay unique, because the first match wins.
const std::vector<std::pair<std::string, std::optional<std::int64_t>>>& ttlTable() {
    static const std::vector<std::pair<std::string, std::optional<std::int64_t>>> table = [] {
        // The 64-bit type matters: 30 days are 2592000000 milliseconds, which no longer fit in 32
        // bits.
        const std::int64_t day = 86400000;
        return std::vector<std::pair<std::string, std::optional<std::int64_t>>>{
            {"7.days", 7 * day},      {"15.days", 15 * day},   {"1.month", 30 * day},      {"2.months", 60 * day},
            {"3.months", 90 * day},   {"4.months", 120 * day}, {"6.months", 180 * day},    {"1.year", 365 * day},
            {"1.5.years", 548 * day}, {"2.years", 730 * day},  {"unlimited", std::nullopt}};
    }();
    return table;
}

// Without conditions the result is empty and a statement built from it would touch all rows;
// rsqlQuery always adds one condition. The "?" marks keep the order of the query's params.
std::string whereClause(const common::db::Query& query) {
    std::string out;
    for (const auto& condition : query.conditions) out += (out.empty() ? " WHERE " : " AND ") + condition;
    return out;
}

// Runs `sql` once per chunk of at most 500 ids, appending "(?, ...)" for the chunk after `prefix` values.
void forIdChunks(Connection& connection, const std::string& sql, const std::vector<Value>& prefix,
                 const std::vector<std::string>& ids) {
    // 1201 ids run as three statements with 500, 500 and 201 ids; an empty list runs none.
    const std::size_t chunk = 500;
    for (std::size_t start = 0; start < ids.size(); start += chunk) {
        const std::size_t end = std::min(ids.size(), start + chunk);
        std::string marks;
        // Each chunk starts from a fresh copy of the prefix values, since their marks stand before
        // the id marks in the statement.
        std::vector<Value> params = prefix;
        for (std::size_t i = start; i < end; ++i) {
            marks += marks.empty() ? "?" : ", ?";
            params.emplace_back(ids[i]);
        }
        connection.execute(sql + " (" + marks + ")", params);
    }
}

}  // namespace

IndexApi::IndexApi(CatalogDatabase& database)
    : OnCatalogDatabase(database), config_(database), partSupportExtensions_(database) {}

std::shared_ptr<const IndexTableQuery> IndexApi::indexTableQuery(const std::string& layer,
                                                                 const Definitions& indexes) const {
    // The new object keeps a reference to partSupportExtensions_, so a pointer handed out by
    // getIndexTable must not be used after this store is gone.
    return std::make_shared<const IndexTableQuery>(partSupportExtensions_, module::IndexTable::forLayer(layer, indexes),
                                                   indexes);
}

Action<IndexApi::Definitions> IndexApi::definitionsForLayer(const std::string& layer) const {
    auto layerType = config_.withLayerType(layer, {Config::LayerType::Index});
    auto read = module::IndexModule::readDefinitions(layer);
    return [layer, layerType, read](Connection& connection) {
        layerType(connection);
        Definitions definitions;
        // Should a name occur in several rows, the last one read wins.
        for (const auto& [owner, name, type] : read(connection)) definitions.insert_or_assign(name, type);
        // A layer defined with no fields has its table and no definition rows.
        if (definitions.empty() && !module::IndexModule::tableExists(connection, module::indexTableName(layer))) {
            throw common::NoSuchElementException("next on empty iterator");
        }
        return definitions;
    };
}

void IndexApi::setIndexDefinitions(const std::string& layer, const Definitions& definitions) {
    // Building the table description ahead of the write lets bad definitions fail before a
    // transaction starts.
    const auto query = indexTableQuery(layer, definitions);
    const auto statements = query->table().createStatements();
    const std::string table = query->table().name();
    database_.write<void>(common::db::transactionally<void>([&](Connection& connection) {
        // The check runs in the same transaction as the creation, and before the first insert.
        if (module::IndexModule::tableExists(connection, table)) {
            throw model::AssertionFailure("Attempt to re-define index table for layer " + layer);
        }
        for (const auto& [name, type] : definitions) {
            const auto [id, duration, zoomLevel] = type.unapply();
            // A type without a duration or zoom level stores NULL there.
            connection.execute(
                "INSERT INTO \"INDEX_DEFINITION\" (\"LAYER\", \"NAME\", \"TYPE\", \"DURATION\", \"ZOOM_LEVEL\") "
                "VALUES (?, ?, ?, ?, ?)",
                {layer, name, id, duration ? Value(std::int64_t{*duration}) : Value(nullptr),
                 zoomLevel ? Value(std::int64_t{*zoomLevel}) : Value(nullptr)});
        }
        for (const auto& statement : statements) connection.execute(statement);
    }));
    // The lock is taken only once the write has returned, so a failed write leaves the map as it
    // was. insert_or_assign is needed because an entry of a deleted layer with the same id may
    // still be present; try_emplace would keep that old object.
    std::unique_lock lock(mutex_);
    indexTables_.insert_or_assign(layer, query);
}

IndexApi::Definitions IndexApi::getIndexDefinitionsForLayer(const std::string& layer) {
    return database_.run<Definitions>(definitionsForLayer(layer));
}

std::map<std::string, IndexApi::Definitions> IndexApi::getIndexDefinitions() {
    const auto rows = database_.run<std::vector<std::tuple<std::string, std::string, IndexType>>>(
        module::IndexModule::readDefinitions(std::nullopt));
    std::map<std::string, Definitions> out;
    for (const auto& [layer, name, type] : rows) out[layer].insert_or_assign(name, type);
    return out;
}

Action<std::shared_ptr<const IndexTableQuery>> IndexApi::indexTable(const std::string& layer) {
    auto layerType = config_.withLayerType(layer, {Config::LayerType::Index});
    auto definitions = definitionsForLayer(layer);
    // The action captures this and must therefore not outlive the store.
    return [this, layer, layerType, definitions](Connection& connection) {
        {
            // The inner block releases the shared lock before the exclusive one is requested
            // below; a std::shared_mutex can't be upgraded, and asking for both in one thread
            // would block.
            std::shared_lock lock(mutex_);
            const auto found = indexTables_.find(layer);
            if (found != indexTables_.end()) {
                // The layer may have been deleted since its object was kept.
                layerType(connection);
                return found->second;
            }
        }
        // No lock is held while the definitions are read and the object is built, so two threads
        // may build for the same layer. try_emplace keeps the first object, and both callers
        // return that one.
        auto built = indexTableQuery(layer, definitions(connection));
        std::unique_lock lock(mutex_);
        return indexTables_.try_emplace(layer, std::move(built)).first->second;
    };
}

std::shared_ptr<const IndexTableQuery> IndexApi::getIndexTable(const std::string& layer) {
    return database_.run<std::shared_ptr<const IndexTableQuery>>(indexTable(layer));
}

void IndexApi::insertIndexes(const std::string& layer, const std::vector<Partition>& partitions) {
    performUpdate(layer, partitions, {}, false);
}

void IndexApi::performUpdate(const std::string& layer, const std::vector<Partition>& additions,
                             const std::vector<std::string>& removals, bool deleteBlobs) {
    auto find = indexTable(layer);
    database_.write<void>(common::db::transactionally<void>([&](Connection& connection) {
        const auto query = find(connection);
        const auto& table = query->table();
        const std::string insert = table.insertStatement();
        // Additions come first, so an id in both lists has no row at the end.
        for (const auto& partition : additions) connection.execute(insert, table.partitionToTuple(partition));
        // Without removals there are no blobs to delete either, whatever deleteBlobs says.
        if (removals.empty()) return;
        forIdChunks(connection, "DELETE FROM " + quoteIdentifier(table.name()) + " WHERE \"ID\" IN", {}, removals);
        // Blobs kept in pieces go with their pieces.
        if (deleteBlobs) blob::BlobApi::removeBlobs(connection, layer, removals);
    }));
}

std::vector<IndexApi::Partition> IndexApi::performQuery(const std::string& layer, const std::string& query,
                                                        const std::optional<Part>& part) {
    auto find = indexTable(layer);
    return database_.run<std::vector<Partition>>([&](Connection& connection) {
        const auto tableQuery = find(connection);
        // The part and the query are translated here, before the statement runs. The selected
        // columns follow the table's own order, which partitionFromTuple relies on when it reads a
        // row.
        const common::db::Query rows = tableQuery->rsqlQuery(part, query);
        std::vector<Partition> out;
        connection.query(rows.sql(), rows.parameters(),
                         [&](SQLite::Statement& row) { out.push_back(tableQuery->table().partitionFromTuple(row)); });
        return out;
    });
}

std::int32_t IndexApi::performDelete(const std::string& layer, const std::string& deleteQuery) {
    auto find = indexTable(layer);
    return database_.write<std::int32_t>(common::db::transactionally<std::int32_t>([&](Connection& connection) {
        const auto tableQuery = find(connection);
        // No part is given, so the deletion covers the whole table.
        const common::db::Query rows = tableQuery->rsqlQuery(std::nullopt, deleteQuery);
        const std::string table = quoteIdentifier(tableQuery->table().name());
        // The same clause and params serve both statements below. The blob step must come first:
        // once the rows are gone, its subquery would select nothing and the blobs would stay.
        const std::string where = whereClause(rows);
        // The blobs of the matching rows go first, selected by a subquery (no list of ids is bound), those kept in
        // pieces with their pieces.
        blob::BlobApi::removeBlobsIn(connection, layer, "SELECT \"ID\" FROM " + table + where, rows.params);
        // The result counts index rows, not blobs.
        return static_cast<std::int32_t>(connection.execute("DELETE FROM " + table + where, rows.params));
    }));
}

std::vector<IndexApi::Part> IndexApi::getParts(const std::string& layer, std::int32_t numRequestedParts) {
    auto find = indexTable(layer);
    return database_.run<std::vector<Part>>([&](Connection& connection) {
        const auto tableQuery = find(connection);
        // Parts are cut by "ID", the same column by which rsqlQuery filters a part passed to
        // performQuery; the two must stay alike.
        return partSupportExtensions_.rich(common::db::Query{tableQuery->table().name()})
            .getParts(numRequestedParts, "ID")(connection);
    });
}

std::optional<std::int64_t> IndexApi::indexLayerTtlToMilliseconds(const std::string& ttl) {
    // The text must match exactly: "7.days" gives 604800000. An empty result means unlimited, not
    // a failure.
    for (const auto& [text, milliseconds] : ttlTable()) {
        if (text == ttl) return milliseconds;
    }
    throw std::runtime_error(ttl + " is not a valid TTL string for index layers");
}

std::string IndexApi::millisecondsToIndexLayerTtl(std::optional<std::int64_t> milliseconds) {
    for (const auto& [text, value] : ttlTable()) {
        // Optionals are compared, so an empty argument matches "unlimited". Values are not
        // rounded: 604800001 is refused.
        if (value == milliseconds) return text;
    }
    // An empty argument has already matched above, so the 0 is never shown in its place.
    throw std::runtime_error(std::to_string(milliseconds.value_or(0)) + " is not a valid TTL for index layers");
}

}  // namespace ostrel::platform::data::local::dataservice::db::index
