#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/data/client/blobstore/BlobstoreClientExt.h"
#include "platform/data/client/model/CatalogRecords.h"
#include "platform/data/client/service/blobstore/DurableBlobstoreService.h"
#include "platform/data/client/settings/Settings.h"
#include "platform/data/client/utils/DigestCalculationStage.h"
#include "platform/data/client/utils/SingleMultiDataStage.h"
#include "zri/ZRI.h"

namespace ostrel::platform::data::client::blobstore::durable {

struct DurableWriteVolumeConfiguration {
    zri::ZRI zri;
    std::string catalogId;
    std::string layerId;
    std::string contentType;
    bool useCompression = false;
    std::optional<std::string> digest;  // the algorithm's name ("MD5", "SHA-1", "SHA-256")
    std::optional<std::string> crc;     // "CRC-32C"
    std::set<model::Region> regions;
    bool operator==(const DurableWriteVolumeConfiguration&) const = default;
};

// Writes the blobs of a durable (versioned, stream or index) layer through blob v1: counts, digests, checksums and
// optionally gzips the bytes while they stream, then sends one PUT below the multipart threshold, or a multipart
// upload: parts of the upload buffer size, at most `multiPartUploadParallelism` in flight, each retried with its two
// reserved part numbers, completed in part order and polled until the server reports the upload finished.
//
// Memory: the bytes below the threshold while the stage decides, the chunk being cut and the parts in flight, so at
// most threshold + (parallelism + 2) x buffer of payload.
//
// With `applyCompression` false on a gzip layer the caller hands over bytes that are already compressed: size,
// checksum and CRC are then computed over those bytes, not over the data before compression.
class DurableWriteVolume : public WriteBlobstore {
public:
    static constexpr std::int32_t MaxNumberOfParts = 10000;

    DurableWriteVolume(DurableWriteVolumeConfiguration config, std::optional<Timeouts> timeouts,
                       std::shared_ptr<const BlobstoreClientExt> blobstoreExt,
                       std::shared_ptr<service::blobstore::DurableBlobstoreService> blobstoreService);
    ~DurableWriteVolume() override = default;

    base::runtime::Future<BlobMetadata> putBlob(const std::string& dataHandle, base::runtime::SourcePtr data,
                                                bool applyCompression) override;
    const std::optional<std::string>& digest() const override;
    const std::optional<std::string>& crc() const override;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace ostrel::platform::data::client::blobstore::durable
