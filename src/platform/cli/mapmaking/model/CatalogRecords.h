/*
 * Models the JSON of base-map catalogs and resource references as structs of optional members,
 * each made visible to generic JSON code by a Boost.Describe list. The string constants beside the
 * members tell that code which members are required, which have defaults and which `layerType`
 * texts select a layer kind. A catalog holds its layers as variants, whose six kinds share fields
 * through a chain of base structs. A new member has to go into the struct and into its describe
 * list: left out of the list it still counts in the defaulted comparison but cannot be seen by
 * reflection.
 */
#pragma once

#include <boost/describe.hpp>
#include <boost/json.hpp>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/text/EnumText.h"
#include "base/text/LowerCaseEnum.h"
#include "platform/cli/apiclient/NamedRecord.h"
#include "platform/cli/apiclient/RecordConventions.h"
#include "platform/cli/mapmaking/model/FormatEnum.h"
#include "platform/cli/mapmaking/model/TriState.h"
#include "platform/cli/pipeline/v3/model/PolymorphicFormat.h"

// The base maps of the map-making service as catalogs with their layers, and the resource references of map
// projects and their processes. They come only from answers and are written back only as command output: required
// members are written as null when absent, optional ones left out; an enumeration text that names no constant reads
// as absent; a layer is read into the kind its `layerType` names, and a layer of no known kind reads as a null
// element.
namespace ostrel::platform::cli::mapmaking::model {

using pipeline::v3::model::jsonFormat;
using records::jsonFormat;

// A JSON object of the service's own shape (configurations, schemas): entries as read, null values included.
using JsonObject = std::map<std::string, boost::json::value>;

// The constants of this macro stand for their lower-case texts, so OSTRELTILE is "ostreltile". The
// two partitioning enumerations have the same constants but are separate types and do not convert
// into each other.
QEV_LOWERCASE_ENUM(ContentEncoding, GZIP)

QEV_LOWERCASE_ENUM(PartitioningScheme, GENERIC, OSTRELTILE)

QEV_LOWERCASE_ENUM(DeprecatedPartitioningScheme, GENERIC, OSTRELTILE)

// The texts of the `source` query of the base-map listing.
QEV_LOWERCASE_ENUM(Source, OSTREL, OSM, PRIVATE, JAPAN, KOREA, KELVOR, OVERTURE)

struct AutomaticVersionDeletion {
    static constexpr std::string_view className = "AutomaticVersionDeletion";
    // Makes the count a required member: without a value it is written as
    // "numberOfVersionsToKeep": null. A struct without such a list, like Coverage, leaves its
    // absent members out.
    static constexpr std::string_view jsonAlwaysWritten[] = {"numberOfVersionsToKeep"};
    std::optional<std::int64_t> numberOfVersionsToKeep;
    // Compares the optionals themselves, so an absent count equals another absent count but not a
    // count of 0.
    bool operator==(const AutomaticVersionDeletion&) const = default;
};
BOOST_DESCRIBE_STRUCT(AutomaticVersionDeletion, (), (numberOfVersionsToKeep))

struct Coverage {
    static constexpr std::string_view className = "Coverage";
    // An absent list and an empty one are different values here, also for the comparison.
    std::optional<std::vector<std::string>> adminAreas;
    bool operator==(const Coverage&) const = default;
};
BOOST_DESCRIBE_STRUCT(Coverage, (), (adminAreas))

// A creator or an organisation, named by its id.
struct IdReference {
    using FieldSetOf = IdReference;
    // The one field that Creator and Organisation share. The struct has no `className`, because
    // each alias below supplies its own name as the second argument of NamedRecord.
    std::optional<std::string> id;
    bool operator==(const IdReference&) const = default;
};
BOOST_DESCRIBE_STRUCT(IdReference, (), (id))

using Creator = records::NamedRecord<IdReference, "Creator">;
using Organisation = records::NamedRecord<IdReference, "Organisation">;

struct Owner {
    static constexpr std::string_view className = "Owner";
    std::optional<Creator> creator;
    std::optional<Organisation> organisation;
    bool operator==(const Owner&) const = default;
};
BOOST_DESCRIBE_STRUCT(Owner, (), (creator, organisation))

struct Notifications {
    static constexpr std::string_view className = "Notifications";
    std::optional<bool> enabled;
    bool operator==(const Notifications&) const = default;
};
BOOST_DESCRIBE_STRUCT(Notifications, (), (enabled))

struct ReplicationRegion {
    static constexpr std::string_view className = "ReplicationRegion";
    // Just the id is required, so a region with neither member set is written as {"id": null}.
    static constexpr std::string_view jsonAlwaysWritten[] = {"id"};
    enum class IdEnum { EU_IRELAND, US_OREGON };
    BOOST_DESCRIBE_NESTED_ENUM(IdEnum, EU_IRELAND, US_OREGON)
    friend constexpr auto enumWireTexts(IdEnum) {
        // The texts pair with the constants by position, so a constant added or moved above needs
        // the same change here; otherwise a region would get its neighbour's text. They are
        // spelled out because the lower case of EU_IRELAND is "eu_ireland", with an underscore
        // where the service uses a hyphen.
        return base::text::wireTextsInOrder<IdEnum>({"eu-ireland", "us-oregon"});
    }
    enum class RoleEnum { PRIMARY, SECONDARY };
    BOOST_DESCRIBE_NESTED_ENUM(RoleEnum, PRIMARY, SECONDARY)
    friend constexpr auto enumWireTexts(RoleEnum) { return base::text::wireTextsInLowerCase<RoleEnum>(); }

