#include "platform/cli/config/CatalogParser.h"

#include <cmath>
#include <limits>

#include "base/LineSeparator.h"
#include "base/json/JsonTree.h"
#include "base/text/EnumText.h"
#include "base/text/Text.h"
#include "platform/cli/config/DefinitionFileJson.h"
#include "platform/cli/converters/DigestMap.h"
#include "platform/cli/enums/AutomaticVersionDeletionProperties.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"
#include "platform/cli/util/InputStreamHelper.h"
#include "platform/cli/validators/TtlValidator.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::config {

namespace {

namespace model = data::client::model;
namespace json = base::json;
using enums::AutomaticVersionDeletionProperties;

std::string quoted(std::string_view key) {
    return "\"" + EchoedInput::of(key) + "\"";
}

[[noreturn]] void wrongValue(std::string_view key, const boost::json::value& value, std::string_view expected) {
    std::string found(json::kindName(value));
    if (value.is_string() || value.is_number() || value.is_bool()) found += " " + EchoedInput::of(json::textOf(value));
    throw JsonReadException("JSON key " + quoted(key) + " holds " + found + ", not " + std::string(expected));
}

// A JSON boolean, or the text "true" or "false" in any letter case.
bool readBool(const boost::json::object& object, std::string_view key) {
    const auto& value = json::get(object, key);
    if (value.is_bool()) return value.get_bool();
    if (value.is_string()) {
        const std::string_view text = value.get_string();
        if (base::text::equalsIgnoreCase(text, "true")) return true;
        if (base::text::equalsIgnoreCase(text, "false")) return false;
    }
    wrongValue(key, value, "a boolean");
}

// The whole number a value holds within [min, max]: a JSON integer, a JSON number with a fraction cut to its whole
// part when `fractions`, or a text of a decimal integer.
std::optional<std::int64_t> wholeNumber(const boost::json::value& value, std::int64_t min, std::int64_t max,
                                        bool fractions) {
    std::optional<std::int64_t> number;
    if (value.is_int64()) {
        number = value.get_int64();
    } else if (value.is_uint64()) {
        if (value.get_uint64() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            number = static_cast<std::int64_t>(value.get_uint64());
        }
    } else if (value.is_double() && fractions) {
        const double d = std::trunc(value.get_double());
        if (std::isfinite(d) && d >= -9.2e18 && d <= 9.2e18) number = static_cast<std::int64_t>(d);
    } else if (value.is_string()) {
        std::string_view text = value.get_string();
        const bool negative = !text.empty() && text.front() == '-';
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
        if (const auto digits = base::text::isDigits(text) ? base::text::digitsToLong(text) : std::nullopt) {
            number = negative ? -*digits : *digits;
        }
    }
    if (number && (*number < min || *number > max)) number.reset();
    return number;
}

std::int64_t readLong(const boost::json::object& object, std::string_view key) {
    const auto& value = json::get(object, key);
    const auto number =
        wholeNumber(value, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(), true);
    if (!number) wrongValue(key, value, "a whole number");
    return *number;
}

std::int32_t readInt(const boost::json::object& object, std::string_view key) {
    const auto& value = json::get(object, key);
    const auto number =
        wholeNumber(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), true);
    if (!number) wrongValue(key, value, "a 32-bit whole number");
    return static_cast<std::int32_t>(*number);
}

// A count or a version: a JSON integer or a text of a decimal integer, at least `min`; no fraction, no other kind.
std::int64_t readStrictLong(const boost::json::object& object, std::string_view key, std::int64_t min) {
    const auto& value = json::get(object, key);
    const auto number = wholeNumber(value, min, std::numeric_limits<std::int64_t>::max(), false);
    if (!number) wrongValue(key, value, "a whole number of at least " + std::to_string(min));
    return *number;
}

// The key's value if present; any value, null included.
const boost::json::value* present(const boost::json::object& object, std::string_view key) {
    return object.if_contains(key);
}

std::set<std::string> requiredStringSet(const boost::json::object& object, std::string_view key) {
    const auto* value = present(object, key);
    if (value == nullptr || !value->is_array()) {
        throw MissingValueException("JSON key " + quoted(key) + " must hold an array of texts");
    }
    return CatalogParser::parseStringArray(value->get_array());
}

