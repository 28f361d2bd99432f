#include "platform/cli/commands/catalog/layer/feature/FeatureDelete.h"

#include <exception>
#include <memory>
#include <stdexcept>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/catalog/layer/feature/FeatureUtil.h"
#include "platform/cli/validators/ParameterValueNotSupportedValidator.h"
#include "platform/data/client/facade/DataClientExt.h"
#include "platform/data/client/facade/PublishApi.h"

namespace ostrel::platform::cli::commands::catalog::layer::feature {

void FeatureDelete::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    FeatureUtil::declareCatLayer(options, catLayer_);
    options.option("--ids", ids_)
        .required()
        .variableArity()
        .noSplit()
        .description("List of IDs of the features to delete, separated by space")
        .validateWith<ParameterValueNotSupportedValidator>();
}

std::string FeatureDelete::formatResult(const std::vector<std::string>& deleted) {
    if (deleted.empty()) return "No features found for given IDs";
    std::string list = "[";
    for (std::size_t i = 0; i < deleted.size(); ++i) list += (i ? ", " : "") + deleted[i];
    return "Features " + list + "] have been successfully deleted";
}

std::string FeatureDelete::executeVerbose(ExecutionContext& context) {
    const FeatureCommandSetup setup = FeatureUtil::setUp(context, catLayer_);
    const std::shared_ptr<data::client::facade::PublishApi> publishApi =
        setup.dataClient.publishApi(setup.catalog, setup.settings);
    data::client::geojson::FeatureCollection answer;
    try {
        answer = publishApi->deleteFeatures(setup.layerId, ids_).get();
    } catch (...) {
        std::throw_with_nested(std::runtime_error("Failed to delete features from the interactive map layer"));
    }
    return formatResult(answer.deleted.value_or(std::vector<std::string>{}));
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::feature
