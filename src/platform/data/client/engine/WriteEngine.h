#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/runtime/Future.h"
#include "base/runtime/Source.h"
#include "platform/data/client/blobstore/BlobstoreClientExt.h"
#include "platform/data/client/converters/PartitionConverter.h"
#include "platform/data/client/engine/ReadEngine.h"
#include "platform/data/client/engine/model/BlobIdGenerator.h"
#include "platform/data/client/facade/CommitPartition.h"
#include "platform/data/client/facade/NewPartition.h"
#include "platform/data/client/facade/PublishApi.h"
#include "platform/data/client/facade/StreamPublishPartition.h"
#include "platform/data/client/json/geojson/FeatureCollection.h"
#include "platform/data/client/model/Layer.h"
#include "platform/data/client/settings/Settings.h"
#include "platform/data/client/utils/ClientFutures.h"
#include "platform/data/client/utils/PullSource.h"
#include "zri/ZRI.h"

namespace ostrel::platform::data::client::blobstore::objectstore {
class ObjectStoreWriteVolume;
}

namespace ostrel::platform::data::client::engine {

class DataEngineExt;

using converters::PartitionEncoder;
using EncoderPtr = std::shared_ptr<const PartitionEncoder>;

// The write volume of every layer of one catalog, by layer id.
using WriteVolumes = std::map<std::string, std::shared_ptr<blobstore::WriteBlobstore>>;

// A pull stream of partitions to publish: `next` gives the next one (it may block), nothing at the end, and throws
// the failure that ended the input. Pulled from one thread at a time.
using NewPartitionSource = PullSource<facade::NewPartition>;

// The partitions of a list, in order.
using NewPartitionList = ListSource<facade::NewPartition>;

// A pull stream of features to upload: `next` gives the next one (it may block), nothing at the end, and throws the
// failure that ended the input. Pulled from one thread at a time.
using FeatureSource = PullSource<geojson::Feature>;

// The features of a list, in order.
using FeatureList = ListSource<geojson::Feature>;

// Writes the data of one catalog: partition payloads to the layers' blob volumes, stream records to the publish
// interface, objects to object-store layers and features to interactive-map layers. Checks (unknown layer, invalid
// data handle, missing data file, the encoder's refusals, an object operation on a layer of another type, a batch
// size below 1) throw from the call before any request; transfers complete through the returned future.
class WriteEngine {
public:
    virtual ~WriteEngine() = default;

    // Uploads the payload under a generated data handle (encoded first when an encoder is given) and gives the record
    // to commit; the caller commits it.
    virtual Future<facade::CommitPartition> put(const facade::NewPartition& partition,
                                                EncoderPtr encoder = nullptr) = 0;
    // Publishes every partition of the stream to its stream layer, in order, at most 20 in preparation: a buffered
    // payload below the embedded maximum travels inline, any other is uploaded and published by data handle.
    virtual Future<Unit> publish(std::shared_ptr<NewPartitionSource> partitions, EncoderPtr encoder = nullptr) = 0;
    // The digest / CRC of the payload by the layer's algorithm; nothing when the layer has none.
    virtual Future<std::optional<std::string>> blobChecksum(const std::string& layer,
                                                            const facade::NewPartition::BufferedBlob& blob) = 0;
    virtual Future<std::optional<std::string>> blobCrc(const std::string& layer,
                                                       const facade::NewPartition::BufferedBlob& blob) = 0;

    // Object-store layers only: any other layer throws UnsupportedOperationException (no message) at the call, a layer
    // the catalog lacks std::invalid_argument as `getBlobstoreApi`. The key goes to the volume unchanged.
    // Stores the payload (streamed in chunks of 8192 bytes) with the content type and encoding as given.
    virtual Future<Unit> uploadObject2(const std::string& layerId, const std::string& key,
                                       const facade::NewPartition::Blob& blob,
                                       const std::optional<std::string>& contentType,
                                       const std::optional<model::ContentEncoding>& contentEncoding) = 0;
    // Copies `sourceKey` to `key` on the server, inside the layer.
    virtual Future<Unit> copyObject(const std::string& layerId, const std::string& key,
                                    const std::string& sourceKey) = 0;
    virtual Future<Unit> deleteObject(const std::string& layerId, const std::string& key) = 0;