const boost::json::object& elementObject(const boost::json::value& element, std::string_view array) {
    if (!element.is_object()) {
        throw TypeMismatchException("An element of " + quoted(array) + " holds " +
                                    std::string(json::kindName(element)) + ", not an object");
    }
    return element.get_object();
}

}  // namespace

CatalogParser::Catalog CatalogParser::getCatalogDataFromConfig(const std::optional<std::string>& path) {
    if (!path) return {};
    const auto stream = InputStreamHelper::open(*path);
    try {
        return fromStream(*stream).getCatalog();
    } catch (const JsonReadException& e) {
        throw std::runtime_error("Couldn't parse the catalog configuration " + EchoedInput::of(*path) +
                                 base::LINE_SEPARATOR + e.what());
    } catch (const json::JsonTreeException& e) {
        throw std::runtime_error("Couldn't parse the catalog configuration " + EchoedInput::of(*path) +
                                 base::LINE_SEPARATOR + e.what());
    }
}

CatalogParser CatalogParser::fromStream(std::istream& stream) {
    return CatalogParser(readDefinitionObject(stream));
}

CatalogParser::Catalog CatalogParser::getCatalog() const {
    Catalog catalog;
    catalog.name = json::getString(document_, "name");
    catalog.summary = json::getString(document_, "summary");
    catalog.description = json::getString(document_, "description");
    if (present(document_, "replication")) {
        catalog.replication = parseReplication(json::getObject(document_, "replication"));
    }
    if (present(document_, "notifications")) {
        catalog.notificationsEnabled = readBool(json::getObject(document_, "notifications"), "enabled");
    }
    if (present(document_, "marketplaceReady")) catalog.marketplaceReady = readBool(document_, "marketplaceReady");
    if (present(document_, "automaticVersionDeletion")) {
        catalog.automaticVersionDeletion = parseAutomaticVersionDeletion();
    }
    if (present(document_, "layers")) catalog.layers = parseLayers(json::getArray(document_, "layers"));
    if (present(document_, "tags")) catalog.tags = parseStringArray(json::getArray(document_, "tags"));
    return catalog;
}

std::optional<model::Replication> CatalogParser::parseReplication(const boost::json::object& replication) {
    if (!present(replication, "regions")) return std::nullopt;
    const auto& regions = json::getArray(replication, "regions");
    if (regions.empty()) return std::nullopt;
    if (regions.size() >= 3) {
        throw std::invalid_argument("No more than 2 values (regions) can be passed for replication parameter");
    }
    std::set<model::Region> set;
    for (const auto& element : regions) {
        const auto& region = elementObject(element, "regions");
        set.insert(model::Region{json::optString(region, "id"), json::optString(region, "role")});
    }
    return model::Replication{std::move(set)};
}

model::AutomaticVersionDeletion CatalogParser::parseAutomaticVersionDeletion() const {
    const auto& deletion = json::getObject(document_, "automaticVersionDeletion");
    const std::string_view keep = toString(AutomaticVersionDeletionProperties::NUMBER_OF_VERSIONS_TO_KEEP);
    const std::string_view days = toString(AutomaticVersionDeletionProperties::TTL_DAYS);
    auto builder = model::AutomaticVersionDeletion::builder();
    if (present(deletion, keep)) {
        builder.withNumberOfVersionsToKeep(readStrictLong(deletion, keep, 1));
    } else if (present(deletion, days)) {
        builder.withTtlDays(readStrictLong(deletion, days, 1));
    } else {
        throw JsonReadException("Only numberOfVersionsToKeep or ttlDays property is supported");
    }
    return builder.build();
}

std::set<std::string> CatalogParser::parseStringArray(const boost::json::array& array) {
    std::set<std::string> texts;
    for (const auto& element : array) {
        if (!element.is_string()) {
            throw JsonReadException("An array element holds " + std::string(json::kindName(element)) + ", not a text");
        }
        texts.emplace(element.get_string());
    }
    return texts;
}

std::vector<model::WritableLayer::Builder> CatalogParser::parseLayers(const boost::json::array& layers) {
    std::vector<model::WritableLayer::Builder> builders;
    builders.reserve(layers.size());
    for (const auto& element : layers) builders.push_back(parseLayer(elementObject(element, "layers")));
    return builders;
}

