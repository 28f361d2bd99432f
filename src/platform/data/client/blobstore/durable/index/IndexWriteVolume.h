#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/data/client/blobstore/durable/DurableWriteVolume.h"

namespace ostrel::platform::data::client::blobstore::durable::index {

// The durable write volume of an index layer: the same uploads through the index blob service, which also deletes.
class IndexWriteVolume final : public DurableWriteVolume, public DeleteSupport {
public:
    IndexWriteVolume(DurableWriteVolumeConfiguration config, std::optional<Timeouts> timeouts,
                     std::shared_ptr<const BlobstoreClientExt> blobstoreExt,
                     std::shared_ptr<service::blobstore::IndexBlobstoreService> blobstoreService);

    base::runtime::Future<base::runtime::Unit> deleteBlob(const std::string& dataHandle) override;

private:
    DurableWriteVolumeConfiguration config_;
    std::shared_ptr<service::blobstore::IndexBlobstoreService> service_;
};

}  // namespace ostrel::platform::data::client::blobstore::durable::index
