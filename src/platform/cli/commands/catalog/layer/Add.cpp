/*
 * Adds one layer to an existing catalog by reading the whole configuration, appending the layer
 * and writing everything back. executeVerbose first derives the layer type from the flags and
 * checks that the other options fit it, then fills a layer builder and passes it to
 * addLayerWithRetries. Each type has its own method that turns the matching options into type
 * properties and applies its defaults. These methods only read the parsed options, so wrong input
 * is found before the admin client is requested.
 */
#include "platform/cli/commands/catalog/layer/Add.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "base/text/EnumText.h"
#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/DataClientSettingsHelper.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/catalog/DataCommandUtil.h"
#include "platform/cli/commands/catalog/layer/LayerOptions.h"
#include "platform/cli/commands/catalog/layer/LayerProperties.h"
#include "platform/cli/converters/CrcAlgorithmDefinitionsConverter.h"
#include "platform/cli/converters/DataRedundancyConverter.h"
#include "platform/cli/converters/IndexDefinitionsConverter.h"
#include "platform/cli/converters/PartitioningTypeConverter.h"
#include "platform/cli/converters/VersionedLayerExtensionConverter.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/validators/IndexDefinitionsValidator.h"
#include "platform/cli/validators/OptionalFieldValidator.h"
#include "platform/cli/validators/PartitioningTypeValidator.h"
#include "platform/cli/validators/RequiredFieldValidator.h"
#include "platform/cli/validators/StorageCapacityValidator.h"
#include "platform/cli/validators/TtlValidator.h"
#include "platform/data/client/facade/AdminApi.h"

