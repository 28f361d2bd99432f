#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "base/runtime/Future.h"
#include "base/runtime/Source.h"
#include "platform/data/client/blobstore/BlobstoreClientExt.h"
#include "platform/data/client/blobstore/objectstore/ObjectStoreReadVolume.h"
#include "platform/data/client/converters/PartitionConverter.h"
#include "platform/data/client/facade/QueryApi.h"
#include "platform/data/client/json/geojson/Feature.h"
#include "platform/data/client/model/ByteRange.h"
#include "platform/data/client/model/ObjectStoreRecords.h"
#include "platform/data/client/settings/Settings.h"
#include "platform/data/client/utils/PullSource.h"

namespace ostrel::platform::data::client::engine {

class DataEngineExt;

using base::runtime::Future;
using Bytes = std::vector<std::byte>;
using converters::PartitionDecoder;
using converters::StoredPartition;
// A stream of byte chunks, run once by whoever pulls it.
using ByteSource = std::shared_ptr<base::runtime::Source>;
using ObjectListSource = std::shared_ptr<blobstore::objectstore::ObjectStoreListSource>;
using DecoderPtr = std::shared_ptr<const PartitionDecoder>;

// An object operation on a layer that is not an object-store layer; it carries no message.
class UnsupportedOperationException : public std::logic_error {
public:
    UnsupportedOperationException() : std::logic_error("") {}
};

// The read volume of every layer of one catalog, by layer id.
using ReadVolumes = std::map<std::string, std::shared_ptr<blobstore::ReadBlobstore>>;

// One page of features after another: `next` asks for the next page only when called (blocking until it arrives),
// gives nothing after the last page and throws the failure of a page.
using FeaturePageSource = PullSource<std::vector<geojson::Feature>>;

// Reads the data of one catalog. Lookups and checks (deleted partition, unknown layer, object operation on a layer
// of another kind) throw from the call before any request (a layer the catalog lacks: std::out_of_range "key not
// found: <id>"; a deleted partition: DataClientException); transfers complete through the returned future. When
// `applyDecompression` is absent it is the negation of the settings' `forceRawData`.
class ReadEngine {
public:
    virtual ~ReadEngine() = default;

    // The payload joined into one buffer, decoded when a decoder is given.
    virtual Future<Bytes> getDataAsBytes(const StoredPartition& partition, const model::ByteRange& range,
                                         DecoderPtr decoder = nullptr,
                                         std::optional<bool> applyDecompression = std::nullopt) = 0;
    // The volume's stream untouched without decoder; with one, a stream of the single decoded chunk.
    virtual Future<ByteSource> getDataAsSource(const StoredPartition& partition, const model::ByteRange& range,
                                               DecoderPtr decoder = nullptr,
                                               std::optional<bool> applyDecompression = std::nullopt) = 0;

    // Object-store layers only; any other layer fails with UnsupportedOperationException at the call.
    virtual Future<ByteSource> getObjectDataAsSource2(const std::string& layer, const std::string& key,
                                                      bool applyDecompression, const model::ByteRange& range) = 0;
    virtual Future<Bytes> getObjectDataAsBytes2(const std::string& layer, const std::string& key,
                                                bool applyDecompression, const model::ByteRange& range) = 0;
    virtual Future<model::ObjectMetadata> getObjectMetadata(const std::string& layer, const std::string& key) = 0;
    virtual ObjectListSource listObjects(const std::string& layer, const std::optional<std::string>& parent, bool deep,
                                         std::optional<std::int32_t> pageSize) = 0;

    // All features of an interactive-map layer, page by page (default page size 500).
    virtual std::shared_ptr<FeaturePageSource> exportIMLFeatures(const std::string& layer,
                                                                 std::optional<std::int32_t> batchSize) = 0;

    // `getDataAsBytes` of the whole payload, then `interpreter` applied to the bytes.
    template <class F, class T = std::invoke_result_t<F, const Bytes&>>
    Future<T> get(const StoredPartition& partition, F interpreter, DecoderPtr decoder = nullptr);

protected:
    virtual base::runtime::Executor& executionContext() = 0;
};

// The read engine over the catalog's query interface and read volumes.
class ReadEngineImpl final : public ReadEngine {
public:
    ReadEngineImpl(std::shared_ptr<facade::QueryApi> queryApi, ReadVolumes blobstoreApis, DataEngineExt& clientExt,
                   Settings settings);

    Future<Bytes> getDataAsBytes(const StoredPartition& partition, const model::ByteRange& range,
                                 DecoderPtr decoder = nullptr,
                                 std::optional<bool> applyDecompression = std::nullopt) override;
    Future<ByteSource> getDataAsSource(const StoredPartition& partition, const model::ByteRange& range,
                                       DecoderPtr decoder = nullptr,
                                       std::optional<bool> applyDecompression = std::nullopt) override;
    Future<ByteSource> getObjectDataAsSource2(const std::string& layer, const std::string& key, bool applyDecompression,
                                              const model::ByteRange& range) override;
    Future<Bytes> getObjectDataAsBytes2(const std::string& layer, const std::string& key, bool applyDecompression,
                                        const model::ByteRange& range) override;
    Future<model::ObjectMetadata> getObjectMetadata(const std::string& layer, const std::string& key) override;
    ObjectListSource listObjects(const std::string& layer, const std::optional<std::string>& parent, bool deep,
                                 std::optional<std::int32_t> pageSize) override;
    std::shared_ptr<FeaturePageSource> exportIMLFeatures(const std::string& layer,
                                                         std::optional<std::int32_t> batchSize) override;

    const Settings& settings() const { return settings_; }
    const ReadVolumes& blobstoreApis() const { return blobstoreApis_; }

    // Features per page when no batch size is given.
    static constexpr std::int32_t DefaultExportBatchSize = 500;

protected:
    base::runtime::Executor& executionContext() override;

private:
    // The payload as a stream of chunks: one chunk for an embedded payload (no request), else the volume's blob.
    Future<ByteSource> getData(const StoredPartition& partition, const model::ByteRange& range,
                               bool applyDecompression);
    blobstore::ReadBlobstore& volumeOf(const std::string& layer) const;
    blobstore::objectstore::ObjectStoreReadVolume& objectVolumeOf(const std::string& layer) const;
    bool decompressionFlag(std::optional<bool> applyDecompression) const;

    std::shared_ptr<facade::QueryApi> queryApi_;
    ReadVolumes blobstoreApis_;
    DataEngineExt& clientExt_;
    Settings settings_;
};

template <class F, class T>
Future<T> ReadEngine::get(const StoredPartition& partition, F interpreter, DecoderPtr decoder) {
    return getDataAsBytes(partition, model::ByteRange::all(), std::move(decoder))
        .map([interpreter = std::move(interpreter)](const Bytes& bytes) { return interpreter(bytes); },
             executionContext());
}

}  // namespace ostrel::platform::data::client::engine
