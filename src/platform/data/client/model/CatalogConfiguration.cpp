/*
 * Indexes a catalog's layers by id, copying each layer so that the map stays independent of the
 * configuration.
 */
#include "platform/data/client/model/CatalogConfiguration.h"

namespace ostrel::platform::data::client::model {

std::map<std::string, Layer> CatalogConfiguration::layersById() const {
    std::map<std::string, Layer> byId;
    for (const auto& layer : layers) byId.insert_or_assign(layer.id, layer);
    return byId;
}

}  // namespace ostrel::platform::data::client::model