namespace ostrel::platform::cli::commands::catalog::layer {

namespace model = data::client::model;
using model::LayerTypeName;

namespace {

// The write-back while the platform answers 409: waits of 1, 2, 4, ... seconds, bounded in attempts and in total.
const ConfigurationWriteLimits kWriteLimits{8, std::chrono::seconds(1), std::chrono::seconds(120)};

}  // namespace

ClientConfigurationMode Add::getClientConfigurationMode() const {
    return local_ ? ClientConfigurationMode::LOCAL_OFFLINE : ClientConfigurationMode::FAST_WARM_UP;
}

// Options for every layer type are accepted here side by side; whether they suit the chosen type
// is checked later by validateOptionalLayerProperties. The three main parameters are positional,
// and executeVerbose reads them back by index, so their order must match those index constants.
void Add::declareOptions(CommandOptions& options) {
    declareRequiredParameters(options, catLayer_, {"catalog ZRI", "layer ID", "layer name"})
        .validateWith<RequiredFieldValidator>();
    options.flag("--versioned", versionedLayer_).description("The new layer is of type versioned");
    options.flag("--stream", streamLayer_).description("The new layer is of type stream");
    options.flag("--volatile", volatileLayer_).description("The new layer is of type volatile");
    options.flag("--index", indexLayer_).description("The new layer is of type index");
    options.flag("--objectstore", objectStoreLayer_).description("The new layer is of type object store");
    options.flag("--interactivemap", interactiveMapLayer_).description("The new layer is of type interactive map");
    options.option("--summary", summary_)
        .required()
        .description("Summary of the layer description")
        .validateWith<RequiredFieldValidator>();
    options.option("--description", description_)
        .required()
        .description("Description of the layer")
        .validateWith<RequiredFieldValidator>();
    options.option("--partitioning", partitioning_, std::make_shared<PartitioningTypeConverter>())
        .description("Partitioning of the layer <generic|ostreltile[:1,2,...,15]> (generic by default)")
        .validateWith<PartitioningTypeValidator>();
    declareContentOptions(options, contentType_, contentEncoding_);
    options.option("--tags", tags_).variableArity().noSplit().description("Keywords that help to find the layer");
    options.option("--schema", layerSchema_).description("The ZRI of the data schema for this layer");
    declareCoverageOption(options, adminAreas_);
    options.option("--max-memory-policy", maxMemoryPolicy_)
        .description("Eviction policy of the layer. <failOnWrite|replaceLessRecentlyUsedKey>");
    options.option("--storage-capacity", storageCapacityMb_)
        .description(
            "The storage capacity of the layer specified in megabytes, with an increment step of 100 (Min 100 Max "
            "21000)")
        .validateWith<StorageCapacityValidator>();
    options.option("--data-redundancy", dataRedundancy_, std::make_shared<DataRedundancyConverter>())
        .description("Data redundancy for the layer. <single-instance|multi-instance>");
    options.option("--ttl", ttl_)
        .description(
            "Expiry time in milliseconds for the layer\n  Min/max/default value for Volatile layer: 1 min(60000 ms)/7 "
            "days(604800000 ms)/1 hour (3600000 ms)\n  Min/max/default value for Stream layer: 10 min(600000 ms)/3 "
            "days(259200000 ms)/1 hour (3600000 ms)\n  Min/max/default value for Index layer: 7.days/unlimited/7.days\n"
            "  Min/max/default value for Object Store layer: 1.days/unlimited/unlimited\n  Possible values for Index "
            "layer: <7.days|1.month|2.months|3.months|4.months|6.months|1.year|1.5.years|2.years|unlimited>\n  "
            "Possible values for Object Store layer: "
            "<1.days|3.days|7.days|15.days|1.month|2.months|3.months|4.months|6.months|1.year|1.5.years|2.year|3."
            "years|5.years|unlimited>")
        .validateWith<TtlValidator>();
    options.option("--extends", withExtends_, std::make_shared<VersionedLayerExtensionConverter>())
        .description(
            "Extension definition that allows a layer's content to be based on an existing layer in the following "
            "format: catalogZri,layerId[,baseVersion]")
        .noSplit();
    declareThroughputOptions(options, dataIn_, dataOut_);
    options.option("--parallelization", parallelization_)
        .description("The number of Kafka partitions for Stream Layer. Default value is 4");
    options.option("--billing-tags", billingTags_)
        .variableArity()
        .noSplit()
        .description("Array of labels (cost allocation tags) used for grouping billing records together");
    declareSearchablePropertiesOption(options, searchableProperties_);
    declareDigestOption(options, digest_);
    options.option("--index-definitions", indexDefinitions_, std::make_shared<IndexDefinitionsConverter>())
        .variableArity()
        .noSplit()
        .description(
            "Index layer definitions in format "
            "index-name:<bool|int|string|ostreltile|timewindow>[:duration][:zoom-level]")
        .validateWith<IndexDefinitionsValidator>();
    options.option("--crc", crcAlgorithm_, std::make_shared<CrcAlgorithmDefinitionsConverter>())
        .description("Cyclic redundancy check algorithm type:<CRC-32C|crc-32c>");
}

std::string Add::executeVerbose(ExecutionContext& context) {
    // The type has to be known first, since the option check, the default content type and the
    // volume all depend on it.
    const model::LayerType layerType = getLayerType();
    const LayerTypeName typeName = layerType.layerType();
    validateOptionalLayerProperties(typeName);

    // A local copy, so that a default filled in below never looks like an option the user gave. An
    // interactive map always gets GeoJSON, an object store gets no default, and other types fall
    // back to protobuf when the option is missing.
    std::optional<std::string> contentType = contentType_;
    if (typeName == LayerTypeName::InteractiveMap) {
        contentType = "application/geo+json";
    } else if (typeName != LayerTypeName::ObjectStore && !contentType) {
        contentType = "application/x-protobuf";
    }

    const zri::ZRI catalog = zri::ZRI::fromString(catLayer_.at(CATALOG_ZRI));
    const std::string& layerId = catLayer_.at(LAYER_ID);
    const std::string& layerName = catLayer_.at(LAYER_NAME);

    auto admin = DataClientSettingsHelper::adminApi(context);

    // Holds the layer unbuilt, because the configuration builder takes layer builders. Without
    // --partitioning the layer is generic.
    model::WritableLayer::Builder layer;
    layer.withId(layerId)
        .withName(layerName)
        .withSummary(summary_.value_or(""))
        .withDescription(description_.value_or(""))
        .withLayerType(layerType)
        .withVolume(getVolumeType(typeName))
        .withPartitioning(partitioning_.value_or(model::PartitioningType(model::Partitioning::Generic)));
    // An object store layer is sent without a content type, whatever contentType holds.
    if (contentType && typeName != LayerTypeName::ObjectStore) layer.withContentType(*contentType);
    if (layerSchema_) layer.withSchema(model::LayerSchema{zri::ZRI::fromString(*layerSchema_)});
    if (auto encoding = getContentEncoding()) layer.withContentEncoding(*encoding);
    if (!tags_.empty()) layer.withTags(tags_);
    if (!billingTags_.empty()) layer.withBillingTags(billingTags_);
    if (!adminAreas_.empty()) {
        // Upper-casing before the insert lets the set drop areas that differ only in case: "de"
        // and "DE" become one "DE".
        std::set<std::string> areas;
        for (const auto& area : adminAreas_) areas.insert(base::text::toUpper(area));
        layer.withCoverage(model::Coverage::Builder().withAdminAreas(areas).build());
    }
    if (digest_) layer.withDigest(*digest_);
    if (crcAlgorithm_) layer.withCrc(*crcAlgorithm_);

    addLayerWithRetries(context, catalog, *admin, layer);
    return "Layer " + layerId + " has been added to the catalog";
}

// Counts the type flags before looking at them one by one. The names in the list serve only the
// error messages, where local mode leaves out two of them; the count still covers all six flags.
model::LayerType Add::getLayerType() const {
    const bool flags[] = {versionedLayer_, volatileLayer_,    streamLayer_,
                          indexLayer_,     objectStoreLayer_, interactiveMapLayer_};
    std::vector<std::string> names{"--versioned", "--volatile", "--stream", "--index"};
    if (!local_) {
        names.emplace_back("--objectstore");
        names.emplace_back("--interactivemap");
    }
    const std::string list = base::text::join(names, ", ");
    const auto given = std::count(std::begin(flags), std::end(flags), true);
    // Must come before the chain below, which would otherwise take the first match and silently
    // ignore a second flag.
    if (given >= 2) throw std::runtime_error("Only one layer type (" + list + ") must be specified");
    if (versionedLayer_) return getVersionedLayer();
    if (volatileLayer_) return getVolatileLayer();
    if (streamLayer_) return getStreamLayer();
    if (indexLayer_) return getIndexLayer();
    if (objectStoreLayer_) return getObjectStoreLayer();
    if (interactiveMapLayer_) {
        // Refused here, before any client is created, because local mode has no support for this
        // type.
        if (local_)
            throw std::runtime_error("Interactive Map layers are currently not supported in local data commands");
        return getInteractiveMapLayer();
    }
    throw std::runtime_error("A layer type (" + list + ") must be specified");
}

// Serves the types whose expiry is a number of milliseconds; index and object store layers use
// named periods instead. The default goes through the same validation as a given value. Validation
// must come before the conversion, because std::stoll stops at the first character that is not a
// digit and would read "7.days" as 7.
std::int64_t Add::checkedTtl(LayerTypeName type) const {
    const std::string ttl = ttl_.value_or(DEFAULT_TTL);
    TtlValidator::validateTtl(ttl, type);
    return std::stoll(ttl);
}

model::LayerType Add::getVersionedLayer() const {
    model::VersionedLayerType type;
    // Without --extends the properties stay unset, and the layer is not based on another one.
    if (withExtends_) type.properties = model::VersionedLayerProperties{*withExtends_, std::nullopt};
    return type;
}

model::LayerType Add::getVolatileLayer() const {
    model::VolatileLayerType type;
    type.ttl = checkedTtl(LayerTypeName::Volatile);
    // Redundancy is only sent along with a capacity. A capacity alone is accepted, redundancy
    // alone is an error, and with neither option the properties stay unset.
    if (storageCapacityMb_) {
        model::VolatileProperties::Builder properties;
        properties.withStorageCapacityMb(*storageCapacityMb_);
        if (dataRedundancy_) properties.withDataRedundancy(*dataRedundancy_);
        type.volatileProperties = properties.build();
    } else if (dataRedundancy_) {
        throw std::runtime_error("--storage-capacity must also be specified when --data-redundancy is used");
    }
    return type;
}

model::LayerType Add::getStreamLayer() const {
    model::StreamLayerType type;
    type.ttl = checkedTtl(LayerTypeName::Stream);
    // One of the three options is enough to create the properties, and only the given ones are
    // set. With none, the whole block stays unset and no values are made up here.
    if (dataIn_ || dataOut_ || parallelization_) {
        model::StreamProperties::Builder properties;
        if (dataIn_) properties.withDataInThroughputKbps(static_cast<double>(*dataIn_));
        if (dataOut_) properties.withDataOutThroughputKbps(static_cast<double>(*dataOut_));
        if (parallelization_) properties.withParallelization(*parallelization_);
        type.streamProperties = properties.build();
    }
    return type;
}

model::LayerType Add::getIndexLayer() const {
    // An index layer needs at least one definition, so this is checked before the expiry is looked
    // at.
    if (indexDefinitions_.empty())
        throw std::runtime_error("Index layer cannot be created with empty index definitions");
    // Seven days applies when --ttl is missing. A given value is a period name such as "1.month",
    // validated first and then looked up without regard to case.
    model::Ttl ttl = model::Ttl::SevenDays;
    if (ttl_) {
        TtlValidator::validateTtl(*ttl_, LayerTypeName::Index);
        ttl = model::valueOfIgnoreCase<model::Ttl>(*ttl_);
    }
    model::IndexLayerType::Builder builder;
    builder.withTtl(ttl);
    // A definition given twice counts once, as in a set.
    std::vector<model::IndexDefinition> added;
    // Keeps the order in which definitions first appear: a, b, a gives a, b. Only definitions
    // equal as a whole are dropped.
    for (const auto& definition : indexDefinitions_) {
        if (std::find(added.begin(), added.end(), definition) != added.end()) continue;
        added.push_back(definition);
        builder.addIndexDefinition(definition);
    }
    return builder.build();
}

model::LayerType Add::getObjectStoreLayer() const {
    model::ObjectStoreLayerType type;
    type.encryptionType = model::EncryptionType::ostrelEncryption;
    // Unlike an index layer, an object store layer without --ttl never expires.
    type.ttl = model::ObjectStoreLayerTtl::Unlimited;
    if (ttl_) {
        TtlValidator::validateTtl(*ttl_, LayerTypeName::ObjectStore);
        type.ttl = model::valueOfIgnoreCase<model::ObjectStoreLayerTtl>(*ttl_);
    }
    return type;
}

model::LayerType Add::getInteractiveMapLayer() const {
    model::InteractiveMapLayerType type;
    // With no searchable properties given, the properties object is left unset and not sent as an
    // empty one.
    if (!searchableProperties_.empty()) {
        type.interactiveMapProperties =
            model::InteractiveMapProperties::Builder().withSearchableProperties(searchableProperties_).build();
    }
    return type;
}

// Pairs each type-dependent option with a flag telling whether the user gave it, and lets the
// validator compare the given ones with the layer type. Optional values count as given when set,
// lists and strings when not empty. It tests the raw options and not the values with defaults, so
// a default cannot be rejected. A new option that suits only some types needs a row here to be
// checked.
void Add::validateOptionalLayerProperties(LayerTypeName type) const {
    using P = LayerProperties;
    const std::pair<bool, P> checks[] = {
        {partitioning_.has_value(), P::PARTITIONING},
        {ttl_.has_value(), P::TTL},
        {storageCapacityMb_.has_value(), P::STORAGE_CAPACITY_MB},
        {dataRedundancy_.has_value(), P::DATA_REDUNDANCY},
        {maxMemoryPolicy_.has_value(), P::MAX_MEMORY_POLICY},
        {dataIn_.has_value(), P::DATA_IN},
        {dataOut_.has_value(), P::DATA_OUT},
        {parallelization_.has_value(), P::PARALLELIZATION},
        {digest_.has_value(), P::DIGEST},
        {!indexDefinitions_.empty(), P::INDEX_DEFINITIONS},
        {contentType_.has_value(), P::CONTENT_TYPE},
        {!contentEncoding_.empty(), P::CONTENT_ENCODING},
        {layerSchema_.has_value(), P::SCHEMA},
        {!searchableProperties_.empty(), P::SEARCHABLE_PROPERTIES},
    };
    checkApplicable<OptionalFieldValidator>(type, checks);
}

// Only volatile layers get a volatile volume; the others are durable. Without a policy option the
// volume keeps its own default.
model::Volume Add::getVolumeType(LayerTypeName type) const {
    if (type != LayerTypeName::Volatile) return model::Volume(model::Volumes::Durable);
    model::VolatileVolume volume;
    if (maxMemoryPolicy_) {
        const auto policy = base::text::findEnumByName<model::MaxMemoryPolicy>(*maxMemoryPolicy_);
        // A name that matches no policy stops the command here, before the catalog is read or
        // written.
        if (!policy) {
            throw std::invalid_argument("No max memory policy named " + *maxMemoryPolicy_ +
                                        ": use failOnWrite or replaceLessRecentlyUsedKey");
        }
        volume.maxMemoryPolicy = *policy;
    }
    return model::Volume(volume);
}

// Only "gzip", in upper or lower case, sets an encoding. Any other text, including the empty
// default, gives no value, and executeVerbose then leaves the field out.
std::optional<model::ContentEncoding> Add::getContentEncoding() const {
    if (base::text::toLower(contentEncoding_) == "gzip") return model::ContentEncoding::gzip;
    return std::nullopt;
}

// Hands reading and building to the retry helper as callbacks, so that a repeated attempt can
// start from a configuration read anew and not from an outdated one. The callbacks share the
// writing flag with the catch blocks at the end.
void Add::addLayerWithRetries(ExecutionContext& context, const zri::ZRI& catalog, data::client::facade::AdminApi& admin,
                              const model::WritableLayer::Builder& layer) const {
    const ConsoleFormatHelper format = context.console().format();
    // Failures of reading are mapped where they happen; those of the write itself only once it has been sent.
    bool writing = false;
    const auto read = [&]() -> model::CatalogConfiguration {
        // A retry comes back here after a write was tried, so the flag is cleared to keep a new
        // read failure from being treated as a write failure.
        writing = false;
        DataCommandUtil::checkIfCatalogExists(admin, catalog, format);
        try {
            return admin.getConfiguration(catalog).get();
        } catch (...) {
            // Nothing is returned after this call, so the callback depends on it throwing for
            // every failure.
            DataCommandUtil::checkPermissions(ERROR_MESSAGE, std::current_exception(), catalog);
        }
    };
    const auto build = [&](const model::CatalogConfiguration& current) {
        // The existing layers have to be sent again along with the new one: a catalog with three
        // layers is written back with four. Leaving them out would drop them.
        std::vector<model::WritableLayer::Builder> layers =
            DataCommandUtil::convertLayersToWritableLayers(current.layers);
        // Copies the builder, which leaves the original intact for another attempt.
        layers.push_back(layer);
        model::WritableCatalogConfiguration::Builder configuration;
        configuration.withZri(current.zri)
            .withId(current.id)
            .withName(current.name)
            .withSummary(current.summary)
            .withDescription(current.description)
            .withTags(current.tags)
            .withNotificationsEnabled(current.notificationsEnabled)
            .withLayers(std::move(layers));
        // The write replaces the whole configuration: a rule left out would switch automatic deletion off.
        if (current.automaticVersionDeletion)
            configuration.withAutomaticVersionDeletion(*current.automaticVersionDeletion);
        model::WritableCatalogConfiguration built = configuration.build();
        // Comes after build() so that a configuration that cannot be built is not taken for a
        // failed write.
        writing = true;
        return built;
    };
    try {
        DataCommandUtil::updateConfigurationWithRetry(admin, context.clock(), read, build, kWriteLimits);
    } catch (const ConfigurationConflictException& conflict) {
        std::throw_with_nested(std::runtime_error(std::string(ERROR_MESSAGE) + ": " + conflict.what()));
    } catch (...) {
        // While the flag is false, the error comes from reading or building and is passed on as it
        // is; running it through the mapping again would treat a read failure twice.
        if (!writing) throw;
        DataCommandUtil::checkPermissions(ERROR_MESSAGE, std::current_exception(), catalog);
    }
}

}  // namespace ostrel::platform::cli::commands::catalog::layer