    std::optional<IdEnum> id;
    // A role text other than "primary" or "secondary" reads as absent, and since the role is not
    // required it is then missing from the output too.
    std::optional<RoleEnum> role;
    bool operator==(const ReplicationRegion&) const = default;
};
BOOST_DESCRIBE_STRUCT(ReplicationRegion, (), (id, role))

struct Replication {
    static constexpr std::string_view className = "Replication";
    std::optional<std::vector<ReplicationRegion>> regions;
    bool operator==(const Replication&) const = default;
};
BOOST_DESCRIBE_STRUCT(Replication, (), (regions))

using LayerSchema = records::NamedRecord<records::ZriReference, "LayerSchema">;

struct InteractiveMapsProperties {
    static constexpr std::string_view className = "InteractiveMapsProperties";
    std::optional<std::vector<std::string>> searchableProperties;
    bool operator==(const InteractiveMapsProperties&) const = default;
};
BOOST_DESCRIBE_STRUCT(InteractiveMapsProperties, (), (searchableProperties))

struct DurableVolume {
    static constexpr std::string_view className = "DurableVolume";
    static constexpr std::string_view jsonAlwaysWritten[] = {"volumeType"};
    // With a single constant, "durable" is the one text that is kept. Another volume type reads as
    // absent and is written as null, because `volumeType` is required.
    enum class VolumeTypeEnum { DURABLE };
    BOOST_DESCRIBE_NESTED_ENUM(VolumeTypeEnum, DURABLE)
    friend constexpr auto enumWireTexts(VolumeTypeEnum) { return base::text::wireTextsInLowerCase<VolumeTypeEnum>(); }

