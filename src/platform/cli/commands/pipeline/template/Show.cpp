#include "platform/cli/commands/pipeline/template/Show.h"

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/flow/pipeline/version/PipelineParameters.h"
#include "platform/cli/commands/pipeline/PipelineCommandUtil.h"
#include "platform/cli/commands/pipeline/PipelineText.h"
#include "platform/cli/pipeline/api/PipelineTemplatesApi.h"
#include "platform/cli/util/PipelineUtil.h"

namespace ostrel::platform::cli::commands::pipeline::templates {

namespace api = cli::pipeline::api;
using cli::pipeline::model::PipelineTemplate;

void Show::declareOptions(CommandOptions& options) {
    flow::pipeline::version::declarePipelineParameters(options, templateId_, {"pipeline template ID"},
                                                       flow::pipeline::version::Described::YES);
}

PipelineTemplate Show::executeRecord(ExecutionContext& context) {
    const std::string id = PipelineUtil::parseUuid(templateId_);
    const auto client = PipelineCommandUtil::client<api::PipelineTemplatesApi>(context);
    const auto ids = requestIds();
    const auto shown = api::PipelineTemplatesApi::getPipelineTemplate(client, id, ids.requestId, ids.correlationId)
                           .value_or(PipelineTemplate{});
    PipelineCommandUtil::printDeprecationMessageWhenVerbose(context, shown.runtimeEnvironment);
    return shown;
}

std::string Show::formatRecord(const PipelineTemplate& shown, const ConsoleFormatHelper& format) {
    constexpr int width = 40;
    const boost::json::object json = toJSON(shown);
    const auto line = [&](const boost::json::object& object, const char* key, const char* label) {
        return format.formatOutputWithFront(object, key, label, width, true);
    };
    std::string text = "Details of the " + textOf(shown.name) + " template:" + base::LINE_SEPARATOR;
    text += line(json, "id", "ID") + line(json, "zri", "ZRI");
    if (!textOf(shown.description).empty()) text += line(json, "description", "description");
    text += line(json, "entryPointClassName", "entry point class") +
            line(json, "runtimeEnvironment", "runtime environment") + line(json, "state", "state");
    const std::vector<std::string> inputs = shown.inputCatalogIds.value_or(std::vector<std::string>{});
    text += format.bold(ConsoleFormatHelper::padRight("input catalog IDs", width)) +
            ConsoleFormatHelper::formatStringArray(inputs) + base::LINE_SEPARATOR;
    text += line(json, "created", "created") + line(json, "updated", "updated");
    const auto cluster = json.find("defaultClusterConfiguration");
    if (cluster != json.end() && cluster->value().is_object() && !cluster->value().as_object().empty()) {
        const auto& members = cluster->value().as_object();
        text += line(members, "workers", "workers") + line(members, "workerUnits", "worker units") +
                line(members, "workerResourceProfileId", "worker resource profile") +
                line(members, "workerAdditionalOverheadMemory", "worker additional overhead memory") +
                line(members, "supervisorUnits", "supervisor units") +
                line(members, "supervisorResourceProfileId", "supervisor resource profile") +
                line(members, "supervisorAdditionalOverheadMemory", "supervisor additional overhead memory") +
                line(members, "gcProfile", "garbage collector profile");
    }
    return text;
}

std::string Show::formatRecordAsQuiet(const PipelineTemplate& shown) {
    return textOf(shown.id);
}

}  // namespace ostrel::platform::cli::commands::pipeline::templates
