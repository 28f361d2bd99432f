#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

#include "platform/data/local/common/db/Database.h"
#include "platform/data/local/dataservice/db/OnCatalogDatabase.h"
#include "platform/data/local/dataservice/db/index/IndexTableQuery.h"
#include "platform/data/local/dataservice/db/model/Index.h"
#include "platform/data/local/dataservice/db/module/ConfigModule.h"
#include "platform/data/local/dataservice/db/utils/PartQueryExtensions.h"

namespace ostrel::platform::data::local::dataservice::db::index {

// The index layer store of one catalog database: index definitions, one table of index rows per index layer, and
// RSQL selections and deletions over them. Every operation is one action run through the database's runner; writes
// that belong together run in one transaction. The query object of each layer is kept once built; each use checks
// that the layer still exists as an index layer, and a layer whose table is created anew replaces its entry, so a
// deleted or re-created layer never meets a stale object. Refusals: std::invalid_argument (400), not found
// (common::NoSuchElementException, 404), model::UnsupportedOperationException and model::AssertionFailure (400).
class IndexApi : public OnCatalogDatabase {
public:
    using IndexType = model::Index::IndexType;
    using Partition = model::Index::Partition;
    using Definitions = std::map<std::string, IndexType>;
    using Part = utils::PartQueryExtensions::Part;

    // The most tiles that one bounding-box search may cover.
    static constexpr std::int32_t maxOstrelTilesInQuery = 3000;

    explicit IndexApi(CatalogDatabase& database);

    // Stores the definitions and creates the layer's table in one transaction; the query object is kept only
    // after the commit. Fails before any statement for a bad name, more than four definitions or names that clash
    // ignoring letter case, and with "assertion failed: Attempt to re-define index table for layer <id>" when the
    // layer's table exists.
    void setIndexDefinitions(const std::string& layer, const Definitions& definitions);
    // The layer's definitions; empty for a layer whose table exists without definitions (defined with none).
    Definitions getIndexDefinitionsForLayer(const std::string& layer);
    // Layer id -> definitions, for every layer with at least one definition.
    std::map<std::string, Definitions> getIndexDefinitions();
    std::shared_ptr<const IndexTableQuery> getIndexTable(const std::string& layer);

    void insertIndexes(const std::string& layer, const std::vector<Partition>& partitions);
    // Inserts the additions, then removes the rows with the ids of `removals` (and, with `deleteBlobs`, their
    // durable blobs), in one transaction.
    void performUpdate(const std::string& layer, const std::vector<Partition>& additions,
                       const std::vector<std::string>& removals, bool deleteBlobs);
    std::vector<Partition> performQuery(const std::string& layer, const std::string& query,
                                        const std::optional<Part>& part = std::nullopt);
    // Deletes the matching rows and the layer's durable blobs of their ids in one transaction; the rows deleted.
    std::int32_t performDelete(const std::string& layer, const std::string& deleteQuery);
    std::vector<Part> getParts(const std::string& layer, std::int32_t numRequestedParts);

    // The step that finds the layer's query object (checking the layer), for composition.
    common::db::Action<std::shared_ptr<const IndexTableQuery>> indexTable(const std::string& layer);

    // TTL texts of index layers: "7.days" ... "2.years" to milliseconds, "unlimited" to nothing; the other way
    // back. Unknown keys fail with std::runtime_error.
    static std::optional<std::int64_t> indexLayerTtlToMilliseconds(const std::string& ttl);
    static std::string millisecondsToIndexLayerTtl(std::optional<std::int64_t> milliseconds);

private:
    common::db::Action<Definitions> definitionsForLayer(const std::string& layer) const;
    std::shared_ptr<const IndexTableQuery> indexTableQuery(const std::string& layer, const Definitions& indexes) const;

    module::ConfigModule config_;
    utils::PartQueryExtensions partSupportExtensions_;
    mutable std::shared_mutex mutex_;
    std::map<std::string, std::shared_ptr<const IndexTableQuery>> indexTables_;
};

}  // namespace ostrel::platform::data::local::dataservice::db::index