model::WritableLayer::Builder CatalogParser::parseLayer(const boost::json::object& layer) {
    model::WritableLayer::Builder builder;
    builder.withId(json::getString(layer, "id"))
        .withName(json::getString(layer, "name"))
        .withSummary(json::getString(layer, "summary"))
        .withDescription(json::getString(layer, "description"));
    const model::LayerType type = parseLayerType(layer);
    const bool objectStore = type.isObjectstore();
    builder.withLayerType(type);
    builder.withVolume(parseVolume(json::getObject(layer, "volume")));
    if (objectStore) {
        if (present(layer, "contentType")) {
            throw JsonReadException("Content-type field is not supported for ObjectStore layer");
        }
    } else {
        builder.withContentType(json::getString(layer, "contentType"));
    }
    if (objectStore) {
        builder.withPartitioning(model::NoPartitioning{});
    } else {
        builder.withPartitioning(parsePartitioning(json::getObject(layer, "partitioning")));
    }
    if (const auto* encoding = present(layer, "contentEncoding")) {
        if (const auto value = parseContentEncoding(*encoding)) builder.withContentEncoding(*value);
    }
    if (present(layer, "tags")) builder.withTags(requiredStringSet(layer, "tags"));
    if (present(layer, "billingTags")) builder.withBillingTags(requiredStringSet(layer, "billingTags"));
    if (present(layer, "coverage")) {
        const auto& coverage = json::getObject(layer, "coverage");
        builder.withCoverage(
            model::Coverage::Builder().withAdminAreas(requiredStringSet(coverage, "adminAreas")).build());
    }
    if (present(layer, "schema")) builder.withSchema(parseSchema(json::getObject(layer, "schema")));
    if (const auto* digest = present(layer, "digest")) {
        if (!digest->is_string()) {
            throw TypeMismatchException("JSON key \"digest\" holds " + std::string(json::kindName(*digest)) +
                                        ", not a text");
        }
        builder.withDigest(DigestMap::getDigestAlgorithm(std::string(digest->get_string())));
    }
    if (const auto* crc = present(layer, "crc")) {
        if (!crc->is_string()) {
            throw TypeMismatchException("JSON key \"crc\" holds " + std::string(json::kindName(*crc)) + ", not a text");
        }
        if (!base::text::equalsIgnoreCase(crc->get_string(), model::CrcAlgorithm::CRC32C.name)) {
            throw JsonReadException("Invalid CRC key value: " + EchoedInput::of(crc->get_string()));
        }
        builder.withCrc(model::CrcAlgorithm::CRC32C);
    }
    return builder;
}

model::LayerType CatalogParser::parseLayerType(const boost::json::object& layer) {
    if (!present(layer, "layerType")) throw JsonReadException("Layer description is missing layerType");
    const std::string written = json::getString(layer, "layerType");
    const std::string word = base::text::toLower(written);
    if (word == "versioned") {
        model::VersionedLayerType::Builder versioned;
        if (present(layer, "versionedLayerProperties")) {
            const auto& properties = json::getObject(layer, "versionedLayerProperties");
            if (present(properties, "extends")) {
                const auto& extends = json::getObject(properties, "extends");
                std::string layerId = json::getString(extends, "layerId");
                zri::ZRI catalogZri = zri::ZRI::fromString(json::getString(extends, "catalogZri"));
                std::optional<std::int64_t> baseVersion;
                if (present(extends, "baseVersion")) baseVersion = readStrictLong(extends, "baseVersion", 0);
                versioned.withExtensions(std::move(catalogZri), std::move(layerId), baseVersion);
            }
        }
        return versioned.build();
    }
    if (word == "stream") {
        model::StreamLayerType stream;
        if (present(layer, "streamProperties")) {
            stream.streamProperties = parseStreamProperties(json::getObject(layer, "streamProperties"));
        }
        if (present(layer, "ttl")) stream.ttl = readLong(layer, "ttl");
        return stream;
    }
    if (word == "volatile") {
        model::VolatileLayerType volatileType;
        if (present(layer, "ttl")) volatileType.ttl = readLong(layer, "ttl");
        if (present(layer, "volatileProperties")) {
            volatileType.volatileProperties = parseVolatileProperties(json::getObject(layer, "volatileProperties"));
        }
        return volatileType;
    }
    if (word == "index") {
        model::IndexLayerType::Builder index;
        if (present(layer, "indexProperties")) {
            const auto& properties = json::getObject(layer, "indexProperties");
            const std::string ttl = json::getString(properties, "ttl");
            try {
                TtlValidator::validateTtl(ttl, model::LayerTypeName::Index);
            } catch (const ParameterException& e) {
                throw JsonReadException(e.what());
            }
            index.withTtl(model::valueOfIgnoreCase<model::Ttl>(ttl));
            for (auto& definition : parseIndexDefinition(properties)) index.addIndexDefinition(std::move(definition));
        }
        return index.build();
    }
    if (word == "objectstore") return model::ObjectStoreLayerType{};
    if (word == "interactivemap") {
        model::InteractiveMapLayerType map;
        if (present(layer, "interactiveMapProperties")) {
            map.interactiveMapProperties =
                parseInteractiveMapProperties(json::getObject(layer, "interactiveMapProperties"));
        }
        return map;
    }
    throw JsonReadException("Invalid layer type. Value: " + EchoedInput::of(written));
}

