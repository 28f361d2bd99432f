/*
 * Holds a runtime's blob transfer settings and creates the volumes that read and write blobs. The
 * config constructor validates the sizes and, if no handler is passed, builds the request executor
 * that the blob services then share. For a volume, the catalog and layer are first turned into a
 * configuration variant, the caller's settings are resolved against the runtime, and the variant's
 * type picks the volume and its service. Volumes receive a shared pointer to this object along
 * with their service.
 */
#include "platform/data/client/blobstore/BlobstoreClientExt.h"

#include <stdexcept>

#include "base/runtime/Stages.h"
#include "platform/data/client/blobstore/VolumeConfiguration.h"
#include "platform/data/client/blobstore/durable/DurableReadVolume.h"
#include "platform/data/client/blobstore/durable/index/IndexWriteVolume.h"
#include "platform/data/client/settings/DataClientSettingsExt.h"
#include "platform/data/client/utils/RuntimeExtension.h"

namespace ostrel::platform::data::client::blobstore {

namespace {

void require(bool condition, const std::string& message) {
    if (!condition) throw std::invalid_argument("requirement failed: " + message);
}

// The limit is tested on the unsigned value, before the cast, so the later narrowing to 32 bits
// loses nothing. For example, 2048 MiB is 2147483648, one more than INT32_MAX, and fails, while
// 2047 MiB passes. For the upload buffer this is the only upper bound.
std::int64_t sizeOf(const base::config::Config& config, const std::string& key) {
    auto v = config.getBytes(key);
    if (v > static_cast<std::uint64_t>(INT32_MAX)) {
        throw std::invalid_argument("requirement failed: " + key + " must fit in 32 bits");
    }
    return static_cast<std::int64_t>(v);
}

}  // namespace

std::shared_ptr<const BlobstoreClientExt> BlobstoreClientExt::get(base::runtime::Runtime& runtime) {
    using Extension = RuntimeExtension<const BlobstoreClientExt, std::shared_ptr<const BlobstoreClientExt>>;
    // The factory passes no handler, so the instance builds its own executor from the config. The
    // ServiceStop task drops the shared reference; a volume or caller that still holds one keeps
    // the object alive.
    return Extension::share(runtime, base::runtime::ShutdownTasks::ServiceStop, "drop blob client settings",
                            [&runtime] {
                                auto& settings = DataClientSettingsExt::get(runtime);
                                return std::make_shared<const BlobstoreClientExt>(settings.dataClientConfiguration(),
                                                                                  settings.clientExecutionContext());
                            });
}

std::shared_ptr<ReadBlobstore> BlobstoreClientExt::readBlobstore(const zri::ZRI& zri, const model::Layer& layer,
                                                                 const Settings& settings) const {
    // The volume kind is decided here from the catalog and layer alone; the settings only affect
    // the service and its handler.
    auto config = VolumeConfiguration::forRead(zri, layer);
    auto resolved = DataClientSettingsExt::get(clientExecutionContext_.runtime()).asInternalSettings(settings);
    // Throws std::bad_weak_ptr when no shared pointer owns this object, for example one made on
    // the stack.
    auto self = shared_from_this();
    const auto handlerSettings = HandlerSettings::of(*resolved);
    if (auto* d = std::get_if<DurableReadVolumeConfiguration>(&config)) {
        return std::make_shared<durable::DurableReadVolume>(
            *d, self, blobService<service::blobstore::DefaultDurableBlobstoreService>(d->zri, handlerSettings));
    }
    if (auto* o = std::get_if<objectstore::ObjectStoreReadVolumeConfiguration>(&config)) {
        return std::make_shared<objectstore::ObjectStoreReadVolume>(
            *o, self, blobService<service::blobstore::DefaultObjectStoreService>(o->zri, handlerSettings));
    }
    // The last kind is taken without a test. If the variant gains another alternative, std::get
    // throws std::bad_variant_access here at run time, so a new kind needs its own branch above.
    const auto& v = std::get<volatil::VolatileReadVolumeConfiguration>(config);
    return std::make_shared<volatil::VolatileReadVolume>(
        v, self, blobService<service::blobstore::DefaultVolatileBlobstoreService>(v.zri, handlerSettings));
}

// Follows the same steps as readBlobstore, but the configuration also depends on the catalog's own
// configuration.
std::shared_ptr<WriteBlobstore> BlobstoreClientExt::writeBlobstore(
    const zri::ZRI& zri, const model::Layer& layer, const Settings& settings,
    const std::optional<model::CatalogConfiguration>& catalogConfig) const {
    // Has to come first, because the optional is dereferenced to choose the volume configuration.
    if (!catalogConfig) {
        throw std::invalid_argument("a write volume of layer " + layer.id + " needs the catalog configuration");
    }
    auto config = VolumeConfiguration::forWrite(zri, layer, *catalogConfig);
    auto resolved = DataClientSettingsExt::get(clientExecutionContext_.runtime()).asInternalSettings(settings);
    auto self = shared_from_this();
    const auto handlerSettings = HandlerSettings::of(*resolved);
    if (auto* d = std::get_if<durable::DurableWriteVolumeConfiguration>(&config)) {
        // Index layers share the durable write configuration, so the variant can't tell them apart
        // and the layer type has to be asked. They differ in both the volume class and the service
        // class.
        if (layer.layerType.layerType() == model::LayerTypeName::Index) {
            return std::make_shared<durable::index::IndexWriteVolume>(
                *d, resolved->timeouts, self,
                blobService<service::blobstore::DefaultIndexBlobstoreService>(d->zri, handlerSettings));
        }
        return std::make_shared<durable::DurableWriteVolume>(
            *d, resolved->timeouts, self,
            blobService<service::blobstore::DefaultDurableBlobstoreService>(d->zri, handlerSettings));
    }
    if (auto* o = std::get_if<objectstore::ObjectStoreWriteVolumeConfiguration>(&config)) {
        return std::make_shared<objectstore::ObjectStoreWriteVolume>(
            *o, resolved->timeouts, self,
            blobService<service::blobstore::DefaultObjectStoreService>(o->zri, handlerSettings));
    }
    // As in readBlobstore, the remaining alternative is assumed. This volume takes no timeouts,
    // unlike the durable, index and object store ones.
    const auto& v = std::get<volatil::VolatileWriteVolumeConfiguration>(config);
    return std::make_shared<volatil::VolatileWriteVolume>(
        v, self, blobService<service::blobstore::DefaultVolatileBlobstoreService>(v.zri, handlerSettings));
}

// 5 MiB and 6 MiB pass, 4 MiB fails the first test, and 5.5 MiB passes it but fails the second
// with a remainder of 524288 bytes.
void BlobstoreClientExt::checkBufferSize(std::int64_t v) {
    require(v >= 5 * MiB, "upload-buffer-size size cannot be less than 5 MiBs");
    require(v % MiB == 0, "upload-buffer-size can only be multiple of 1 MiBs");
}

void BlobstoreClientExt::checkUseMultiPartUploadFrom(std::int64_t v) {
    require(v <= 96 * MiB, "use-multi-part-upload-from size cannot be more than 96 MiBs");
    require(v >= 0, "use-multi-part-upload-from size cannot be less than 0");
    require(v % MiB == 0, "use-multi-part-upload-from can only be multiple of 1 MiBs");
}

void BlobstoreClientExt::checkParallelism(std::int64_t v) {
    require(v >= 1 && v <= 100, "multi-part-upload-parallelism size must be between 1 and 100");
}

// Members are initialized in the order the class declares them, not the order written here.
// dataChunker_ reads bufferSize_, so bufferSize_ must stay declared before it. A failed check
// throws out of the initializer, and no object comes into being.
BlobstoreClientExt::BlobstoreClientExt(const base::config::Config& config,
                                       ClientExecutionContext clientExecutionContext,
                                       std::shared_ptr<HttpHandler> handler)
    : clientExecutionContext_(clientExecutionContext),
      bufferSize_([&] {
          auto v = sizeOf(config, "blobstore.upload-buffer-size");
          checkBufferSize(v);
          return static_cast<std::int32_t>(v);
      }()),
      useMultiPartUploadFrom_([&] {
          auto v = sizeOf(config, "blobstore.use-multi-part-upload-from");
          checkUseMultiPartUploadFrom(v);
          return static_cast<std::int32_t>(v);
      }()),
      multiPartUploadParallelism_([&] {
          // The 64-bit value is checked before it is narrowed; otherwise 4294967297 could wrap to
          // 1 and pass.
          auto v = config.getLong("blobstore.multi-part-upload-parallelism");
          checkParallelism(v);
          return static_cast<std::int32_t>(v);
      }()),
      preferredBlobAccessType_(BlobAccessType::fromConfig(config)),
      dataChunker_(bufferSize_, bufferSize_),
      retryPolicyType_(&RetryPolicyType::fromConfig(config)),
      handler_(std::move(handler)) {
    // Done in the body because the executor needs the retry policy and execution context members,
    // which are set by now. The user agent suffix is read from the data client section itself,
    // while the executor gets the nested "blobstore" section; without the key the suffix stays
    // empty.
    if (!handler_) {
        std::optional<std::string> suffix;
        if (config.hasPath("user-agent-suffix")) suffix = config.getString("user-agent-suffix");
        handler_ = std::make_shared<RequestResponseHandler>(config.getConfig("blobstore"), *retryPolicyType_, suffix,
                                                            nullptr, clientExecutionContext_);
    }
}

// Unlike the config constructor, this one builds no executor: a null handler stays null and is
// handed to the services that way. The retry policy is kept as a pointer, so the caller's object
// must outlive this one. Inline access is set as the preferred blob access type.
BlobstoreClientExt::BlobstoreClientExt(std::int32_t bufferSize, std::int32_t useMultiPartUploadFrom,
                                       std::int32_t multiPartUploadParallelism, const RetryPolicyType& retryPolicyType,
                                       ClientExecutionContext clientExecutionContext,
                                       std::shared_ptr<HttpHandler> handler)
    : clientExecutionContext_(clientExecutionContext),
      bufferSize_(bufferSize),
      useMultiPartUploadFrom_(useMultiPartUploadFrom),
      multiPartUploadParallelism_(multiPartUploadParallelism),
      preferredBlobAccessType_(&BlobAccessType::InlineAccess),
      dataChunker_(bufferSize, bufferSize),
      retryPolicyType_(&retryPolicyType),
      handler_(std::move(handler)) {}

// The caller gives up the source either way: it is returned as it came or moved into the gzip
// stage that wraps it.
base::runtime::SourcePtr BlobstoreClientExt::compressIfNeeded(bool useCompression,
                                                              base::runtime::SourcePtr source) const {
    if (!useCompression) return source;
    return std::make_unique<base::runtime::ZlibSource>(std::move(source), base::runtime::ZlibSource::Mode::Compress,
                                                       base::runtime::ZlibFormat::Gzip, 9);
}

// The counterpart of compressIfNeeded: both use the gzip format, so data written with the flag set
// has to be read with it set. The limit of 64 * 1024 is 65536 bytes, so 1 MiB of unpacked data
// arrives in at least 16 chunks, however small its compressed form was.
base::runtime::SourcePtr BlobstoreClientExt::decompressIfNeeded(bool useCompression,
                                                                base::runtime::SourcePtr source) const {
    if (!useCompression) return source;
    return std::make_unique<base::runtime::ZlibSource>(std::move(source), base::runtime::ZlibSource::Mode::Decompress,
                                                       base::runtime::ZlibFormat::Gzip, 6, 64 * 1024);
}

}  // namespace ostrel::platform::data::client::blobstore
