/*
 * Holds the configuration documents as plain value records between their JSON text and the catalog
 * model. A catalog is one RawConfig that owns its RawLayer list, each layer owns its nested
 * property objects, and a layer update travels separately as a RawUpdatableLayer.
 * DefaultConfigService reads and writes these documents and maps them to the model. Each struct is
 * paired with a BOOST_DESCRIBE_STRUCT list, through which generic code finds its members, and with
 * a defaulted equality over all its members. A std::optional keeps an absent key apart from a key
 * that holds a default value.
 */
#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/data/client/model/CatalogRecords.h"
#include "platform/data/client/model/Layer.h"
#include "platform/data/client/model/LayerSettings.h"
#include "platform/data/client/model/LayerType.h"
#include "platform/data/client/model/Partitioning.h"
#include "platform/data/client/model/Volume.h"
#include "zri/ZRI.h"

// The documents of the configuration API v1, key for key: the catalog document, its layers and their nested
// objects, and the layer update document. Fields that are neither optional nor lists are required.
namespace ostrel::platform::data::client::service::config {

struct RawVolume {
    model::VolumeType volumeType;
    std::optional<model::MaxMemoryPolicy> maxMemoryPolicy;
    bool operator==(const RawVolume&) const = default;
};
// The list is kept by hand and must follow the struct: a member added above but not here still
// compiles and takes part in operator==, yet code that walks the described members does not see
// it. The empty parentheses say that there are no base classes.
BOOST_DESCRIBE_STRUCT(RawVolume, (), (volumeType, maxMemoryPolicy))

struct RawStreamProperties {
    std::optional<double> dataInThroughputKbps;
    std::optional<double> dataOutThroughputKbps;
    std::optional<std::int32_t> parallelization;
    bool operator==(const RawStreamProperties&) const = default;
};
BOOST_DESCRIBE_STRUCT(RawStreamProperties, (), (dataInThroughputKbps, dataOutThroughputKbps, parallelization))

struct RawIndexProperties {
    // Three states are kept apart: no list, an empty list and a filled one. A plain vector would
    // merge the first two, which matters in an update, where an absent value is left out and an
    // empty list is a value.
    std::optional<std::vector<model::IndexDefinition>> indexDefinitions;
    std::optional<model::Ttl> ttl;
    bool operator==(const RawIndexProperties&) const = default;
};
BOOST_DESCRIBE_STRUCT(RawIndexProperties, (), (indexDefinitions, ttl))

struct RawInteractiveMapProperties {
    std::optional<std::vector<std::string>> searchableProperties;
    std::optional<std::int64_t> versionsToKeep;
    bool operator==(const RawInteractiveMapProperties&) const = default;
};
BOOST_DESCRIBE_STRUCT(RawInteractiveMapProperties, (), (searchableProperties, versionsToKeep))

struct RawObjectStoreProperties {
    std::optional<model::ObjectStoreLayerTtl> ttl;
    std::optional<model::EncryptionType> encryptionType;
    bool operator==(const RawObjectStoreProperties&) const = default;
};
BOOST_DESCRIBE_STRUCT(RawObjectStoreProperties, (), (ttl, encryptionType))

struct RawNotifications {
    // Starts as false, so a RawNotifications built without a value means disabled, which is not
    // the same as RawConfig::notifications being absent.
    bool enabled = false;
    bool operator==(const RawNotifications&) const = default;
};
BOOST_DESCRIBE_STRUCT(RawNotifications, (), (enabled))

// The model's records where the document agrees with them key for key.
using RawRegion = model::Region;

struct RawReplication {
    std::vector<RawRegion> regions;
    // Regions are compared in order, so the same regions in another sequence make two records
    // unequal. The defaulted operator is usable only while model::Region can itself be compared
    // with ==.
    bool operator==(const RawReplication&) const = default;
};
BOOST_DESCRIBE_STRUCT(RawReplication, (), (regions))

using RawAutomaticVersionDeletion = model::AutomaticVersionDeletion;

// The layer schema object; the resource name is read as text and parsed by the mapping.
struct RawLayerSchema {
    std::string zri;
    bool operator==(const RawLayerSchema&) const = default;
};
BOOST_DESCRIBE_STRUCT(RawLayerSchema, (), (zri))

struct RawVersionedLayerExtension {
    std::string catalogZri;
    std::string layerId;
    std::optional<std::int64_t> baseVersion;
    bool operator==(const RawVersionedLayerExtension&) const = default;
};
BOOST_DESCRIBE_STRUCT(RawVersionedLayerExtension, (), (catalogZri, layerId, baseVersion))

struct RawVersionedLayerProperties {
    std::optional<RawVersionedLayerExtension> extends;
    std::optional<model::EncryptionType> encryptionType;
    bool operator==(const RawVersionedLayerProperties&) const = default;
};
BOOST_DESCRIBE_STRUCT(RawVersionedLayerProperties, (), (extends, encryptionType))

struct RawLayer {
    std::string id;
    std::optional<zri::ZRI> zri;
    std::optional<std::string> contentType;
    std::optional<model::ContentEncoding> contentEncoding;
    // Names the kind of layer only; the settings for a kind sit in the separate optional objects
    // below, such as streamProperties or indexProperties. The record itself does not check that
    // the two agree.
    model::LayerTypeName layerType;
    model::PartitioningType partitioning = model::NoPartitioning{};
    RawVolume volume;
    std::string name;
    std::string summary;
    std::string description;
    // A set drops duplicates and the order of the document: b, a, b is held as a, b. Two layers
    // whose tags differ only in order are therefore equal.
    std::set<std::string> tags;
    std::set<std::string> billingTags;
    std::optional<RawLayerSchema> schema;
    std::optional<model::Owner> owner;
    std::optional<model::Coverage> coverage;
    std::optional<std::string> created;
    std::optional<RawStreamProperties> streamProperties;
    std::optional<model::VolatileProperties> volatileProperties;
    std::optional<RawInteractiveMapProperties> interactiveMapProperties;
    std::optional<RawVersionedLayerProperties> versionedLayerProperties;
    std::optional<std::int64_t> ttl;
    std::optional<model::DigestAlgorithm> digest;
    std::optional<model::CrcAlgorithm> crc;
    std::optional<RawIndexProperties> indexProperties;
    std::optional<RawObjectStoreProperties> objectStoreProperties;
    std::optional<bool> secureHandles;
    std::optional<bool> subsetRestrictions;
    bool operator==(const RawLayer&) const = default;
};
BOOST_DESCRIBE_STRUCT(RawLayer, (),
                      (id, zri, contentType, contentEncoding, layerType, partitioning, volume, name, summary,
                       description, tags, billingTags, schema, owner, coverage, created, streamProperties,
                       volatileProperties, interactiveMapProperties, versionedLayerProperties, ttl, digest, crc,
                       indexProperties, objectStoreProperties, secureHandles, subsetRestrictions))

struct RawConfig {
    std::optional<std::int64_t> version;
    std::string id;
    std::optional<zri::ZRI> zri;
    std::string name;
    // Keeps the order of the layers, which also counts in operator==. Layers of unknown type are
    // the concern of discardUnknownLayerTypes, which works on the JSON value and not on this
    // record.
    std::vector<RawLayer> layers;
    std::string summary;
    std::string description;
    std::set<std::string> tags;
    std::optional<model::Owner> owner;
    std::optional<RawNotifications> notifications;
    // Optional here but a plain set in RawLayer: a catalog can tell absent billing tags from an
    // empty set, a layer cannot.
    std::optional<std::set<std::string>> billingTags;
    std::optional<std::string> created;
    std::optional<RawAutomaticVersionDeletion> automaticVersionDeletion;
    std::optional<RawReplication> replication;
    std::optional<zri::ZRI> areaScheme;
    std::optional<bool> subsetRestrictions;
    bool operator==(const RawConfig&) const = default;
};
BOOST_DESCRIBE_STRUCT(RawConfig, (),
                      (version, id, zri, name, layers, summary, description, tags, owner, notifications, billingTags,
                       created, automaticVersionDeletion, replication, areaScheme, subsetRestrictions))

// Only the present fields are written. "partitioning" and "versionedLayerProperties" are never sent in an update,
// so the record leaves them out.
struct RawUpdatableLayer {
    std::optional<std::string> name;
    std::optional<std::string> summary;
    std::optional<std::string> description;
    std::optional<model::Coverage> coverage;
    std::optional<RawLayerSchema> schema;
    // Can be set and is compared by operator==, but is not in the describe list below, which is
    // what keeps it out of the written document. Two records that differ only here are unequal
    // although they describe the same update.
    std::optional<model::PartitioningType> partitioning;
    std::optional<RawIndexProperties> indexProperties;
    std::optional<RawStreamProperties> streamProperties;
    std::optional<RawObjectStoreProperties> objectStoreProperties;
    std::optional<RawInteractiveMapProperties> interactiveMapProperties;
    std::optional<RawVersionedLayerProperties> versionedLayerProperties;
    std::optional<std::set<std::string>> tags;
    std::optional<std::set<std::string>> billingTags;
    std::optional<model::CrcAlgorithm> crc;
    std::optional<model::DigestAlgorithm> digest;
    std::optional<std::int64_t> ttl;
    std::optional<std::string> contentType;
    std::optional<model::ContentEncoding> contentEncoding;
    std::optional<bool> secureHandles;
    std::optional<bool> subsetRestrictions;
    bool operator==(const RawUpdatableLayer&) const = default;
};
// Names eighteen of the twenty members. Adding partitioning or versionedLayerProperties for
// completeness would show them to code that walks the description and so break the rule stated
// above the struct.
BOOST_DESCRIBE_STRUCT(RawUpdatableLayer, (),
                      (name, summary, description, coverage, schema, indexProperties, streamProperties,
                       objectStoreProperties, interactiveMapProperties, tags, billingTags, crc, digest, ttl,
                       contentType, contentEncoding, secureHandles, subsetRestrictions))

}  // namespace ostrel::platform::data::client::service::config
