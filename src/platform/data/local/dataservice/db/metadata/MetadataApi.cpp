/*
 * Reads and writes the partition metadata of a catalog, for versioned layers through numbered
 * publications and for volatile layers directly. Work is built as Actions, functions that take a
 * connection and do nothing until called, so checks and writes can be combined and run inside one
 * transaction. A publication collects rows in the tables of the new version, from initPublication
 * through any number of updatePublication calls, until submitPublication copies them into the
 * committed tables or cancelPublication drops them. Volatile writes and expiry change the
 * partition rows first and only then delete the blobs whose handles no row names any more.
 */
#include "platform/data/local/dataservice/db/metadata/MetadataApi.h"

#include <boost/json.hpp>
#include <map>
#include <set>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "base/crypto/SecureRandom.h"
#include "base/sys/UserName.h"
#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/common/db/Query.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"
#include "platform/data/local/dataservice/db/blob/VolatileBlobApi.h"
#include "platform/data/local/dataservice/db/config/ConfigApi.h"
#include "platform/data/local/dataservice/db/maintenance/MaintenanceApi.h"
#include "platform/data/local/dataservice/db/module/ConfigModule.h"
#include "platform/data/local/dataservice/db/module/MetadataModule.h"
#include "platform/data/local/dataservice/db/publication/PublicationStateApi.h"

