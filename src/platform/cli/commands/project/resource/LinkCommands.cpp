#include "platform/cli/commands/project/resource/LinkCommands.h"

#include <map>
#include <stdexcept>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/project/management/api/ProjectResourceManagementApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/artifact/api/SchemasApi.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/project/ResourceCommandUtil.h"
#include "platform/cli/util/ConsolePrinter.h"
#include "platform/cli/validators/ExternalIdValidator.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::project::resource {

using aaa::project::management::api::ProjectResourceManagementApi;
using artifact::api::SchemasApi;

namespace {

constexpr std::size_t PROJECT_ZRI = 0;
constexpr std::size_t RESOURCE_ZRI = 1;
const char* const REFERENCE = "reference";

void declareProjectAndResource(CommandOptions& options, std::vector<std::string>& params,
                               std::optional<std::string>& externalId) {
    declareRequiredParameters(options, params, {"project ZRI", "resource ZRI"});
    options.option("--external-id", externalId)
        .description("<external identifier>")
        .validateWith<ExternalIdValidator>();
}

// Whether the resource is a schema (its service exactly "schema"); a text that is no resource name fails.
bool isSchema(const std::string& resource, const std::optional<std::string>& externalId) {
    const bool schema = zri::ZRI::fromString(resource).service() == "schema";
    if (schema && externalId) {
        throw std::invalid_argument("External identifiers are not applicable for project schemas");
    }
    return schema;
}

std::map<std::string, std::string> externalIdQuery(const std::optional<std::string>& externalId) {
    std::map<std::string, std::string> query;
    if (externalId) query["externalId"] = *externalId;
    return query;
}

}  // namespace

void Link::declareOptions(CommandOptions& options) {
    declareProjectAndResource(options, params_, externalId_);
    options.option("--actions", listOfAllowedActions_)
        .variableArity()
        .noSplit()
        .description(
            "Space separated list of actions for the resource for which link is being created\n"
            "  Use the qev project resource availability list command to find out allowed actions");
}

boost::json::object Link::executeJson(ExecutionContext& context) {
    const std::string& project = params_.at(PROJECT_ZRI);
    const std::string& resource = params_.at(RESOURCE_ZRI);
    if (isSchema(resource, externalId_)) {
        const auto schemas = apiclient::restClient<apiclient::ArtifactClientFactory, SchemasApi>(context);
        artifact::model::LinkSchemaToProjectRequest request;
        request.project = project;
        return toJSON(SchemasApi::linkSchemaToProject(schemas, resource, request)
                          .value_or(artifact::model::LinkSchemaToProjectResponse{}));
    }
    ResourceCommandUtil::requirePathSegment(project, "project");
    const auto api = apiclient::restClient<apiclient::ProjectsClientFactory, ProjectResourceManagementApi>(context);
    const auto query = externalIdQuery(externalId_);
    std::optional<aaa::project::management::model::ResourceRelationResponse> answer;
    if (!listOfAllowedActions_.empty()) {
        aaa::project::management::model::ResourceLinkActionBody body;
        body.allowedActions = listOfAllowedActions_;
        answer = ProjectResourceManagementApi::addProjectResourceRelationWithActions(api, project, resource, REFERENCE,
                                                                                     body, query);
    } else {
        answer = ProjectResourceManagementApi::addProjectResourceRelation(api, project, resource, REFERENCE, query);
    }
    return toJSON(answer.value_or(aaa::project::management::model::ResourceRelationResponse{}));
}

std::string Link::formatJson(const boost::json::object&, const ConsoleFormatHelper& format) {
    const std::string resource = format.formatZri(params_.at(RESOURCE_ZRI));
    if (externalId_) return "Project resource " + resource + " has been linked with external ID " + *externalId_;
    return "Project resource " + resource + " has been linked";
}

std::string Link::formatJsonAsQuiet(const boost::json::object&) {
    return params_.at(RESOURCE_ZRI);
}

void Unlink::declareOptions(CommandOptions& options) {
    declareProjectAndResource(options, params_, externalId_);
}

std::string Unlink::executeVerbose(ExecutionContext& context) {
    const std::string& project = params_.at(PROJECT_ZRI);
    const std::string& resource = params_.at(RESOURCE_ZRI);
    ResourceCommandUtil::requirePathSegment(project, "project");
    if (isSchema(resource, externalId_)) {
        const auto schemas = apiclient::restClient<apiclient::ArtifactClientFactory, SchemasApi>(context);
        SchemasApi::unlinkSchemaFromProject(schemas, resource, project);
    } else {
        const auto api = apiclient::restClient<apiclient::ProjectsClientFactory, ProjectResourceManagementApi>(context);
        ProjectResourceManagementApi::deleteProjectResourceReference(api, project, resource, REFERENCE,
                                                                     externalIdQuery(externalId_));
    }
    const ConsoleFormatHelper format = context.console().format();
    const std::string text = "Resource " + format.formatZri(resource);
    if (externalId_) {
        return text + " with external ID " + *externalId_ + " has been unlinked from project " +
               format.formatZri(project);
    }
    return text + " has been unlinked from project " + format.formatZri(project);
}

}  // namespace ostrel::platform::cli::commands::project::resource
