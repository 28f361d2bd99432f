#include "platform/cli/commands/org/trust/TrustCommands.h"

#include <memory>

#include "base/LineSeparator.h"
#include "base/text/Text.h"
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

constexpr const char* ITEMS = "items";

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

std::string textOf(const boost::json::object& trust, std::string_view key) {
    return H::optString(trust, key);
}

bool requiresProject(const boost::json::object& trust) {
    const auto* value = trust.if_contains("requiresLinkableResourceWithTargetProject");
    return value != nullptr && value->is_bool() && value->as_bool();
}

// The project when there is one (styled as a resource name), else the realm, padded when a width is given.
std::string endpointCell(const boost::json::object& trust, const char* project, const char* realm,
                         const ConsoleFormatHelper& format) {
    const std::string projectZri = textOf(trust, project);
    if (!projectZri.empty()) return format.formatZri(H::padRight(projectZri, List::PAD_FACTOR));
    return H::padRight(textOf(trust, realm), List::PAD_FACTOR);
}

}  // namespace

CommandMap TrustCommandGroup::createChildCommands() {
    CommandMap children;
    children["create"] = std::make_unique<Create>();
    children["delete"] = std::make_unique<Delete>();
    children["show"] = std::make_unique<Show>();
    children["list"] = std::make_unique<List>();
    return children;
}

std::string getQuietOutput(const boost::json::object& trust) {
    const std::string sourceProject = textOf(trust, "sourceProject");
    const std::string targetProject = textOf(trust, "targetProject");
    return (sourceProject.empty() ? textOf(trust, "sourceRealm") : sourceProject) + "," +
           (targetProject.empty() ? textOf(trust, "targetRealm") : targetProject);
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

boost::json::object Show::executeJson(ExecutionContext& context) {
    const auto client = trustsClient(context);
    const auto trust = CrossRealmTrustsApi::getCrossRealmTrust(client, zris_.at(0), zris_.at(1), UUIDUtil::randomUUID());
    return toJSON(trust.value_or(model::CrossRealmTrust{}));
}

std::string Show::formatJson(const boost::json::object& trust, const ConsoleFormatHelper& format) {
    const auto part = [&](const char* projectKey, const char* realmKey, const char* projectLabel,
                          const char* realmLabel) {
        const std::string project = textOf(trust, projectKey);
        if (!project.empty()) return format.bold(projectLabel) + format.formatZri(project);
        return format.bold(realmLabel) + textOf(trust, realmKey);
    };
    const std::string targetProject = textOf(trust, "targetProject");
    std::string requirement;
    if (requiresProject(trust)) {
        requirement = "and requires linkable resource with target project " + format.formatZri(targetProject);
    } else {
        requirement = "and doesn't require linkable resource with target project";
        if (!targetProject.empty()) requirement += " " + format.formatZri(targetProject);
    }
    return std::string("Trust has been established between:") + base::LINE_SEPARATOR +
           part("sourceProject", "sourceRealm", "Source project ", "Source realm ") + " and " +
           part("targetProject", "targetRealm", "target project ", "target realm ") + base::LINE_SEPARATOR +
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

boost::json::object List::executeJson(ExecutionContext& context) {
    const auto client = trustsClient(context);
    boost::json::array trusts;
    std::optional<std::string> pageToken;
    do {
        const auto page = CrossRealmTrustsApi::getCrossRealmTrusts(client, sourceRealmZri_, targetRealmZri_,
                                                                   sourceProjectZri_, targetProjectZri_, pageToken,
                                                                   limit_, UUIDUtil::randomUUID());
        if (!page) break;
        if (page->items) {
            for (const auto& trust : *page->items) trusts.push_back(toJSON(trust));
        }
        pageToken = page->pageToken;
    } while (pageToken);
    return {{ITEMS, std::move(trusts)}};
}

std::string List::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    const auto& trusts = result.at(ITEMS).as_array();
    std::vector<std::string> lines;
    lines.push_back(format.bold(H::padRight("source ZRI", PAD_FACTOR)) + " " +
                    format.bold(H::padRight("target ZRI", PAD_FACTOR)) + " " +
                    format.bold("requires linkable resource with target project"));
    for (const auto& entry : trusts) {
        const auto& trust = entry.as_object();
        lines.push_back(endpointCell(trust, "sourceProject", "sourceRealm", format) + " " +
                        endpointCell(trust, "targetProject", "targetRealm", format) + " " +
                        (requiresProject(trust) ? "true" : "false"));
    }
    if (!trusts.empty()) {
        lines.push_back(std::string(base::LINE_SEPARATOR) + "Use " +
                        format.bold("qev org trust show <source ZRI> <target ZRI>") +
                        " to display more information about a cross-realm trust object");
    }
    return ::base::text::join(lines, ::base::LINE_SEPARATOR);
}

std::string List::formatJsonAsQuiet(const boost::json::object& result) {
    std::vector<std::string> lines;
    for (const auto& trust : result.at(ITEMS).as_array()) lines.push_back(getQuietOutput(trust.as_object()));
    return ::base::text::join(lines, ::base::LINE_SEPARATOR);
}

}  // namespace ostrel::platform::cli::commands::org::trust