    std::optional<VolumeTypeEnum> volumeType;
    bool operator==(const DurableVolume&) const = default;
};
BOOST_DESCRIBE_STRUCT(DurableVolume, (), (volumeType))

struct Partitioning {
    static constexpr std::string_view className = "Partitioning";
    // The scheme is written even when absent, as null, while absent tile levels are left out.
    static constexpr std::string_view jsonAlwaysWritten[] = {"scheme"};
    std::optional<PartitioningScheme> scheme;
    std::optional<std::vector<std::int64_t>> tileLevels;  // only with the "ostreltile" scheme
    bool operator==(const Partitioning&) const = default;
};
BOOST_DESCRIBE_STRUCT(Partitioning, (), (scheme, tileLevels))

struct StreamProperties {
    static constexpr std::string_view className = "StreamProperties";
    // The Kbps and Mbps members are independent values as the service sent them; nothing here
    // converts one into the other or checks that they agree.
    std::optional<std::int64_t> dataInThroughputKbps;
    std::optional<std::int64_t> dataInThroughputMbps;
    std::optional<std::int64_t> dataOutThroughputKbps;
    std::optional<std::int64_t> dataOutThroughputMbps;
    std::optional<std::int64_t> parallelization;
    bool operator==(const StreamProperties&) const = default;
};
BOOST_DESCRIBE_STRUCT(StreamProperties, (),
                      (dataInThroughputKbps, dataInThroughputMbps, dataOutThroughputKbps, dataOutThroughputMbps,
                       parallelization))

// The base of the six layer kinds: `layerType` names the kind and is written as the text it holds.
struct GetBaseLayer {
    static constexpr std::string_view className = "GetBaseLayer";
    // The JSON member whose text picks the kind: it is matched with the `kinds` of the layer
    // structs below.
    static constexpr std::string_view kindProperty = "layerType";
    static constexpr std::string_view jsonAlwaysWritten[] = {"layerType"};
    // A text and not an enumeration, so a layer that arrived as "StreamLayer" is written with that
    // text and not as "stream". Constructing a layer struct does not fill it: a StreamLayer made
    // in code has no `layerType` until one is set, and would be written with null.
    std::optional<std::string> layerType;
    bool operator==(const GetBaseLayer&) const = default;
};
BOOST_DESCRIBE_STRUCT(GetBaseLayer, (), (layerType))

struct StreamLayer : GetBaseLayer {
    using Base = GetBaseLayer;
    static constexpr std::string_view className = "StreamLayer";
    // Either text selects this struct: the short kind name or the name of the struct.
    static constexpr std::string_view kinds[] = {"stream", "StreamLayer"};
    // These are the members that start as an empty list below; keep the names and the initialisers
    // in step.
    static constexpr std::string_view jsonDefaults[] = {"billingTags", "tags"};
    // This hides the list inherited from GetBaseLayer, which is why "layerType" is named again. Of
    // the members below, `contentEncoding`, `coverage` and `schema` are not in it and so are left
    // out when absent; the others appear as null.
    static constexpr std::string_view jsonAlwaysWritten[] = {
        "billingTags",  "contentType",        "created",          "description", "zri",  "id",  "layerType", "name",
        "partitioning", "partitioningScheme", "streamProperties", "summary",     "tags", "ttl", "ttlHours",  "volume"};
    // Present but empty from the start, so a new layer is not equal to one whose `billingTags` was
    // reset to absent.
    std::optional<std::vector<std::string>> billingTags = std::vector<std::string>{};
    std::optional<ContentEncoding> contentEncoding;
    std::optional<std::string> contentType;
    std::optional<Coverage> coverage;
    std::optional<std::string> created;
    std::optional<std::string> description;
    std::optional<std::string> zri;
    std::optional<std::string> id;
    std::optional<std::string> name;
    std::optional<Partitioning> partitioning;
    // A second place for the scheme, next to the one inside `partitioning`. Each is kept as read,
    // and neither is derived from the other.
    std::optional<DeprecatedPartitioningScheme> partitioningScheme;
    std::optional<LayerSchema> schema;
    std::optional<StreamProperties> streamProperties;
    std::optional<std::string> summary;
    std::optional<std::vector<std::string>> tags = std::vector<std::string>{};
    std::optional<std::int64_t> ttl;
    std::optional<std::int64_t> ttlHours;
    std::optional<DurableVolume> volume;
    // The defaulted comparison includes the base part, so two layers that differ only in
    // `layerType`, "stream" against "StreamLayer", are not equal.
    bool operator==(const StreamLayer&) const = default;
};
// The base has to be named in the second argument: without it, reflection over this struct would
// not reach `layerType`.
BOOST_DESCRIBE_STRUCT(StreamLayer, (GetBaseLayer),
                      (billingTags, contentEncoding, contentType, coverage, created, description, zri, id, name,
                       partitioning, partitioningScheme, schema, streamProperties, summary, tags, ttl, ttlHours,
                       volume))

struct InteractiveMapsLayer : GetBaseLayer {
    using Base = GetBaseLayer;
    static constexpr std::string_view className = "InteractiveMapsLayer";
    // The short text is the singular "interactivemap", although the struct's name has the plural.
    static constexpr std::string_view kinds[] = {"interactivemap", "InteractiveMapsLayer"};
    static constexpr std::string_view jsonDefaults[] = {"billingTags", "tags"};
    // `schema` and `interactiveMapsProperties` are the two members missing here, so they vanish
    // from the output when absent instead of showing as null.
    static constexpr std::string_view jsonAlwaysWritten[] = {"billingTags", "created", "description", "zri", "id",
                                                             "layerType",   "name",    "summary",     "tags"};
    std::optional<std::vector<std::string>> billingTags = std::vector<std::string>{};
    std::optional<std::string> created;
    std::optional<std::string> description;
    std::optional<LayerSchema> schema;
    std::optional<std::string> zri;
    std::optional<std::string> id;
    std::optional<InteractiveMapsProperties> interactiveMapsProperties;
    std::optional<std::string> name;
    std::optional<std::string> summary;
    std::optional<std::vector<std::string>> tags = std::vector<std::string>{};
    bool operator==(const InteractiveMapsLayer&) const = default;
};
BOOST_DESCRIBE_STRUCT(InteractiveMapsLayer, (GetBaseLayer),
                      (billingTags, created, description, schema, zri, id, interactiveMapsProperties, name, summary,
                       tags))

// The four other kinds: no command looks into them, so their members hold what the service sent and write it back
// unchanged (`crc`, `digest`, `indexProperties`, `volatileProperties` and `volume` as the JSON values they were).
// The index, versioned and volatile layers begin with the same fields.
struct StoredLayerFields : GetBaseLayer {
    using FieldSetOf = StoredLayerFields;
    // No initialiser here, unlike in StreamLayer: a layer sent without billing tags stays without
    // them, where an empty list would add a member that the service did not send.
    std::optional<std::vector<std::string>> billingTags;
    std::optional<ContentEncoding> contentEncoding;
    std::optional<std::string> contentType;
    std::optional<Coverage> coverage;
    // The optional can hold a JSON null, which is a value and differs from an empty optional. Code
    // that looks at it has to test both.
    std::optional<boost::json::value> crc;
    std::optional<std::string> created;
    std::optional<std::string> description;
    std::optional<boost::json::value> digest;
    std::optional<std::string> zri;
    std::optional<std::string> id;
    bool operator==(const StoredLayerFields&) const = default;
};
// These fields have no `kinds` and no `className`, as the struct is only a base and not an
// alternative of the Layer variant.
BOOST_DESCRIBE_STRUCT(StoredLayerFields, (GetBaseLayer),
                      (billingTags, contentEncoding, contentType, coverage, crc, created, description, digest, zri, id))

struct IndexLayer : StoredLayerFields {
    using Base = GetBaseLayer;
    static constexpr std::string_view className = "IndexLayer";
    static constexpr std::string_view kinds[] = {"index", "IndexLayer"};
    // Only the kind is required. Other absent members are left out, so writing a layer back does
    // not add nulls for what the service did not send.
    static constexpr std::string_view jsonAlwaysWritten[] = {"layerType"};
    std::optional<boost::json::value> indexProperties;
    std::optional<std::string> name;
    std::optional<LayerSchema> schema;
    std::optional<std::string> summary;
    std::optional<std::vector<std::string>> tags;
    std::optional<boost::json::value> volume;
    bool operator==(const IndexLayer&) const = default;
};
// Names the direct base, StoredLayerFields, whose own description leads on to GetBaseLayer. `Base`
// in the struct names the root of the layer kinds instead, so the two differ on purpose in this
// struct and in the versioned and volatile layers.
BOOST_DESCRIBE_STRUCT(IndexLayer, (StoredLayerFields), (indexProperties, name, schema, summary, tags, volume))

struct ObjectstoreLayer : GetBaseLayer {
    using Base = GetBaseLayer;
    static constexpr std::string_view className = "ObjectstoreLayer";
    static constexpr std::string_view kinds[] = {"objectstore", "ObjectstoreLayer"};
    static constexpr std::string_view jsonAlwaysWritten[] = {"layerType"};
    // Derives straight from GetBaseLayer because its fields differ from the stored ones: it has no
    // content type, content encoding, `crc` or `digest`, and its order starts with the id.
    std::optional<std::string> id;
    std::optional<std::string> zri;
    std::optional<std::string> name;
    std::optional<std::string> summary;
    std::optional<std::string> description;
    std::optional<Coverage> coverage;
    std::optional<LayerSchema> schema;
    std::optional<std::vector<std::string>> tags;
    std::optional<std::vector<std::string>> billingTags;
    std::optional<boost::json::value> volume;
    std::optional<std::string> created;
    bool operator==(const ObjectstoreLayer&) const = default;
};
// Reflection visits the members in the order of this list, which follows the declarations above;
// `created` comes last here, while the other kinds have it near the front.
BOOST_DESCRIBE_STRUCT(ObjectstoreLayer, (GetBaseLayer),
                      (id, zri, name, summary, description, coverage, schema, tags, billingTags, volume, created))

// The fields that the versioned and volatile layers share, up to their own.
struct PartitionedLayerFields : StoredLayerFields {
    using FieldSetOf = PartitionedLayerFields;
    // IndexLayer declares `name`, `schema`, `summary` and `tags` itself and not through this
    // struct, since it has no partitioning members.
    std::optional<std::string> name;
    std::optional<Partitioning> partitioning;
    std::optional<DeprecatedPartitioningScheme> partitioningScheme;
    std::optional<LayerSchema> schema;
    std::optional<std::string> summary;
    std::optional<std::vector<std::string>> tags;
    bool operator==(const PartitionedLayerFields&) const = default;
};
BOOST_DESCRIBE_STRUCT(PartitionedLayerFields, (StoredLayerFields),
                      (name, partitioning, partitioningScheme, schema, summary, tags))

struct VersionedLayer : PartitionedLayerFields {
    using Base = GetBaseLayer;
    static constexpr std::string_view className = "VersionedLayer";
    static constexpr std::string_view kinds[] = {"versioned", "VersionedLayer"};
    static constexpr std::string_view jsonAlwaysWritten[] = {"layerType"};
    // Kept as a JSON value, not as the DurableVolume of StreamLayer: that record would read a
    // volume type other than "durable" as absent and lose it on the way back out.
    std::optional<boost::json::value> volume;
    bool operator==(const VersionedLayer&) const = default;
};
BOOST_DESCRIBE_STRUCT(VersionedLayer, (PartitionedLayerFields), (volume))

struct VolatileLayer : PartitionedLayerFields {
    using Base = GetBaseLayer;
    static constexpr std::string_view className = "VolatileLayer";
    static constexpr std::string_view kinds[] = {"volatile", "VolatileLayer"};
    static constexpr std::string_view jsonAlwaysWritten[] = {"layerType"};
    std::optional<std::int64_t> ttl;
    std::optional<std::int64_t> ttlHours;
    std::optional<boost::json::value> volatileProperties;
    std::optional<boost::json::value> volume;
    bool operator==(const VolatileLayer&) const = default;
};
// The fields come together over three bases: PartitionedLayerFields, then StoredLayerFields, then
// GetBaseLayer with `layerType`. A field added to one of them also appears in the kinds built on
// it.
BOOST_DESCRIBE_STRUCT(VolatileLayer, (PartitionedLayerFields), (ttl, ttlHours, volatileProperties, volume))

// One layer of a catalog, of the kind its `layerType` names; a list element of no known kind is an empty optional.
using Layer =
    std::variant<IndexLayer, InteractiveMapsLayer, ObjectstoreLayer, StreamLayer, VersionedLayer, VolatileLayer>;

// One catalog; here a base map that the map-making service offers.
struct Catalog {
    static constexpr std::string_view className = "Catalog";
    // `billingTags` is not among the defaults, unlike in StreamLayer: a catalog without it keeps
    // it absent and writes nothing for it.
    static constexpr std::string_view jsonDefaults[] = {"layers", "tags"};
    // Six members are not listed and disappear when absent: `automaticVersionDeletion`,
    // `billingTags`, `coverage`, `marketplaceReady`, `notifications` and `owner`.
    static constexpr std::string_view jsonAlwaysWritten[] = {"created", "description", "zri",     "id",   "layers",
                                                             "name",    "replication", "summary", "tags", "version"};
    std::optional<AutomaticVersionDeletion> automaticVersionDeletion;
    std::optional<std::vector<std::string>> billingTags;  // read-only: the billing tags of all layers together
    std::optional<Coverage> coverage;
    std::optional<std::string> created;
    std::optional<std::string> description;
    std::optional<std::string> zri;
    std::optional<std::string> id;
    // The outer optional is the list as a whole, the inner one a single element. Of three layers
    // where the second has an unknown kind, the list still has three elements and the second is
    // empty, so positions are kept. Code that walks the list has to test each element before it
    // visits the variant.
    std::optional<std::vector<std::optional<Layer>>> layers = std::vector<std::optional<Layer>>{};
    std::optional<bool> marketplaceReady;
    std::optional<std::string> name;
    std::optional<Notifications> notifications;
    std::optional<Owner> owner;
    std::optional<Replication> replication;
    std::optional<std::string> summary;
    std::optional<std::vector<std::string>> tags = std::vector<std::string>{};
    std::optional<std::int64_t> version;  // of the catalog's configuration, not of its data
    bool operator==(const Catalog&) const = default;
};
BOOST_DESCRIBE_STRUCT(Catalog, (),
                      (automaticVersionDeletion, billingTags, coverage, created, description, zri, id, layers,
                       marketplaceReady, name, notifications, owner, replication, summary, tags, version))

struct ResourceReferenceFormat {
    static constexpr std::string_view className = "ResourceReferenceFormat";
    // A format text that matches no constant reads as absent and is then written as "format":
    // null.
    static constexpr std::string_view jsonAlwaysWritten[] = {"format"};
    // Expands to the nested enumeration, its description and its texts, so it has to stand before
    // the member that uses FormatEnum. The texts are not all lower case: CUSTOMROUTING is
    // "customRouting".
    QEV_MAP_FORMAT_ENUM
    std::optional<FormatEnum> format;
    bool operator==(const ResourceReferenceFormat&) const = default;
};
BOOST_DESCRIBE_STRUCT(ResourceReferenceFormat, (), (format))

struct ResourceReferenceFormatWithVersion {
    static constexpr std::string_view className = "ResourceReferenceFormatWithVersion";
    static constexpr std::string_view jsonAlwaysWritten[] = {"format"};
    // This makes a second FormatEnum, distinct from that of ResourceReferenceFormat; a value of
    // one cannot be assigned to the other, though constants and texts agree.
    QEV_MAP_FORMAT_ENUM
    std::optional<FormatEnum> format;
    // Not required, so a reference without a version is written with its format alone.
    std::optional<std::int32_t> version;
    bool operator==(const ResourceReferenceFormatWithVersion&) const = default;
};
BOOST_DESCRIBE_STRUCT(ResourceReferenceFormatWithVersion, (), (format, version))

// A resource of a project: its resource name and service URLs, each absent, null or a text.
struct ResourceReferenceValue {
    static constexpr std::string_view className = "ResourceReferenceValue";
    // TriState keeps a null apart from a missing member, a difference that the plain optionals of
    // the other records do not carry.
    TriState<std::string> zri;
    TriState<std::string> serviceUrl;
    TriState<std::string> demoUrl;
    // The elements are raw JSON values, so nothing here guarantees that they are texts; check the
    // kind before reading one.
    std::optional<std::vector<boost::json::value>> urls;
    bool operator==(const ResourceReferenceValue&) const = default;
};
BOOST_DESCRIBE_STRUCT(ResourceReferenceValue, (), (zri, serviceUrl, demoUrl, urls))

}  // namespace ostrel::platform::cli::mapmaking::model