model::Volume CatalogParser::parseVolume(const boost::json::object& volume) {
    if (!present(volume, "volumeType")) throw JsonReadException("Volume description does not contain volumeType field");
    const std::string written = json::getString(volume, "volumeType");
    const std::string word = base::text::toLower(written);
    if (word == "durable") return model::DurableVolume{};
    if (word == "volatile") {
        model::VolatileVolume result;
        if (present(volume, "maxMemoryPolicy")) {
            const std::string policy = json::getString(volume, "maxMemoryPolicy");
            result.maxMemoryPolicy = base::text::findEnum<model::MaxMemoryPolicy>(policy);
            if (!result.maxMemoryPolicy) {
                throw std::invalid_argument("Unsupported max memory policy: " + EchoedInput::of(policy));
            }
        }
        return result;
    }
    throw JsonReadException("Invalid volume type. Value: " + EchoedInput::of(written));
}

model::PartitioningType CatalogParser::parsePartitioning(const boost::json::object& partitioning) {
    const std::string written = json::optString(partitioning, "scheme");
    if (written.empty()) return model::NoPartitioning{};
    const std::string word = base::text::toLower(written);
    if (word == "ostreltile") {
        std::vector<std::int32_t> levels;
        for (const auto& element : json::getArray(partitioning, "tileLevels")) {
            const auto level = element.is_double() || element.is_string()
                                   ? std::nullopt
                                   : wholeNumber(element, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max(), false);
            if (!level) {
                throw TypeMismatchException("An element of \"tileLevels\" holds " +
                                            std::string(json::kindName(element)) + ", not a 32-bit whole number");
            }
            levels.push_back(static_cast<std::int32_t>(*level));
        }
        return model::OstrelTilePartitioning::Builder().withTileLevels(std::move(levels)).build();
    }
    if (word == "generic") return model::GenericPartitioning{};
    throw JsonReadException("Invalid partitioning scheme. Value: " + EchoedInput::of(written));
}

model::LayerSchema CatalogParser::parseSchema(const boost::json::object& schema) {
    if (!present(schema, "zri")) throw JsonReadException("Schema does not contain ZRI field");
    return model::LayerSchema::Builder().withZri(zri::ZRI::fromString(json::getString(schema, "zri"))).build();
}

std::optional<model::ContentEncoding> CatalogParser::parseContentEncoding(const boost::json::value& value) {
    if (value.is_string() && base::text::equalsIgnoreCase(value.get_string(), "gzip")) {
        return model::ContentEncoding::gzip;
    }
    wrongValue("contentEncoding", value, "a supported content encoding. Supported values are: [gzip]");
}