    // Sends the features in collections of `batchSize` (200 when absent; below 1 throws std::invalid_argument at the
    // call), at most 5 in flight, in input order; done once the last collection was answered. The first refused
    // collection fails the result; collections already accepted stay written.
    virtual Future<Unit> uploadIMLFeaturesAsSource(const std::string& layer, std::shared_ptr<FeatureSource> features,
                                                   std::optional<std::int64_t> batchSize = std::nullopt) = 0;
    // Applies the modification list as one transactional modification; the service's answer is the result.
    virtual Future<geojson::FeatureCollection> uploadIMLFeatureModificationList(
        const std::string& layer, const geojson::FeatureModificationList& featureModificationList) = 0;
};

// The write engine over the catalog's publish interface and write volumes.
class WriteEngineImpl final : public WriteEngine {
public:
    // Partitions in preparation at once during a publication, and the chunk size of files and input streams.
    static constexpr std::size_t PublishParallelism = 20;
    static constexpr std::size_t ChunkSize = 8192;
    // Features per collection when the caller gives no batch size, and collections in flight at once.
    static constexpr std::int64_t DefaultFeatureBatchSize = 200;
    static constexpr std::size_t FeatureBatchParallelism = 5;

    WriteEngineImpl(zri::ZRI zri, std::shared_ptr<facade::PublishApi> publishApi,
                    std::shared_ptr<facade::PublishApi> streamPublishApi, WriteVolumes blobstoreApis,
                    std::shared_ptr<BlobIdGenerator> blobIdGenerator, DataEngineExt& clientExt, Settings settings);

    Future<facade::CommitPartition> put(const facade::NewPartition& partition, EncoderPtr encoder = nullptr) override;
    Future<Unit> publish(std::shared_ptr<NewPartitionSource> partitions, EncoderPtr encoder = nullptr) override;
    Future<std::optional<std::string>> blobChecksum(const std::string& layer,
                                                    const facade::NewPartition::BufferedBlob& blob) override;
    Future<std::optional<std::string>> blobCrc(const std::string& layer,
                                               const facade::NewPartition::BufferedBlob& blob) override;
    Future<Unit> uploadObject2(const std::string& layerId, const std::string& key,
                               const facade::NewPartition::Blob& blob, const std::optional<std::string>& contentType,
                               const std::optional<model::ContentEncoding>& contentEncoding) override;
    Future<Unit> copyObject(const std::string& layerId, const std::string& key, const std::string& sourceKey) override;
    Future<Unit> deleteObject(const std::string& layerId, const std::string& key) override;
    Future<Unit> uploadIMLFeaturesAsSource(const std::string& layer, std::shared_ptr<FeatureSource> features,
                                           std::optional<std::int64_t> batchSize = std::nullopt) override;
    Future<geojson::FeatureCollection> uploadIMLFeatureModificationList(
        const std::string& layer, const geojson::FeatureModificationList& featureModificationList) override;

    // The layer's write volume; std::invalid_argument "Layer [<id>] was not found in catalog configuration for
    // catalog <zri>" when the catalog has no such layer.
    blobstore::WriteBlobstore& getBlobstoreApi(const std::string& layer) const;
    // The payload as a stream of byte chunks (files and input streams in chunks of 8192 bytes); a missing file fails
    // at once with std::invalid_argument "requirement failed: data file must exist, [<path>] not found".
    static base::runtime::SourcePtr dataAsSource(const facade::NewPartition::Blob& blob);
    // The body of `put`, with the handle to use (a generated one when absent).
    Future<facade::CommitPartition> createNewPartition(const facade::NewPartition& partition,
                                                       const std::optional<std::string>& customDataHandle,
                                                       EncoderPtr encoder);
    // The inline record of a buffered payload: the layer's CRC, then its digest, then the record.
    Future<facade::StreamPublishPartition> adjustEmbeddedPartitionFields(
        const facade::NewPartition& partition, const facade::NewPartition::BufferedBlob& data);
    Future<std::string> computeChecksum(const facade::NewPartition::BufferedBlob& blob, const std::string& algorithm);
    Future<std::string> computeCrc(const facade::NewPartition::BufferedBlob& blob, const std::string& algorithm);

    const zri::ZRI& zri() const { return zri_; }
    const Settings& settings() const { return settings_; }
    const WriteVolumes& blobstoreApis() const { return blobstoreApis_; }
    const std::shared_ptr<facade::PublishApi>& publishApi() const { return publishApi_; }

private:
    // The layer's object-store volume; UnsupportedOperationException for a layer of another type.
    blobstore::objectstore::ObjectStoreWriteVolume& objectVolumeOf(const std::string& layerId) const;
    // The record to publish for one partition of a stream.
    Future<facade::PublishPartition> preparePublishPartition(const facade::NewPartition& partition,
                                                             const EncoderPtr& encoder);

    zri::ZRI zri_;
    std::shared_ptr<facade::PublishApi> publishApi_;
    std::shared_ptr<facade::PublishApi> streamPublishApi_;
    WriteVolumes blobstoreApis_;
    std::shared_ptr<BlobIdGenerator> blobIdGenerator_;
    DataEngineExt& clientExt_;
    Settings settings_;
};

}  // namespace ostrel::platform::data::client::engine
