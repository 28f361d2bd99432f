/*
 * Writes each upload of a volatile layer straight to the catalog's metadata store, with no
 * publication kept open between calls. The constructor resolves the catalog's database once, and
 * later uploads share it.
 */
#include "platform/data/local/dataservice/server/publish/VolatilePublishImplementation.h"

#include <utility>
#include <vector>

#include "platform/data/local/dataservice/db/metadata/MetadataApi.h"
#include "platform/data/local/dataservice/server/publish/PublishMappers.h"

namespace ostrel::platform::data::local::dataservice::server::publish {

VolatilePublishImplementation::VolatilePublishImplementation(const std::string& catalogId, std::string id,
                                                             const std::shared_ptr<db::CatalogMount>& mount,
                                                             std::shared_ptr<base::runtime::Clock> clock)
    : id_(std::move(id)), db_(mount->apply(catalogId)), clock_(std::move(clock)) {}

void VolatilePublishImplementation::upload(const std::string& layerId, const Partitions& partitions) {
    // The clock is read once per upload, before the loop, so all rows of one call carry the same
    // time however many partitions are mapped.
    const auto mapper = PublishMappers::volatilePartitionMapper(clock_->wallNow(), layerId);
    std::vector<db::model::Metadata::Partition> rows;
    rows.reserve(partitions.partitions.size());
    for (const auto& partition : partitions.partitions) rows.push_back(mapper(partition));
    db::metadata::MetadataApi(*db_).updateVolatilePartitions(rows);
}

}  // namespace ostrel::platform::data::local::dataservice::server::publish
