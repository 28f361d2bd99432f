/*
 * Turns the feature selection options into one blocking query and prepares what a feature command
 * needs to run it. The options write into a FeatureSelection, whose validate has meaning only
 * after parsing has filled the fields. setUp comes next, and its result feeds
 * interactiveMapQueryApi, which checks the layer type before handing out the query interface.
 * getFeatureCollectionResult then picks one of three queries from the ids, the bounding box and
 * the conditions. The time formatter and the JSON mapper stand apart from this path.
 */
#include "platform/cli/commands/catalog/layer/feature/FeatureUtil.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "platform/cli/ActorSystem.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/DataClientSettingsHelper.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/catalog/DataCommandUtil.h"
#include "platform/cli/commands/catalog/layer/CatalogLayerParameter.h"
#include "platform/cli/converters/BoundingBoxConverter.h"
#include "platform/cli/converters/SearchParamConverter.h"
#include "platform/cli/converters/SemiColonSplitter.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/validators/BoundingBoxValidator.h"
#include "platform/cli/validators/NonNegativeNumberValidator.h"
#include "platform/cli/validators/ParameterValueNotSupportedValidator.h"
#include "platform/cli/validators/SearchParamValidator.h"
#include "platform/data/client/facade/AdminApi.h"
#include "platform/data/client/facade/DataClientExt.h"
#include "platform/data/client/facade/QueryApi.h"

namespace ostrel::platform::cli::commands::catalog::layer::feature {

namespace geojson = data::client::geojson;
namespace facade = data::client::facade;

// Each option is bound to a field of this object, so the selection has to stay alive until parsing
// is done.
void FeatureSelection::declare(CommandOptions& options, const std::string& limitDescription) {
    options.option("--ids", ids)
        .variableArity()
        .noSplit()
        .description("List of IDs of the features to download, separated by space")
        .validateWith<ParameterValueNotSupportedValidator>();
    options.option("--bbox", bbox, std::make_shared<BoundingBoxConverter>())
        .description(
            "The bounding box query for the interactive map layer in WGS'84 format\n  The order of coordinates is "
            "westLongitude,southLatitude,eastLongitude,northLatitude (for example, --bbox "
            "13.082,52.416,13.628,52.626)")
        .validateWith<BoundingBoxValidator>();
    // Conditions are separated by semicolons, which leaves the comma free inside a condition: the
    // example in the description holds two conditions, p.age>20 and p.departmentId=123,456.
    options.option("--filter", filter, std::make_shared<SearchParamConverter>())
        .variableArity()
        .splitter(std::make_shared<SemiColonSplitter>())
        .description(
            "The filter query for the interactive map layer (for example, --filter "
            "\"p.age>20;p.departmentId=123,456\")")
        .validateWith<SearchParamValidator>();
    options.option("--limit", limit).description(limitDescription).validateWith<NonNegativeNumberValidator>();
}

// --bbox and --filter may be combined, because the bounding box query also takes conditions.
// --limit beside --ids passes as well, although the query by ids does not use it.
void FeatureSelection::validate() const {
    if (hasIds() && bbox) throw ParameterException("Only one of --ids, --bbox is allowed");
    if (hasIds() && !filter.empty()) throw ParameterException("Only one of --ids, --filter is allowed");
}

void FeatureUtil::declareCatLayer(CommandOptions& options, std::vector<std::string>& catLayer) {
    layer::declareCatalogAndLayer(options, catLayer);
}

// The result refers to the runtime and the data client instead of owning them, so it must not
// outlive either.
FeatureCommandSetup FeatureUtil::setUp(ExecutionContext& context, const std::vector<std::string>& catLayer) {
    zri::ZRI catalog = zri::ZRI::fromString(catLayer.at(0));
    base::runtime::Runtime& runtime = context.supplyActorSystem()->runtime();
    facade::DataClientExt& dataClient = DataClientSettingsHelper::getDataClient(context);
    // The settings are built from the data client, and the catalog check needs both, which fixes
    // the order of these steps.
    data::client::Settings settings = DataClientSettingsHelper::getSettings(context, dataClient);
    DataCommandUtil::checkIfCatalogExists(*dataClient.adminApi(settings), catalog, context.console().format());
    // The moves have to come last, since the check above still reads the catalog and the settings.
    return FeatureCommandSetup{std::move(catalog), catLayer.at(1), runtime, dataClient, std::move(settings)};
}

geojson::FeatureCollection FeatureUtil::getFeatureCollectionResult(facade::QueryApi& queryApi,
                                                                   const std::string& layerId,
                                                                   const std::optional<std::vector<std::string>>& ids,
                                                                   const std::optional<geojson::BoundingBox>& bbox,
                                                                   const std::vector<geojson::SearchParam>& filter,
                                                                   std::optional<std::int32_t> limit) {
    // This tests whether the optional is set, not whether it holds ids: a set but empty vector
    // would still go out as a query by ids. FeatureSelection::givenIds avoids that by returning
    // nullopt for an empty list.
    if (ids) return queryApi.getFeatureCollectionByIds(layerId, *ids, {}).get();
    // A condition given twice is sent once; the first occurrence keeps its place.
    std::vector<geojson::SearchParam> conditions;
    // The linear search needs nothing but equality and keeps the order: conditions a, b, a become
    // a, b.
    for (const auto& condition : filter) {
        if (std::find(conditions.begin(), conditions.end(), condition) == conditions.end())
            conditions.push_back(condition);
    }
    if (bbox) return queryApi.getFeatureCollectionByBbox(layerId, *bbox, conditions, {}, limit).get();
    return queryApi.getFeatureCollectionBySearchParam(layerId, conditions, {}, limit).get();
}

std::string FeatureUtil::formatLocalTime(std::chrono::system_clock::time_point time, const char* pattern) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    {
        // std::localtime shares one buffer per process.
        static std::mutex mutex;
        std::lock_guard lock(mutex);
        // The copy has to happen under the same lock as the conversion, or another call could
        // overwrite the buffer in between. On a null result `local` keeps its zeroed fields.
        const std::tm* converted = std::localtime(&seconds);
        if (converted) local = *converted;
    }
    char text[64];
    // strftime returns 0 when the text and its terminator do not fit into 64 bytes, and the result
    // is then an empty string.
    const std::size_t length = std::strftime(text, sizeof text, pattern, &local);
    return std::string(text, length);
}

const FeatureObjectMapper& FeatureUtil::getObjectMapper() {
    // Initialisation of a function-local static is thread-safe, and callers share this one
    // instance by reference.
    static const FeatureObjectMapper mapper;
    return mapper;
}

void FeatureUtil::validateInteractiveMapLayer(facade::QueryApi& queryApi, const std::string& layerId) {
    if (DataCommandUtil::getLayerType(queryApi, layerId) != data::client::model::LayerTypeName::InteractiveMap)
        throw std::runtime_error(ONLY_INTERACTIVE_MAP_MESSAGE);
}

std::shared_ptr<facade::QueryApi> FeatureUtil::interactiveMapQueryApi(const FeatureCommandSetup& setup) {
    std::shared_ptr<facade::QueryApi> queryApi = setup.dataClient.queryApi(setup.catalog, setup.settings);
    validateInteractiveMapLayer(*queryApi, setup.layerId);
    return queryApi;
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::feature
