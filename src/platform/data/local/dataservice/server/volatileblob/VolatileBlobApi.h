#pragma once

#include <optional>
#include <string>

#include "platform/data/local/common/db/Database.h"
#include "platform/data/local/dataservice/server/ServiceApi.h"
#include "platform/data/local/dataservice/server/blob/BlobApi.h"

namespace ostrel::platform::data::local::dataservice::server::volatileblob {

using blob::BlobStream;
using blob::BodyReader;

// The operations of the volatile-blob API, one per route, on the volatile layers of the service's catalogs. Ids
// are the path's texts, handed on unchecked; `billingTag` has no effect. Every operation first checks that the
// catalog and the layer exist and that the layer is volatile. Failures: common::NoSuchElementException (not
// found), std::invalid_argument (not a volatile layer).
class VolatileBlobApi : public ServiceApi {
public:
    virtual void checkHandleExists(const std::string& catalogId, const std::string& layerId,
                                   const std::string& dataHandle, const BillingTag& billingTag) = 0;
    // The stored bytes, read as they are pulled, with the content type and encoding of the layer.
    virtual BlobStream getVolatileBlob(const std::string& catalogId, const std::string& layerId,
                                       const std::string& dataHandle, const BillingTag& billingTag) = 0;
    // Creates the blob or replaces the one stored under the handle, storing the body as it arrives; a body above the
    // upload limit fails with base::httpserver::RequestBodyTooLargeException, one that ends early stores nothing.
    virtual void putVolatileBlob(const std::string& catalogId, const std::string& layerId,
                                 const std::string& dataHandle, const BodyReader& body,
                                 const BillingTag& billingTag) = 0;
    virtual void deleteVolatileBlob(const std::string& catalogId, const std::string& layerId,
                                    const std::string& dataHandle, const BillingTag& billingTag) = 0;
};

}  // namespace ostrel::platform::data::local::dataservice::server::volatileblob
