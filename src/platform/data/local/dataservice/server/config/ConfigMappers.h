#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "platform/data/local/dataservice/db/model/Config.h"
#include "platform/data/local/dataservice/db/model/Index.h"
#include "platform/data/local/dataservice/server/config/ConfigRecords.h"
#include "zri/ZRI.h"

namespace ostrel::platform::data::local::dataservice::server::config {

// The mapping between the API's records and the stored configuration. The request side checks every requested
// layer and refuses with std::invalid_argument (400) or common::NoSuchElementException (404); the answer side fills
// in the fixed values of what the local service does not keep.
struct ConfigMappers {
    using StoredLayer = db::model::Config::Layer;
    using LayerType = db::model::Config::LayerType;
    using IndexType = db::model::Index::IndexType;
    using IndexDefinitions = std::map<std::string, std::map<std::string, IndexType>>;

    // "durable" for every layer type but "volatile", which has "volatile".
    static std::string layerTypeToVolumeType(LayerType type);
    // The resource name of a local catalog id: "zri:local:data:::" + id.
    static std::string zriFromId(const std::string& id);

    static db::model::Config::CatalogInfo createCatalogMapper(const CreateCatalog& catalog);
    // Checks in this order: schema name, partitioning name, layer type, volume type, time-to-live, layer id and
    // coverage codes. A numeric ttl of an index layer must be one of the index time-to-live values.
    static StoredLayer createLayerMapper(const CreateLayer& layer);
    static std::pair<std::string, IndexType> indexDefinitionMapper(const IndexDefinition& definition);

    // The conversion of the catalog info of one catalog (its id and creation time in milliseconds).
    static std::function<Catalog(const db::model::Config::CatalogInfo&)> catalogInfoMapper(const std::string& id,
                                                                                           std::int64_t createdMs);
    // The conversion of the stored layers of one catalog (the name the request gave and its index definitions).
    static std::function<Layer(const StoredLayer&)> layerMapper(const zri::ZRI& catalog,
                                                                const IndexDefinitions& definitions);

    // The milliseconds of an index time-to-live text ("unlimited": none); an unknown text is refused (400).
    static std::optional<std::int64_t> indexTtlMilliseconds(const std::string& text);
    // Refuses (400) a time-to-live that the text of an index layer's time-to-live cannot show: a layer with index
    // definitions serves it as that text, and could not be read back.
    static void requireIndexTtl(std::optional<std::int64_t> milliseconds);
    // "2023-11-14T22:13:20Z", with ".123" before the "Z" when the milliseconds are not zero.
    static std::string instantText(std::int64_t millisecondsSinceEpoch);
};

}  // namespace ostrel::platform::data::local::dataservice::server::config