namespace ostrel::platform::data::local::dataservice::db::metadata {

using common::db::Action;
using common::db::Connection;
using common::db::Query;
using common::db::Value;
using model::Config;
using module::MetadataModule;

namespace {

using Metadata = model::Metadata;

// Used for arguments the caller got wrong. The text is built before the call even when the
// condition holds, so keep it cheap in loops.
void require(bool holds, const std::string& text) {
    if (!holds) throw std::invalid_argument("requirement failed: " + text);
}

std::string versionMissing(std::int64_t version) {
    return "Version " + std::to_string(version) + " does not exist";
}

// A list bound as one JSON array parameter and read back with json_each, so that a list of any length fits one
// statement whatever the engine's limit on bound parameters.
std::string jsonList(const std::vector<std::string>& values) {
    // The values pass through the JSON serializer, so quotes and backslashes in an id are escaped
    // and reach json_each unchanged. The list ["a", "b"] becomes one parameter that json_each
    // turns into two rows, and an empty list becomes [] and matches nothing.
    boost::json::array array;
    array.reserve(values.size());
    for (const auto& value : values) array.emplace_back(value);
    return boost::json::serialize(array);
}
// Goes directly after a quoted column name and takes exactly one bound parameter, the text made by
// jsonList.
const std::string inList = " IN (SELECT \"value\" FROM json_each(?))";

// The conditions of a query as a WHERE clause ("" without conditions).
std::string whereOf(const Query& query) {
    std::string sql;
    for (std::size_t i = 0; i < query.conditions.size(); ++i) {
        // Each condition gets its own parentheses, so that one containing OR cannot change the
        // meaning of its neighbours. The placeholders stay in the order of the conditions, which
        // is the order the query's parameters are bound in.
        sql += (i ? " AND (" : " WHERE (") + query.conditions[i] + ")";
    }
    return sql;
}

// Gives the first column of the last row read, or nothing when there is no row or the column is
// null. MAX and MIN over an empty table return one row holding null, so an empty catalog comes out
// as "no value" and not as 0.
std::optional<std::int64_t> single(Connection& connection, const std::string& sql,
                                   const std::vector<Value>& params = {}) {
    std::optional<std::int64_t> value;
    connection.query(sql, params, [&](SQLite::Statement& row) {
        if (!row.getColumn(0).isNull()) value = row.getColumn(0).getInt64();
    });
    return value;
}

// A missing handle and an empty one both mean that the record removes its partition. The volatile
// write path relies on this before it dereferences a handle.
bool deletes(const Metadata::Partition& partition) {
    return !partition.handle() || partition.handle()->empty();
}

const MetadataModule::Table& versions = MetadataModule::VersionTable();
const MetadataModule::Table& partitionsTable = MetadataModule::PartitionTable();
const MetadataModule::Table& newVersions = MetadataModule::NewVersionTable();
const MetadataModule::Table& newPartitions = MetadataModule::NewPartitionTable();
const MetadataModule::Table& newDependencies = MetadataModule::NewDependencyTable();
const MetadataModule::Table& volatilePartitions = MetadataModule::VolatilePartitionTable();

}  // namespace

// An empty clock or user function is replaced by the system clock or the login name, so both
// members can be called without a check. Passing them in lets a caller fix the time and the user.
MetadataApi::MetadataApi(CatalogDatabase& database, Clock clock, UserName userName)
    : OnCatalogDatabase(database),
      clock_(clock ? std::move(clock) : Clock([] {
          // Cut to whole milliseconds, the unit in which times are bound to the statements below.
          return std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
      })),
      userName_(userName ? std::move(userName) : UserName([] { return base::sys::loginName(); })),
      config_(database),
      partitionQueryExtension_(database),
      partQueryExtension_(database) {}

// Version queries.

std::optional<std::int64_t> MetadataApi::latestVersion() {
    return database_.run<std::optional<std::int64_t>>(
        [](Connection& connection) { return single(connection, "SELECT MAX(\"VERSION\") FROM " + versions.quoted()); });
}

std::optional<std::int64_t> MetadataApi::minimumVersion() {
    return database_.run<std::optional<std::int64_t>>(
        [](Connection& connection) { return single(connection, "SELECT MIN(\"VERSION\") FROM " + versions.quoted()); });
}

// The check happens when the action is called, not when it is built, so it sees the state of the
// connection and transaction it runs in. A missing version throws std::invalid_argument.
Action<void> MetadataApi::checkVersionExists(std::int64_t version) const {
    return [version](Connection& connection) {
        if (!single(connection, "SELECT 1 FROM " + versions.quoted() + " WHERE \"VERSION\" = ? LIMIT 1", {version})) {
            throw std::invalid_argument(versionMissing(version));
        }
    };
}

Action<void> MetadataApi::checkEmptyVersionOrVersionExists(std::int64_t version) const {
    // -1 stands for the state before the first version and passes without a look at the table,
    // even when the catalog has versions. It lets a change window begin at nothing.
    if (version == -1) return [](Connection&) {};
    return checkVersionExists(version);
}

// A given version is returned only after it was found to exist; without one, the newest is looked
// up on the same connection. An empty catalog throws in both cases, so the result is always a
// committed version.
Action<std::int64_t> MetadataApi::versionOrMax(std::optional<std::int64_t> version) const {
    if (version) {
        auto check = checkVersionExists(*version);
        return [check, v = *version](Connection& connection) {
            check(connection);
            return v;
        };
    }
    return [](Connection& connection) {
        const auto latest = single(connection, "SELECT MAX(\"VERSION\") FROM " + versions.quoted());
        if (!latest) throw std::invalid_argument("Catalog has no version");
        return *latest;
    };
}

// The window leaves out its start and includes its end: start 2 and end 5 give versions 3, 4 and
// 5. An equal or smaller end is rejected, and only the end has to exist as a version.
std::vector<Metadata::VersionInfo> MetadataApi::listVersions(std::optional<std::int64_t> startExclusive,
                                                             std::optional<std::int64_t> endInclusive) {
    if (startExclusive && endInclusive) {
        require(*endInclusive > *startExclusive, "End version must be greater than start version.");
    }
    // The same range text and parameters serve three statements, so each of them must give the
    // versions table the alias v and bind nothing else before the range. "WHERE 1" lets the range
    // begin with AND or be empty.
    std::string range;
    std::vector<Value> params;
    if (startExclusive) {
        range += " AND v.\"VERSION\" > ?";
        params.emplace_back(*startExclusive);
    }
    if (endInclusive) {
        range += " AND v.\"VERSION\" <= ?";
        params.emplace_back(*endInclusive);
    }
    std::optional<Action<void>> checkEnd;
    if (endInclusive) checkEnd = checkVersionExists(*endInclusive);
    MetadataModule module(database_);
    struct Rows {
        // Dependencies and counts are read flat and joined to their versions in memory afterwards,
        // which takes three statements however many versions are listed.
        std::vector<Metadata::Version> versions;
        std::vector<Metadata::Dependency> dependencies;
        std::vector<std::tuple<std::int64_t, std::string, std::int64_t>> counts;
    };
    const Rows rows = database_.run<Rows>([&](Connection& connection) {
        if (checkEnd) (*checkEnd)(connection);
        Rows out;
        connection.query("SELECT " + versions.columnList("v") + " FROM " + versions.quoted() + " v WHERE 1" + range +
                             " ORDER BY v.\"VERSION\"",
                         params, [&](SQLite::Statement& row) { out.versions.push_back(module.readVersion(row)); });
        const auto& dependencies = MetadataModule::DependencyTable();
        connection.query("SELECT " + dependencies.columnList("d") + " FROM " + versions.quoted() + " v JOIN " +
                             dependencies.quoted() + " d ON d.\"BASE_VERSION\" = v.\"VERSION\" WHERE 1" + range +
                             " ORDER BY d.\"DIRECT\" DESC, d.\"ZRI\"",
                         params,
                         [&](SQLite::Statement& row) { out.dependencies.push_back(module.readDependency(row)); });
        const auto& counts = MetadataModule::PartitionCountTable();
        connection.query("SELECT " + counts.columnList("c") + " FROM " + versions.quoted() + " v JOIN " +
                             counts.quoted() + " c ON c.\"VERSION\" = v.\"VERSION\" WHERE 1" + range,
                         params, [&](SQLite::Statement& row) {
                             // Columns are read by position, so the partition count table must
                             // list version, layer and count in that order.
                             out.counts.emplace_back(row.getColumn(0).getInt64(), row.getColumn(1).getString(),
                                                     row.getColumn(2).getInt64());
                         });
        return out;
    });
    std::unordered_map<std::int64_t, std::vector<Metadata::Dependency>> dependenciesOf;
    // Pushing in row order keeps the sorting of the statement within each version: direct
    // dependencies first, then by ZRI.
    for (const auto& dependency : rows.dependencies) dependenciesOf[dependency.baseVersion].push_back(dependency);
    std::unordered_map<std::int64_t, std::map<std::string, std::int64_t>> countsOf;
    for (const auto& [version, layer, count] : rows.counts) countsOf[version][layer] = count;
    std::vector<Metadata::VersionInfo> result;
    result.reserve(rows.versions.size());
    for (const auto& version : rows.versions) {
        // Looking up with [] creates an empty entry where there is none, so a version without
        // dependencies or partition counts gets empty collections and is not left out.
        result.push_back({version, countsOf[version.version], dependenciesOf[version.version]});
    }
    return result;
}

// Tells for each layer the last version, up to the asked one, that wrote to it, with that
// version's own timestamp. A layer with rows at versions 1 and 4 is reported at 1 when version 3
// is asked for. Rows that delete a partition count as changes too, and a layer without rows up to
// that version is absent.
std::pair<std::int64_t, std::vector<Metadata::LayerVersion>> MetadataApi::layerVersions(
    std::optional<std::int64_t> version) {
    auto resolve = versionOrMax(version);
    return database_.run<std::pair<std::int64_t, std::vector<Metadata::LayerVersion>>>([&](Connection& connection) {
        const std::int64_t v = resolve(connection);
        std::vector<Metadata::LayerVersion> layers;
        connection.query(
            "SELECT m.\"LAYER\", v.\"VERSION\", v.\"TIMESTAMP\" FROM (SELECT \"LAYER\", MAX(\"VERSION\") AS \"M\" "
            "FROM " +
                partitionsTable.quoted() + " WHERE \"VERSION\" <= ? GROUP BY \"LAYER\") m JOIN " + versions.quoted() +
                " v ON v.\"VERSION\" = m.\"M\"",
            {v}, [&](SQLite::Statement& row) {
                layers.push_back({row.getColumn(0).getString(), row.getColumn(1).getInt64(),
                                  Metadata::fromMillis(row.getColumn(2).getInt64())});
            });
        return std::make_pair(v, std::move(layers));
    });
}

// Partition and change reads.

namespace {

// The newest row of each partition of the layer in the version window (start, end].
struct ChangesQuery {
    // The text holds one placeholder per entry of params, in the same order. Callers may add to
    // the end of the text, and must then add their parameters at the end as well.
    std::string sql;
    std::vector<Value> params;
};

// The inner select finds the newest version of each partition within the window, and the join
// fetches the full row of that version. If partition a was written at 1 and 3, the window (0, 2]
// gives its row of version 1 and (0, 3] only that of version 3. Rows without a handle are kept, so
// deletions stay visible to the caller.
ChangesQuery changesQuery(const utils::PartitionQueryExtensions& ids, const utils::PartQueryExtensions& parts,
                          const std::string& layer, std::int64_t start, std::int64_t end,
                          const std::optional<std::vector<std::string>>& partitions,
                          const std::optional<utils::PartQueryExtensions::Part>& part) {
    Query candidates{partitionsTable.name};
    // These conditions limit the rows before grouping. The upper bound has to be here: applied to
    // the outer row, it would drop a partition that has a later version instead of giving its
    // older row.
    candidates = candidates.where("LAYER", "=", layer).where("VERSION", ">", start).where("VERSION", "<=", end);
    candidates = ids.rich(candidates).filterByIdMaybe(partitions);
    candidates = parts.rich(candidates).filterByPartMaybe(part, "PARTITION");
    ChangesQuery query;
    // The outer layer condition is needed because the join compares only partition and version,
    // and another layer may hold the same partition id in the same version.
    query.sql = "SELECT " + partitionsTable.columnList("p") + " FROM " + partitionsTable.quoted() +
                " p JOIN (SELECT \"PARTITION\", MAX(\"VERSION\") AS \"M\" FROM " + partitionsTable.quoted() +
                whereOf(candidates) +
                " GROUP BY \"PARTITION\") n ON p.\"PARTITION\" = n.\"PARTITION\" AND p.\"VERSION\" = n.\"M\" WHERE "
                "p.\"LAYER\" = ?";
    // The placeholders of the inner select come first in the text, so its parameters come before
    // the outer layer.
    query.params = candidates.parameters();
    query.params.emplace_back(layer);
    return query;
}

std::vector<Metadata::Partition> readRows(Connection& connection, const std::string& sql,
                                          const std::vector<Value>& params, bool isVolatile) {
    std::vector<Metadata::Partition> out;
    connection.query(sql, params, [&](SQLite::Statement& row) {
        // The flag must match the table that the statement selects from, since each reader expects
        // the columns of its own table.
        out.push_back(isVolatile ? MetadataModule::readVolatilePartition(row) : MetadataModule::readPartition(row));
    });
    return out;
}

std::string volatileSelect(const Query& query) {
    return "SELECT " + volatilePartitions.columnList() + " FROM " + volatilePartitions.quoted() + whereOf(query);
}

}  // namespace

// Checks the arguments against the type of the layer and builds the statement without running it,
// so that the list and the cursor reads share the same rules. A versioned layer needs a version
// that exists, while a volatile one accepts neither version nor part.
MetadataApi::PartitionsQuery MetadataApi::partitionsQuery(const std::string& layer, std::optional<std::int64_t> version,
                                                          std::optional<std::vector<std::string>> partitions,
                                                          std::optional<Part> part, std::optional<std::int32_t> limit) {
    auto layerType = config_.withLayerType(layer, {Config::LayerType::Versioned, Config::LayerType::Volatile});
    return database_.run<PartitionsQuery>([&](Connection& connection) {
        // The type is read first because it decides which arguments are required and which are
        // refused.
        if (layerType(connection) == Config::LayerType::Versioned) {
            require(version.has_value(), "Required parameter 'version' is missing");
            require(!(partitions && part), "'part' is not supported in byId queries");
            checkVersionExists (*version)(connection);
            // Starting at -1 takes in version 0, the first number of a catalog begun without a
            // minimum, so the window covers the history up to the asked version.
            auto query =
                changesQuery(partitionQueryExtension_, partQueryExtension_, layer, -1, *version, partitions, part);
            // Applied to the newest row, after the maximum was taken. With a row at version 1 and
            // a deletion at version 3, reading version 3 gives nothing; inside the inner select,
            // this condition would bring the row of version 1 back.
            query.sql += " AND p.\"HANDLE\" IS NOT NULL";
            if (limit) {
                // The limit is the last placeholder of the text, so its value goes to the end of
                // the parameters. Without an ORDER BY, which rows a limit keeps is not defined.
                query.sql += " LIMIT ?";
                query.params.emplace_back(std::int64_t{*limit});
            }
            return PartitionsQuery{std::move(query.sql), std::move(query.params), false};
        }
        require(!version, "'version' not supported for volatile layer [" + layer + "]");
        require(!part, "'part' not supported for volatile layer [" + layer + "]");
        Query query = Query{volatilePartitions.name}.where("LAYER", "=", layer);
        query = partitionQueryExtension_.rich(query).filterByIdMaybe(partitions);
        std::string sql = volatileSelect(query);
        auto params = query.parameters();
        if (limit) {
            sql += " LIMIT ?";
            params.emplace_back(std::int64_t{*limit});
        }
        return PartitionsQuery{std::move(sql), std::move(params), true};
    });
}

std::vector<Metadata::Partition> MetadataApi::getPartitions(const std::string& layer,
                                                            std::optional<std::int64_t> version,
                                                            std::optional<std::vector<std::string>> partitions,
                                                            std::optional<Part> part,
                                                            std::optional<std::int32_t> limit) {
    const auto query = partitionsQuery(layer, version, std::move(partitions), part, limit);
    return database_.run<std::vector<Metadata::Partition>>(
        [&](Connection& connection) { return readRows(connection, query.sql, query.params, query.isVolatile); });
}

common::db::RowCursor<Metadata::Partition> MetadataApi::partitionRows(const std::string& layer,
                                                                      std::optional<std::int64_t> version,
                                                                      std::optional<Part> part) {
    // Neither ids nor a limit are passed: the cursor goes over the whole layer, or over one part
    // of it.
    const auto query = partitionsQuery(layer, version, std::nullopt, part, std::nullopt);
    const bool isVolatile = query.isVolatile;
    // The reader holds its own copy of the flag, because the cursor is returned and outlives the
    // local query.
    return database_.cursor<Metadata::Partition>(query.sql, query.params, [isVolatile](SQLite::Statement& row) {
        return isVolatile ? MetadataModule::readVolatilePartition(row) : MetadataModule::readPartition(row);
    });
}

// For a versioned layer, gives the newest row of each partition written after startVersion and up
// to endVersion, including deletions, which come as rows without a handle. For a volatile layer,
// gives the rows stamped at or after sinceTime; a deleted volatile partition has no row left and
// so does not show up.
std::vector<Metadata::Partition> MetadataApi::getChanges(const std::string& layer,
                                                         std::optional<std::int64_t> startVersion,
                                                         std::optional<std::int64_t> endVersion,
                                                         std::optional<Metadata::Instant> sinceTime,
                                                         std::optional<std::vector<std::string>> partitions,
                                                         std::optional<Part> part) {
    auto layerType = config_.withLayerType(layer, {Config::LayerType::Versioned, Config::LayerType::Volatile});
    return database_.run<std::vector<Metadata::Partition>>([&](Connection& connection) {
        if (layerType(connection) == Config::LayerType::Versioned) {
            require(startVersion.has_value(), "Required parameter 'startVersion' is missing");
            require(endVersion.has_value(), "Required parameter 'endVersion' is missing");
            require(!sinceTime, "'sinceTime' not supported for versioned layer [" + layer + "]");
            require(!(partitions && part), "'part' is not supported in byId queries");
            require(*endVersion > *startVersion, "End version must be greater than start version.");
            // -1 is allowed as the start, so that a reader that has seen no version yet can ask
            // for everything up to the end version.
            checkEmptyVersionOrVersionExists (*startVersion)(connection);
            checkVersionExists (*endVersion)(connection);
            const auto query = changesQuery(partitionQueryExtension_, partQueryExtension_, layer, *startVersion,
                                            *endVersion, partitions, part);
            return readRows(connection, query.sql, query.params, false);
        }
        require(!startVersion, "'startVersion' not supported for volatile layer [" + layer + "]");
        require(!endVersion, "'endVersion' not supported for volatile layer [" + layer + "]");
        require(sinceTime.has_value(), "Required parameter 'sinceTime' is missing");
        require(!part, "'part' is not supported for volatile layer [" + layer + "]");
        Query query = Query{volatilePartitions.name}
                          .where("LAYER", "=", layer)
                          .where("TIMESTAMP", ">=", Metadata::toMillis(*sinceTime));
        query = partitionQueryExtension_.rich(query).filterByIdMaybe(partitions);
        return readRows(connection, volatileSelect(query), query.parameters(), true);
    });
}

std::vector<MetadataApi::Part> MetadataApi::getParts(const std::string& layer, std::int32_t numRequestedParts) {
    auto layerType = config_.withLayerType(layer, {Config::LayerType::Versioned});
    return database_.run<std::vector<Part>>([&](Connection& connection) {
        // Called only for its check; the type itself is known, as no other is accepted.
        layerType(connection);
        // Not limited to one version: the parts are worked out over the rows of the layer's whole
        // history.
        const Query rows = Query{partitionsTable.name}.where("LAYER", "=", layer);
        return partQueryExtension_.rich(rows).getParts(numRequestedParts, "PARTITION")(connection);
    });
}

// Publication lifecycle.

std::string MetadataApi::missingBlobMessage(const std::string& layer, const std::string& partition,
                                            const std::string& handle) {
    return "The data handle " + handle + " of partition " + partition + " names no blob stored in layer " + layer;
}

// An unknown token throws NoSuchElementException and not std::invalid_argument, so a caller can
// tell a publication that is no longer open from a wrong argument.
Action<void> MetadataApi::checkToken(const std::string& token) const {
    return [token](Connection& connection) {
        if (!single(connection, "SELECT 1 FROM " + newVersions.quoted() + " WHERE \"TOKEN\" = ? LIMIT 1", {token})) {
            throw common::NoSuchElementException("Token " + token + " does not exist");
        }
    };
}

// Empties the three tables without asking for a token, as they hold one open publication at a
// time: initPublication calls this before it inserts its own row. Whatever still has to be read
// from these tables must be read before.
Action<void> MetadataApi::resetCurrentPublication() const {
    return [](Connection& connection) {
        connection.execute("DELETE FROM " + newPartitions.quoted());
        connection.execute("DELETE FROM " + newDependencies.quoted());
        connection.execute("DELETE FROM " + newVersions.quoted());
    };
}

// Opens a publication and returns its token, the provided one or a random UUID. One that was still
// open is dropped, and a later call with its token fails unless the same token was given again.
// The new version number stays out of the versions table until the submit.
std::string MetadataApi::initPublication(const std::vector<std::string>& layers,
                                         const std::vector<Metadata::Dependency>& dependencies,
                                         std::optional<std::string> providedToken,
                                         std::optional<std::int64_t> minimumVersion) {
    const std::string token = providedToken ? *providedToken : base::crypto::randomUuid();
    std::vector<std::string> ids;
    std::unordered_set<std::string> seen;
    for (const auto& layer : layers) {
        // Repeated layers are dropped and the first order is kept. submitPublication copies once
        // per stored layer, so a repeated one would have its rows inserted twice.
        if (seen.insert(layer).second) ids.push_back(layer);
    }
    const Metadata::Instant now = clock_();
    const std::optional<std::string> user = userName_();
    MetadataModule module(database_);
    std::vector<Action<Config::LayerType>> guards;
    // The guards are prepared here and called inside the transaction, before anything is written,
    // so a layer that is not versioned stops the call while the earlier publication is still
    // untouched.
    for (const auto& id : ids) guards.push_back(config_.withLayerType(id, {Config::LayerType::Versioned}));
    auto reset = resetCurrentPublication();
    auto discarded = maintenance::MaintenanceApi::recordDiscardedBlobs();
    database_.write<void>(common::db::transactionally<void>([&](Connection& connection) {
        for (const auto& guard : guards) guard(connection);
        // A publication still open was cut off (its command failed or was killed): the blobs it named are unnamed
        // from now on.
        discarded(connection);
        reset(connection);
        const auto latest = single(connection, "SELECT MAX(\"VERSION\") FROM " + versions.quoted());
        // The minimum counts only for an empty catalog. With latest version 7 and a minimum of 20
        // the new version is 8; without versions it is 20, or 0 when no minimum is given.
        const std::int64_t version = latest ? *latest + 1 : minimumVersion.value_or(0);
        connection.execute(newVersions.insert(), module.newVersionValues({version, now, user, token, ids}));
        for (const auto& dependency : dependencies) {
            connection.execute(newDependencies.insert(), module.dependencyValues(dependency));
        }
    }));
    return token;
}

// Adds rows to the open publication and may be called repeatedly before the submit. The rows stay
// out of the committed tables, so reads of the layer do not show them yet.
void MetadataApi::updatePublication(const std::string& token, const std::vector<Metadata::Partition>& partitions) {
    auto store = common::db::transactionally<void>([&](Connection& connection) {
        std::optional<std::string> stored;
        // One read does two jobs: no row means that the token is not open, and a row gives the
        // layers that the publication was opened for.
        connection.query("SELECT \"LAYERS\" FROM " + newVersions.quoted() + " WHERE \"TOKEN\" = ?", {token},
                         [&](SQLite::Statement& row) { stored = row.getColumn(0).getString(); });
        if (!stored) throw common::NoSuchElementException("Token " + token + " does not exist");
        const auto layers = database_.stringSeqMapper().fromText(*stored);
        const std::set<std::string> accepted(layers.begin(), layers.end());
        // The whole batch is checked before its first row is written, since submitPublication
        // copies only the rows of the stored layers and would leave others behind.
        for (const auto& partition : partitions) {
            require(accepted.count(partition.layer()) > 0, "Layer " + partition.layer() + " of partition " +
                                                               partition.partition() +
                                                               " is not among the layers of the publication");
        }
        // A row that meets an earlier one with the same table key replaces it, so the last record
        // sent is the one that gets committed.
        const std::string insert = newPartitions.insert("INSERT OR REPLACE");
        for (const auto& partition : partitions) {
            connection.execute(insert, MetadataModule::partitionValues(partition));
        }
    });
    database_.write<void>(config::ConfigApi::intoLayers(config::ConfigApi::layersOf(partitions), std::move(store)));
}

// Makes the open publication a version of the catalog. The order matters: the new tables are
// checked, then copied, and emptied last. With requireBlobs, one partition whose handle names no
// blob stops the commit with std::invalid_argument.
void MetadataApi::submitPublication(const std::string& token, bool requireBlobs) {
    const Metadata::Instant now = clock_();
    auto check = checkToken(token);
    auto reset = resetCurrentPublication();
    database_.write<void>(common::db::transactionally<void>([&](Connection& connection) {
        check(connection);
        if (requireBlobs) {
            // In the commit's own transaction: a partition committed here names a blob that is there.
            std::optional<std::string> dangling;
            // A blob counts as present when either of the two blob tables has its layer and
            // handle. Rows without a handle are deletions and need no blob. One hit is enough to
            // refuse, so the message names a single partition even if several are affected.
            connection.query(
                "SELECT c.\"LAYER\", c.\"PARTITION\", c.\"HANDLE\" FROM " + newPartitions.quoted() +
                    " c WHERE c.\"HANDLE\" IS NOT NULL AND NOT EXISTS (SELECT 1 FROM \"BLOB_DURABLE_VOLUME\" b WHERE "
                    "b.\"LAYER\" = c.\"LAYER\" AND b.\"HANDLE\" = c.\"HANDLE\") AND NOT EXISTS (SELECT 1 FROM "
                    "\"BLOB_DURABLE_VOLUME_RUN\" r WHERE r.\"LAYER\" = c.\"LAYER\" AND r.\"HANDLE\" = c.\"HANDLE\") "
                    "LIMIT 1",
                {}, [&](SQLite::Statement& row) {
                    dangling = missingBlobMessage(row.getColumn(0).getString(), row.getColumn(1).getString(),
                                                  row.getColumn(2).getString());
                });
            if (dangling) throw std::invalid_argument(*dangling);
        }
        // The columns are matched by position. The bound value is the time of this submit and
        // fills the second one, the version's timestamp, while the start time and user come from
        // the row that initPublication wrote.
        connection.execute("INSERT INTO " + versions.quoted() + " (" + versions.columnList() +
                               ") SELECT \"VERSION\", ?, \"STARTED_AT\", \"STARTED_BY\" FROM " + newVersions.quoted(),
                           {Metadata::toMillis(now)});
        const auto& dependencies = MetadataModule::DependencyTable();
        connection.execute("INSERT INTO " + dependencies.quoted() + " (" + dependencies.columnList() + ") SELECT " +
                           newDependencies.columnList() + " FROM " + newDependencies.quoted());
        std::int64_t version = 0;
        std::vector<std::string> layers;
        connection.query("SELECT \"VERSION\", \"LAYERS\" FROM " + newVersions.quoted(), {},
                         [&](SQLite::Statement& row) {
                             version = row.getColumn(0).getInt64();
                             layers = database_.stringSeqMapper().fromText(row.getColumn(1).getString());
                         });
        // Source and target columns are paired by position, so the column lists of the two
        // partition tables must keep the same order.
        const std::string copy = "INSERT INTO " + partitionsTable.quoted() + " (" + partitionsTable.columnList() +
                                 ") SELECT " + newPartitions.columnList() + " FROM " + newPartitions.quoted() +
                                 " WHERE \"LAYER\" = ?";
        const auto& counts = MetadataModule::PartitionCountTable();
        for (const auto& layer : layers) {
            const int copied = connection.execute(copy, {layer});
            // The number of copied rows includes deletions. A layer that was opened but got no
            // rows has no count row, and listVersions then leaves it out of that version's counts.
            if (copied >= 1) connection.execute(counts.insert(), {version, layer, std::int64_t{copied}});
            // Follows the copy, because it looks for the blobs that committed partitions name, and
            // this publication's rows are among those only now.
            maintenance::MaintenanceApi::forgetNamedBlobs(layer)(connection);
        }
        // Must come after the copies, which read the tables emptied here.
        reset(connection);
        // The service's publication of that id ends with the commit, in the same transaction.
        publication::PublicationStateApi::markSucceeded(connection, token);
    }));
}

// The token is checked first, so an unknown one throws before anything is recorded or deleted.
// Cancelling the same publication twice therefore fails the second time, its row being gone.
void MetadataApi::cancelPublication(const std::string& token) {
    auto check = checkToken(token);
    auto reset = resetCurrentPublication();
    auto discarded = maintenance::MaintenanceApi::recordDiscardedBlobs();
    database_.write<void>(common::db::transactionally<void>([&](Connection& connection) {
        check(connection);
        // The blobs that its partitions named are unnamed from now on; they stay for the retention of unnamed
        // blobs, like any blob that nothing names.
        discarded(connection);
        reset(connection);
    }));
}

// Volatile writes and expiry.

Action<std::int32_t> MetadataApi::deleteVolatilePartitions(const std::string& layer,
                                                           std::vector<std::string> ids) const {
    return [layer, ids = std::move(ids)](Connection& connection) -> std::int32_t {
        if (ids.empty()) return 0;
        return connection.execute(
            "DELETE FROM " + volatilePartitions.quoted() + " WHERE \"LAYER\" = ? AND \"PARTITION\"" + inList,
            {layer, jsonList(ids)});
    };
}

// Has to run after the partition rows were changed, in the same transaction, because a handle is
// kept as long as any row of the layer names it. Given h1 and h2 with h2 still named by another
// partition, only the blob of h1 is removed.
Action<std::int32_t> MetadataApi::deleteUnreferencedVolatileBlobs(const std::string& layer,
                                                                  std::vector<std::string> handles) const {
    return [layer, handles = std::move(handles)](Connection& connection) -> std::int32_t {
        if (handles.empty()) return 0;
        const std::string candidates = jsonList(handles);
        // One scan of the layer's partitions for the candidate handles, then key look-ups of the orphans.
        std::unordered_set<std::string> named;
        connection.query("SELECT DISTINCT \"HANDLE\" FROM " + volatilePartitions.quoted() +
                             " WHERE \"LAYER\" = ? AND \"HANDLE\"" + inList,
                         {layer, candidates},
                         [&](SQLite::Statement& row) { named.insert(row.getColumn(0).getString()); });
        std::vector<std::string> orphans;
        for (const auto& handle : handles) {
            if (!named.count(handle)) orphans.push_back(handle);
        }
        if (orphans.empty()) return 0;
        // The condition text and its JSON list belong together: the first contains the one
        // placeholder that the second fills.
        return blob::VolatileBlobApi::removeBlobs(connection, layer, inList, jsonList(orphans));
    };
}

// Several partitions may share a blob, so the handles are read first, then the rows deleted, then
// the handles checked for other users. The result counts partitions, not blobs. The returned
// action keeps a pointer to this object and must not outlive it.
Action<std::int32_t> MetadataApi::deleteVolatilePartitionsAndBlobs(const std::string& layer,
                                                                   std::vector<std::string> ids) const {
    auto removeBlobs = [this, layer](std::vector<std::string> handles) {
        return deleteUnreferencedVolatileBlobs(layer, std::move(handles));
    };
    return [this, layer, ids = std::move(ids), removeBlobs](Connection& connection) -> std::int32_t {
        if (ids.empty()) return 0;
        std::vector<std::string> found;
        std::vector<std::string> handles;
        connection.query("SELECT \"PARTITION\", \"HANDLE\" FROM " + volatilePartitions.quoted() +
                             " WHERE \"LAYER\" = ? AND \"PARTITION\"" + inList,
                         {layer, jsonList(ids)}, [&](SQLite::Statement& row) {
                             found.push_back(row.getColumn(0).getString());
                             handles.push_back(row.getColumn(1).getString());
                         });
        // Reading the handles after this step would find none, as the rows that carry them are
        // gone.
        const std::int32_t deleted = deleteVolatilePartitions(layer, std::move(found))(connection);
        removeBlobs(std::move(handles))(connection);
        return deleted;
    };
}

// Writes and deletes volatile partitions in one transaction for all layers, then removes the blobs
// that lost their last partition. When a partition occurs several times, its last record wins,
// whether that one writes or deletes.
void MetadataApi::updateVolatilePartitions(const std::vector<Metadata::Partition>& partitions) {
    if (partitions.empty()) return;
    // The layers in the order they first appear; per layer, the last record of each partition.
    std::vector<std::string> layers;
    // The pointers refer to the elements of the caller's vector, which stays in place until this
    // call returns.
    std::unordered_map<std::string, std::vector<const Metadata::Partition*>> recordsOf;
    for (const auto& partition : partitions) {
        auto& records = recordsOf[partition.layer()];
        // An empty list means that the layer is met for the first time, so it is noted once. The
        // guards below are built in this order and found by the same index.
        if (records.empty()) layers.push_back(partition.layer());
        records.push_back(&partition);
    }
    std::vector<Action<Config::LayerType>> guards;
    for (const auto& layer : layers) guards.push_back(config_.withLayerType(layer, {Config::LayerType::Volatile}));
    const std::string upsert = volatilePartitions.insert("INSERT OR REPLACE");
    database_.write<void>(common::db::transactionally<void>([&](Connection& connection) {
        for (std::size_t i = 0; i < layers.size(); ++i) {
            const std::string& layer = layers[i];
            guards[i](connection);
            const auto& records = recordsOf[layer];
            std::unordered_map<std::string, const Metadata::Partition*> last;
            std::vector<std::string> ids;
            for (const auto* record : records) {
                // emplace leaves an existing entry alone and reports it, so ids gets each
                // partition once, in order of first appearance, while the entry moves on to the
                // later record.
                auto [at, inserted] = last.emplace(record->partition(), record);
                if (inserted) {
                    ids.push_back(record->partition());
                } else {
                    at->second = record;
                }
            }
            // Handles that may lose their last partition: the current ones of the partitions written here and
            // those of records that a later record of the same partition supersedes.
            std::vector<std::string> candidates;
            // Read before the upserts, which overwrite these handles and would leave their blobs
            // without a trace.
            connection.query("SELECT \"HANDLE\" FROM " + volatilePartitions.quoted() +
                                 " WHERE \"LAYER\" = ? AND \"PARTITION\"" + inList,
                             {layer, jsonList(ids)},
                             [&](SQLite::Statement& row) { candidates.push_back(row.getColumn(0).getString()); });
            std::vector<std::string> removed;
            for (const auto* record : records) {
                const auto* winner = last[record->partition()];
                // For the records a with h1 and then a with h2, h1 never reaches the table, but
                // its blob may already be stored, so it becomes a candidate. Records are compared
                // by address, so two equal ones still count as two; should the winner name the
                // same handle, the later look-up keeps the blob.
                if (record != winner && !deletes(*record)) candidates.push_back(*record->handle());
            }
            for (const auto& id : ids) {
                const auto* winner = last[id];
                if (deletes(*winner)) {
                    removed.push_back(id);
                } else {
                    connection.execute(upsert, MetadataModule::volatilePartitionValues(*winner));
                }
            }
            // Before the blob clean-up, so that handles of the deleted partitions no longer count
            // as named.
            deleteVolatilePartitions(layer, std::move(removed))(connection);
            std::unordered_set<std::string> unique;
            std::vector<std::string> handles;
            for (auto& handle : candidates) {
                // The set takes a copy of the handle before the original is moved, so each
                // candidate is passed on once.
                if (unique.insert(handle).second) handles.push_back(std::move(handle));
            }
            deleteUnreferencedVolatileBlobs(layer, std::move(handles))(connection);
        }
    }));
}

// Removes the volatile partitions older than their layer's TTL, and the blobs that nothing names
// afterwards. The result counts partitions over all layers, not blobs. The time is read once, so
// every layer is measured against the same moment.
std::int32_t MetadataApi::deleteExpiredVolatilePartitions() {
    const std::int64_t now = Metadata::toMillis(clock_());
    const std::string volatileType(base::text::enumText(Config::LayerType::Volatile));
    return database_.write<std::int32_t>(common::db::transactionally<std::int32_t>([&](Connection& connection) {
        // A TTL that is not positive means no expiry: it would remove every partition at once.
        std::vector<std::pair<std::string, std::int64_t>> layers;
        connection.query(
            "SELECT \"ID\", \"TTL\" FROM \"CONFIG_LAYERS\" WHERE \"LAYER_TYPE\" = ? AND \"TTL\" IS NOT NULL AND "
            "\"TTL\" > 0",
            {volatileType}, [&](SQLite::Statement& row) {
                layers.emplace_back(row.getColumn(0).getString(), row.getColumn(1).getInt64());
            });
        std::int32_t total = 0;
        for (const auto& [layer, ttl] : layers) {
            // The TTL is in milliseconds, like the timestamps. At time 10000 with a TTL of 3000
            // the limit is 7000: a row stamped 6999 goes, one stamped 7000 stays.
            const std::int64_t limit = now - ttl;
            std::vector<std::string> handles;
            connection.query(
                "SELECT \"HANDLE\" FROM " + volatilePartitions.quoted() + " WHERE \"LAYER\" = ? AND \"TIMESTAMP\" < ?",
                {layer, limit}, [&](SQLite::Statement& row) { handles.push_back(row.getColumn(0).getString()); });
            if (handles.empty()) continue;
            // The condition and limit are the same as in the select above, so the rows deleted are
            // those whose handles were collected.
            total += connection.execute(
                "DELETE FROM " + volatilePartitions.quoted() + " WHERE \"LAYER\" = ? AND \"TIMESTAMP\" < ?",
                {layer, limit});
            deleteUnreferencedVolatileBlobs(layer, std::move(handles))(connection);
        }
        return total;
    }));
}

}  // namespace ostrel::platform::data::local::dataservice::db::metadata
