#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/config/Config.h"
#include "base/runtime/Future.h"
#include "base/runtime/Source.h"
#include "platform/data/client/context/ClientExecutionContext.h"
#include "platform/data/client/http/RequestResponseHandler.h"
#include "platform/data/client/model/ByteRange.h"
#include "platform/data/client/model/CatalogConfiguration.h"
#include "platform/data/client/model/Layer.h"
#include "platform/data/client/model/RetryPolicyType.h"
#include "platform/data/client/settings/BlobAccessType.h"
#include "platform/data/client/settings/Settings.h"
#include "platform/data/client/utils/ByteStringSizingStage.h"
#include "platform/data/client/utils/CountBytesStage.h"

namespace ostrel::platform::data::client::blobstore {

// A byte stream that can be run once: what every read volume gives.
struct Blob {
    std::shared_ptr<ResponseBody> source;
};

// What every write volume gives: sizes before and after compression, digest and CRC of the data before compression.
struct BlobMetadata {
    std::optional<std::int64_t> size;
    std::optional<std::int64_t> compressedSize;
    std::optional<std::string> checksum;
    std::optional<std::string> crc;
    bool operator==(const BlobMetadata&) const = default;
};

// What every read volume offers.
class ReadBlobstore {
public:
    virtual ~ReadBlobstore() = default;
    virtual base::runtime::Future<Blob> getBlob(const std::string& dataHandle, const model::ByteRange& range,
                                                bool applyDecompression) = 0;
};

// What every write volume offers: the layer's CRC and digest algorithms (by name), and the upload of one blob.
class WriteBlobstore {
public:
    virtual ~WriteBlobstore() = default;
    virtual const std::optional<std::string>& crc() const = 0;
    virtual const std::optional<std::string>& digest() const = 0;
    virtual base::runtime::Future<BlobMetadata> putBlob(const std::string& dataHandle, base::runtime::SourcePtr data,
                                                        bool applyCompression) = 0;
};

class DeleteSupport {
public:
    virtual ~DeleteSupport() = default;
    virtual base::runtime::Future<base::runtime::Unit> deleteBlob(const std::string& dataHandle) = 0;
};

// The blob transfer settings of one runtime, checked once, with the stages and the request executor that every
// volume shares.
class BlobstoreClientExt : public std::enable_shared_from_this<BlobstoreClientExt> {
public:
    static constexpr std::int64_t MiB = 1024 * 1024;

    // `dataClientConfiguration`: the section "ostrel.platform.data-client". A setting out of bounds fails with
    // std::invalid_argument "requirement failed: <message>". Without `handler`, the blob executor is built from the
    // "blobstore" section.
    BlobstoreClientExt(const base::config::Config& dataClientConfiguration,
                       ClientExecutionContext clientExecutionContext, std::shared_ptr<HttpHandler> handler = nullptr);
    // Values as given (no bounds checked): for tests of the volumes with small parts.
    BlobstoreClientExt(std::int32_t bufferSize, std::int32_t useMultiPartUploadFrom,
                       std::int32_t multiPartUploadParallelism, const RetryPolicyType& retryPolicyType,
                       ClientExecutionContext clientExecutionContext, std::shared_ptr<HttpHandler> handler);

    // The one instance of `runtime`, made on first use from the data client section of the runtime's settings
    // (DataClientSettingsExt::get); dropped when the runtime ends. Safe to call from several threads at once.
    static std::shared_ptr<const BlobstoreClientExt> get(base::runtime::Runtime& runtime);

    // The volume that reads the blobs of `layer` (durable, object store or volatile), with its own service built on
    // the resolved `settings`. Needs an instance owned by a shared pointer (as `get` gives).
    std::shared_ptr<ReadBlobstore> readBlobstore(const zri::ZRI& zri, const model::Layer& layer,
                                                 const Settings& settings) const;
    // The volume that writes them; an index layer gets an IndexWriteVolume. Fails with std::invalid_argument before
    // any volume exists when `catalogConfig` is absent.
    std::shared_ptr<WriteBlobstore> writeBlobstore(
        const zri::ZRI& zri, const model::Layer& layer, const Settings& settings,
        const std::optional<model::CatalogConfiguration>& catalogConfig) const;

    // Checks the three sizes in the order and with the messages of the reference configuration.
    static void checkBufferSize(std::int64_t bufferSize);
    static void checkUseMultiPartUploadFrom(std::int64_t useMultiPartUploadFrom);
    static void checkParallelism(std::int64_t parallelism);

    // Gzip level 9 when `useCompression`, else the stream unchanged.
    base::runtime::SourcePtr compressIfNeeded(bool useCompression, base::runtime::SourcePtr source) const;
    // Gunzip in chunks of at most 64 KiB when `useCompression`, else the stream unchanged.
    base::runtime::SourcePtr decompressIfNeeded(bool useCompression, base::runtime::SourcePtr source) const;

    const ClientExecutionContext& clientExecutionContext() const { return clientExecutionContext_; }
    std::int32_t bufferSize() const { return bufferSize_; }
    std::int32_t useMultiPartUploadFrom() const { return useMultiPartUploadFrom_; }
    std::int32_t multiPartUploadParallelism() const { return multiPartUploadParallelism_; }
    const std::optional<const BlobAccessType*>& preferredBlobAccessType() const { return preferredBlobAccessType_; }
    const ByteStringSizingStage& dataChunker() const { return dataChunker_; }
    const CountBytesStage& countBytes() const { return countBytes_; }
    const RetryPolicyType& retryPolicyType() const { return *retryPolicyType_; }
    const std::shared_ptr<HttpHandler>& blobstoreRequestResponseHandler() const { return handler_; }

private:
    // A blob service of the catalog `zri` on `settings`, sending through the blob executor.
    template <class Service>
    std::shared_ptr<Service> blobService(const zri::ZRI& zri, const HandlerSettings& settings) const {
        return std::make_shared<Service>(zri, settings, handler_, clientExecutionContext_);
    }

    ClientExecutionContext clientExecutionContext_;
    std::int32_t bufferSize_;
    std::int32_t useMultiPartUploadFrom_;
    std::int32_t multiPartUploadParallelism_;
    std::optional<const BlobAccessType*> preferredBlobAccessType_;
    ByteStringSizingStage dataChunker_;
    CountBytesStage countBytes_;
    const RetryPolicyType* retryPolicyType_;
    std::shared_ptr<HttpHandler> handler_;
};

}  // namespace ostrel::platform::data::client::blobstore
