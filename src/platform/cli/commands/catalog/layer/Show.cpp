#include "platform/cli/commands/catalog/layer/Show.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>
#include <stdexcept>

#include "base/LineSeparator.h"
#include "base/json/DateTimeText.h"
#include "base/json/JsonWriter.h"
#include "base/text/EnumText.h"
#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/DataClientSettingsHelper.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/catalog/DataCommandUtil.h"
#include "platform/cli/commands/catalog/layer/CatalogLayerParameter.h"
#include "platform/cli/commands/catalog/layer/LayerProperties.h"
#include "platform/cli/config/CatalogSerializer.h"
#include "platform/cli/validators/RequiredFieldValidator.h"
#include "platform/data/client/facade/AdminApi.h"
#include "platform/data/client/facade/QueryApi.h"
#include "platform/data/client/model/WritableCatalogConfiguration.h"

namespace ostrel::platform::cli::commands::catalog::layer {

namespace model = data::client::model;
using config::CatalogSerializer;

namespace {

constexpr int kLabelWidth = 20;
constexpr int kNestedLabelWidth = 30;
constexpr int kIndexColumnWidth = 15;
const std::string kEol = base::LINE_SEPARATOR;

template <class Texts>
std::string joined(const Texts& texts) {
    std::vector<std::string> list;
    for (const auto& text : texts) {
        if constexpr (std::is_arithmetic_v<std::decay_t<decltype(text)>>) {
            list.push_back(std::to_string(text));
        } else {
            list.emplace_back(text);
        }
    }
    return ConsoleFormatHelper::formatStringArray(list);
}

// The scheme of the layer's partitioning object: "ostreltile", "generic", or none.
std::string partitioningText(const model::PartitioningType& partitioning) {
    if (std::holds_alternative<model::OstrelTilePartitioning>(partitioning.value())) return "ostreltile";
    return partitioning.scheme() == model::PartitioningScheme::Generic ? "generic" : "";
}

// The verbose block of one layer.
class LayerText {
public:
    LayerText(const ConsoleFormatHelper& format, std::string& out) : format_(format), out_(out) {}

    std::string label(std::string_view text, int width = kLabelWidth) const {
        return format_.bold(ConsoleFormatHelper::padRight(text, width));
    }

