/*
 * Answers from the first layer whose id matches, in list order, and throws once the list ends
 * without a match, so an empty list throws too.
 */
#include "platform/data/client/facade/CatalogConfigurationOps.h"

#include <stdexcept>

namespace ostrel::platform::data::client::facade {

bool isLayerCompressed(const model::CatalogConfiguration& configuration, const std::string& layerId) {
    for (const auto& layer : configuration.layers) {
        if (layer.id == layerId) return layer.contentEncoding.has_value();
    }
    throw std::invalid_argument("layer doesn't exist");
}

}  // namespace ostrel::platform::data::client::facade
