#pragma once

#include <SQLiteCpp/Statement.h>

#include <string>
#include <vector>

#include "platform/data/local/common/db/Database.h"
#include "platform/data/local/dataservice/db/OnCatalogDatabase.h"
#include "platform/data/local/dataservice/db/model/Config.h"

namespace ostrel::platform::data::local::dataservice::db::module {

// The configuration tables CONFIG_INFO and CONFIG_LAYERS: their rows as records and back, and the layer-type
// steps that other operations begin with. The steps run nothing themselves: they return actions to chain.
class ConfigModule : public OnCatalogDatabase {
public:
    using OnCatalogDatabase::OnCatalogDatabase;

    // The columns of each table in stored order, quoted and joined by ", ".
    static const std::string& infoColumns();
    static const std::string& layerColumns();

    // A row selected with the columns above, as a record; a layer row runs the record's checks.
    model::Config::CatalogInfo readInfo(SQLite::Statement& row) const;
    model::Config::Layer readLayer(SQLite::Statement& row) const;
    // The values to bind for the columns above, in their order; lists that their stored form cannot keep are
    // refused (invalid argument).
    std::vector<common::db::Value> infoValues(const model::Config::CatalogInfo& info) const;
    std::vector<common::db::Value> layerValues(const model::Config::Layer& layer) const;

    // The type of the layer; "Layer <id> does not exist." (not found) when there is none.
    common::db::Action<model::Config::LayerType> mapLayerType(const std::string& layerId) const;
    // The type of the layer once it is one of `expected` (any type when `expected` is empty); else "Invalid layer
    // type. <id> (of type <t>) is not of type <t1> or <t2>." (invalid argument).
    common::db::Action<model::Config::LayerType> withLayerType(
        const std::string& layerId, std::vector<model::Config::LayerType> expected = {}) const;
};

}  // namespace ostrel::platform::data::local::dataservice::db::module
