#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/cli/commands/flow/FlowCommands.h"
#include "platform/cli/config/FlowParser.h"
#include "platform/cli/flow/api/FlowPatternsApi.h"
#include "platform/cli/flow/api/FlowVersionsApi.h"

// The source of a new version of a flow or pattern: a --config file, a pattern version (--pattern) or a flow version
// (--flow), exactly one; the target takes the source's name and description.
namespace ostrel::platform::cli::commands::flow {

struct UpdateOptions {
    std::optional<std::string> configPath;
    std::optional<std::string> patternZri;
    std::optional<std::string> patternVersion;
    std::optional<std::string> flowZri;
    std::optional<std::string> flowVersion;
};

// The five options; `target` ("flow", "flow pattern") names what is updated in their descriptions.
void declareUpdateOptions(CommandOptions& options, UpdateOptions& update, std::string_view target);
// Exactly one source; a version only with its source. Fails with a ParameterException.
void validateUpdateOptions(const UpdateOptions& update);

// The target's new name and description and the body of its new version. A pattern source is sent with its version
// as given ("latest" when none); a flow source with the version id that the service resolves.
template <class Detail, class Body>
std::pair<Detail, Body> updateSource(ExecutionContext& context, const UpdateOptions& update) {
    Detail detail;
    Body body;
    if (update.configPath && !update.configPath->empty()) {
        body.flow = config::FlowParser::getFlowResourceFromConfig<model::FlowUpdateContent>(*update.configPath);
        detail = config::FlowParser::getFlowResourceFromConfig<Detail>(*update.configPath);
    } else if (update.patternZri && !update.patternZri->empty()) {
        const auto patterns = flowClient<api::FlowPatternsApi>(context);
        const RequestIds ids;
        const auto pattern = answered(
            api::FlowPatternsApi::getFlowPattern(patterns, *update.patternZri, ids.correlation, ids.request, false));
        detail.name = pattern.name;
        detail.description = pattern.description;
        auto& source = body.fromPattern.emplace();
        source.zri = update.patternZri;
        source.versionId = update.patternVersion.value_or(LATEST);
    } else {
        const auto versions = flowClient<api::FlowVersionsApi>(context);
        const RequestIds ids;
        const auto flow = answered(api::FlowVersionsApi::getFlowVersion(
            versions, *update.flowZri, update.flowVersion.value_or(LATEST), ids.correlation, ids.request));
        detail.name = flow.name;
        detail.description = flow.description;
        auto& source = body.fromFlow.emplace();
        source.zri = update.flowZri;
        source.versionId = flow.versionId;
    }
    return {std::move(detail), std::move(body)};
}

}  // namespace ostrel::platform::cli::commands::flow
