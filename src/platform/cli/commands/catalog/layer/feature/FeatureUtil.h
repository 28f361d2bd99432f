#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/commands/catalog/layer/feature/FeatureSerializer.h"
#include "platform/data/client/json/geojson/BoundingBox.h"
#include "platform/data/client/json/geojson/FeatureCollection.h"
#include "platform/data/client/json/geojson/SearchParam.h"
#include "platform/data/client/settings/Settings.h"
#include "zri/ZRI.h"

namespace base::runtime {
class Runtime;
}  // namespace base::runtime

namespace ostrel::platform::data::client::facade {
class DataClientExt;
class QueryApi;
}  // namespace ostrel::platform::data::client::facade

namespace ostrel::platform::cli {
class CommandOptions;
class ExecutionContext;
}  // namespace ostrel::platform::cli

namespace ostrel::platform::cli::commands::catalog::layer::feature {

// What the feature commands share after the common set-up: the catalog and layer of the main parameter, the
// run's runtime, data client and settings. The command then takes the interfaces it needs from the data client
// (queryApi, publishApi) or the data engine of `runtime`, each for `catalog` and `settings`.
struct FeatureCommandSetup {
    zri::ZRI catalog;
    std::string layerId;
    base::runtime::Runtime& runtime;
    data::client::facade::DataClientExt& dataClient;
    data::client::Settings settings;
};

// The selection options that `get` and `list` share: --ids, --bbox, --filter and --limit.
struct FeatureSelection {
    std::vector<std::string> ids;  // the parser takes at least one value after --ids
    std::optional<data::client::geojson::BoundingBox> bbox;
    std::vector<data::client::geojson::SearchParam> filter;
    std::optional<std::int32_t> limit;

    // Declares the four options; `limitDescription` is the text of --limit.
    void declare(CommandOptions& options, const std::string& limitDescription);
    // "Only one of --ids, --bbox is allowed", then "Only one of --ids, --filter is allowed" (ParameterException),
    // both only when at least one id is given.
    void validate() const;
    bool hasIds() const { return !ids.empty(); }
    // The ids as getFeatureCollectionResult takes them: none when none was given.
    std::optional<std::vector<std::string>> givenIds() const {
        return hasIds() ? std::optional<std::vector<std::string>>(ids) : std::nullopt;
    }
};

// Operations and texts shared by the feature commands.
class FeatureUtil {
public:
    static constexpr const char* NO_FEATURES_MESSAGE = "Layer contains no features for the given input criteria";
    static constexpr const char* ONLY_INTERACTIVE_MAP_MESSAGE = "Only layer of type Interactive Map is supported";

    // The main parameter "<catalog ZRI> <layer ID>": exactly two values, required.
    static void declareCatLayer(CommandOptions& options, std::vector<std::string>& catLayer);

    // Steps 1 to 4 of every feature command: parses the catalog's resource name (the first value; the second is
    // the layer id), takes the run's runtime and data client, builds the settings and checks that the catalog
    // exists (ResourceNotFoundException "Catalog <ZRI> does not exist" otherwise).
    static FeatureCommandSetup setUp(ExecutionContext& context, const std::vector<std::string>& catLayer);

    // One feature query, awaited: by ids when `ids` is given (bounding box, filter and limit unused), else by the
    // bounding box with the filter's conditions, else a search by the conditions (possibly none); duplicate
    // conditions are sent once, the limit only when given. A failed query is rethrown as it failed.
    static data::client::geojson::FeatureCollection getFeatureCollectionResult(
        data::client::facade::QueryApi& queryApi, const std::string& layerId,
        const std::optional<std::vector<std::string>>& ids,
        const std::optional<data::client::geojson::BoundingBox>& bbox,
        const std::vector<data::client::geojson::SearchParam>& filter, std::optional<std::int32_t> limit);

    // The time in local time as strftime's `pattern` gives it ("%Y%m%d_%H%M%S").
    static std::string formatLocalTime(std::chrono::system_clock::time_point time, const char* pattern);

    // The shared JSON writer, made on first use.
    static const FeatureObjectMapper& getObjectMapper();

    // Returns when the layer is an interactive-map layer; "A layer <id> does not exist" when the catalog has no
    // such layer, else the runtime failure ONLY_INTERACTIVE_MAP_MESSAGE.
    static void validateInteractiveMapLayer(data::client::facade::QueryApi& queryApi, const std::string& layerId);
    // The query interface of the set-up's catalog, once its layer has passed validateInteractiveMapLayer.
    static std::shared_ptr<data::client::facade::QueryApi> interactiveMapQueryApi(const FeatureCommandSetup& setup);
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::feature
