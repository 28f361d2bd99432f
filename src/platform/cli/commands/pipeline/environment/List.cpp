#include "platform/cli/commands/pipeline/environment/List.h"

#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/JsonCommand.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/flow/FilterHelp.h"
#include "platform/cli/commands/pipeline/PipelineCommandUtil.h"
#include "platform/cli/commands/pipeline/PipelineText.h"
#include "platform/cli/pipeline/api/RuntimeEnvironmentsApi.h"

namespace ostrel::platform::cli::commands::pipeline::environment {

namespace api = cli::pipeline::api;
using cli::pipeline::model::RuntimeEnvironment;

namespace {

std::string joined(const std::vector<std::string>& values) {
    return ConsoleFormatHelper::formatStringArray(values);
}

bool containsLower(const records::ReadOnly<std::string>& value, const std::string& lowerFilter) {
    return value && base::text::toLower(*value).find(lowerFilter) != std::string::npos;
}

}  // namespace

std::string List::getExtendedHelp() const {
    return flow::filterHelp("Displays list of available runtime environments ", "none-sensitive",
                            "runtime environments", "ID, name or description field ",
                            "qev pipeline environment list stream");
}

const Columns<RuntimeEnvironment>& List::columns() const {
    static const Columns<RuntimeEnvironment> columns =
        Columns<RuntimeEnvironment>("runtimeEnvironments")
            .column("ID", "id", [](const RuntimeEnvironment& e) { return e.id.value_or(""); })
            .fit(5)
            .column("name", "displayName", [](const RuntimeEnvironment& e) { return e.displayName.value_or(""); })
            .fit(5)
            .column("description", "description",
                    [](const RuntimeEnvironment& e) { return e.description.value_or(""); })
            .fit(5, 16)
            .column("resource profiles", "availableResourceProfileIds",
                    [](const RuntimeEnvironment& e) {
                        return joined(e.availableResourceProfileIds.value_or(std::vector<std::string>{}));
                    })
            .fit(5, 22)
            .column("garbage collector", "availableGcProfiles",
                    [](const RuntimeEnvironment& e) {
                        std::vector<std::string> names;
                        if (e.availableGcProfiles) {
                            for (const auto& profile : *e.availableGcProfiles) names.push_back(textOf(profile.name));
                        }
                        return joined(names);
                    })
            .fit(5, 22)
            .column("max overhead memory", "maxAdditionalOverheadMemory",
                    [](const RuntimeEnvironment& e) { return numberText(e.maxAdditionalOverheadMemory.get()); })
            .rowJson(recordRowJson<RuntimeEnvironment>);
    return columns;
}

void List::listRows(ExecutionContext& context, RowWriter<RuntimeEnvironment>& rows) {
    const auto client = PipelineCommandUtil::client<api::RuntimeEnvironmentsApi>(context);
    const auto ids = requestIds();
    const auto answer = api::RuntimeEnvironmentsApi::listRuntimeEnvironments(client, ids.requestId, ids.correlationId);
    if (!answer || !answer->availableRuntimes) return;
    const std::string filter = base::text::toLower(filter_);
    for (const auto& runtime : *answer->availableRuntimes) {
        if (filter.empty() || containsLower(runtime.id, filter) || containsLower(runtime.displayName, filter) ||
            containsLower(runtime.description, filter)) {
            rows.add(runtime);
        }
    }
}

}  // namespace ostrel::platform::cli::commands::pipeline::environment
