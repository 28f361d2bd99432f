/*
 * Fetches a blob by handle from the durable service and wraps the answer's body as a blob, adding
 * a decompression stream where one is called for.
 */
#include "platform/data/client/blobstore/durable/DurableReadVolume.h"

namespace ostrel::platform::data::client::blobstore::durable {

DurableReadVolume::DurableReadVolume(DurableReadVolumeConfiguration config,
                                     std::shared_ptr<const BlobstoreClientExt> blobstoreExt,
                                     std::shared_ptr<service::blobstore::DurableBlobstoreService> service)
    : config_(std::move(config)), ext_(std::move(blobstoreExt)), service_(std::move(service)) {}

base::runtime::Future<Blob> DurableReadVolume::getBlob(const std::string& dataHandle, const model::ByteRange& range,
                                                       bool applyDecompression) {
    // Stays empty when the client has no preferred access type.
    std::optional<std::string> accessType;
    if (auto preferred = ext_->preferredBlobAccessType()) accessType = (*preferred)->asQueryParam();
    // The continuation holds its own reference and captures no `this`, so it may run after this
    // volume is destroyed.
    auto ext = ext_;
    // Both must hold: with `applyDecompression` false, a compressed layer's body is handed on
    // still compressed.
    const bool gunzip = applyDecompression && config_.useCompression;
    // Only wraps the body: runs where the answer arrives, without a hop through the executor.
    return service_->getBlob(config_.catalogId, config_.layerId, dataHandle, range, accessType)
        .map([ext, gunzip](const ResponseEntity& entity) {
            if (!gunzip) return Blob{entity.body};
            return Blob{ResponseBody::streamed(ext->decompressIfNeeded(true, entity.body->takeSource()))};
        });
}

}  // namespace ostrel::platform::data::client::blobstore::durable
