#pragma once

#include <optional>
#include <string>

#include "platform/data/local/dataservice/server/ServiceApi.h"
#include "platform/data/local/dataservice/server/ingest/IngestRecords.h"
#include "platform/data/local/dataservice/server/publish/PublishRecords.h"

namespace ostrel::platform::data::local::dataservice::server::ingest {

// The operation of the ingest API: appends a batch of messages to a stream layer of a local catalog. Failures:
// common::NoSuchElementException (no such catalog, 404), std::invalid_argument (no such layer, not a stream layer,
// a message the stream store refuses; 400).
class IngestApi : public ServiceApi {
public:
    // All messages of the batch are stored in one transaction, in their order, or none is; the store gives each
    // its offset. The billing tag has no effect.
    virtual IngestResponse uploadPartitions(const std::string& catalogId, const std::string& layerId,
                                            const publish::Partitions& partitions,
                                            const std::optional<std::string>& billingTag) = 0;
};

}  // namespace ostrel::platform::data::local::dataservice::server::ingest
