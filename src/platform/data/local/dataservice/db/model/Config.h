#pragma once

#include <string>
#include <utility>
#include <vector>

namespace ostrel::platform::data::local::dataservice::db::model {

// Configuration types stored in the catalog tables by their value names.
struct Config {
    enum class LayerType { Versioned, Volatile, Stream, Index, Objectstore };
    enum class Partitioning { Generic, OstrelTile };

    static const std::vector<std::pair<LayerType, std::string>>& layerTypeNames() {
        static const std::vector<std::pair<LayerType, std::string>> names{{LayerType::Versioned, "versioned"},
                                                                          {LayerType::Volatile, "volatile"},
                                                                          {LayerType::Stream, "stream"},
                                                                          {LayerType::Index, "index"},
                                                                          {LayerType::Objectstore, "objectstore"}};
        return names;
    }
    static const std::vector<std::pair<Partitioning, std::string>>& partitioningNames() {
        static const std::vector<std::pair<Partitioning, std::string>> names{{Partitioning::Generic, "generic"},
                                                                             {Partitioning::OstrelTile, "ostreltile"}};
        return names;
    }
};

}  // namespace ostrel::platform::data::local::dataservice::db::model
