/*
 * Passes uploads, publications, object operations and feature writes to one shared engine, adding
 * no checks or error handling, so an exception the engine throws at the call reaches the caller
 * before there is a future.
 */
#pragma once

#include <memory>

#include "platform/data/client/engine/WriteEngine.h"

namespace ostrel::platform::data::client::engine {

// The write engine as the commands call it; it forwards each call unchanged.
class WriteEngineFacade {
public:
    // The engine must not be null: the forwarding methods dereference it without a test.
    explicit WriteEngineFacade(std::shared_ptr<WriteEngine> engine) : engine_(std::move(engine)) {}

    // The default argument is restated because callers of this class don't get the one on the
    // virtual method; keep both alike.
    Future<facade::CommitPartition> put(const facade::NewPartition& partition, EncoderPtr encoder = nullptr) {
        return engine_->put(partition, std::move(encoder));
    }
    Future<Unit> publish(std::shared_ptr<NewPartitionSource> partitions, EncoderPtr encoder = nullptr) {
        return engine_->publish(std::move(partitions), std::move(encoder));
    }
    Future<Unit> uploadObject2(const std::string& layerId, const std::string& key,
                               const facade::NewPartition::Blob& blob, const std::optional<std::string>& contentType,
                               const std::optional<model::ContentEncoding>& contentEncoding) {
        return engine_->uploadObject2(layerId, key, blob, contentType, contentEncoding);
    }
    Future<Unit> copyObject(const std::string& layerId, const std::string& key, const std::string& sourceKey) {
        return engine_->copyObject(layerId, key, sourceKey);
    }
    Future<Unit> deleteObject(const std::string& layerId, const std::string& key) {
        return engine_->deleteObject(layerId, key);
    }
    Future<Unit> uploadIMLFeaturesAsSource(const std::string& layer, std::shared_ptr<FeatureSource> features,
                                           std::optional<std::int64_t> batchSize = std::nullopt) {
        // An absent size stays absent, leaving the default of 200 to the engine; a 0 is likewise
        // refused there, not here.
        return engine_->uploadIMLFeaturesAsSource(layer, std::move(features), batchSize);
    }
    Future<geojson::FeatureCollection> uploadIMLFeatureModificationList(
        const std::string& layer, const geojson::FeatureModificationList& featureModificationList) {
        return engine_->uploadIMLFeatureModificationList(layer, featureModificationList);
    }

    // Reaches what is not forwarded, such as `blobChecksum` and `blobCrc`. Copy the pointer if the
    // engine must outlive this object.
    const std::shared_ptr<WriteEngine>& engine() const { return engine_; }

private:
    std::shared_ptr<WriteEngine> engine_;
};

}  // namespace ostrel::platform::data::client::engine
