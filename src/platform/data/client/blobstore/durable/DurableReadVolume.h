#pragma once

#include <memory>
#include <string>

#include "platform/data/client/blobstore/BlobstoreClientExt.h"
#include "platform/data/client/blobstore/VolumeConfiguration.h"
#include "platform/data/client/service/blobstore/DurableBlobstoreService.h"

namespace ostrel::platform::data::client::blobstore::durable {

// Reads the blobs of a durable layer through blob v1, whole or as a checked byte range, gunzipped on request when
// the layer stores compressed blobs.
class DurableReadVolume final : public ReadBlobstore {
public:
    DurableReadVolume(DurableReadVolumeConfiguration config, std::shared_ptr<const BlobstoreClientExt> blobstoreExt,
                      std::shared_ptr<service::blobstore::DurableBlobstoreService> service);
    base::runtime::Future<Blob> getBlob(const std::string& dataHandle, const model::ByteRange& range,
                                        bool applyDecompression) override;

private:
    DurableReadVolumeConfiguration config_;
    std::shared_ptr<const BlobstoreClientExt> ext_;
    std::shared_ptr<service::blobstore::DurableBlobstoreService> service_;
};

}  // namespace ostrel::platform::data::client::blobstore::durable
