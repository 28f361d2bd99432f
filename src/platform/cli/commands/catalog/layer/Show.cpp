#include "platform/cli/commands/catalog/layer/Show.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <stdexcept>

#include "base/LineSeparator.h"
#include "base/text/EnumText.h"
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

namespace ostrel::platform::cli::commands::catalog::layer {

namespace json = boost::json;
namespace model = data::client::model;

namespace {

constexpr int kLabelWidth = 20;
constexpr int kNestedLabelWidth = 30;
constexpr int kIndexColumnWidth = 15;
const std::string kEol = base::LINE_SEPARATOR;

const json::object* objectAt(const json::object& object, std::string_view key) {
    const json::value* value = object.if_contains(key);
    return value && value->is_object() ? &value->get_object() : nullptr;
}

const json::array* arrayAt(const json::object& object, std::string_view key) {
    const json::value* value = object.if_contains(key);
    return value && value->is_array() ? &value->get_array() : nullptr;
}

std::string textAt(const json::object* object, std::string_view key) {
    return object ? ConsoleFormatHelper::optString(*object, key) : "";
}

std::string joined(const json::array* array) {
    return array ? ConsoleFormatHelper::formatStringArray(*array)
                 : ConsoleFormatHelper::formatStringArray(json::array());
}

long long wholeNumberAt(const json::object& object, std::string_view key) {
    const json::value* value = object.if_contains(key);
    if (!value) return 0;
    if (value->is_int64()) return value->get_int64();
    if (value->is_uint64()) return static_cast<long long>(value->get_uint64());
    if (value->is_double()) return static_cast<long long>(value->get_double());
    return 0;
}

// The verbose block of one layer JSON object.
class LayerText {
public:
    explicit LayerText(const ConsoleFormatHelper& format) : format_(format) {}

    std::string label(std::string_view text, int width = kLabelWidth) const {
        return format_.bold(ConsoleFormatHelper::padRight(text, width));
    }

    void stringifyLayerItem(const json::object& layer, std::string& out, const std::string& key) const {
        out += kEol;
        if (key == "id" || key == "ttl" || key == "crc") {
            out += label(base::text::toUpper(key));
        } else if (key != "indexProperties") {
            out += label(key);
        }
        const json::object* value = objectAt(layer, key);
        if (key == "volume") {
            out += textAt(value, "volumeType");
        } else if (key == "partitioning") {
            const std::string scheme = textAt(value, "scheme");
            out += scheme;
            if (scheme == "ostreltile")
                out += ", tile levels: " + joined(value ? arrayAt(*value, "tileLevels") : nullptr);
        } else if (key == "schema") {
            out += textAt(value, "zri");
        } else if (key == "tags" || key == "billingTags") {
            out += joined(arrayAt(layer, key));
        } else if (key == "coverage") {
            if (value && arrayAt(*value, "adminAreas")) out += joined(arrayAt(*value, "adminAreas"));
        } else if (key == "indexProperties") {
            formatIndexProperties(value, out);
        } else if (key == "streamProperties") {
            formatStreamProperties(value, out);
        } else if (key == "objectStoreProperties") {
            out += kEol + label("TTL") + textAt(value, "ttl") + kEol;
        } else if (key == "interactiveMapProperties") {
            out += kEol + label("searchableProperties", kNestedLabelWidth);
            const json::array* names = value ? arrayAt(*value, "searchableProperties") : nullptr;
            out += names ? joined(names) : "<empty>";
            out += kEol;
        } else if (key == "versionedLayerProperties") {
            formatVersionedLayerProperties(value, out);
        } else {
            out += ConsoleFormatHelper::optString(layer, key);
        }
    }

private:
    void formatIndexProperties(const json::object* index, std::string& out) const {
        const json::array* definitions = index ? arrayAt(*index, "indexDefinitions") : nullptr;
        if (!definitions) return;
        out += label("TTL") + textAt(index, "ttl") + kEol;
        out += label("indexDefinitions") + kEol;
        out += format_.bold(ConsoleFormatHelper::padRight("type", kIndexColumnWidth)) + format_.bold("name");
        for (const auto& element : *definitions) {
            const json::object* definition = element.is_object() ? &element.get_object() : nullptr;
            out += kEol + format_.gray(ConsoleFormatHelper::padRight(textAt(definition, "type"), kIndexColumnWidth)) +
                   textAt(definition, "name");
        }
    }

    void formatStreamProperties(const json::object* stream, std::string& out) const {
        const json::object empty;
        const json::object& properties = stream ? *stream : empty;
        const std::string indent(kLabelWidth, ' ');
        out += kEol + indent + kEol + indent + kEol + indent + label("dataOut", kNestedLabelWidth) +
               Show::getDataInOutValueWithUnit(wholeNumberAt(properties, "dataOut"));
        out += kEol + indent + label("dataIn", kNestedLabelWidth) +
               Show::getDataInOutValueWithUnit(wholeNumberAt(properties, "dataIn"));
        out += kEol + indent + label("parallelization", kNestedLabelWidth) +
               ConsoleFormatHelper::optString(properties, "parallelization");
    }

    void formatVersionedLayerProperties(const json::object* versioned, std::string& out) const {
        const json::object* extension = versioned ? objectAt(*versioned, "extends") : nullptr;
        if (!extension) return;
        out += kEol + "    " + format_.bold("extends") + kEol + "        ";
        out += format_.formatOutputWithFront(*extension, "catalogZri", "catalogZri", kLabelWidth, true);
        // Without an extended layer the line ends after its label.
        out += "        " + label("layerId") + format_.formatValue(*extension, "layerId");
    }

    const ConsoleFormatHelper& format_;
};

}  // namespace

ClientConfigurationMode Show::getClientConfigurationMode() const {
    return local_ ? ClientConfigurationMode::LOCAL_OFFLINE : ClientConfigurationMode::FAST_WARM_UP;
}

void Show::declareOptions(CommandOptions& options) {
    declareCatalogAndLayer(options, catLayer_).validateWith<RequiredFieldValidator>();
}

json::object Show::executeJson(ExecutionContext& context) {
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
    return config::CatalogSerializer::serializeLayer(getLayer(*query, layerId, failure, catalog));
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

std::string Show::formatJson(const json::object& layer, const ConsoleFormatHelper& format) {
    const LayerText text(format);
    std::string out = "Details of the " + ConsoleFormatHelper::optString(layer, "id") + " layer:" + kEol;
    for (const LayerProperties property : base::text::enumValues<LayerProperties>()) {
        const std::string key(base::text::enumText(property));
        if (layer.contains(key)) text.stringifyLayerItem(layer, out, key);
    }
    out += kEol + kEol;

    const std::string layerType = ConsoleFormatHelper::optString(layer, "layerType");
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

std::string Show::formatJsonAsQuiet(const json::object& layer) {
    const json::object* partitioning = objectAt(layer, "partitioning");
    return ConsoleFormatHelper::optString(layer, "layerType") + " " + textAt(partitioning, "scheme") + kEol;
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
