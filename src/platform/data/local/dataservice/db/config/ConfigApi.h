#pragma once

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/data/local/common/db/Database.h"
#include "platform/data/local/dataservice/db/OnCatalogDatabase.h"
#include "platform/data/local/dataservice/db/model/Config.h"

namespace ostrel::platform::data::local::dataservice::db::config {

// The configuration store of a catalog database: the catalog information (CONFIG_INFO, one row) and the layers
// (CONFIG_LAYERS). Every operation is one action through the runner; the writes check and write in one
// transaction. Plain failures are std::invalid_argument, missing layers common::NoSuchElementException.
class ConfigApi : public OnCatalogDatabase {
public:
    using OnCatalogDatabase::OnCatalogDatabase;

    // Whether CONFIG_INFO holds a row.
    bool isInitialized();
    // Stores the catalog information and the layers, in list order; "Catalog is already initialized" when
    // CONFIG_INFO holds a row; a layer id listed twice fails as a unique-key violation.
    void initializeConfiguration(const model::Config::CatalogInfo& info,
                                 const std::vector<model::Config::Layer>& layers);
    // The catalog information and the layers in the order they were last written.
    std::pair<model::Config::CatalogInfo, std::vector<model::Config::Layer>> getConfiguration();
    // "Layer not found: [<id>]" (not found) for an id without a layer.
    model::Config::Layer getLayer(const std::string& layerId);
    model::Config::LayerType getLayerType(const std::string& layerId);
    // The stored type text of the layer, read on a connection of an action; nothing for an id without a layer.
    static std::optional<std::string> storedLayerType(common::db::Connection& connection, const std::string& layerId);
    // The layer's content type and encoding, read on a connection of an action; nothing for an id without a layer.
    static std::optional<std::pair<std::string, std::optional<std::string>>> storedContent(
        common::db::Connection& connection, const std::string& layerId);
    // "Layer not found: [<id>]" (not found), as `getLayer` tells it.
    [[noreturn]] static void layerMissing(const std::string& layerId);
    // The write `action`, which stores rows naming the layers: refused by the engine for a foreign key while one of
    // them is gone (deleted after the caller's check of it), it fails as `layerMissing` tells that layer; any other
    // failure goes on as it came. The layers are looked for in the snapshot of the failed write.
    template <class T>
    static common::db::Action<T> intoLayers(std::vector<std::string> layerIds, common::db::Action<T> action) {
        return [layerIds = std::move(layerIds), action = std::move(action)](common::db::Connection& connection) -> T {
            try {
                return action(connection);
            } catch (const std::exception& failure) {
                refuseGoneLayer(connection, layerIds, failure);
                throw;
            }
        };
    }
    template <class T>
    static common::db::Action<T> intoLayer(const std::string& layerId, common::db::Action<T> action) {
        return intoLayers(std::vector<std::string>{layerId}, std::move(action));
    }
    // The layers that rows name (`layer()`), each once, in the order they first appear.
    template <class Rows>
    static std::vector<std::string> layersOf(const Rows& rows) {
        std::vector<std::string> layers;
        for (const auto& row : rows) {
            if (std::find(layers.begin(), layers.end(), row.layer()) == layers.end()) layers.push_back(row.layer());
        }
        return layers;
    }
    // The type of the layer's stored type text, as `getLayerType` tells it.
    model::Config::LayerType layerType(const std::optional<std::string>& storedType, const std::string& layerId);
    // Replaces the catalog information and writes the layers in list order; no stored layer may be missing from
    // the list and no layer may change its type.
    void updateConfiguration(const model::Config::CatalogInfo& info, const std::vector<model::Config::Layer>& layers);
    // Removes the layer's data of its type, then the layer; refused by the engine while rows of other tables still
    // name the layer (the open publication's partitions, for one).
    void deleteLayer(const std::string& layerId);

private:
    // `layerMissing` for the first of the layers that is gone when `failure` is the engine's refusal of a foreign
    // key; nothing otherwise.
    static void refuseGoneLayer(common::db::Connection& connection, const std::vector<std::string>& layerIds,
                                const std::exception& failure);
};

}  // namespace ostrel::platform::data::local::dataservice::db::config
