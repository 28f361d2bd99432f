#pragma once

#include <boost/json.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/client/model/CatalogConfiguration.h"
#include "platform/data/client/model/CatalogRecords.h"
#include "platform/data/client/model/Layer.h"
#include "platform/data/client/model/LayerSettings.h"
#include "platform/data/client/model/LayerType.h"
#include "platform/data/client/model/Partitioning.h"
#include "platform/data/client/model/Volume.h"

namespace ostrel::platform::cli::config {

// Catalogs and layers as JSON trees for command output. A value that does not exist leaves its key out (never
// null); the printers emit the keys in hash order (base::json::hashOrder). Enumeration values are stored as their
// constant names ("TimeWindow", "gzip", "failOnWrite"); a reader wanting an index type's text form ("timewindow")
// takes indexTypeText. Creation times are their ISO-8601 text (base::json::formatZonedDateTime).
class CatalogSerializer {
public:
    // The catalog object; metadata versions only when given (catalog show gives both, catalog list neither).
    static boost::json::object serializeCatalog(const data::client::model::CatalogConfiguration& catalog,
                                                std::optional<std::int64_t> metadataVersion = std::nullopt,
                                                std::optional<std::int64_t> metadataMinimumVersion = std::nullopt);
    static boost::json::array serializeLayers(const std::vector<data::client::model::Layer>& layers);
    static boost::json::object serializeLayer(const data::client::model::Layer& layer);
    // {"creator": {"id"}, "organisation": {"id"}}.
    static boost::json::object serializeOwner(const data::client::model::Owner& owner);
    static boost::json::object serializeReplication(const data::client::model::Replication& replication);
    // {"id", "role"}, "none" for a region without a role.
    static boost::json::object serializeRegion(const data::client::model::Region& region);
    static boost::json::object serializeAutomaticVersionDeletion(
        const data::client::model::AutomaticVersionDeletion& deletion);
    // "generic", "ostreltile" or "nopartitioning".
    static std::string serializePartitioningSchema(const data::client::model::PartitioningType& partitioning);
    static boost::json::object serializePartitioning(const data::client::model::PartitioningType& partitioning);
    static boost::json::object serializeVolume(const data::client::model::Volume& volume);
    static boost::json::object serializeSchema(const data::client::model::LayerSchema& schema);
    // Throughputs truncated toward zero to 64-bit integers (saturating; not a number gives 0).
    static boost::json::object serializeStreamProperties(const data::client::model::StreamProperties& properties);
    static boost::json::object serializeVolatileProperties(const data::client::model::VolatileProperties& properties);
    static boost::json::object serializeInteractiveMapProperties(
        const data::client::model::InteractiveMapProperties& properties);
    // {"extends": {"catalogZri", "layerId"}}, or {"extends": {}} without an extension.
    static boost::json::object serializeVersionedLayerExtension(
        const data::client::model::VersionedLayerProperties& properties);
    static void addLayerType(boost::json::object& layer, const data::client::model::LayerType& type);
    // The "layerType" text: "versioned", "stream", "volatile", "index", "objectstore" or "interactivemap".
    static std::string serializeLayerType(const data::client::model::LayerType& type);
    // A throughput truncated toward zero to a 64-bit integer (saturating; not a number gives 0).
    static std::int64_t wholeKbps(double throughput);
    static void addIndexProperties(boost::json::object& layer,
                                   const std::vector<data::client::model::IndexDefinition>& definitions,
                                   const data::client::model::Ttl& ttl);
    static void addObjectStoreProperties(boost::json::object& layer,
                                         const data::client::model::ObjectStoreLayerTtl& ttl);

    // The text form of an index type stored in a tree ("TimeWindow" gives "timewindow").
    static std::string indexTypeText(const boost::json::value& type);
};

}  // namespace ostrel::platform::cli::config
