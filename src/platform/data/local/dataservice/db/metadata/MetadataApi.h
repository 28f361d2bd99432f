#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/data/local/common/db/Database.h"
#include "platform/data/local/common/db/RowCursor.h"
#include "platform/data/local/dataservice/db/OnCatalogDatabase.h"
#include "platform/data/local/dataservice/db/model/Metadata.h"
#include "platform/data/local/dataservice/db/module/ConfigModule.h"
#include "platform/data/local/dataservice/db/utils/PartQueryExtensions.h"

namespace ostrel::platform::data::local::dataservice::db::metadata {

// The metadata store of one catalog database: versions, the partitions of versioned and volatile layers, the
// dependencies of each version and the one open publication. Every public operation is one action run through the
// database's runner; writes run in one transaction. Refusals: std::invalid_argument (answered 400), not found
// (common::NoSuchElementException, 404).
class MetadataApi : public OnCatalogDatabase {
public:
    using Metadata = model::Metadata;
    using Part = utils::PartQueryExtensions::Part;
    using Clock = std::function<Metadata::Instant()>;
    using UserName = std::function<std::optional<std::string>()>;

    // `clock` stamps publications and sets the expiry's "now"; `userName` names who opens a publication.
    explicit MetadataApi(CatalogDatabase& database, Clock clock = {}, UserName userName = {});

    // Version queries.
    std::optional<std::int64_t> latestVersion();
    std::optional<std::int64_t> minimumVersion();
    // Versions in (startExclusive, endInclusive], ascending, with their partition counts and dependencies.
    std::vector<Metadata::VersionInfo> listVersions(std::optional<std::int64_t> startExclusive,
                                                    std::optional<std::int64_t> endInclusive);
    // The resolved catalog version and, per layer, the last version at or below it that wrote the layer.
    std::pair<std::int64_t, std::vector<Metadata::LayerVersion>> layerVersions(std::optional<std::int64_t> version);

    // Partition and change reads.
    std::vector<Metadata::Partition> getPartitions(const std::string& layer,
                                                   std::optional<std::int64_t> version = std::nullopt,
                                                   std::optional<std::vector<std::string>> partitions = std::nullopt,
                                                   std::optional<Part> part = std::nullopt,
                                                   std::optional<std::int32_t> limit = std::nullopt);
    // The partitions of a layer as `getPartitions` reads them, pulled one at a time on a connection of their own;
    // the arguments are checked before the cursor opens.
    common::db::RowCursor<Metadata::Partition> partitionRows(const std::string& layer,
                                                             std::optional<std::int64_t> version,
                                                             std::optional<Part> part);
    std::vector<Metadata::Partition> getChanges(const std::string& layer, std::optional<std::int64_t> startVersion,
                                                std::optional<std::int64_t> endVersion,
                                                std::optional<Metadata::Instant> sinceTime,
                                                std::optional<std::vector<std::string>> partitions = std::nullopt,
                                                std::optional<Part> part = std::nullopt);
    std::vector<Part> getParts(const std::string& layer, std::int32_t numRequestedParts);

    // Publication lifecycle. `layers` is a set: a repeated id counts once.
    std::string initPublication(const std::vector<std::string>& layers,
                                const std::vector<Metadata::Dependency>& dependencies,
                                std::optional<std::string> providedToken = std::nullopt,
                                std::optional<std::int64_t> minimumVersion = std::nullopt);
    // Stages partitions; a partition of a layer outside the publication's layers is refused.
    void updatePublication(const std::string& token, const std::vector<Metadata::Partition>& partitions);
    // With `requireBlobs`, a partition whose data handle holds no blob in its layer refuses the commit
    // (std::invalid_argument, missingBlobMessage).
    void submitPublication(const std::string& token, bool requireBlobs = false);
    void cancelPublication(const std::string& token);
    // "The data handle <handle> of partition <partition> names no blob stored in layer <layer>".
    static std::string missingBlobMessage(const std::string& layer, const std::string& partition,
                                          const std::string& handle);

    // Volatile writes: records apply in list order per partition (the last record of a partition wins); a record
    // without a handle, or with an empty one, deletes its partition. Blobs that no partition of the layer names
    // any more afterwards (deleted or replaced handles) are deleted with them.
    void updateVolatilePartitions(const std::vector<Metadata::Partition>& partitions);
    // Removes the partitions of volatile layers with a positive TTL written longer ago than the TTL, with the
    // blobs no remaining partition names; the number of partitions removed.
    std::int32_t deleteExpiredVolatilePartitions();

    // Steps for composition (they run nothing and open no transaction).
    common::db::Action<void> checkVersionExists(std::int64_t version) const;
    common::db::Action<void> checkEmptyVersionOrVersionExists(std::int64_t version) const;
    common::db::Action<std::int64_t> versionOrMax(std::optional<std::int64_t> version) const;
    common::db::Action<void> checkToken(const std::string& token) const;
    common::db::Action<void> resetCurrentPublication() const;
    // Deletes the partitions of the layer among `ids`, then the blobs of their handles that no remaining
    // partition of the layer names; the number of partitions deleted.
    common::db::Action<std::int32_t> deleteVolatilePartitionsAndBlobs(const std::string& layer,
                                                                      std::vector<std::string> ids) const;
    common::db::Action<std::int32_t> deleteVolatilePartitions(const std::string& layer,
                                                              std::vector<std::string> ids) const;
    // Deletes those of `handles` that no partition of the layer names; the number of blobs deleted.
    common::db::Action<std::int32_t> deleteUnreferencedVolatileBlobs(const std::string& layer,
                                                                     std::vector<std::string> handles) const;

private:
    // The checked listing of a layer's partitions: its statement and how its rows read.
    struct PartitionsQuery {
        std::string sql;
        std::vector<common::db::Value> params;
        bool isVolatile = false;
    };
    PartitionsQuery partitionsQuery(const std::string& layer, std::optional<std::int64_t> version,
                                    std::optional<std::vector<std::string>> partitions, std::optional<Part> part,
                                    std::optional<std::int32_t> limit);

    Clock clock_;
    UserName userName_;
    module::ConfigModule config_;
    utils::PartitionQueryExtensions partitionQueryExtension_;
    utils::PartQueryExtensions partQueryExtension_;
};

}  // namespace ostrel::platform::data::local::dataservice::db::metadata
