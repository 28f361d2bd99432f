/*
 * Plain value types that carry the configuration API's requests and answers between JSON and the
 * service's code. A request is read into CreateCatalog, CreateLayer or PatchLayer; answers are
 * built from Catalog, Layer, the status records or the listings, which nest the smaller records.
 * The types check nothing and have no behaviour beyond memberwise equality. What reflection sees
 * of a type is its Boost.Describe list, not its declaration, so a field and its list entry must
 * change together.
 */
#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// The JSON documents of the local configuration API, key for key in their written order. Fields that are neither
// optional nor lists are required when a request body is read; an empty optional is left out when written. These
// are the API's own records, separate from the data client's catalog records of the same names.
namespace ostrel::platform::data::local::dataservice::server::config {

struct Encryption {
    std::string algorithm;
    bool operator==(const Encryption&) const = default;
};
// A member left out of this list would still compile and count in equality, but code that walks
// the description would neither read nor write it. The macro must stand in the struct's own
// namespace, where argument-dependent lookup finds the description.
BOOST_DESCRIBE_STRUCT(Encryption, (), (algorithm))

// Only `volumeType` is written; the others are read in requests and not used.
struct Volume {
    std::string volumeType;
    // Described although not served: the description is what lets a request carry these keys, and
    // leaving them empty keeps them out of an answer. A volume with just its type is written as
    // {"volumeType":"durable"}.
    std::optional<std::string> maxMemoryPolicy;
    std::optional<std::string> packageType;
    std::optional<Encryption> encryption;
    bool operator==(const Volume&) const = default;
};
BOOST_DESCRIBE_STRUCT(Volume, (), (volumeType, maxMemoryPolicy, packageType, encryption))

struct Partitioning {
    std::optional<std::string> scheme;
    // An empty optional and one that holds an empty list are unequal: the first leaves the key
    // out, the second is written as []. The other optional lists of these records behave alike.
    std::optional<std::vector<std::int64_t>> tileLevels;
    bool operator==(const Partitioning&) const = default;
};
BOOST_DESCRIBE_STRUCT(Partitioning, (), (scheme, tileLevels))

struct Schema {
    // Two levels can be empty: a layer may have no schema, or a schema without a zri. Code that
    // wants the text must test both.
    std::optional<std::string> zri;
    bool operator==(const Schema&) const = default;
};
BOOST_DESCRIBE_STRUCT(Schema, (), (zri))

struct Coverage {
    std::optional<std::vector<std::string>> adminAreas;
    bool operator==(const Coverage&) const = default;
};
BOOST_DESCRIBE_STRUCT(Coverage, (), (adminAreas))

struct IndexDefinition {
    std::optional<std::string> name;
    std::optional<std::string> type;
    std::optional<std::int32_t> duration;
    std::optional<std::int32_t> zoomLevel;
    bool operator==(const IndexDefinition&) const = default;
};
BOOST_DESCRIBE_STRUCT(IndexDefinition, (), (name, type, duration, zoomLevel))

struct IndexProperties {
    // A text, unlike a layer's numeric ttl; ConfigMappers::indexTtlMilliseconds turns it into
    // milliseconds, or into no value for "unlimited".
    std::optional<std::string> ttl;
    std::optional<std::vector<IndexDefinition>> indexDefinitions;
    bool operator==(const IndexProperties&) const = default;
};
BOOST_DESCRIBE_STRUCT(IndexProperties, (), (ttl, indexDefinitions))

struct StreamProperties {
    std::optional<std::int64_t> dataInThroughputMbps;
    std::optional<std::int64_t> dataOutThroughputMbps;
    std::optional<std::int32_t> parallelization;
    bool operator==(const StreamProperties&) const = default;
};
BOOST_DESCRIBE_STRUCT(StreamProperties, (), (dataInThroughputMbps, dataOutThroughputMbps, parallelization))

struct Notifications {
    std::optional<bool> enabled;
    bool operator==(const Notifications&) const = default;
};
BOOST_DESCRIBE_STRUCT(Notifications, (), (enabled))

// A record without keys, written as an empty object.
struct EmptyRecord {
    bool operator==(const EmptyRecord&) const = default;
};
BOOST_DESCRIBE_STRUCT(EmptyRecord, (), ())

using Replication = EmptyRecord;

// A creator or an organisation: its id alone.
struct IdReference {
    std::optional<std::string> id;
    bool operator==(const IdReference&) const = default;
};
BOOST_DESCRIBE_STRUCT(IdReference, (), (id))

using Creator = IdReference;
using Organisation = IdReference;

struct Owner {
    // Creator and Organisation are aliases of one type, so the compiler accepts either in place of
    // the other and overloads cannot tell them apart.
    std::optional<Creator> creator;
    std::optional<Organisation> organisation;
    bool operator==(const Owner&) const = default;
};
BOOST_DESCRIBE_STRUCT(Owner, (), (creator, organisation))

// A served layer.
struct Layer {
    std::string id;
    // CreateLayer has no such key, nor created, owner, partitioningScheme or ttlHours, so whoever
    // builds the answer must supply them. Those that are not optional are written even if nothing
    // was assigned.
    std::string zri;
    std::string name;
    std::string summary;
    std::string description;
    std::string created;
    std::optional<Owner> owner;
    std::optional<Coverage> coverage;
    std::optional<Schema> schema;
    std::optional<std::string> contentType;
    std::optional<std::string> contentEncoding;
    std::optional<std::string> partitioningScheme;
    // Required here but optional in CreateLayer, so an answer has the key even when the request
    // had none; with both members empty it is written as {}.
    Partitioning partitioning;
    std::string layerType;
    std::optional<std::string> digest;
    std::optional<std::string> crc;
    std::optional<std::vector<std::string>> tags;
    std::optional<std::vector<std::string>> billingTags;
    std::optional<std::int32_t> ttlHours;
    std::optional<std::int32_t> ttl;
    std::optional<IndexProperties> indexProperties;
    std::optional<StreamProperties> streamProperties;
    // Also optional in CreateLayer, so a volume type must be found when the request names none.
    // ConfigMappers::layerTypeToVolumeType derives one from the layer type.
    Volume volume;
    bool operator==(const Layer&) const = default;
};
BOOST_DESCRIBE_STRUCT(Layer, (),
                      (id, zri, name, summary, description, created, owner, coverage, schema, contentType,
                       contentEncoding, partitioningScheme, partitioning, layerType, digest, crc, tags, billingTags,
                       ttlHours, ttl, indexProperties, streamProperties, volume))

// A served catalog.
struct Catalog {
    std::string id;
    std::string zri;
    std::string name;
    std::string summary;
    std::string description;
    std::optional<Coverage> coverage;
    std::optional<Owner> owner;
    // Plain lists, where Layer has optional ones: a catalog without tags still has the key, with
    // an empty list.
    std::vector<std::string> tags;
    std::vector<std::string> billingTags;
    std::string created;
    Replication replication;
    std::vector<Layer> layers;
    std::int64_t version = 0;
    std::optional<Notifications> notifications;
    bool operator==(const Catalog&) const = default;
};
BOOST_DESCRIBE_STRUCT(Catalog, (),
                      (id, zri, name, summary, description, coverage, owner, tags, billingTags, created, replication,
                       layers, version, notifications))

// A layer of a creation or full update request.
struct CreateLayer {
    std::string id;
    std::string name;
    std::string summary;
    std::string description;
    std::optional<Coverage> coverage;
    std::optional<Schema> schema;
    std::optional<std::string> contentType;
    std::optional<std::string> contentEncoding;
    std::optional<Partitioning> partitioning;
    // Plain text at this level, so a value that is no layer type can still be read; the check
    // comes later, in ConfigMappers::createLayerMapper.
    std::string layerType;
    std::optional<std::string> digest;
    std::optional<std::string> crc;
    std::optional<std::vector<std::string>> tags;
    std::optional<std::vector<std::string>> billingTags;
    std::optional<std::int32_t> ttl;
    std::optional<StreamProperties> streamProperties;
    std::optional<IndexProperties> indexProperties;
    std::optional<Volume> volume;
    bool operator==(const CreateLayer&) const = default;
};
BOOST_DESCRIBE_STRUCT(CreateLayer, (),
                      (id, name, summary, description, coverage, schema, contentType, contentEncoding, partitioning,
                       layerType, digest, crc, tags, billingTags, ttl, streamProperties, indexProperties, volume))

// The body of a catalog creation and of a full catalog update.
struct CreateCatalog {
    std::string id;
    std::string name;
    std::string summary;
    std::string description;
    std::optional<std::vector<std::string>> tags;
    // A missing key and an empty list arrive as different values; test the optional before looping
    // over it.
    std::optional<std::vector<CreateLayer>> layers;
    std::optional<std::int64_t> version;
    std::optional<Notifications> notifications;
    bool operator==(const CreateCatalog&) const = default;
};
BOOST_DESCRIBE_STRUCT(CreateCatalog, (), (id, name, summary, description, tags, layers, version, notifications))

// The body of a layer patch: every key optional.
struct PatchLayer {
    // An empty optional means the request supplied no value, which is not the same as an empty
    // text. The id, layerType and volume of CreateLayer have no field here, so a patch cannot
    // carry them.
    std::optional<std::string> name;
    std::optional<std::string> summary;
    std::optional<std::string> description;
    std::optional<Coverage> coverage;
    std::optional<Schema> schema;
    std::optional<Partitioning> partitioning;
    std::optional<IndexProperties> indexProperties;
    std::optional<StreamProperties> streamProperties;
    std::optional<std::vector<std::string>> tags;
    std::optional<std::vector<std::string>> billingTags;
    std::optional<std::string> crc;
    std::optional<std::string> digest;
    std::optional<std::int32_t> ttl;
    std::optional<std::string> contentType;
    std::optional<std::string> contentEncoding;
    bool operator==(const PatchLayer&) const = default;
};
BOOST_DESCRIBE_STRUCT(PatchLayer, (),
                      (name, summary, description, coverage, schema, partitioning, indexProperties, streamProperties,
                       tags, billingTags, crc, digest, ttl, contentType, contentEncoding))

// ---- status records and links ------------------------------------------------------------------------------------

struct StatusLink {
    // These fields share one type, so a positional initialiser in the wrong order still compiles;
    // reordering them would silently move values between keys.
    std::optional<std::string> href;
    std::optional<std::string> configToken;
    std::optional<std::string> title;
    std::optional<std::string> type;
    bool operator==(const StatusLink&) const = default;
};
BOOST_DESCRIBE_STRUCT(StatusLink, (), (href, configToken, title, type))

struct CatalogLink {
    std::optional<std::string> href;
    std::optional<std::string> zri;
    std::optional<std::string> title;
    std::optional<std::string> type;
    bool operator==(const CatalogLink&) const = default;
};
BOOST_DESCRIBE_STRUCT(CatalogLink, (), (href, zri, title, type))

struct CatalogPendingStatus {
    std::optional<std::string> status;
    bool operator==(const CatalogPendingStatus&) const = default;
};
BOOST_DESCRIBE_STRUCT(CatalogPendingStatus, (), (status))

// A job done: the link to what it made, and its status.
template <class Link, class Status>
struct SuccessStatusOf {
    std::optional<Link> item;
    // The parameter decides whether the key may be missing: CatalogSuccessStatus has an optional
    // text, CatalogOperationSuccessStatus a plain one that is written even when empty.
    Status status;
    bool operator==(const SuccessStatusOf&) const = default;
    // Described from inside, because the macro used outside the other records needs a complete
    // type and cannot name a template. The lists are bases, then public, protected and private
    // members.
    BOOST_DESCRIBE_CLASS(SuccessStatusOf, (), (item, status), (), ())
};
using CatalogSuccessStatus = SuccessStatusOf<StatusLink, std::optional<std::string>>;
using CatalogOperationSuccessStatus = SuccessStatusOf<CatalogLink, std::string>;

// Without a reason this is written just like a pending status with the same text, for example
// {"status":"x"}. Code tells the two apart by the alternative held in CatalogStatus, a reader of
// the JSON only by the text.
struct CatalogFailureStatus {
    std::optional<std::string> reason;
    std::optional<std::string> status;
    bool operator==(const CatalogFailureStatus&) const = default;
};
BOOST_DESCRIBE_STRUCT(CatalogFailureStatus, (), (reason, status))

// The outcome of a job as a status read gives it: exactly one of the four kinds.
using CatalogStatus =
    std::variant<CatalogPendingStatus, CatalogSuccessStatus, CatalogOperationSuccessStatus, CatalogFailureStatus>;

// ---- catalog lists ----------------------------------------------------------------------------------------------

struct CatalogSummary {
    std::optional<std::string> href;
    std::optional<std::string> zri;
    std::optional<std::string> title;
    std::optional<std::string> type;
    bool operator==(const CatalogSummary&) const = default;
};
BOOST_DESCRIBE_STRUCT(CatalogSummary, (), (href, zri, title, type))

// A list of catalogs under "items", and the answer that carries one under "results"; the short and the verbose
// listing differ in their items and in what is required.
template <class Items>
struct CatalogItems {
    Items items;
    bool operator==(const CatalogItems&) const = default;
    BOOST_DESCRIBE_CLASS(CatalogItems, (), (items), (), ())
};
template <class List>
struct CatalogResults {
    // CatalogsListResult nests two optionals, so it can be written as {}, as {"results":{}} or
    // with items. The verbose result has neither, and a default-built one gives
    // {"results":{"items":[]}}.
    List results;
    bool operator==(const CatalogResults&) const = default;
    BOOST_DESCRIBE_CLASS(CatalogResults, (), (results), (), ())
};

using CatalogsList = CatalogItems<std::optional<std::vector<CatalogSummary>>>;
using CatalogsListResult = CatalogResults<std::optional<CatalogsList>>;
using CatalogsListVerbose = CatalogItems<std::vector<Catalog>>;
using CatalogsListVerboseResult = CatalogResults<CatalogsListVerbose>;

using CatalogsListing = std::variant<CatalogsListResult, CatalogsListVerboseResult>;

// ---- subsets: local catalogs have none ---------------------------------------------------------------------------

using Subsets = EmptyRecord;
using Subset = EmptyRecord;
using AreaSchemeFingerprint = EmptyRecord;

// A default-built value is a complete answer for no subsets: zero numbers, an empty list and no
// token. Nothing ties count to the length of items, so code that adds elements must set the
// numbers too.
struct SubsetsResponse {
    std::int32_t total = 0;
    std::int32_t limit = 0;
    std::int32_t count = 0;
    std::vector<Subsets> items;
    std::optional<std::string> nextPageToken;
    bool operator==(const SubsetsResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(SubsetsResponse, (), (total, limit, count, items, nextPageToken))

struct SubsetsFingerprint {
    std::string subsetsFingerprint;
    std::vector<std::string> subsets;
    std::vector<std::string> areas;
    std::optional<AreaSchemeFingerprint> areaScheme;
    bool operator==(const SubsetsFingerprint&) const = default;
};
BOOST_DESCRIBE_STRUCT(SubsetsFingerprint, (), (subsetsFingerprint, subsets, areas, areaScheme))

}  // namespace ostrel::platform::data::local::dataservice::server::config