    // The line of a property the layer has; nothing for one it lacks.
    void item(const model::Layer& layer, LayerProperties property) const {
        const model::LayerType& type = layer.layerType;
        switch (property) {
            case LayerProperties::ID:
                textLine(property, layer.id);
                break;
            case LayerProperties::NAME:
                textLine(property, layer.name);
                break;
            case LayerProperties::SUMMARY:
                textLine(property, layer.summary);
                break;
            case LayerProperties::DESCRIPTION:
                textLine(property, layer.description);
                break;
            case LayerProperties::LAYER_TYPE:
                line(property, CatalogSerializer::serializeLayerType(type));
                break;
            case LayerProperties::PARTITIONING: {
                const std::string scheme = partitioningText(layer.partitioning);
                line(property, scheme);
                if (const auto* tiles = std::get_if<model::OstrelTilePartitioning>(&layer.partitioning.value())) {
                    out_ += ", tile levels: " + joined(tiles->tileLevels);
                }
                break;
            }
            case LayerProperties::PARTITIONING_SCHEMA:
                line(property, CatalogSerializer::serializePartitioningSchema(layer.partitioning));
                break;
            case LayerProperties::VOLUME:
                line(property, base::text::toLower(base::text::enumName(layer.volume.volumeType())));
                break;
            case LayerProperties::CONTENT_TYPE:
                if (layer.contentType != model::WritableLayer::unsupportedContentType)
                    textLine(property, layer.contentType);
                break;
            case LayerProperties::CONTENT_ENCODING:
                if (layer.contentEncoding) line(property, base::text::enumName(*layer.contentEncoding));
                break;
            case LayerProperties::SCHEMA:
                if (layer.schema) line(property, layer.schema->zri.toString());
                break;
            case LayerProperties::TAGS:
                line(property, joined(layer.tags));
                break;
            case LayerProperties::BILLING_TAGS:
                line(property, joined(layer.billingTags));
                break;
            case LayerProperties::COVERAGE:
                if (layer.coverage) line(property, joined(layer.coverage->adminAreas));
                break;
            case LayerProperties::CREATED:
                if (layer.created != model::ZonedDateTime{}) {
                    line(property, base::json::formatZonedDateTime(layer.created));
                }
                break;
            case LayerProperties::STREAM_PROPERTIES:
                if (type.isStream() && type.asStream().streamProperties) {
                    line(property, "");
                    streamProperties(*type.asStream().streamProperties);
                }
                break;
            case LayerProperties::VOLATILE_PROPERTIES:
                if (type.isVolatile() && type.asVolatile().volatileProperties) {
                    line(property, base::json::writeCompact(CatalogSerializer::serializeVolatileProperties(
                                       *type.asVolatile().volatileProperties)));
                }
                break;
            case LayerProperties::INTERACTIVE_MAP_PROPERTIES:
                if (type.isInteractive() && type.asInteractiveMap().interactiveMapProperties) {
                    const auto& names = type.asInteractiveMap().interactiveMapProperties->searchableProperties;
                    line(property, "");
                    out_ += kEol + label("searchableProperties", kNestedLabelWidth) +
                            joined(names.value_or(std::vector<std::string>{})) + kEol;
                }
                break;
            case LayerProperties::TTL: {
                std::optional<std::int64_t> ttl;
                if (type.isStream()) ttl = type.asStream().ttl;
                if (type.isVolatile()) ttl = type.asVolatile().ttl;
                if (ttl) line(property, std::to_string(*ttl));
                break;
            }
            case LayerProperties::DIGEST:
                if (layer.digest) line(property, layer.digest->name);
                break;
            case LayerProperties::INDEX_PROPERTIES:
                if (type.isIndex()) indexProperties(type.asIndex());
                break;
            case LayerProperties::OBJECT_STORE_PROPERTIES:
                if (type.isObjectstore()) {
                    line(property, "");
                    out_ += kEol + label("TTL") + type.asObjectStore().ttl.text() + kEol;
                }
                break;
            case LayerProperties::VERSIONED_LAYER_PROPERTIES:
                if (type.isVersioned() && type.asVersioned().properties) {
                    line(property, "");
                    versionedLayerProperties(*type.asVersioned().properties);
                }
                break;
            case LayerProperties::CRC:
                if (layer.crc) line(property, layer.crc->name);
                break;
            default:  // parts of other properties
                break;
        }
    }

private:
    // A line end, the label of the property (its key; ID, TTL and CRC in capitals) and the value.
    void line(LayerProperties property, std::string_view value) const {
        const std::string key(base::text::enumText(property));
        const bool capitals = key == "id" || key == "ttl" || key == "crc";
        out_ += kEol + label(capitals ? base::text::toUpper(key) : key);
        out_ += value;
    }
    void textLine(LayerProperties property, const std::string& value) const {
        if (!value.empty()) line(property, value);
    }

    void indexProperties(const model::IndexLayerType& index) const {
        out_ += kEol + label("TTL") + index.ttl.text() + kEol;
        out_ += label("indexDefinitions") + kEol;
        out_ += format_.bold(ConsoleFormatHelper::padRight("type", kIndexColumnWidth)) + format_.bold("name");
        for (const auto& definition : index.indexDefinitions) {
            out_ += kEol +
                    format_.gray(
                        ConsoleFormatHelper::padRight(base::text::enumName(definition.indexType), kIndexColumnWidth)) +
                    definition.name;
        }
    }

    void streamProperties(const model::StreamProperties& stream) const {
        const std::string indent(kLabelWidth, ' ');
        out_ += kEol + indent + kEol + indent + kEol + indent + label("dataOut", kNestedLabelWidth) +
                Show::getDataInOutValueWithUnit(CatalogSerializer::wholeKbps(stream.dataOutThroughputKbps));
        out_ += kEol + indent + label("dataIn", kNestedLabelWidth) +
                Show::getDataInOutValueWithUnit(CatalogSerializer::wholeKbps(stream.dataInThroughputKbps));
        out_ += kEol + indent + label("parallelization", kNestedLabelWidth) +
                (stream.parallelization ? std::to_string(*stream.parallelization) : "");
    }

