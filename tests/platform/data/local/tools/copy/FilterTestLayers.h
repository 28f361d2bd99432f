/*
 * Builds one sample layer for each layer type the filter tests need, and turns a thrown exception
 * into text that can be compared. The layer builders all go through layerOf, which sets only id,
 * type and partitioning and leaves the other fields of the model at their defaults. Tests combine
 * them with tiles when a layer needs tile partitioning.
 */
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "platform/data/client/model/Layer.h"

// Source layers and failure messages for the filter and wildcard tests.
namespace ostrel::platform::data::local::dataservice::tools::copy::testing {

namespace model = ostrel::platform::data::client::model;

// The message of the failure of an action, or "no failure".
inline std::string failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& failure) {
        // Only exceptions derived from std::exception become text; anything else passes through
        // and fails the calling test.
        return failure.what();
    }
    // Returned as ordinary text so that a test expecting a message shows a clear mismatch when
    // nothing was thrown.
    return "no failure";
}

inline model::Layer layerOf(std::string id, model::LayerType type,
                            model::PartitioningType partitioning = model::GenericPartitioning{}) {
    model::Layer layer;
    layer.id = std::move(id);
    layer.layerType = std::move(type);
    layer.partitioning = std::move(partitioning);
    return layer;
}

inline model::PartitioningType tiles(std::vector<std::int32_t> levels) {
    return model::OstrelTilePartitioning{std::move(levels)};
}

inline model::Layer versioned(std::string id, model::PartitioningType partitioning = model::GenericPartitioning{}) {
    return layerOf(std::move(id), model::VersionedLayerType{}, std::move(partitioning));
}
inline model::Layer volatileLayer(std::string id, model::PartitioningType partitioning = model::GenericPartitioning{}) {
    return layerOf(std::move(id), model::VolatileLayerType{}, std::move(partitioning));
}
inline model::Layer stream(std::string id, model::PartitioningType partitioning = model::GenericPartitioning{}) {
    return layerOf(std::move(id), model::StreamLayerType{}, std::move(partitioning));
}
// Takes no partitioning argument: an index layer is described by its index definitions, here a
// single string field.
inline model::Layer indexLayer(std::string id) {
    return layerOf(std::move(id), model::IndexLayerType({model::IndexDefinition("name", model::IndexType::String)}),
                   model::NoPartitioning{});
}
inline model::Layer objectstore(std::string id) {
    return layerOf(std::move(id), model::ObjectStoreLayerType{}, model::NoPartitioning{});
}
inline model::Layer interactiveMap(std::string id) {
    return layerOf(std::move(id), model::InteractiveMapLayerType{}, model::NoPartitioning{});
}

}  // namespace ostrel::platform::data::local::dataservice::tools::copy::testing
