#pragma once

#include <optional>
#include <string>

#include "platform/data/local/dataservice/server/ServiceApi.h"
#include "platform/data/local/dataservice/server/publish/PublishRecords.h"

namespace ostrel::platform::data::local::dataservice::server::publish {

// The operations of the publish API, one per route. Ids are the path's texts. A publication is found by its id
// and must belong to the path's catalog: another catalog's publication is not found. Failures:
// common::NoSuchElementException (not found, 404), std::invalid_argument (bad input or a refused transition, 400),
// common::server::ConflictException (a `catalogVersion` other than the catalog's latest version, 409).
class PublishApi : public ServiceApi {
public:
    // Opens a publication over the request's layers; gives its status.
    virtual Publication initPublication(const std::string& catalogId, const Publication& publication,
                                        const BillingTag& billingTag) = 0;
    virtual Publication getPublication(const std::string& catalogId, const std::string& publicationId,
                                       const BillingTag& billingTag) = 0;
    // Starts the commit in the background; its outcome shows in the status.
    virtual void submitPublication(const std::string& catalogId, const std::string& publicationId,
                                   const BillingTag& billingTag) = 0;
    virtual void cancelPublication(const std::string& catalogId, const std::string& publicationId,
                                   const BillingTag& billingTag) = 0;
    virtual void uploadPartitions(const std::string& catalogId, const std::string& layerId,
                                  const std::string& publicationId, const Partitions& partitions,
                                  const BillingTag& billingTag) = 0;
};

}  // namespace ostrel::platform::data::local::dataservice::server::publish
