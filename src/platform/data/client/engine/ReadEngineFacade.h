#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/client/engine/ReadEngine.h"

namespace ostrel::platform::data::client::engine {

// The read engine as the commands call it: partition reads with the decompression of the settings, object reads,
// listings from a sanitised parent and feature pages as lists. Results are the engine's futures and streams.
class ReadEngineFacade {
public:
    explicit ReadEngineFacade(std::shared_ptr<ReadEngine> engine, Settings settings)
        : engine_(std::move(engine)), settings_(std::move(settings)) {}

    template <class F, class T = std::invoke_result_t<F, const Bytes&>>
    Future<T> get(const StoredPartition& partition, F interpreter, DecoderPtr decoder = nullptr) {
        return engine_->get(partition, std::move(interpreter), std::move(decoder));
    }
    // The whole payload; decompressed exactly when the settings' `forceRawData` is off.
    Future<ByteSource> getDataAsSource(const StoredPartition& partition) {
        return engine_->getDataAsSource(partition, client::model::ByteRange::all(), nullptr, !settings_.forceRawData);
    }
    Future<ByteSource> getDataAsSource(const StoredPartition& partition, const client::model::ByteRange& range,
                                       DecoderPtr decoder) {
        return engine_->getDataAsSource(partition, range, std::move(decoder), !settings_.forceRawData);
    }
    Future<ByteSource> getObjectDataAsSource2(const std::string& layer, const std::string& key, bool applyDecompression,
                                              const client::model::ByteRange& range) {
        return engine_->getObjectDataAsSource2(layer, key, applyDecompression, range);
    }
    Future<client::model::ObjectMetadata> getObjectMetadata(const std::string& layer, const std::string& key) {
        return engine_->getObjectMetadata(layer, key);
    }
    ObjectListSource listObjects(const std::string& layer, const std::optional<std::string>& parent) {
        return engine_->listObjects(layer, sanitizeParent(parent), false, std::nullopt);
    }
    ObjectListSource listObjectsDeep(const std::string& layer, const std::optional<std::string>& parent) {
        return engine_->listObjects(layer, sanitizeParent(parent), true, std::nullopt);
    }
    std::shared_ptr<FeaturePageSource> exportIMLFeatures(const std::string& layer,
                                                         std::optional<std::int32_t> batchSize) {
        return engine_->exportIMLFeatures(layer, batchSize);
    }

    // An absent or empty parent lists from the root; any other text (blanks too) is kept.
    static std::optional<std::string> sanitizeParent(const std::optional<std::string>& parent) {
        if (!parent || parent->empty()) return std::nullopt;
        return parent;
    }

    const std::shared_ptr<ReadEngine>& engine() const { return engine_; }

private:
    std::shared_ptr<ReadEngine> engine_;
    Settings settings_;
};

}  // namespace ostrel::platform::data::client::engine
