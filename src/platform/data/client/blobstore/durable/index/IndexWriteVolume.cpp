/*
 * Sends uploads for an index layer through the inherited durable path and adds deletion, which
 * goes straight to the index service with the configured catalog and layer.
 */
#include "platform/data/client/blobstore/durable/index/IndexWriteVolume.h"

namespace ostrel::platform::data::client::blobstore::durable::index {

// config and blobstoreService reach the base without a move, because the members initialized after
// it still take their values from them.
IndexWriteVolume::IndexWriteVolume(DurableWriteVolumeConfiguration config, std::optional<Timeouts> timeouts,
                                   std::shared_ptr<const BlobstoreClientExt> blobstoreExt,
                                   std::shared_ptr<service::blobstore::IndexBlobstoreService> blobstoreService)
    : DurableWriteVolume(config, std::move(timeouts), std::move(blobstoreExt), blobstoreService),
      config_(std::move(config)),
      service_(std::move(blobstoreService)) {}

base::runtime::Future<base::runtime::Unit> IndexWriteVolume::deleteBlob(const std::string& dataHandle) {
    return service_->deleteBlob(config_.catalogId, config_.layerId, dataHandle);
}

}  // namespace ostrel::platform::data::client::blobstore::durable::index
