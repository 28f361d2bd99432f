#pragma once

#include <string>

#include "platform/data/client/model/CatalogConfiguration.h"

namespace ostrel::platform::data::client::facade {

// Whether the payloads of a layer are compressed: the first layer with the id decides, any content encoding
// counts. Throws std::invalid_argument "layer doesn't exist" for an id the catalog lacks.
bool isLayerCompressed(const model::CatalogConfiguration& configuration, const std::string& layerId);

}  // namespace ostrel::platform::data::client::facade
