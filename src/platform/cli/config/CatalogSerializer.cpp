/*
 * Turns catalog records into JSON trees, top down: serializeCatalog fills the catalog keys and
 * hands the layers to serializeLayers, which calls serializeLayer for each one. serializeLayer
 * builds the partitioning, volume and schema through their own methods, while addLayerType writes
 * the keys that depend on the layer's type straight into the layer object. The methods share no
 * state, so each can be called alone on its own record. Lists are written even when empty, whereas
 * empty texts and unset optional values mostly leave their key out.
 */
#include "platform/cli/config/CatalogSerializer.h"

#include <cmath>
#include <limits>
#include <type_traits>

#include "base/json/DateTimeText.h"
#include "base/json/JsonTree.h"
#include "base/text/EnumText.h"
#include "base/text/Text.h"
#include "platform/data/client/model/WritableCatalogConfiguration.h"

namespace ostrel::platform::cli::config {

namespace {

namespace model = data::client::model;

// Takes lists of strings and of numbers alike and keeps the container's iteration order. An empty
// container gives [], so the key that receives it is still present.
template <class Texts>
boost::json::array textArray(const Texts& texts) {
    boost::json::array array;
    for (const auto& text : texts) array.emplace_back(text);
    return array;
}

// An empty text counts as not given: the key is left out instead of being written as "".
void putText(boost::json::object& object, std::string_view key, const std::string& text) {
    if (!text.empty()) object[key] = text;
}

// A creation time, unless it is the empty value of a record read without one.
void putCreated(boost::json::object& object, const model::ZonedDateTime& created) {
    if (created != model::ZonedDateTime{}) object["created"] = base::json::formatZonedDateTime(created);
}

}  // namespace

// The zri, tags, billingTags, layers, version, notifications and replication keys are written for
// every catalog; the others depend on a value being there.
boost::json::object CatalogSerializer::serializeCatalog(const model::CatalogConfiguration& catalog,
                                                        std::optional<std::int64_t> metadataVersion,
                                                        std::optional<std::int64_t> metadataMinimumVersion) {
    boost::json::object object;
    object["zri"] = catalog.zri.toString();
    putText(object, "id", catalog.id);
    putText(object, "name", catalog.name);
    putText(object, "summary", catalog.summary);
    putText(object, "description", catalog.description);
    if (catalog.owner) object["owner"] = serializeOwner(*catalog.owner);
    object["tags"] = textArray(catalog.tags);
    object["billingTags"] = textArray(catalog.billingTags);
    putCreated(object, catalog.created);
    object["layers"] = serializeLayers(catalog.layers);
    object["version"] = catalog.version;
    base::json::put(object, "metadataVersion", metadataVersion);
    base::json::put(object, "metadataMinimumVersion", metadataMinimumVersion);
    // The flag sits one level down and is written when false too, as {"enabled": false}.
    object["notifications"] = boost::json::object{{"enabled", catalog.notificationsEnabled}};
    base::json::put(object, "marketplaceReady", catalog.marketplaceReady);
    // A catalog without regions still gets this key, as {"regions": []}.
    object["replication"] = serializeReplication(catalog.replication);
    if (catalog.automaticVersionDeletion) {
        object["automaticVersionDeletion"] = serializeAutomaticVersionDeletion(*catalog.automaticVersionDeletion);
    }
    return object;
}

boost::json::array CatalogSerializer::serializeLayers(const std::vector<model::Layer>& layers) {
    boost::json::array array;
    for (const auto& layer : layers) array.emplace_back(serializeLayer(layer));
    return array;
}

// Some keys depend on the layer's type; those come from addLayerType, and the rest are filled here
// from fields that every layer has.
boost::json::object CatalogSerializer::serializeLayer(const model::Layer& layer) {
    boost::json::object object;
    object["billingTags"] = textArray(layer.billingTags);
    if (layer.contentEncoding) object["contentEncoding"] = base::text::enumName(*layer.contentEncoding);
    // The content type has two ways of being absent: the unsupportedContentType marker, tested
    // here, and the empty text, which putText drops. Without this test the marker would show up in
    // the output as if it were a real type.
    if (layer.contentType != model::WritableLayer::unsupportedContentType)
        putText(object, "contentType", layer.contentType);
    if (layer.coverage) object["coverage"] = boost::json::object{{"adminAreas", textArray(layer.coverage->adminAreas)}};
    putText(object, "description", layer.description);
    putText(object, "id", layer.id);
    // Passes the layer object itself, because the type adds keys such as "ttl" beside the common
    // ones and not in an object of their own.
    addLayerType(object, layer.layerType);
    putText(object, "name", layer.name);
    putCreated(object, layer.created);
    // The partitioning appears twice, as a plain word and as an object with details. A tile layer
    // with levels 10 and 12 gives "ostreltile" here and {"scheme": "ostreltile", "tileLevels":
    // [10, 12]} below.
    object["partitioningScheme"] = serializePartitioningSchema(layer.partitioning);
    object["partitioning"] = serializePartitioning(layer.partitioning);
    if (layer.schema) object["schema"] = serializeSchema(*layer.schema);
    putText(object, "summary", layer.summary);
    object["tags"] = textArray(layer.tags);
    object["volume"] = serializeVolume(layer.volume);
    if (layer.crc) object["crc"] = layer.crc->name;
    if (layer.digest) object["digest"] = layer.digest->name;
    return object;
}

boost::json::object CatalogSerializer::serializeOwner(const model::Owner& owner) {
    boost::json::object object;
    object["creator"] = boost::json::object{{"id", owner.creator.id}};
    object["organisation"] = boost::json::object{{"id", owner.organisation.id}};
    return object;
}

boost::json::object CatalogSerializer::serializeReplication(const model::Replication& replication) {
    boost::json::array regions;
    for (const auto& region : replication.regions) regions.emplace_back(serializeRegion(region));
    boost::json::object object;
    object["regions"] = std::move(regions);
    return object;
}

boost::json::object CatalogSerializer::serializeRegion(const model::Region& region) {
    boost::json::object object;
    object["id"] = region.id;
    object["role"] = region.role ? *region.role : std::string("none");
    return object;
}

boost::json::object CatalogSerializer::serializeAutomaticVersionDeletion(
    const model::AutomaticVersionDeletion& deletion) {
    boost::json::object object;
    base::json::put(object, "numberOfVersionsToKeep", deletion.numberOfVersionsToKeep);
    base::json::put(object, "ttlDays", deletion.ttlDays);
    return object;
}

// The switch has no default, so a compiler that warns about unhandled enumerators can point here
// when a scheme is added. Until it gets a case, such a scheme would come out as "nopartitioning".
std::string CatalogSerializer::serializePartitioningSchema(const model::PartitioningType& partitioning) {
    switch (partitioning.scheme()) {
        case model::PartitioningScheme::Generic:
            return "generic";
        case model::PartitioningScheme::OstrelTile:
            return "ostreltile";
        case model::PartitioningScheme::NoPartitioning:
            break;
    }
    return "nopartitioning";
}

// Unpartitioned layers give an empty object with no "scheme" key; the word "nopartitioning" comes
// from serializePartitioningSchema alone.
boost::json::object CatalogSerializer::serializePartitioning(const model::PartitioningType& partitioning) {
    boost::json::object object;
    // get_if gives null unless the variant holds the tile alternative, so the tile levels are read
    // only when they exist.
    if (const auto* tiles = std::get_if<model::OstrelTilePartitioning>(&partitioning.value())) {
        object["scheme"] = "ostreltile";
        object["tileLevels"] = textArray(tiles->tileLevels);
    } else if (partitioning.scheme() == model::PartitioningScheme::Generic) {
        object["scheme"] = "generic";
    }
    return object;
}

boost::json::object CatalogSerializer::serializeVolume(const model::Volume& volume) {
    boost::json::object object;
    object["volumeType"] = base::text::toLower(base::text::enumName(volume.volumeType()));
    // The type is tested first, so asVolatileVolume is called only on a volatile volume. The
    // policy keeps the spelling of its constant name, unlike the volume type above, which is
    // lower-cased.
    if (volume.volumeType() == model::VolumeType::Volatile && volume.asVolatileVolume().maxMemoryPolicy) {
        object["maxMemoryPolicy"] = base::text::enumName(*volume.asVolatileVolume().maxMemoryPolicy);
    }
    return object;
}

boost::json::object CatalogSerializer::serializeSchema(const model::LayerSchema& schema) {
    return boost::json::object{{"zri", schema.zri.toString()}};
}

boost::json::object CatalogSerializer::serializeStreamProperties(const model::StreamProperties& properties) {
    boost::json::object object;
    object["dataIn"] = wholeKbps(properties.dataInThroughputKbps);
    object["dataOut"] = wholeKbps(properties.dataOutThroughputKbps);
    base::json::put(object, "parallelization", properties.parallelization);
    return object;
}

boost::json::object CatalogSerializer::serializeVolatileProperties(const model::VolatileProperties& properties) {
    boost::json::object object;
    object["dataRedundancy"] = base::text::enumText(properties.dataRedundancy);
    object["storageCapacityMb"] = properties.storageCapacityMb;
    return object;
}

boost::json::object CatalogSerializer::serializeInteractiveMapProperties(
    const model::InteractiveMapProperties& properties) {
    boost::json::object object;
    // An unset list is written as [], the same as an empty one. The temporary from value_or lives
    // until the end of the statement, and textArray copies the texts out of it before then.
    object["searchableProperties"] = textArray(properties.searchableProperties.value_or(std::vector<std::string>{}));
    return object;
}

boost::json::object CatalogSerializer::serializeVersionedLayerExtension(
    const model::VersionedLayerProperties& properties) {
    boost::json::object extends;
    // The inner object is filled only when there is an extension but is stored either way, so a
    // reader can rely on "extends" being an object.
    if (properties.extends) {
        extends["catalogZri"] = properties.extends->catalogZri.toString();
        extends["layerId"] = properties.extends->layerId;
    }
    boost::json::object object;
    object["extends"] = std::move(extends);
    return object;
}

std::int64_t CatalogSerializer::wholeKbps(double throughput) {
    // This test has to come first: comparisons with a NaN are false, so it would pass both range
    // checks and reach the cast, which is undefined for it.
    if (std::isnan(throughput)) return 0;
    // As a double this literal rounds up to 2^63, one more than the largest 64-bit integer. Hence
    // >= and not >: 2^63 itself must not reach the cast.
    if (throughput >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
    if (throughput <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    // Only values that fit arrive here, and the cast drops the fraction: 1500.9 gives 1500 and
    // -2.7 gives -2.
    return static_cast<std::int64_t>(throughput);
}

std::string CatalogSerializer::serializeLayerType(const model::LayerType& type) {
    return base::text::toLower(base::text::enumName(type.layerType()));
}

// Writes "layerType" for every type, then the keys of that one type. Each as... accessor is called
// only inside the case of its own type; keep that pairing when adding a type.
void CatalogSerializer::addLayerType(boost::json::object& layer, const model::LayerType& type) {
    layer["layerType"] = serializeLayerType(type);
    switch (type.layerType()) {
        case model::LayerTypeName::Versioned:
            if (const auto& properties = type.asVersioned().properties) {
                layer["versionedLayerProperties"] = serializeVersionedLayerExtension(*properties);
            }
            break;
        case model::LayerTypeName::Stream: {
            const auto& stream = type.asStream();
            if (stream.streamProperties)
                layer["streamProperties"] = serializeStreamProperties(*stream.streamProperties);
            // Stream and volatile layers carry "ttl" directly on the layer, while index and object
            // store layers nest it in their properties object.
            base::json::put(layer, "ttl", stream.ttl);
            break;
        }
        case model::LayerTypeName::Volatile: {
            const auto& volatileType = type.asVolatile();
            base::json::put(layer, "ttl", volatileType.ttl);
            if (volatileType.volatileProperties) {
                layer["volatileProperties"] = serializeVolatileProperties(*volatileType.volatileProperties);
            }
            break;
        }
        case model::LayerTypeName::Index:
            addIndexProperties(layer, type.asIndex().indexDefinitions, type.asIndex().ttl);
            break;
        case model::LayerTypeName::ObjectStore:
            addObjectStoreProperties(layer, type.asObjectStore().ttl);
            break;
        case model::LayerTypeName::InteractiveMap:
            if (const auto& properties = type.asInteractiveMap().interactiveMapProperties) {
                layer["interactiveMapProperties"] = serializeInteractiveMapProperties(*properties);
            }
            break;
    }
}

// The ttl and the definitions share one "indexProperties" object, which is written even when there
// are no definitions. The definitions keep the order of the given vector.
void CatalogSerializer::addIndexProperties(boost::json::object& layer,
                                           const std::vector<model::IndexDefinition>& definitions,
                                           const model::Ttl& ttl) {
    boost::json::object properties;
    properties["ttl"] = ttl.text();
    boost::json::array array;
    for (const auto& definition : definitions) {
        boost::json::object object;
        object["name"] = definition.name;
        // Stored under the constant name, for example "TimeWindow"; a reader that wants the
        // lower-case form passes this value to indexTypeText.
        object["type"] = base::text::enumName(definition.indexType);
        // Duration and zoom level are each written only when set, so a definition with neither has
        // just "name" and "type".
        base::json::put(object, "duration", definition.duration);
        base::json::put(object, "zoomLevel", definition.zoomLevel);
        array.emplace_back(std::move(object));
    }
    properties["indexDefinitions"] = std::move(array);
    // Moved in last, once complete; properties must not be used after this.
    layer["indexProperties"] = std::move(properties);
}

void CatalogSerializer::addObjectStoreProperties(boost::json::object& layer, const model::ObjectStoreLayerTtl& ttl) {
    layer["objectStoreProperties"] = boost::json::object{{"ttl", ttl.text()}};
}

std::string CatalogSerializer::indexTypeText(const boost::json::value& type) {
    return base::text::toLower(base::json::textOf(type));
}

}  // namespace ostrel::platform::cli::config
