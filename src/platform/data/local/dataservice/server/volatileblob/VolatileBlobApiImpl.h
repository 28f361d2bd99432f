#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/data/local/dataservice/db/DsMounts.h"
#include "platform/data/local/dataservice/server/volatileblob/VolatileBlobApi.h"

namespace ostrel::platform::data::local::dataservice::server::volatileblob {

// The volatile-blob API over the volatile blob volume of each catalog. Holds no state: every call resolves its
// catalog anew, and concurrent writes of one handle are ordered by the volume's statements alone.
class VolatileBlobApiImpl final : public VolatileBlobApi {
public:
    // `maxUploadBytes`: the most bytes one blob may hold.
    VolatileBlobApiImpl(std::shared_ptr<db::CatalogMount> catalogs, std::uint64_t maxUploadBytes);

    void checkHandleExists(const std::string& catalogId, const std::string& layerId, const std::string& dataHandle,
                           const BillingTag& billingTag) override;
    BlobStream getVolatileBlob(const std::string& catalogId, const std::string& layerId, const std::string& dataHandle,
                               const BillingTag& billingTag) override;
    void putVolatileBlob(const std::string& catalogId, const std::string& layerId, const std::string& dataHandle,
                         const BodyReader& body, const BillingTag& billingTag) override;
    void deleteVolatileBlob(const std::string& catalogId, const std::string& layerId, const std::string& dataHandle,
                            const BillingTag& billingTag) override;

private:
    // The catalog, once its layer is known to be volatile: not found for a missing catalog or layer, "requirement
    // failed: Invalid layer type [<type>]" for a layer of another type.
    std::shared_ptr<db::CatalogDatabase> volatileOnly(const std::string& catalogId, const std::string& layerId);

    std::shared_ptr<db::CatalogMount> catalogs_;
    std::uint64_t maxUploadBytes_;
};

}  // namespace ostrel::platform::data::local::dataservice::server::volatileblob
