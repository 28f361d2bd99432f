#include "platform/data/local/dataservice/server/ingest/IngestApiImpl.h"

#include <algorithm>
#include <vector>

#include "base/crypto/SecureRandom.h"
#include "platform/data/local/common/server/ServerErrors.h"
#include "platform/data/local/dataservice/db/config/ConfigApi.h"
#include "platform/data/local/dataservice/db/stream/StreamApi.h"

namespace ostrel::platform::data::local::dataservice::server::ingest {

using db::model::Config;

IngestApiImpl::IngestApiImpl(std::shared_ptr<db::CatalogMount> catalogs, publish::PublishMappers::Clock now)
    : catalogs_(std::move(catalogs)), now_(std::move(now)) {}

IngestResponse IngestApiImpl::uploadPartitions(const std::string& catalogId, const std::string& layerId,
                                               const publish::Partitions& partitions,
                                               const std::optional<std::string>& /*billingTag*/) {
    const auto catalog = catalogs_->apply(catalogId);
    const auto layers = db::config::ConfigApi(*catalog).getConfiguration().second;
    const auto layer =
        std::find_if(layers.begin(), layers.end(), [&](const Config::Layer& each) { return each.id() == layerId; });
    common::server::require(layer != layers.end(), "Layer " + layerId + " not found in catalog " + catalogId);
    common::server::require(layer->layerType() == Config::LayerType::Stream, "Only stream layer are supported");

    const auto mapper = publish::PublishMappers::streamPartitionMapper(layerId, now_);
    std::vector<db::model::Stream::Partition> messages;
    messages.reserve(partitions.partitions.size());
    for (const auto& entry : partitions.partitions) messages.push_back(mapper(entry));
    if (!messages.empty()) db::stream::StreamApi(*catalog).putPartitions(layerId, messages);
    return IngestResponse{base::crypto::randomUuid()};
}

}  // namespace ostrel::platform::data::local::dataservice::server::ingest
