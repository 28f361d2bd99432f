/*
 * Reads and writes volatile blobs, with gzip governed by both the layer configuration and the
 * caller's flag. A read maps the service's response to a blob, wrapping the body for decompression
 * when both agree. A write pulls the data through a chain of counting, digest, CRC and compression
 * stages into one string, and only then sends it. The chain's results are futures that depend on
 * the data having been pulled, so they are collected after the loop and before the request.
 */
#include "platform/data/client/blobstore/volatil/VolatileVolumes.h"

#include <stdexcept>

#include "platform/data/client/utils/ClientFutures.h"
#include "platform/data/client/utils/HttpContentType.h"

namespace ostrel::platform::data::client::blobstore::volatil {

VolatileReadVolume::VolatileReadVolume(VolatileReadVolumeConfiguration config,
                                       std::shared_ptr<const BlobstoreClientExt> blobstoreExt,
                                       std::shared_ptr<service::blobstore::VolatileBlobstoreService> service)
    : config_(std::move(config)), ext_(std::move(blobstoreExt)), service_(std::move(service)) {}

Future<Blob> VolatileReadVolume::getBlob(const std::string& dataHandle, const model::ByteRange& range,
                                         bool applyDecompression) {
    if (!range.isAllBytes()) {
        // Thrown directly from the call and not delivered through the future, before any request
        // is made.
        throw std::invalid_argument(
            "requirement failed: Ranges different than AllBytes are not supported for volatile layers");
    }
    auto ext = ext_;
    bool gunzip = applyDecompression && config_.useCompression;
    return service_->getBlob(config_.catalogId, config_.layerId, dataHandle, range)
        .map(
            [ext, gunzip](const ResponseEntity& entity) {
                if (!gunzip) return Blob{entity.body};
                // The flag is a fixed true: unlike object-store reads, the configuration decides
                // here and the bytes are not sniffed.
                return Blob{ResponseBody::streamed(ext->decompressIfNeeded(true, entity.body->takeSource()))};
            },
            ext_->clientExecutionContext().executionContext());
}

VolatileWriteVolume::VolatileWriteVolume(VolatileWriteVolumeConfiguration config,
                                         std::shared_ptr<const BlobstoreClientExt> blobstoreExt,
                                         std::shared_ptr<service::blobstore::VolatileBlobstoreService> service)
    : config_((HttpContentType::requireValid(config.contentType), std::move(config))),
      ext_(std::move(blobstoreExt)),
      service_(std::move(service)),
      checksumStage_(DigestCalculationStage::digest(config_.digest)),
      crcStage_(DigestCalculationStage::crc(config_.crc)) {}

Future<BlobMetadata> VolatileWriteVolume::putBlob(const std::string& dataHandle, base::runtime::SourcePtr data,
                                                  bool applyCompression) {
    auto source = std::make_shared<base::runtime::SourcePtr>(std::move(data));
    // Local copies keep the closure from capturing this, so the upload does not depend on the
    // volume staying alive.
    auto config = config_;
    auto ext = ext_;
    auto service = service_;
    auto checksumStage = checksumStage_;
    auto crcStage = crcStage_;
    // The upload waits for its request, whose continuations run on the blocking-IO pool: it must not hold that pool.
    return base::runtime::async(ext->clientExecutionContext().runtime().blobstoreAsync(), [=] {
        // The order matters: size, checksum and CRC see the original bytes, while the second
        // counter sits after compression and sees the bytes to be sent.
        auto sizeRun = ext->countBytes().apply(std::move(*source));
        auto checksumRun = checksumStage.run(std::move(sizeRun.source));
        auto crcRun = crcStage.run(std::move(checksumRun.source));
        auto sentRun = ext->countBytes().apply(
            ext->compressIfNeeded(applyCompression && config.useCompression, std::move(crcRun.source)));
        std::string folded;
        while (auto c = sentRun.source->next()) {
            folded.append(reinterpret_cast<const char*>(c->data()), c->size());
            // Exactly the maximum still passes. The test follows the append, so folded can exceed
            // the limit by up to one chunk before the throw.
            if (static_cast<std::int64_t>(folded.size()) > MAX_SIZE_VOLATILE_PARTITION) {
                throw std::domain_error("cannot upload a partition larger than " +
                                        std::to_string(MAX_SIZE_VOLATILE_PARTITION) + " bytes to a volatile layer");
            }
        }
        // These values are complete only once the loop has drained the chain; waiting for them
        // earlier would block the thread that has to do the pulling.
        BlobMetadata m{sizeRun.value.get(), sentRun.value.get(), checksumRun.value.get(), crcRun.value.get()};
        service
            ->putBlob(config.catalogId, config.layerId, dataHandle, std::move(folded), config.contentType,
                      config.useCompression ? std::optional<std::string>("gzip") : std::nullopt)
            .get();
        // Returned only after the request succeeded; a failed one throws from get() and fails the
        // future.
        return m;
    });
}

}  // namespace ostrel::platform::data::client::blobstore::volatil
