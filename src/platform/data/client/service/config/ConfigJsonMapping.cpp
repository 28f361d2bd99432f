// The mapping between the configuration API's documents and the catalog model (statics of DefaultConfigService).
#include <boost/json.hpp>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "base/Overloaded.h"
#include "base/json/DateTimeText.h"
#include "base/json/JsonRecords.h"
#include "base/json/JsonTree.h"
#include "base/json/JsonWriter.h"
#include "platform/data/client/json/DataClientJsonFormats.h"
#include "platform/data/client/model/ModelSupport.h"
#include "platform/data/client/service/config/DefaultConfigService.h"

namespace ostrel::platform::data::client::service::config {

namespace {

using namespace model;
// Reading and writing share this one set of formats: unmarshalConfig reads RawConfig through it
// and the marshal methods write through it.
const auto& Formats = DataClientJsonFormats::JsonFormats;

using base::Overloaded;

// Malformed text is left to parseJson; the extra check turns valid JSON such as [] or 5 into a
// JsonRecordException. Callers such as unmarshalStatusResponse depend on it, because they call
// get_object() on the result without testing its kind again.
boost::json::value parseObject(std::string_view text) {
    auto json = base::json::parseJson(text);
    if (!json.is_object()) throw base::json::JsonRecordException("", "expected a JSON object");
    return json;
}

// The "status" text that every status response carries.
std::string responseStatus(const boost::json::object& o) {
    const auto* status = o.if_contains("status");
    if (status == nullptr || !status->is_string()) throw base::json::JsonRecordException("status", "expected a text");
    return std::string(status->get_string());
}

// Names the catalog in error texts. The zri is optional in the raw record and may be the very
// field that is missing, so the id stands in for it.
std::string catalogName(const RawConfig& raw) {
    return raw.zri ? raw.zri->toString() : raw.id;
}

// Callers test an optional, call this when it is empty, and dereference the optional further down;
// that dereference is valid because this function does not return.
[[noreturn]] void fieldNotFound(const RawConfig& raw, std::string_view field) {
    throw std::invalid_argument("config " + catalogName(raw) + " has no field " + std::string(field));
}

[[noreturn]] void fieldNotFound(const RawConfig& raw, const RawLayer& layer, std::string_view field) {
    throw std::invalid_argument("layer config " + catalogName(raw) + " " + layer.id + " has no " + std::string(field));
}

// Turns the parser's empty result into an exception that quotes the text, so a malformed date
// fails the unmarshalling instead of leaving a catalog or layer without a creation time.
ZonedDateTime parseCreated(const std::string& text) {
    auto parsed = base::json::parseZonedDateTime(text);
    if (!parsed) throw std::invalid_argument("Text '" + text + "' could not be parsed as a date-time");
    return *parsed;
}

// Asks the enum reader itself whether it accepts the value and takes an exception as "no", so the
// accepted names are not listed a second time here.
bool isLayerTypeName(const boost::json::value& v) {
    if (!v.is_string()) return false;
    try {
        base::json::EnumSerializer<LayerTypeName>("").read(v);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Walks the whole tree in place and filters each array found under a key named "layers", at
// whatever depth, not just the one at the top. The caller must pass a value that it may change.
void discardIn(boost::json::value& json, const base::log::Logger& log) {
    if (json.is_array()) {
        for (auto& e : json.get_array()) discardIn(e, log);
        return;
    }
    if (!json.is_object()) return;
    for (auto& member : json.get_object()) {
        // Children come first, so a "layers" array nested inside an element is already filtered,
        // and its warnings logged, before the element itself is kept or dropped.
        discardIn(member.value(), log);
        if (member.key() != "layers" || !member.value().is_array()) continue;
        boost::json::array kept;
        for (auto& element : member.value().get_array()) {
            // An element that is not an object, or has no layerType, gives null here and is
            // dropped like one with an unknown name.
            const boost::json::value* type =
                element.is_object() ? element.get_object().if_contains("layerType") : nullptr;
            if (type != nullptr && isLayerTypeName(*type)) {
                kept.push_back(std::move(element));
                continue;
            }
            std::string shown = "<none>";
            if (type != nullptr && (type->is_string() || type->is_number() || type->is_bool())) {
                shown = base::json::textOf(*type);
            }
            // The logger may be empty, in which case the layer is dropped without a word.
            if (log) log->warn("Ignoring unknown layer type '{}'", shown);
        }
        // Replaces the value and not the member, so the loop over the object's members stays
        // valid. The kept elements hold their original order.
        member.value() = std::move(kept);
    }
}

// Declared ahead because toLayerType and toLayer use these conversions before their definitions.
std::optional<LayerSchema> toSchema(const std::optional<RawLayerSchema>& raw);
std::optional<VersionedLayerProperties> toProperties(const std::optional<RawVersionedLayerProperties>& raw);

// Folds the flat raw record, where the fields of all kinds sit side by side, into the one variant
// that layerType selects. Fields of other kinds are ignored: a ttl on a versioned layer is lost
// without an error.
LayerType toLayerType(const RawLayer& raw) {
    switch (raw.layerType) {
        case LayerTypeName::Versioned:
            return VersionedLayerType{raw.secureHandles, raw.subsetRestrictions,
                                      toProperties(raw.versionedLayerProperties)};
        case LayerTypeName::Volatile:
            return VolatileLayerType{raw.ttl, raw.volatileProperties, raw.secureHandles, raw.subsetRestrictions};
        case LayerTypeName::Stream: {
            std::optional<StreamProperties> properties;
            if (raw.streamProperties) {
                const auto& p = *raw.streamProperties;
                // The model holds plain numbers, so an absent throughput becomes -1, which
                // isThroughput filters out again on the way back. A document with just
                // dataInThroughputKbps 2000 gives (2000, -1), and toRawLayer would set only the
                // 2000.
                properties.emplace(p.dataInThroughputKbps.value_or(-1.0), p.dataOutThroughputKbps.value_or(-1.0),
                                   p.parallelization);
            }
            return StreamLayerType{raw.ttl, properties};
        }
        case LayerTypeName::Index: {
            std::vector<IndexDefinition> definitions;
            // Applies when indexProperties is missing and also when it is there without a ttl; in
            // the first case the definitions stay empty too.
            Ttl ttl = Ttl::SevenDays;
            if (raw.indexProperties) {
                if (raw.indexProperties->indexDefinitions) definitions = *raw.indexProperties->indexDefinitions;
                if (raw.indexProperties->ttl) ttl = *raw.indexProperties->ttl;
            }
            return IndexLayerType(std::move(definitions), ttl);
        }
        case LayerTypeName::InteractiveMap: {
            std::optional<InteractiveMapProperties> properties;
            if (raw.interactiveMapProperties) {
                properties = InteractiveMapProperties{raw.interactiveMapProperties->searchableProperties,
                                                      raw.interactiveMapProperties->versionsToKeep};
            }
            return InteractiveMapLayerType{properties};
        }
        case LayerTypeName::ObjectStore: {
            // Starts from the type's own defaults and overrides what the document states, so
            // encryptionType and ttl fall back independently of each other.
            ObjectStoreLayerType type;
            if (raw.objectStoreProperties) {
                if (raw.objectStoreProperties->encryptionType)
                    type.encryptionType = *raw.objectStoreProperties->encryptionType;
                if (raw.objectStoreProperties->ttl) type.ttl = *raw.objectStoreProperties->ttl;
            }
            return type;
        }
    }
    // The switch has no default, so a value that matches none of its cases ends here instead of
    // running off the end of the function.
    throw std::logic_error("unknown layer type");
}

// The catalog serves only the error text for a missing creation time. An exception from any step
// leaves through unmarshalConfig, so one bad layer stops its whole catalog.
Layer toLayer(const RawConfig& catalog, const RawLayer& raw) {
    // Any volume type but Volatile becomes a durable volume, and a maxMemoryPolicy given with it
    // is dropped.
    Volume volume = raw.volume.volumeType == VolumeType::Volatile ? Volume(VolatileVolume{raw.volume.maxMemoryPolicy})
                                                                  : Volume(DurableVolume{});
    LayerType type = toLayerType(raw);
    // The model needs a text here, so an absent content type becomes the marker constant;
    // toRawLayer tests for the same constant and leaves the field unset. Both sides must agree on
    // it.
    std::string contentType = raw.contentType.value_or(std::string(WritableLayer::unsupportedContentType));
    if (!raw.created) fieldNotFound(catalog, raw, "created");
    // Values are matched by position, so their order has to follow that of Layer. The creation
    // time is dereferenced here, which is why its check stands above.
    Layer layer{raw.id,           raw.name,  raw.summary,          raw.description,        std::move(type),
                raw.partitioning, volume,    toSchema(raw.schema), std::move(contentType), raw.contentEncoding,
                raw.tags,         raw.owner, raw.billingTags,      raw.coverage,           parseCreated(*raw.created),
                raw.digest,       raw.crc};
    return layer;
}

// An absent schema stays absent. toRawSchema is the inverse and turns the zri back into text.
std::optional<LayerSchema> toSchema(const std::optional<RawLayerSchema>& raw) {
    if (!raw) return std::nullopt;
    return LayerSchema{zri::ZRI::fromString(raw->zri)};
}

std::optional<RawLayerSchema> toRawSchema(const std::optional<LayerSchema>& schema) {
    if (!schema) return std::nullopt;
    return RawLayerSchema{schema->zri.toString()};
}

// Absent properties stay absent, which is different from properties that are present with neither
// encryptionType nor extends; toRawProperties keeps the same distinction.
std::optional<VersionedLayerProperties> toProperties(const std::optional<RawVersionedLayerProperties>& raw) {
    if (!raw) return std::nullopt;
    VersionedLayerProperties p;
    p.encryptionType = raw->encryptionType;
    if (raw->extends) {
        p.extends = VersionedLayerExtension{zri::ZRI::fromString(raw->extends->catalogZri), raw->extends->layerId,
                                            raw->extends->baseVersion};
    }
    return p;
}

std::optional<RawVersionedLayerProperties> toRawProperties(const std::optional<VersionedLayerProperties>& p) {
    if (!p) return std::nullopt;
    RawVersionedLayerProperties raw;
    raw.encryptionType = p->encryptionType;
    if (p->extends) {
        raw.extends =
            RawVersionedLayerExtension{p->extends->catalogZri.toString(), p->extends->layerId, p->extends->baseVersion};
    }
    return raw;
}

// Decides whether a throughput is sent: 0 and above are, while NaN and the -1 that toLayerType
// stores for an absent value are not.
bool isThroughput(double v) {
    return !std::isnan(v) && v >= 0;
}

// The descriptive members that a new layer and every kind of layer update carry alike.
template <class R, class E>
void common(R& raw, const E& e) {
    // Works for any pair of types with these members. The digest is left to the callers, since not
    // every kind of update copies one.
    raw.name = e.name;
    raw.summary = e.summary;
    raw.description = e.description;
    raw.coverage = e.coverage;
    raw.schema = toRawSchema(e.schema);
    raw.tags = e.tags;
    raw.billingTags = e.billingTags;
}

// The counterpart of toLayer for a layer being sent. It sets neither owner nor created, and leaves
// the fields that depend on the layer's kind to the visitor below.
RawLayer toRawLayer(const WritableLayer& layer) {
    RawLayer raw;
    raw.id = layer.id;
    if (layer.contentType != WritableLayer::unsupportedContentType) raw.contentType = layer.contentType;
    raw.contentEncoding = layer.contentEncoding;
    raw.layerType = layer.layerType.layerType();
    raw.partitioning = layer.partitioning;
    raw.volume.volumeType = layer.volume.volumeType();
    // The policy belongs to the volatile alternative, so it is asked for only once the type is
    // known.
    if (raw.volume.volumeType == VolumeType::Volatile)
        raw.volume.maxMemoryPolicy = layer.volume.asVolatileVolume().maxMemoryPolicy;
    common(raw, layer);
    raw.digest = layer.digest;
    raw.crc = layer.crc;
    // There is one lambda per kind of layer, so a kind added to the variant without one fails to
    // compile instead of being sent without its settings.
    std::visit(Overloaded{[&](const VersionedLayerType& t) {
                              raw.versionedLayerProperties = toRawProperties(t.properties);
                              raw.secureHandles = t.secureHandles;
                              raw.subsetRestrictions = t.subsetRestrictions;
                          },
                          [&](const VolatileLayerType& t) {
                              raw.volatileProperties = t.volatileProperties;
                              raw.ttl = t.ttl;
                              raw.secureHandles = t.secureHandles;
                              raw.subsetRestrictions = t.subsetRestrictions;
                          },
                          [&](const StreamLayerType& t) {
                              raw.ttl = t.ttl;
                              // Absent properties stay absent, but present ones give a block even
                              // if both throughputs are -1; it then carries parallelization alone.
                              if (t.streamProperties) {
                                  RawStreamProperties p;
                                  if (isThroughput(t.streamProperties->dataInThroughputKbps))
                                      p.dataInThroughputKbps = t.streamProperties->dataInThroughputKbps;
                                  if (isThroughput(t.streamProperties->dataOutThroughputKbps))
                                      p.dataOutThroughputKbps = t.streamProperties->dataOutThroughputKbps;
                                  p.parallelization = t.streamProperties->parallelization;
                                  raw.streamProperties = p;
                              }
                          },
                          [&](const IndexLayerType& t) {
                              // Set without a condition, so an index layer with no definitions
                              // still sends a block with the empty list and its ttl.
                              raw.indexProperties = RawIndexProperties{t.indexDefinitions, t.ttl};
                          },
                          [&](const InteractiveMapLayerType& t) {
                              if (t.interactiveMapProperties) {
                                  raw.interactiveMapProperties =
                                      RawInteractiveMapProperties{t.interactiveMapProperties->searchableProperties,
                                                                  t.interactiveMapProperties->versionsToKeep};
                              }
                          },
                          [&](const ObjectStoreLayerType& t) {
                              raw.objectStoreProperties = RawObjectStoreProperties{t.ttl, t.encryptionType};
                          }},
               layer.layerType.value());
    return raw;
}

}  // namespace

// Works on a deep copy, since the walk edits in place and the caller's document is const.
boost::json::value DefaultConfigService::discardUnknownLayerTypes(const boost::json::value& json,
                                                                  const base::log::Logger& log) {
    boost::json::value copy = json;
    discardIn(copy, log);
    return copy;
}

// Comparing the two has_value() results rejects both wrong cases in one test: (5, 30) gives true
// == true and (none, none) gives false == false, so both throw, while (5, none) gives true ==
// false and passes.
AutomaticVersionDeletion DefaultConfigService::toAutomaticVersionDeletion(const RawAutomaticVersionDeletion& raw) {
    if (raw.numberOfVersionsToKeep.has_value() == raw.ttlDays.has_value()) {
        throw std::invalid_argument("Unexpected automaticVersionDeletion value (" +
                                    model::toText(raw.numberOfVersionsToKeep) + "," + model::toText(raw.ttlDays) +
                                    "). Exactly one of numberOfVersionsToKeep or ttlDays must be provided.");
    }
    auto builder = AutomaticVersionDeletion::builder();
    if (raw.numberOfVersionsToKeep) builder.withNumberOfVersionsToKeep(*raw.numberOfVersionsToKeep);
    if (raw.ttlDays) builder.withTtlDays(*raw.ttlDays);
    return builder.build();
}

// Applies the same rule on the way out, so a value with both settings or neither stops the
// marshalling.
RawAutomaticVersionDeletion DefaultConfigService::toRawAutomaticVersionDeletion(const AutomaticVersionDeletion& value) {
    if (value.numberOfVersionsToKeep.has_value() == value.ttlDays.has_value()) {
        throw std::invalid_argument("Cannot marshall AutomaticVersionDeletion(" +
                                    model::toText(value.numberOfVersionsToKeep) + "," + model::toText(value.ttlDays) +
                                    "), exactly one of numberOfVersionsToKeep or ttlDays must be provided.");
    }
    return RawAutomaticVersionDeletion{value.numberOfVersionsToKeep, value.ttlDays};
}

CatalogConfiguration DefaultConfigService::unmarshalConfig(std::string_view text, const base::log::Logger& log) {
    return unmarshalConfig(parseObject(text), log);
}

// Goes from JSON to raw record to model. Layers are converted before the catalog's own required
// fields are checked, so a document with a bad layer and no version reports the layer. A failure
// throws, and no partial configuration is returned.
CatalogConfiguration DefaultConfigService::unmarshalConfig(const boost::json::value& json,
                                                           const base::log::Logger& log) {
    // Needed although the text overload has checked already: unmarshalConfigs passes array items
    // straight to this one.
    if (!json.is_object()) throw base::json::JsonRecordException("", "expected a JSON object");
    // Must come before the typed read, where layerType has to become a LayerTypeName. A layer of
    // an unlisted kind is skipped this way and the rest of the catalog still loads.
    auto cleaned = discardUnknownLayerTypes(json, log);
    auto raw = Formats.fromJson<RawConfig>(cleaned);
    std::vector<Layer> layers;
    layers.reserve(raw.layers.size());
    for (const auto& l : raw.layers) layers.push_back(toLayer(raw, l));
    Replication replication;
    if (raw.replication) {
        for (const auto& r : raw.replication->regions) replication.regions.insert(Region{r.id, r.role});
    }
    // RawConfig is shared with marshalWritableConfig, which sets neither zri nor created, so
    // presence is enforced here.
    if (!raw.version) fieldNotFound(raw, "version");
    if (!raw.zri) fieldNotFound(raw, "zri");
    bool notifications = raw.notifications ? raw.notifications->enabled : false;
    if (!raw.created) fieldNotFound(raw, "created");
    auto created = parseCreated(*raw.created);
    std::optional<bool> marketplaceReady;
    // Taken from the JSON itself and not from the raw record. A value that is not a boolean, null
    // included, counts as absent.
    if (const auto* m = json.get_object().if_contains("marketplaceReady"); m != nullptr && m->is_bool()) {
        marketplaceReady = m->get_bool();
    }
    std::optional<AutomaticVersionDeletion> avd;
    if (raw.automaticVersionDeletion) avd = toAutomaticVersionDeletion(*raw.automaticVersionDeletion);
    // Matched by position, as in toLayer. Absent billingTags become an empty set, so the model
    // does not tell the two apart.
    return CatalogConfiguration{raw.id,
                                raw.zri.value(),
                                raw.name,
                                raw.summary,
                                raw.description,
                                std::move(layers),
                                raw.tags,
                                raw.owner,
                                notifications,
                                raw.billingTags.value_or(std::set<std::string>{}),
                                created,
                                *raw.version,
                                std::move(replication),
                                marketplaceReady,
                                avd,
                                raw.areaScheme,
                                raw.subsetRestrictions};
}

// All or nothing: the first item that fails throws, and the catalogs converted before it are lost.
// An empty array gives an empty vector.
std::vector<CatalogConfiguration> DefaultConfigService::unmarshalConfigs(std::string_view text,
                                                                         const base::log::Logger& log) {
    auto json = parseObject(text);
    const auto* results = json.get_object().if_contains("results");
    // A missing "results", one that is not an object and a missing "items" all end as null, so the
    // check below covers them together.
    const boost::json::value* items =
        results != nullptr && results->is_object() ? results->get_object().if_contains("items") : nullptr;
    if (items == nullptr || !items->is_array()) {
        throw base::json::JsonRecordException("results.items", "expected a JSON array");
    }
    std::vector<CatalogConfiguration> out;
    out.reserve(items->get_array().size());
    for (const auto& item : items->get_array()) out.push_back(unmarshalConfig(item, log));
    return out;
}

// The status is mandatory, whereas the link is optional at each step: a missing item or an href
// that is not a text leaves it empty without an error.
StatusResponse DefaultConfigService::unmarshalStatusResponse(std::string_view text) {
    auto json = parseObject(text);
    const auto& o = json.get_object();
    StatusResponse out{responseStatus(o), std::nullopt};
    if (const auto* item = o.if_contains("item"); item != nullptr && item->is_object()) {
        if (const auto* href = item->get_object().if_contains("href"); href != nullptr && href->is_string()) {
            out.href = std::string(href->get_string());
        }
    }
    return out;
}

// Stricter than the link in unmarshalStatusResponse: a missing or null subscriptionZri counts as
// absent, but any other value that is not a text throws.
SubscriptionStatusResponse DefaultConfigService::unmarshalSubscriptionStatusResponse(std::string_view text) {
    auto json = parseObject(text);
    const auto& o = json.get_object();
    SubscriptionStatusResponse out{responseStatus(o), std::nullopt};
    if (const auto* z = o.if_contains("subscriptionZri"); z != nullptr && !z->is_null()) {
        if (!z->is_string()) throw base::json::JsonRecordException("subscriptionZri", "expected a text");
        out.zri = zri::ZRI::fromString(z->get_string());
    }
    return out;
}

// The record leaves zri and created unset, so the resulting document is not one that
// unmarshalConfig would take back.
std::string DefaultConfigService::marshalWritableConfig(const WritableCatalogConfiguration& configuration) {
    RawConfig raw;
    raw.version = configuration.version;
    raw.id = configuration.id;
    raw.name = configuration.name;
    for (const auto& l : configuration.layers) raw.layers.push_back(toRawLayer(l));
    raw.summary = configuration.summary;
    raw.description = configuration.description;
    raw.tags = configuration.tags;
    raw.notifications = RawNotifications{configuration.notificationsEnabled};
    if (configuration.automaticVersionDeletion) {
        raw.automaticVersionDeletion = toRawAutomaticVersionDeletion(*configuration.automaticVersionDeletion);
    }
    // An empty set of regions is treated like no replication, so no block with an empty list is
    // produced.
    if (configuration.replication && !configuration.replication->regions.empty()) {
        RawReplication r;
        for (const auto& region : configuration.replication->regions)
            r.regions.push_back(RawRegion{region.id, region.role});
        raw.replication = r;
    }
    raw.areaScheme = configuration.areaScheme;
    raw.subsetRestrictions = configuration.subsetRestrictions;
    return Formats.write(raw);
}

// Maps each kind of update onto one flat RawUpdatableLayer, where the fields that a kind does not
// set keep their defaults.
std::string DefaultConfigService::marshalUpdatableLayer(const UpdatableLayer& layer) {
    RawUpdatableLayer raw;
    std::visit(
        Overloaded{
            [&]<class Durable>(const DurableEditorFields<Durable>& e) {
                // The template parameter lets one lambda serve the updates built on
                // DurableEditorFields, whatever their Durable argument.
                common(raw, e);
                raw.digest = e.digest;
                raw.secureHandles = e.secureHandles;
                raw.subsetRestrictions = e.subsetRestrictions;
            },
            [&](const UpdatableStreamLayer& e) {
                common(raw, e);
                raw.ttl = e.ttl;
                // The marker constant stands for "no content type", so it is held back just like
                // an absent value.
                if (e.contentType && *e.contentType != WritableLayer::unsupportedContentType)
                    raw.contentType = e.contentType;
                raw.contentEncoding = e.contentEncoding;
                RawStreamProperties p;
                if (e.dataInThroughputKbps && isThroughput(*e.dataInThroughputKbps))
                    p.dataInThroughputKbps = e.dataInThroughputKbps;
                if (e.dataOutThroughputKbps && isThroughput(*e.dataOutThroughputKbps))
                    p.dataOutThroughputKbps = e.dataOutThroughputKbps;
                // Set even when both throughputs were held back: an update with -1 for both still
                // carries a block, with no throughput in it.
                raw.streamProperties = p;
            },
            [&](const UpdatableIndexLayer& e) {
                common(raw, e);
                raw.digest = e.digest;
                // The definitions are left empty, so an index update carries a ttl but no new
                // definitions.
                raw.indexProperties = RawIndexProperties{std::nullopt, e.ttl};
            },
            [&](const UpdatableInteractiveMapLayer& e) {
                common(raw, e);
                raw.interactiveMapProperties = RawInteractiveMapProperties{e.searchableProperties, e.versionsToKeep};
            },
            [&](const UpdatableObjectStoreLayer& e) {
                common(raw, e);
                // Without a ttl the whole block is left out, unlike in the index case;
                // encryptionType is not part of this update.
                if (e.ttl) raw.objectStoreProperties = RawObjectStoreProperties{e.ttl, std::nullopt};
            }},
        layer.value());
    return Formats.write(raw);
}

// An absent link prints as None and a present one inside Some(), for example
// StatusResponse(pending,None).
std::string StatusResponse::toString() const {
    return "StatusResponse(" + status + "," + (href ? "Some(" + *href + ")" : std::string("None")) + ")";
}

std::string SubscriptionStatusResponse::toString() const {
    return "SubscriptionStatusResponse(" + status + "," +
           (zri ? "Some(" + zri->toString() + ")" : std::string("None")) + ")";
}

}  // namespace ostrel::platform::data::client::service::config
