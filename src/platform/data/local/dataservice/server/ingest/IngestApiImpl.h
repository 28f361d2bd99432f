#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/data/local/dataservice/db/DsMounts.h"
#include "platform/data/local/dataservice/server/ingest/IngestApi.h"
#include "platform/data/local/dataservice/server/publish/PublishMappers.h"

namespace ostrel::platform::data::local::dataservice::server::ingest {

// The ingest API over the catalogs of the service. Every message is mapped before anything is written, so a
// refused message leaves nothing of its batch stored.
class IngestApiImpl final : public IngestApi {
public:
    explicit IngestApiImpl(std::shared_ptr<db::CatalogMount> catalogs,
                           publish::PublishMappers::Clock now = std::chrono::system_clock::now);

    IngestResponse uploadPartitions(const std::string& catalogId, const std::string& layerId,
                                    const publish::Partitions& partitions,
                                    const std::optional<std::string>& billingTag) override;

private:
    std::shared_ptr<db::CatalogMount> catalogs_;
    publish::PublishMappers::Clock now_;
};

}  // namespace ostrel::platform::data::local::dataservice::server::ingest
