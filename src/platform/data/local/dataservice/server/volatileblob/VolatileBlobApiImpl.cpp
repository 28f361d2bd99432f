#include "platform/data/local/dataservice/server/volatileblob/VolatileBlobApiImpl.h"

#include "base/text/EnumText.h"
#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/common/server/ServerErrors.h"
#include "platform/data/local/dataservice/db/blob/VolatileBlobApi.h"
#include "platform/data/local/dataservice/db/config/ConfigApi.h"
#include "platform/data/local/dataservice/server/blob/BlobApiServlet.h"

namespace ostrel::platform::data::local::dataservice::server::volatileblob {

using common::NoSuchElementException;
using db::model::Config;

VolatileBlobApiImpl::VolatileBlobApiImpl(std::shared_ptr<db::CatalogMount> catalogs, std::uint64_t maxUploadBytes)
    : catalogs_(std::move(catalogs)), maxUploadBytes_(maxUploadBytes) {}

std::shared_ptr<db::CatalogDatabase> VolatileBlobApiImpl::volatileOnly(const std::string& catalogId,
                                                                       const std::string& layerId) {
    auto catalog = catalogs_->apply(catalogId);
    const auto type = db::config::ConfigApi(*catalog).getLayerType(layerId);
    common::server::require(type == Config::LayerType::Volatile,
                            "Invalid layer type [" + std::string(base::text::enumText(type)) + "]");
    return catalog;
}

void VolatileBlobApiImpl::checkHandleExists(const std::string& catalogId, const std::string& layerId,
                                            const std::string& dataHandle, const BillingTag&) {
    auto catalog = volatileOnly(catalogId, layerId);
    if (!db::blob::VolatileBlobApi(*catalog).exists(layerId, dataHandle)) {
        throw NoSuchElementException("dataHandle: " + dataHandle + " does not exist in catalog: " + catalogId +
                                     " layer: " + layerId);
    }
}

BlobStream VolatileBlobApiImpl::getVolatileBlob(const std::string& catalogId, const std::string& layerId,
                                                const std::string& dataHandle, const BillingTag&) {
    auto catalog = volatileOnly(catalogId, layerId);
    const auto layer = db::config::ConfigApi(*catalog).getLayer(layerId);
    auto opened = db::blob::VolatileBlobApi(*catalog).open(layerId, dataHandle);
    if (!opened) throw NoSuchElementException("None.get");
    return BlobStream{layer.contentType(), layer.contentEncoding(), opened->first, std::move(opened->second)};
}

void VolatileBlobApiImpl::putVolatileBlob(const std::string& catalogId, const std::string& layerId,
                                          const std::string& dataHandle, const BodyReader& body, const BillingTag&) {
    auto catalog = volatileOnly(catalogId, layerId);
    // Beyond one piece the body is stored as it arrives; a failure before the blob is named deletes what was stored.
    db::blob::PieceWriter writer(*catalog);
    blob::receiveBody(body, writer, maxUploadBytes_);
    db::blob::VolatileBlobApi(*catalog).put(layerId, dataHandle, writer);
}

void VolatileBlobApiImpl::deleteVolatileBlob(const std::string& catalogId, const std::string& layerId,
                                             const std::string& dataHandle, const BillingTag&) {
    auto catalog = volatileOnly(catalogId, layerId);
    if (!db::blob::VolatileBlobApi(*catalog).remove(layerId, dataHandle)) {
        throw NoSuchElementException("Volatile blob [" + dataHandle + "] does not exist");
    }
}

}  // namespace ostrel::platform::data::local::dataservice::server::volatileblob
