/*
 * Routes a resource's project relations to one of two services and prints the outcome. Adding and
 * removing first decide whether the resource is a schema: schemas go through the artifact client,
 * catalogs through the projects client, and any other kind is refused before a request is sent.
 * Listing makes no such split and asks the projects client for both kinds. The option declarations
 * must run first, because the execute and format methods read the parameters that parsing leaves
 * in the command object.
 */
#include "platform/cli/commands/resource/project/ProjectCommandGroup.h"

#include <optional>
#include <set>
#include <stdexcept>

#include "base/LineSeparator.h"
#include "base/text/EnumText.h"
#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/project/management/api/ProjectResourceManagementApi.h"
#include "platform/cli/aaa/project/management/api/ResourceInfoAndManagementApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/artifact/api/SchemasApi.h"
#include "platform/cli/commands/LimitOption.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/project/ProjectCommandUtil.h"
#include "platform/cli/commands/project/ResourceCommandUtil.h"
#include "platform/cli/util/ConsolePrinter.h"
#include "platform/cli/validators/NonNegativeNumberValidator.h"
#include "platform/cli/validators/RelationValidator.h"
#include "platform/cli/validators/ZriValidator.h"
#include "zri/ZriUtil.h"

namespace ostrel::platform::cli::commands::resource::project {

using aaa::project::management::api::ProjectResourceManagementApi;
using aaa::project::management::api::ResourceInfoAndManagementApi;
using artifact::api::SchemasApi;
using commands::project::ProjectCommandUtil;
using commands::project::ResourceCommandUtil;
using H = ConsoleFormatHelper;

namespace {

// These positions mirror the order of the names given to declareRequiredParameters below;
// reordering one without the other would swap resource and project in the requests and messages.
constexpr std::size_t RESOURCE_ZRI_INDEX = 0;
constexpr std::size_t PROJECT_ZRI_INDEX = 1;
const char* const HOME = "home";
const char* const CATALOG = "catalog";
const char* const PROJECTS = "projects";

// With checked set, the ZRI validator is attached to both parameters, as add wants. Remove passes
// false, so its resource is first examined by isSchema and, for a catalog, its project by
// requirePathSegment.
void declareResourceAndProject(CommandOptions& options, std::vector<std::string>& params, bool checked) {
    auto main = declareRequiredParameters(options, params, {"resource ZRI", "project ZRI"});
    if (checked) main.validateWith<ZriValidator>();
}

// Whether the resource is a schema; any other resource must be a catalog.
bool isSchema(const std::string& resource) {
    // The schema test has to come first: the check after it accepts catalogs, so a schema must
    // return before reaching it. Nothing is read back from that check, so a refusal has to arrive
    // as an exception, and false therefore means a catalog.
    if (zri::ZRI::fromString(resource).service() == "schema") return true;
    ResourceCommandUtil::validateResourceZri(resource, CATALOG);
    return false;
}

using ResourceProject = List::ResourceProject;

// A text that the listing needs; fails when the project lacks it.
std::string requiredValue(const std::optional<std::string>& value, const char* key) {
    // The key becomes the end of the message: a project without a ZRI gives "A project names no
    // zri".
    if (!value) throw std::runtime_error(std::string("A project names no ") + key);
    return *value;
}

}  // namespace

ProjectCommandGroup::ProjectCommandGroup()
    : TableGroup("Manages resources specific to a project",
                 {{"list", child<List, List::DEFAULT_LIMIT>}, {"add", child<Add>}, {"remove", child<Remove>}}) {}

// ---- add ---------------------------------------------------------------------------------------------------------

void Add::declareOptions(CommandOptions& options) {
    declareResourceAndProject(options, params_, true);
}

// Both branches return a JSON object that formatJson can read "project" from, although the two
// services answer with different records.
boost::json::object Add::executeJson(ExecutionContext& context) {
    const std::string& resource = params_.at(RESOURCE_ZRI_INDEX);
    const std::string& project = params_.at(PROJECT_ZRI_INDEX);
    if (isSchema(resource)) {
        const auto schemas = apiclient::restClient<apiclient::ArtifactClientFactory, SchemasApi>(context);
        artifact::model::AddSchemaToProjectRequest request;
        request.project = project;
        // An empty answer counts as success here and becomes a default response, unlike the
        // catalog branch below, which throws when no relation comes back.
        return toJSON(SchemasApi::addSchemaToProject(schemas, resource, request)
                          .value_or(artifact::model::GetProjectSchemaResponse{}));
    }
    const auto api = apiclient::restClient<apiclient::ProjectsClientFactory, ProjectResourceManagementApi>(context);
    aaa::project::management::model::ResourceRelationRequest item;
    item.resource = resource;
    aaa::project::management::model::ResourceRelationList list;
    // The service takes a list, so the one relation is wrapped in a list of one; that is why just
    // the first item of the answer is used later.
    list.items = std::vector{item};
    const auto answer = ProjectResourceManagementApi::addProjectResourceRelations(api, project, HOME, CATALOG, list);
    // All three cases must be ruled out before front() is called: no answer, an answer without
    // items, and an empty item list, on which front() would be undefined.
    if (!answer || !answer->items || answer->items->empty()) {
        throw std::runtime_error("The service answered no relation for the resource " + resource);
    }
    return toJSON(answer->items->front());
}

// The resource is taken from the typed parameter, while the project is the one the service
// reported in the result.
std::string Add::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    return std::string(base::LINE_SEPARATOR) + "Resource " + format.formatZri(params_.at(RESOURCE_ZRI_INDEX)) +
           " has been added to the project " + format.formatZri(H::optString(result, "project")) +
           base::LINE_SEPARATOR + base::LINE_SEPARATOR + "Use " +
           format.bold("qev project resource list <project ZRI> [command options]") +
           " to display more information about the list of resources in a project";
}