    void versionedLayerProperties(const model::VersionedLayerProperties& versioned) const {
        out_ += kEol + "    " + format_.bold("extends") + kEol + "        ";
        if (versioned.extends) {
            out_ += label("catalogZri") + format_.formatValue(versioned.extends->catalogZri.toString()) + kEol;
        }
        // Without an extended layer the line ends after its label.
        out_ +=
            "        " + label("layerId") + format_.formatValue(versioned.extends ? versioned.extends->layerId : "");
    }

    const ConsoleFormatHelper& format_;
    std::string& out_;
};

}  // namespace

ClientConfigurationMode Show::getClientConfigurationMode() const {
    return local_ ? ClientConfigurationMode::LOCAL_OFFLINE : ClientConfigurationMode::FAST_WARM_UP;
}

void Show::declareOptions(CommandOptions& options) {
    declareCatalogAndLayer(options, catLayer_).validateWith<RequiredFieldValidator>();
}

Show::Layer Show::executeRecord(ExecutionContext& context) {
    const ConsoleFormatHelper format = context.console().format();
    const zri::ZRI catalog = zri::ZRI::fromString(catLayer_.at(0));
    const std::string& layerId = catLayer_.at(1);
    auto& client = DataClientSettingsHelper::getDataClient(context);
    const data::client::Settings settings = DataClientSettingsHelper::getSettings(context, client);
    auto admin = client.adminApi(settings);
    const std::string failure = "Failed to show " + format.formatZri(catalog) + " layer";

    DataCommandUtil::checkIfCatalogExists(*admin, catalog, format);
    std::shared_ptr<data::client::facade::QueryApi> query;
    try {
        query = client.queryApi(catalog, settings);
    } catch (...) {
        DataCommandUtil::checkPermissions(failure, std::current_exception(), catalog);
    }
    return getLayer(*query, layerId, failure, catalog);
}

model::Layer Show::getLayer(data::client::facade::QueryApi& query, const std::string& layerId) {
    const model::CatalogConfiguration configuration = query.getConfiguration().get();
    for (const auto& layer : configuration.layers) {
        if (layer.id == layerId) return layer;
    }
    throw std::runtime_error("A layer " + layerId + " doesn't exist");
}

model::Layer Show::getLayer(data::client::facade::QueryApi& query, const std::string& layerId,
                            const std::string& failure, const zri::ZRI& catalog) {
    std::optional<model::CatalogConfiguration> configuration;
    try {
        configuration = query.getConfiguration().get();
    } catch (...) {
        DataCommandUtil::checkPermissions(failure, std::current_exception(), catalog);
    }
    for (const auto& layer : configuration->layers) {
        if (layer.id == layerId) return layer;
    }
    throw std::runtime_error("A layer " + layerId + " doesn't exist");
}

boost::json::object Show::toJson(const Layer& layer) const {
    return CatalogSerializer::serializeLayer(layer);
}

std::string Show::formatRecord(const Layer& layer, const ConsoleFormatHelper& format) {
    std::string out = "Details of the " + layer.id + " layer:" + kEol;
    const LayerText text(format, out);
    for (const LayerProperties property : base::text::enumValues<LayerProperties>()) text.item(layer, property);
    out += kEol + kEol;

    const std::string layerType = CatalogSerializer::serializeLayerType(layer.layerType);
    std::string command = " catalog layer partition list ";
    std::string closing = " to display information about partitions";
    if (layerType == "interactivemap") {
        command = " catalog layer feature get ";
        closing = " to download features from the interactive map layer.";
    } else if (layerType == "stream") {
        command = " catalog layer stream get ";
        closing = " to download partitions from the stream layer.";
    }
    const std::string prefix = local_ ? "qev local" : "qev";
    out += "Use " + format.bold(prefix + command + catLayer_.at(0) + " " + catLayer_.at(1)) + closing;
    return out;
}

std::string Show::formatRecordAsQuiet(const Layer& layer) {
    return CatalogSerializer::serializeLayerType(layer.layerType) + " " + partitioningText(layer.partitioning) + kEol;
}

std::string Show::getDataInOutValueWithUnit(long long kbps) {
    if (kbps < 1000) return std::to_string(kbps) + "KB";
    // To the nearest tenth, a half going up.
    const double megabytes = std::floor(static_cast<double>(kbps) / 1024.0 * 10.0 + 0.5) / 10.0;
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", megabytes);
    return std::to_string(kbps) + "KB(" + text + "MB)";
}

}  // namespace ostrel::platform::cli::commands::catalog::layer
