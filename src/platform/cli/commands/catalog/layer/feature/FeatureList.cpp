#include "platform/cli/commands/catalog/layer/feature/FeatureList.h"

#include <algorithm>
#include <boost/json/value.hpp>
#include <chrono>
#include <exception>
#include <stdexcept>

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/data/client/facade/DataClientExt.h"
#include "platform/data/client/facade/QueryApi.h"

namespace ostrel::platform::cli::commands::catalog::layer::feature {

namespace json = boost::json;
namespace geojson = data::client::geojson;

namespace {

const std::string kEol = base::LINE_SEPARATOR;
const char* const kNoGeometry = "undefined ";
constexpr int kTimeWidth = 20;

// The characters a terminal shows for a UTF-8 text: its code points.
std::size_t codePoints(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string geometryType(const geojson::Feature& feature) {
    return feature.getGeometry() ? std::string(feature.getGeometry()->type()) : kNoGeometry;
}

// The service's time `name` of the feature as "dd/MM/yyyy HH:mm" in local time; empty when the feature lacks it.
std::string timeOf(const geojson::Feature& feature, std::string_view name) {
    const auto& properties = feature.getProperties();
    if (!properties) return "";
    const json::value* times = properties->if_contains(FeatureList::TIMES_MEMBER);
    if (!times || !times->is_object()) return "";
    const json::value* value = times->get_object().if_contains(name);
    if (!value) return "";
    std::int64_t millis = 0;
    if (value->is_int64()) {
        millis = value->get_int64();
    } else if (value->is_uint64() && value->get_uint64() <= static_cast<std::uint64_t>(INT64_MAX)) {
        millis = static_cast<std::int64_t>(value->get_uint64());
    } else if (value->is_double() && value->get_double() >= -9.0e15 && value->get_double() <= 9.0e15) {
        millis = static_cast<std::int64_t>(value->get_double());
    } else {
        return "";
    }
    return FeatureUtil::formatLocalTime(std::chrono::system_clock::time_point(std::chrono::milliseconds(millis)),
                                        "%d/%m/%Y %H:%M");
}

}  // namespace

void FeatureList::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    FeatureUtil::declareCatLayer(options, catLayer_);
    selection_.declare(options, "Number of features to be fetched. Default is 200");
}

std::string FeatureList::executeVerbose(ExecutionContext& context) {
    validate();
    const FeatureCommandSetup setup = FeatureUtil::setUp(context, catLayer_);
    const std::shared_ptr<data::client::facade::QueryApi> queryApi =
        setup.dataClient.queryApi(setup.catalog, setup.settings);
    FeatureUtil::validateInteractiveMapLayer(*queryApi, setup.layerId);

    geojson::FeatureCollection result;
    try {
        result = FeatureUtil::getFeatureCollectionResult(*queryApi, setup.layerId, selection_.givenIds(),
                                                         selection_.bbox, selection_.filter, selection_.limit);
    } catch (...) {
        std::throw_with_nested(std::runtime_error("Failed to read features"));
    }
    if (outputFormatIn(context) == OutputFormat::QUIET) return formatQuiet(result);
    return formatVerbose(result, context.console().format());
}

std::string FeatureList::formatVerbose(const geojson::FeatureCollection& collection,
                                       const ConsoleFormatHelper& format) const {
    if (!collection.features || collection.features->empty()) return FeatureUtil::NO_FEATURES_MESSAGE;
    const std::vector<geojson::Feature>& features = *collection.features;
    const int idWidth = ConsoleFormatHelper::getFieldLength(
        features, [](const geojson::Feature& f) { return codePoints(f.getId().value_or("")); }, 5);
    const int geometryWidth =
        std::max(ConsoleFormatHelper::getFieldLength(
                     features,
                     [](const geojson::Feature& f) { return f.getGeometry() ? f.getGeometry()->type().size() : 9; }, 0),
                 12) +
        5;

    std::string out = format.bold(ConsoleFormatHelper::padRight("ID", idWidth) +
                                  ConsoleFormatHelper::padRight("geometryType", geometryWidth) +
                                  ConsoleFormatHelper::padRight("createdAt", kTimeWidth) + "updatedAt");
    for (const geojson::Feature& feature : features) {
        const std::string created = timeOf(feature, "createdAt");
        out += kEol;
        out += ConsoleFormatHelper::padRight(feature.getId().value_or("") + " ", idWidth);
        out += ConsoleFormatHelper::padRight(geometryType(feature), geometryWidth);
        out += ConsoleFormatHelper::padRight(created.empty() ? created : created + " ", kTimeWidth);
        out += timeOf(feature, "updatedAt");
    }
    out += kEol + kEol + "Use " +
           format.bold("qev catalog layer feature get <catalog ZRI> <layer ID> --ids=<featureId>") +
           " to download features";
    return out;
}

std::string FeatureList::formatQuiet(const geojson::FeatureCollection& collection) {
    std::string out;
    if (!collection.features) return out;
    for (std::size_t i = 0; i < collection.features->size(); ++i) {
        if (i > 0) out += kEol;
        out += (*collection.features)[i].getId().value_or("");
    }
    return out;
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::feature
