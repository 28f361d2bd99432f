#include "platform/cli/commands/org/trust/TrustCommands.h"

#include <memory>

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/project/management/api/CrossRealmTrustsApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/util/UUIDUtil.h"
#include "platform/cli/validators/RequiredFieldValidator.h"

namespace ostrel::platform::cli::commands::org::trust {

using aaa::project::management::api::CrossRealmTrustsApi;
namespace model = aaa::project::management::model;
using H = ConsoleFormatHelper;

namespace {

void declareZris(CommandOptions& options, std::vector<std::string>& zris) {
    options.mainParameter(zris)
        .arity(2)
        .required()
        .placeholder("source ZRI> <target ZRI")
        .description("<source ZRI> <target ZRI>")
        .validateWith<RequiredFieldValidator>();
}

apiclient::RestClient trustsClient(ExecutionContext& context) {
    return apiclient::restClient<apiclient::ProjectsClientFactory, CrossRealmTrustsApi>(context);
}

std::string between(const std::vector<std::string>& zris, const std::string& verb, const ConsoleFormatHelper& format) {
    return "Cross-realm trust between " + format.formatZri(zris.at(0)) + " and " + format.formatZri(zris.at(1)) +
           " has been " + verb;
}

// The end of a trust: its project when there is one, else its realm.
const std::string& endOf(const std::optional<std::string>& project, const std::optional<std::string>& realm) {
    static const std::string none;
    if (project && !project->empty()) return *project;
    return realm ? *realm : none;
}

// The project (styled as a resource name) when there is one, else the realm, padded.
std::string endpointCell(const std::optional<std::string>& project, const std::optional<std::string>& realm,
                         const ConsoleFormatHelper& format) {
    const std::string cell = H::padRight(endOf(project, realm), List::PAD_FACTOR);
    return project && !project->empty() ? format.formatZri(cell) : cell;
}

}  // namespace

TrustCommandGroup::TrustCommandGroup()
    : TableGroup("Manages cross-realm trusts",
                 {{"create", child<Create>}, {"delete", child<Delete>}, {"show", child<Show>}, {"list", child<List>}}) {
}

std::string getQuietOutput(const model::CrossRealmTrust& trust) {
    return endOf(trust.sourceProject, trust.sourceRealm) + "," + endOf(trust.targetProject, trust.targetRealm);
}

void Create::declareOptions(CommandOptions& options) {
    declareZris(options, zris_);
    options.option("--target-project-required", targetProjectRequired_)
        .description(
            "Indicates whether an actor in the source realm must always specify a project in the target realm when "
            "offering a linkable resource");
}

boost::json::object Create::executeJson(ExecutionContext& context) {
    const auto client = trustsClient(context);
    model::CrossRealmTrustRequest request;
    request.requiresLinkableResourceWithTargetProject = targetProjectRequired_;
    const auto created =
        CrossRealmTrustsApi::createCrossRealmTrust(client, zris_.at(0), zris_.at(1), UUIDUtil::randomUUID(), request);
    return toJSON(created.value_or(model::CrossRealmTrust{}));
}

std::string Create::formatJson(const boost::json::object&, const ConsoleFormatHelper& format) {
    return between(zris_, "created", format);
}

std::string Create::formatJsonAsQuiet(const boost::json::object&) {
    return zris_.at(0) + "," + zris_.at(1);
}

void Delete::declareOptions(CommandOptions& options) {
    declareZris(options, zris_);
}

std::string Delete::executeVerbose(ExecutionContext& context) {
    const auto client = trustsClient(context);
    CrossRealmTrustsApi::deleteCrossRealmTrust(client, zris_.at(0), zris_.at(1), UUIDUtil::randomUUID());
    return between(zris_, "deleted", context.console().format());
}

std::string Delete::formatVerboseAsQuiet(const std::string&) {
    return zris_.at(0) + "," + zris_.at(1);
}

void Show::declareOptions(CommandOptions& options) {
    declareZris(options, zris_);
}

model::CrossRealmTrust Show::executeRecord(ExecutionContext& context) {
    const auto client = trustsClient(context);
    const auto trust =
        CrossRealmTrustsApi::getCrossRealmTrust(client, zris_.at(0), zris_.at(1), UUIDUtil::randomUUID());
    return trust.value_or(model::CrossRealmTrust{});
}

std::string Show::formatRecord(const model::CrossRealmTrust& trust, const ConsoleFormatHelper& format) {
    const auto part = [&](const std::optional<std::string>& project, const std::optional<std::string>& realm,
                          const char* projectLabel, const char* realmLabel) {
        if (project && !project->empty()) return format.bold(projectLabel) + format.formatZri(*project);
        return format.bold(realmLabel) + realm.value_or("");
    };
    const std::string targetProject = trust.targetProject.value_or("");
    std::string requirement;
    if (trust.requiresLinkableResourceWithTargetProject.value_or(false)) {
        requirement = "and requires linkable resource with target project " + format.formatZri(targetProject);
    } else {
        requirement = "and doesn't require linkable resource with target project";
        if (!targetProject.empty()) requirement += " " + format.formatZri(targetProject);
    }
    return std::string("Trust has been established between:") + base::LINE_SEPARATOR +
           part(trust.sourceProject, trust.sourceRealm, "Source project ", "Source realm ") + " and " +
           part(trust.targetProject, trust.targetRealm, "target project ", "target realm ") + base::LINE_SEPARATOR +
           requirement + base::LINE_SEPARATOR;
}

void List::declareOptions(CommandOptions& options) {
    options.option("--source-realm", sourceRealmZri_)
        .description("The ZRI identifying the source realm holding the resource to be shared");
    options.option("--target-realm", targetRealmZri_)
        .description("The ZRI identifying the realm the resource can be shared with");
    options.option("--source-project", sourceProjectZri_)
        .description("The ZRI identifying the home project of the resource to be shared");
    options.option("--target-project", targetProjectZri_)
        .description("The ZRI identifying the project the resource can be shared with");
    options.option("--limit", limit_)
        .description("The maximum number of cross-realm trusts returned in the result (100 by default)");
}

const Columns<model::CrossRealmTrust>& List::columns() const {
    static const Columns<model::CrossRealmTrust> columns =
        Columns<model::CrossRealmTrust>("items")
            .column("source ZRI", "source",
                    [](const model::CrossRealmTrust& trust) { return endOf(trust.sourceProject, trust.sourceRealm); })
            .column("target ZRI", "target",
                    [](const model::CrossRealmTrust& trust) { return endOf(trust.targetProject, trust.targetRealm); })
            .heading([](const ListingFrame& frame) {
                return std::vector<std::string>{frame.format.bold(H::padRight("source ZRI", PAD_FACTOR)) + " " +
                                                frame.format.bold(H::padRight("target ZRI", PAD_FACTOR)) + " " +
                                                frame.format.bold("requires linkable resource with target project")};
            })
            .lines([](const model::CrossRealmTrust& trust, const ConsoleFormatHelper& format) {
                return endpointCell(trust.sourceProject, trust.sourceRealm, format) + " " +
                       endpointCell(trust.targetProject, trust.targetRealm, format) + " " +
                       (trust.requiresLinkableResourceWithTargetProject.value_or(false) ? "true" : "false");
            })
            .footer(hintFooter("qev org trust show <source ZRI> <target ZRI>",
                               "to display more information about a cross-realm trust object"))
            .quiet(getQuietOutput)
            .rowJson([](const model::CrossRealmTrust& trust) -> boost::json::value {
                return JsonCommandBase::toJSON(trust);
            });
    return columns;
}

void List::listRows(ExecutionContext& context, RowWriter<model::CrossRealmTrust>& rows) {
    const auto client = trustsClient(context);
    std::vector<model::CrossRealmTrust> trusts;
    std::optional<std::string> pageToken;
    do {
        const auto page =
            CrossRealmTrustsApi::getCrossRealmTrusts(client, sourceRealmZri_, targetRealmZri_, sourceProjectZri_,
                                                     targetProjectZri_, pageToken, limit_, UUIDUtil::randomUUID());
        if (!page) break;
        if (page->items) trusts.insert(trusts.end(), page->items->begin(), page->items->end());
        pageToken = page->pageToken;
    } while (pageToken);
    rows.addAll(trusts);
}

}  // namespace ostrel::platform::cli::commands::org::trust