model::StreamProperties CatalogParser::parseStreamProperties(const boost::json::object& properties) {
    const bool shortIn = present(properties, "dataIn") != nullptr;
    const bool shortOut = present(properties, "dataOut") != nullptr;
    const bool longIn = present(properties, "dataInThroughputKbps") != nullptr;
    const bool longOut = present(properties, "dataOutThroughputKbps") != nullptr;
    model::StreamProperties::Builder builder;
    bool throughput = false;
    if (shortIn && shortOut && !longIn && !longOut) {
        builder.withDataInThroughputKbps(static_cast<double>(readLong(properties, "dataIn")));
        builder.withDataOutThroughputKbps(static_cast<double>(readLong(properties, "dataOut")));
        throughput = true;
    } else if (longIn && longOut && !shortIn && !shortOut) {
        builder.withDataInThroughputKbps(static_cast<double>(readLong(properties, "dataInThroughputKbps")));
        builder.withDataOutThroughputKbps(static_cast<double>(readLong(properties, "dataOutThroughputKbps")));
        throughput = true;
    }
    const bool parallelization = present(properties, "parallelization") != nullptr;
    if (!throughput && (shortIn || shortOut || longIn || longOut || !parallelization)) {
        throw std::invalid_argument(
            "requirement failed: (dataIn/dataOut or dataInThroughputKbps/dataOutThroughputKbps) or parallelization is "
            "a required property");
    }
    if (parallelization) builder.withParallelization(readInt(properties, "parallelization"));
    return builder.build();
}

model::VolatileProperties CatalogParser::parseVolatileProperties(const boost::json::object& properties) {
    model::VolatileProperties::Builder builder;
    if (present(properties, "storageCapacityMb")) {
        builder.withStorageCapacityMb(readLong(properties, "storageCapacityMb"));
    }
    if (present(properties, "dataRedundancy")) {
        builder.withDataRedundancy(
            model::valueOfIgnoreCase<model::DataRedundancy>(json::getString(properties, "dataRedundancy")));
    }
    return builder.build();
}

model::InteractiveMapProperties CatalogParser::parseInteractiveMapProperties(const boost::json::object& properties) {
    model::InteractiveMapProperties::Builder builder;
    if (present(properties, "searchableProperties")) {
        const auto names = requiredStringSet(properties, "searchableProperties");
        builder.withSearchableProperties({names.begin(), names.end()});
    }
    return builder.build();
}

std::vector<model::IndexDefinition> CatalogParser::parseIndexDefinition(const boost::json::object& indexProperties) {
    static const std::string supported = "[" + base::text::join(base::text::enumTexts<model::IndexType>(), ", ") + "]";
    std::vector<model::IndexDefinition> definitions;
    for (const auto& element : json::getArray(indexProperties, "indexDefinitions")) {
        const auto& object = elementObject(element, "indexDefinitions");
        const std::string word = json::getString(object, "type");
        const auto type = base::text::findEnum<model::IndexType>(word, base::text::LetterCase::Ignore);
        if (!type) {
            throw JsonReadException("Unsupported index type " + EchoedInput::of(word) +
                                    ". Supported values are: " + supported);
        }
        model::IndexDefinition::Builder builder;
        builder.withIndexType(*type).withName(json::getString(object, "name"));
        if (*type == model::IndexType::OstrelTile) builder.withZoomLevel(readInt(object, "zoomLevel"));
        if (*type == model::IndexType::TimeWindow) builder.withDuration(readLong(object, "duration"));
        auto definition = builder.build();
        bool seen = false;
        for (const auto& kept : definitions) seen = seen || kept == definition;
        if (!seen) definitions.push_back(std::move(definition));
    }
    return definitions;
}

CatalogParser::Catalog& CatalogParser::updateCatalogData(Catalog& fromFile, const Catalog& fromCommandLine) {
    if (fromCommandLine.name) fromFile.name = fromCommandLine.name;
    if (fromCommandLine.summary) fromFile.summary = fromCommandLine.summary;
    if (fromCommandLine.description) fromFile.description = fromCommandLine.description;
    if (fromCommandLine.replication) fromFile.replication = fromCommandLine.replication;
    if (fromCommandLine.notificationsEnabled) fromFile.notificationsEnabled = fromCommandLine.notificationsEnabled;
    if (fromCommandLine.tags) fromFile.tags = fromCommandLine.tags;
    if (fromCommandLine.marketplaceReady) fromFile.marketplaceReady = fromCommandLine.marketplaceReady;
    if (fromCommandLine.automaticVersionDeletion) {
        fromFile.automaticVersionDeletion = fromCommandLine.automaticVersionDeletion;
    }
    return fromFile;
}

}  // namespace ostrel::platform::cli::config
