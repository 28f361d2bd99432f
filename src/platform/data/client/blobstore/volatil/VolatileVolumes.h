/*
 * Declares the read and write sides of volatile layers, each built from its own configuration and
 * sharing the client extension and blob service. The writer prepares its digest and CRC stages
 * once, at construction, and each put works on copies of them. Digest and CRC choices are optional
 * and are reported back unchanged through the accessors.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/data/client/blobstore/BlobstoreClientExt.h"
#include "platform/data/client/service/blobstore/VolatileBlobstoreService.h"
#include "platform/data/client/utils/DigestCalculationStage.h"
#include "zri/ZRI.h"

namespace ostrel::platform::data::client::blobstore::volatil {

struct VolatileReadVolumeConfiguration {
    zri::ZRI zri;
    std::string catalogId;
    std::string layerId;
    // Decompression needs this and the caller's applyDecompression; with either one false the body
    // is returned as received.
    bool useCompression = false;
    bool operator==(const VolatileReadVolumeConfiguration&) const = default;
};

struct VolatileWriteVolumeConfiguration {
    zri::ZRI zri;
    std::string catalogId;
    std::string layerId;
    // Must be a valid HTTP content type, or constructing the volume fails.
    std::string contentType;
    bool useCompression = false;
    // Selects the digest stage, as crc below selects the CRC stage; both run over the uncompressed
    // data.
    std::optional<std::string> digest;
    std::optional<std::string> crc;
    bool operator==(const VolatileWriteVolumeConfiguration&) const = default;
};

// Reads whole volatile blobs; any range but all bytes is refused by the call.
class VolatileReadVolume final : public ReadBlobstore {
public:
    VolatileReadVolume(VolatileReadVolumeConfiguration config, std::shared_ptr<const BlobstoreClientExt> blobstoreExt,
                       std::shared_ptr<service::blobstore::VolatileBlobstoreService> service);
    base::runtime::Future<Blob> getBlob(const std::string& dataHandle, const model::ByteRange& range,
                                        bool applyDecompression) override;

private:
    VolatileReadVolumeConfiguration config_;
    std::shared_ptr<const BlobstoreClientExt> ext_;
    std::shared_ptr<service::blobstore::VolatileBlobstoreService> service_;
};

// Writes a volatile blob in one request: counted, digested, checksummed and optionally gzipped into memory, at most
// MAX_SIZE_VOLATILE_PARTITION bytes as sent (reading stops at the first byte beyond it and nothing is sent).
class VolatileWriteVolume final : public WriteBlobstore {
public:
    // Equal to 2 * 1024 * 1024, compared with the size after compression, so larger data may fit
    // when it compresses well.
    static constexpr std::int64_t MAX_SIZE_VOLATILE_PARTITION = 2097152;

    VolatileWriteVolume(VolatileWriteVolumeConfiguration config, std::shared_ptr<const BlobstoreClientExt> blobstoreExt,
                        std::shared_ptr<service::blobstore::VolatileBlobstoreService> service);
    base::runtime::Future<BlobMetadata> putBlob(const std::string& dataHandle, base::runtime::SourcePtr data,
                                                bool applyCompression) override;
    // Refers into the volume's own configuration, so the reference is valid only as long as the
    // volume.
    const std::optional<std::string>& digest() const override { return config_.digest; }
    const std::optional<std::string>& crc() const override { return config_.crc; }

private:
    VolatileWriteVolumeConfiguration config_;
    std::shared_ptr<const BlobstoreClientExt> ext_;
    std::shared_ptr<service::blobstore::VolatileBlobstoreService> service_;
    // Both stages are initialized from config_ and must stay declared after it.
    DigestFlow checksumStage_;
    DigestFlow crcStage_;
};

}  // namespace ostrel::platform::data::client::blobstore::volatil
