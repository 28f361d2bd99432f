#include "platform/cli/commands/catalog/layer/feature/FeatureList.h"

#include <boost/json/value.hpp>
#include <chrono>
#include <exception>
#include <stdexcept>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/data/client/facade/DataClientExt.h"
#include "platform/data/client/facade/QueryApi.h"

namespace ostrel::platform::cli::commands::catalog::layer::feature {

namespace json = boost::json;
namespace geojson = data::client::geojson;

namespace {

const char* const kNoGeometry = "undefined ";
constexpr int kMargin = 5;
// The kinds of geometry are at least as wide as their title and the margin.
constexpr int kGeometryWidth = 17;
constexpr int kTimeWidth = 20;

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

const Columns<geojson::Feature>& FeatureList::columns() const {
    using geojson::Feature;
    static const Columns<Feature> columns =
        Columns<Feature>()
            .column("ID", "id", [](const Feature& feature) { return feature.getId().value_or(""); })
            .fit(kMargin)
            .column("geometryType", "geometryType", geometryType)
            .fit(kMargin, kGeometryWidth)
            .column("createdAt", "createdAt", [](const Feature& feature) { return timeOf(feature, "createdAt"); })
            .width(kTimeWidth)
            .column("updatedAt", "updatedAt", [](const Feature& feature) { return timeOf(feature, "updatedAt"); })
            .whenEmpty(
                [](const ListingFrame&) -> std::vector<std::string> { return {FeatureUtil::NO_FEATURES_MESSAGE}; })
            .footer([](const ListingFrame& frame) -> std::vector<std::string> {
                return {"", hintLine(frame.format,
                                     "qev catalog layer feature get <catalog ZRI> <layer ID> --ids=<featureId>",
                                     "to download features")};
            });
    return columns;
}

void FeatureList::listRows(ExecutionContext& context, RowWriter<geojson::Feature>& rows) {
    validate();
    const FeatureCommandSetup setup = FeatureUtil::setUp(context, catLayer_);
    const std::shared_ptr<data::client::facade::QueryApi> queryApi = FeatureUtil::interactiveMapQueryApi(setup);

    geojson::FeatureCollection result;
    try {
        result = FeatureUtil::getFeatureCollectionResult(*queryApi, setup.layerId, selection_.givenIds(),
                                                         selection_.bbox, selection_.filter, selection_.limit);
    } catch (...) {
        std::throw_with_nested(std::runtime_error("Failed to read features"));
    }
    if (result.features) rows.addAll(*result.features);
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::feature
