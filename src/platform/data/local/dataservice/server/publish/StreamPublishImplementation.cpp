/*
 * Appends each upload to a stream layer as soon as it arrives. All entries are mapped before the
 * single write, so one that cannot be mapped leaves nothing of its upload behind.
 */
#include "platform/data/local/dataservice/server/publish/StreamPublishImplementation.h"

#include <utility>
#include <vector>

#include "platform/data/local/dataservice/db/stream/StreamApi.h"
#include "platform/data/local/dataservice/server/publish/PublishMappers.h"

namespace ostrel::platform::data::local::dataservice::server::publish {

StreamPublishImplementation::StreamPublishImplementation(std::string catalogId, std::string id,
                                                         std::shared_ptr<db::CatalogMount> mount,
                                                         std::shared_ptr<base::runtime::Clock> clock)
    : catalogId_(std::move(catalogId)), id_(std::move(id)), mount_(std::move(mount)), clock_(std::move(clock)) {}

void StreamPublishImplementation::upload(const std::string& layerId, const Partitions& partitions) {
    const auto database = mount_->apply(catalogId_);
    // Entries without a timestamp take the wall time of the injected clock, read as each is
    // mapped, so their stamps within one upload can differ. The lambda holds its own reference to
    // the clock.
    const auto mapper = PublishMappers::streamPartitionMapper(layerId, [clock = clock_] { return clock->wallNow(); });
    std::vector<db::model::Stream::Partition> rows;
    rows.reserve(partitions.partitions.size());
    for (const auto& partition : partitions.partitions) rows.push_back(mapper(partition));
    db::stream::StreamApi(*database).putPartitions(layerId, rows);
}

}  // namespace ostrel::platform::data::local::dataservice::server::publish