// ---- remove ------------------------------------------------------------------------------------------------------

void Remove::declareOptions(CommandOptions& options) {
    declareResourceAndProject(options, params_, false);
}

std::string Remove::executeVerbose(ExecutionContext& context) {
    const std::string& resource = params_.at(RESOURCE_ZRI_INDEX);
    const std::string& project = params_.at(PROJECT_ZRI_INDEX);
    if (isSchema(resource)) {
        const auto schemas = apiclient::restClient<apiclient::ArtifactClientFactory, SchemasApi>(context);
        SchemasApi::removeSchemaFromProject(schemas, resource);
    } else {
        // The project was not validated at declaration and is about to become part of the request,
        // so it is checked before the client is built.
        ResourceCommandUtil::requirePathSegment(project, "project");
        const auto api = apiclient::restClient<apiclient::ProjectsClientFactory, ProjectResourceManagementApi>(context);
        ProjectResourceManagementApi::deleteProjectResourceReference(api, project, resource, HOME, {});
    }
    const ConsoleFormatHelper format = context.console().format();
    return "Resource " + format.formatZri(resource) + " has been removed from the project " + format.formatZri(project);
}

// ---- list --------------------------------------------------------------------------------------------------------

void List::declareOptions(CommandOptions& options) {
    declareRequiredParameter(options, resourceZri_, "resource ZRI");
    options.option("--relation", relation_)
        .description("Specifies resource relation to a project (home, reference)")
        .validateWith<RelationValidator>();
    // Without the flag the query parameter is left out altogether; it is not sent as false.
    options.flag("--cross-realm", includeCrossRealmProjects_)
        .description("Includes projects from different realms if there is a valid cross-realm trust established");
    // Refusing negative limits protects listRows, which casts the limit to an unsigned size: -1
    // would turn into a huge number and the limit would no longer stop the paging.
    declareLimit(options, limit_, "projects returned in the result", 100).validateWith<NonNegativeNumberValidator>();
}

const Columns<List::ResourceProject>& List::columns() const {
    // Built once and shared by every List object, so the lambdas must work from the project they
    // are given and capture nothing from the command.
    static const Columns<ResourceProject> columns =
        Columns<ResourceProject>(PROJECTS)
            .column("ZRI", "zri", [](const ResourceProject& project) { return requiredValue(project.zri, "zri"); })
            .fit(5)
            .style(zriStyle())
            .column("relation", "relation",
                    [](const ResourceProject& project) {
                        // The second arm always throws, since it passes an empty optional; it
                        // reuses requiredValue so that a missing relation fails with the same
                        // wording as a missing ZRI.
                        return project.relation ? std::string(::base::text::enumText(*project.relation))
                                                : requiredValue(std::nullopt, "relation");
                    })
            .fit(5)
            .column("allowed actions", "allowedActions",
                    [](const ResourceProject& project) {
                        return ResourceCommandUtil::allowedActionsText(project.allowedActions);
                    })
            .boldEachTitle()
            .footer([](const ListingFrame&) { return std::vector<std::string>{""}; })
            .belowEmptyHeader([](const ListingFrame&) { return std::vector<std::string>{""}; })
            .rowJson(
                [](const ResourceProject& project) -> boost::json::value { return JsonCommandBase::toJSON(project); });
    return columns;
}

// Collects pages until the limit is reached or the tokens run out, then hands over all rows at
// once. A request that throws on a later page therefore leaves no partial listing behind.
void List::listRows(ExecutionContext& context, RowWriter<ResourceProject>& rows) {
    using Api = ResourceInfoAndManagementApi;
    const std::string resource = zri::ZriUtil::removeVersionIfSchemaZri(resourceZri_);
    const auto api = apiclient::restClient<apiclient::ProjectsClientFactory, Api>(context);
    Api::GetResourceProjectsQueryParams base;
    base.limit(limit_).includeNonMemberProjects(true);
    // The service gets the relation in lower case, so "HOME" is sent as "home"; without the option
    // no relation filter is sent.
    if (relation_) base.relation(base::text::toLower(*relation_));
    if (includeCrossRealmProjects_) base.includeCrossRealmProjects(true);
    std::vector<ResourceProject> projects;
    auto page = Api::getResourceProjects.withQuery(api, resource, base);
    // If the first answer has no items, the listing stays empty and its page token is not
    // followed. Later pages without items are tolerated as long as they carry a new token.
    if (page && page->items) {
        projects = *page->items;
        std::set<std::string> seenTokens;
        // Inserting the token also tests it: a token seen before makes insert report false and
        // ends the loop, so a service that repeats its tokens cannot keep it running forever.
        while (projects.size() < static_cast<std::size_t>(limit_) && page && page->pageToken &&
               seenTokens.insert(*page->pageToken).second) {
            // Each page starts from a copy of the base query, which keeps the filters and the full
            // limit and changes nothing but the token.
            Api::GetResourceProjectsQueryParams next = base;
            next.pageToken(*page->pageToken);
            page = Api::getResourceProjects.withQuery(api, resource, next);
            if (page && page->items) projects.insert(projects.end(), page->items->begin(), page->items->end());
        }
    }
    // Pages are appended whole and can overshoot: with a limit of 100 and pages of 60, the loop
    // stops at 120 and the last 20 are dropped. A limit of 0 still sends the first request, then
    // drops its rows.
    if (projects.size() > static_cast<std::size_t>(limit_)) projects.resize(static_cast<std::size_t>(limit_));
    rows.addAll(projects);
}

}  // namespace ostrel::platform::cli::commands::resource::project
