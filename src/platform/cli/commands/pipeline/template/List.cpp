#include "platform/cli/commands/pipeline/template/List.h"

#include <map>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/JsonCommand.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/flow/FilterHelp.h"
#include "platform/cli/commands/pipeline/PipelineCommandUtil.h"
#include "platform/cli/commands/pipeline/PipelineText.h"
#include "platform/cli/pipeline/api/PipelineTemplatesApi.h"

namespace ostrel::platform::cli::commands::pipeline::templates {

namespace api = cli::pipeline::api;
using cli::pipeline::model::PipelineTemplate;

std::string List::getExtendedHelp() const {
    return flow::filterHelp("Displays list of available pipeline templates ", "case-sensitive", "pipeline templates",
                            "name or description field ", "qev pipeline template list my-template");
}

const Columns<PipelineTemplate>& List::columns() const {
    static const Columns<PipelineTemplate> columns =
        Columns<PipelineTemplate>("pipelineTemplates")
            .column("name", "name", [](const PipelineTemplate& t) { return textOf(t.name); })
            .fit(5)
            .column("ID", "id", [](const PipelineTemplate& t) { return textOf(t.id); })
            .fit(5)
            .quietId()
            .column("description", "description", [](const PipelineTemplate& t) { return textOf(t.description); })
            .footer(hintFooter("qev pipeline template show <template ID>",
                               "to display more information about a pipeline template"))
            .rowJson(recordRowJson<PipelineTemplate>);
    return columns;
}

void List::listRows(ExecutionContext& context, RowWriter<PipelineTemplate>& rows) {
    const auto client = PipelineCommandUtil::client<api::PipelineTemplatesApi>(context);
    const auto ids = requestIds();
    const auto templates =
        api::PipelineTemplatesApi::listPipelineTemplates
            .withQuery(client, ids.requestId, ids.correlationId, std::map<std::string, std::string>{})
            .value_or(std::vector<PipelineTemplate>{});
    for (const auto& listed : templates) {
        const std::string name = textOf(listed.name);
        const std::string description = textOf(listed.description);
        if (filter_.empty() || name.find(filter_) != std::string::npos ||
            description.find(filter_) != std::string::npos) {
            rows.add(listed);
        }
    }
}

}  // namespace ostrel::platform::cli::commands::pipeline::templates
