#include "platform/cli/commands/project/Update.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/project/management/api/ProjectsApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/validators/ParameterValueNotSupportedValidator.h"

namespace ostrel::platform::cli::commands::project {

using aaa::project::management::api::ProjectsApi;
using aaa::project::management::model::PatchProject;
using aaa::project::management::model::ProjectSettings;

void Update::declareOptions(CommandOptions& options) {
    declareRequiredParameter(options, params_, "project ZRI");
    options.option("--name", name_).description("Human-readable name of the project");
    options.option("--description", description_).description("Detailed description of the project and its contents");
    options.option("--scope-access", scopeAccess_)
        .description(
            "The scope of access that is allowed when operating within this project's scope (i.e. using a project "
            "scoped token)");
    options.option("--default-new-member-policies", defaultNewMemberPolicies_)
        .description("A comma-separated list with default policies for new project members")
        .validateWith<ParameterValueNotSupportedValidator>();
}

void Update::updateProject(const apiclient::RestClient& api, const std::string& project) const {
    PatchProject patch;
    patch.name = name_;
    patch.description = description_;
    ProjectsApi::patchProject(api, project, patch);

    if (!scopeAccess_ && defaultNewMemberPolicies_.empty()) return;
    // A settings field that is not given stays as the project has it.
    ProjectSettings settings;
    settings.scopeAccess = scopeAccess_;
    if (!defaultNewMemberPolicies_.empty()) settings.defaultNewMemberProjectPolicies = defaultNewMemberPolicies_;
    // An empty option value clears the defaults.
    if (settings.defaultNewMemberProjectPolicies && settings.defaultNewMemberProjectPolicies->size() == 1 &&
        settings.defaultNewMemberProjectPolicies->front().empty()) {
        settings.defaultNewMemberProjectPolicies->clear();
    }
    ProjectsApi::updateProjectSettings(api, project, settings);
}

std::string Update::executeVerbose(ExecutionContext& context) {
    const auto client = apiclient::restClient<apiclient::ProjectsClientFactory, ProjectsApi>(context);
    const std::string& project = params_.at(0);
    updateProject(client, project);
    return "Project " + context.console().format().formatZri(project) + " has been updated";
}

}  // namespace ostrel::platform::cli::commands::project
