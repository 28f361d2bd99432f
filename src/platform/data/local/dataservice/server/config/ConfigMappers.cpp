#include "platform/data/local/dataservice/server/config/ConfigMappers.h"

#include <chrono>
#include <stdexcept>

#include "base/json/DateTimeText.h"
#include "base/text/EnumText.h"
#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/dataservice/db/index/IndexApi.h"
#include "platform/data/local/dataservice/server/BaseServlet.h"

namespace ostrel::platform::data::local::dataservice::server::config {

namespace {

using db::model::Config;

constexpr const char* LayerCreated = "1970-01-01T00:00:00.000Z";
constexpr std::int64_t MillisecondsPerHour = 3600000;

// The low 32 bits of a stored 64-bit value, as a signed number.
std::int32_t low32(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

}  // namespace

std::string ConfigMappers::layerTypeToVolumeType(LayerType type) {
    return type == LayerType::Volatile ? "volatile" : "durable";
}

std::string ConfigMappers::zriFromId(const std::string& id) {
    return DataLocalZriDiscovery::zriFromId(id);
}

std::optional<std::int64_t> ConfigMappers::indexTtlMilliseconds(const std::string& text) {
    try {
        return db::index::IndexApi::indexLayerTtlToMilliseconds(text);
    } catch (const std::runtime_error& unknown) {
        throw std::invalid_argument(unknown.what());
    }
}

void ConfigMappers::requireIndexTtl(std::optional<std::int64_t> milliseconds) {
    try {
        db::index::IndexApi::millisecondsToIndexLayerTtl(milliseconds);
    } catch (const std::runtime_error& unknown) {
        throw std::invalid_argument(unknown.what());
    }
}

std::string ConfigMappers::instantText(std::int64_t millisecondsSinceEpoch) {
    const auto instant = std::chrono::system_clock::time_point(std::chrono::milliseconds(millisecondsSinceEpoch));
    return base::json::formatInstant(instant);
}

Config::CatalogInfo ConfigMappers::createCatalogMapper(const CreateCatalog& catalog) {
    return Config::CatalogInfo{catalog.name, catalog.summary, catalog.description, catalog.tags};
}

ConfigMappers::StoredLayer ConfigMappers::createLayerMapper(const CreateLayer& layer) {
    Config::LayerFields fields;
    if (layer.coverage && layer.coverage->adminAreas) fields.coverage = layer.coverage->adminAreas;
    if (layer.schema && layer.schema->zri) fields.schema = zri::ZRI::fromString(*layer.schema->zri);
    fields.contentType = layer.contentType.value_or("");
    fields.contentEncoding = layer.contentEncoding;
    if (layer.partitioning && layer.partitioning->scheme) {
        const auto kind = base::text::findEnum<Config::Partitioning>(*layer.partitioning->scheme);
        if (!kind) throw common::NoSuchElementException("No value found for '" + *layer.partitioning->scheme + "'");
        fields.partitioning = *kind;
    }
    if (layer.partitioning && layer.partitioning->tileLevels) {
        std::vector<std::int32_t> levels;
        for (const auto level : *layer.partitioning->tileLevels) levels.push_back(low32(level));
        fields.levels = std::move(levels);
    }
    const auto type = base::text::findEnum<Config::LayerType>(layer.layerType);
    if (!type) throw std::invalid_argument("Invalid layer type [" + layer.layerType + "]");
    fields.layerType = *type;
    if (layer.volume && layer.volume->volumeType != layerTypeToVolumeType(*type)) {
        throw std::invalid_argument("assertion failed: Invalid volume type");
    }
    if (layer.ttl) {
        fields.ttl = *layer.ttl;
        const bool definitions = layer.indexProperties && layer.indexProperties->indexDefinitions;
        if (*type == LayerType::Index || definitions) requireIndexTtl(fields.ttl);
    } else if (layer.indexProperties && layer.indexProperties->ttl) {
        fields.ttl = indexTtlMilliseconds(*layer.indexProperties->ttl);
    }
    fields.id = layer.id;
    fields.name = layer.name;
    fields.summary = layer.summary;
    fields.description = layer.description;
    fields.digest = layer.digest;
    fields.crc = layer.crc;
    fields.tags = layer.tags;
    fields.billingTags = layer.billingTags;
    return StoredLayer(std::move(fields));
}

std::pair<std::string, ConfigMappers::IndexType> ConfigMappers::indexDefinitionMapper(
    const IndexDefinition& definition) {
    if (!definition.name) throw common::NoSuchElementException("The index definition has no name");
    if (!definition.type) {
        throw common::NoSuchElementException("The index definition " + *definition.name + " has no type");
    }
    return {*definition.name, IndexType::apply(*definition.type, definition.duration, definition.zoomLevel)};
}

std::function<Catalog(const Config::CatalogInfo&)> ConfigMappers::catalogInfoMapper(const std::string& id,
                                                                                    std::int64_t createdMs) {
    return [id, createdMs](const Config::CatalogInfo& info) {
        Catalog catalog;
        catalog.id = id;
        catalog.zri = zriFromId(id);
        catalog.name = info.name;
        catalog.summary = info.summary;
        catalog.description = info.description;
        catalog.tags = info.tags.value_or(std::vector<std::string>{});
        catalog.created = instantText(createdMs);
        catalog.version = 0;
        return catalog;
    };
}

std::function<Layer(const ConfigMappers::StoredLayer&)> ConfigMappers::layerMapper(
    const zri::ZRI& catalog, const IndexDefinitions& definitions) {
    return [catalogText = catalog.toString(), definitions](const StoredLayer& stored) {
        Layer layer;
        layer.id = stored.id();
        layer.zri = catalogText + ":" + stored.id();
        layer.name = stored.name();
        layer.summary = stored.summary();
        layer.description = stored.description();
        layer.created = LayerCreated;
        if (stored.coverage()) layer.coverage = Coverage{stored.coverage()};
        if (stored.schema()) layer.schema = Schema{stored.schema()->toString()};
        if (!stored.contentType().empty()) layer.contentType = stored.contentType();
        layer.contentEncoding = stored.contentEncoding();
        if (stored.partitioning()) {
            const std::string scheme(base::text::enumText(*stored.partitioning()));
            layer.partitioningScheme = scheme;
            layer.partitioning.scheme = scheme;
            if (stored.levels()) {
                layer.partitioning.tileLevels =
                    std::vector<std::int64_t>(stored.levels()->begin(), stored.levels()->end());
            }
        }
        layer.layerType = std::string(base::text::enumText(stored.layerType()));
        layer.digest = stored.digest();
        layer.crc = stored.crc();
        layer.tags = stored.tags();
        layer.billingTags = stored.billingTags();
        if (stored.layerType() != LayerType::Index && stored.ttl()) {
            const auto ttl = low32(*stored.ttl());
            layer.ttl = ttl;
            layer.ttlHours = static_cast<std::int32_t>(ttl / MillisecondsPerHour);
        }
        if (const auto entry = definitions.find(stored.id()); entry != definitions.end()) {
            IndexProperties properties;
            properties.ttl = db::index::IndexApi::millisecondsToIndexLayerTtl(stored.ttl());
            std::vector<IndexDefinition> list;
            for (const auto& [name, type] : entry->second) {
                IndexDefinition definition;
                definition.name = name;
                definition.type = type.id();
                if (type.kind() == IndexType::Kind::TimeWindow) definition.duration = type.duration();
                if (type.kind() == IndexType::Kind::OstrelTile) definition.zoomLevel = type.zoomLevel();
                list.push_back(std::move(definition));
            }
            properties.indexDefinitions = std::move(list);
            layer.indexProperties = std::move(properties);
        }
        if (stored.layerType() == LayerType::Stream) {
            StreamProperties stream;
            stream.parallelization = 1;
            layer.streamProperties = stream;
        }
        layer.volume.volumeType = layerTypeToVolumeType(stored.layerType());
        return layer;
    };
}

}  // namespace ostrel::platform::data::local::dataservice::server::config
