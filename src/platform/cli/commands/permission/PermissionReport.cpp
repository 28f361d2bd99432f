/*
 * Builds the permission report of one ZRI and prints it as JSON, quiet text or a table.
 * executeTrie checks the options, resolves a service alias to its ID, collects a tree of rows and
 * then applies the filters and aliases to it; executeVerbose renders the result. The steps share
 * state in members: context_ must be set before any alias lookup, and incomplete_ tells
 * executeVerbose which listings failed. A report with gaps is still printed, and the command then
 * fails.
 */
#include "platform/cli/commands/permission/PermissionReport.h"

#include <stdexcept>

#include "base/LineSeparator.h"
#include "base/json/JsonWriter.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/project/management/api/ServicesApi.h"
#include "platform/cli/apiclient/CliServiceException.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/api/service/ServiceInformationProvider.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/ConsolePrinter.h"
#include "platform/cli/util/UUIDUtil.h"

namespace ostrel::platform::cli::commands::permission {

using aaa::project::management::api::ServicesApi;

namespace {

// A report that was printed without the listings that failed.
class IncompleteReportException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The kind named by the part of the resource before its first "/"; none without a "/".
std::optional<zri::PrincipalEnum> identityKind(const zri::ZRI& identity) {
    // For a resource "app/a/b" the text looked up is "app"; later slashes play no part.
    const std::string& resource = identity.resource();
    const auto slash = resource.find('/');
    if (slash == std::string::npos) return std::nullopt;
    return zri::fromValue(std::string_view(resource).substr(0, slash));
}

bool contains(const std::optional<std::string>& resource, const std::string& part) {
    // A row without a resource is matched by its NO_RESOURCE text, so --match-resource can select
    // such rows too.
    return resource.value_or(PermissionReport::NO_RESOURCE).find(part) != std::string::npos;
}

}  // namespace

PermissionReport::PermissionReport() : TextCommand({.scope = ScopeFeature::NULL_SCOPE, .json = true}) {}

// Defined here, where ServiceInformationProvider is a complete type, as deleting it through a
// std::unique_ptr requires.
PermissionReport::~PermissionReport() = default;

void PermissionReport::declareOptions(CommandOptions& options) {
    declareRequiredParameter(options, zri_, "ZRI");
    options.option("--service-id", serviceId_).description("Only include permissions associated with the service");
    options.option("--service-id-alias", serviceIdAlias_)
        .description(
            "Only include permissions associated with the service with the specified alias. The value specified "
            "with this option overrides the service ID value in the output");
    options.option("--match-action", matchAction_).description("Only include permissions that match the action");
    options.option("--match-resource", matchResource_).description("Only include permissions that match the resource");
    options.option("--project", project_)
        .description(
            "Only include permissions that are effective for the User, App, or Group in the scope of the project");
    options.option("--linkable-to", linkable_)
        .variableArity()
        .description(
            "Only include permissions that are linkable to a specific project (if projectZRI is specified as "
            "parameter) or any project in the realm (if realmZRI is specified as parameter). If using this option, "
            "then the '<ZRI>' has to be either app zri or user zri.");
    options.flag("--service-id-alias-only", serviceIdAliasOnly_)
        .description(
            "Service ID is overridden with the service alias in the output if the service has one configured. "
            "Otherwise, service IDs are displayed as is");
}

std::string PermissionReport::getExtendedHelp() const {
    return "Lists the permissions assigned to the User, App, Group, or Realm identified by the ZRI either directly or "
           "indirectly. Linkable option can be used to get the linkable permissions available for a realm or "
           "project";
}

api::service::ServiceInformationProvider& PermissionReport::serviceInformationProvider(ExecutionContext& context) {
    // Created on first use and then kept, so the context of the first call stays in use and later
    // arguments have no effect.
    if (!serviceInformationProvider_) {
        serviceInformationProvider_ = std::make_unique<api::service::ServiceInformationProvider>(context);
    }
    return *serviceInformationProvider_;
}

std::string PermissionReport::executeVerbose(ExecutionContext& context) {
    const OutputFormat output = outputFormatIn(context);
    context_ = &context;
    // Cleared before collecting, so that failures of an earlier run do not mark this one as
    // incomplete.
    incomplete_.clear();
    std::vector<Trie> nodes = executeTrie(context);
    std::string text;
    if (output == OutputFormat::JSON) {
        // The tree is moved from here, which is fine because nothing after this branch reads it.
        boost::json::object json = formatJson(std::move(nodes));
        // The key is added only when a listing failed; readers of the JSON should treat its
        // absence as complete.
        if (!incomplete_.empty()) json["incomplete"] = true;
        text = base::json::writeIndented(json);
    } else if (output == OutputFormat::QUIET) {
        text = formatQuiet(nodes, widths_);
    } else {
        // With --linkable-to, the table is given that option's value in place of the typed ZRI.
        text = format(nodes, linkable_.value_or(zri_.at(0)), widths_, context.console().format());
    }
    if (incomplete_.empty()) return text;
    // Written out here because the throw below keeps the text from being returned. One failure
    // ends the message in "1 listing failed", two in "2 listings failed".
    context.output().result(text);
    throw IncompleteReportException("The permission report is incomplete: " + std::to_string(incomplete_.size()) +
                                    (incomplete_.size() == 1 ? " listing" : " listings") + " failed");
}

std::string PermissionReport::serviceIdOfAlias(const std::string& alias) {
    // Only an alias that names no service is reported as unknown; any other failure of the lookup (sign-in,
    // transport, an error status) reaches the user as it is.
    const std::string unknown = "Unknown service ID alias: " + alias;
    // An empty alias is turned down before any request is sent.
    if (alias.empty()) throw std::runtime_error(unknown);
    const auto client = apiclient::restClient<apiclient::ProjectsClientFactory, ServicesApi>(*context_);
    std::optional<aaa::project::management::model::ServiceInformationWithPageToken> page;
    try {
        page = ServicesApi::getServiceInfo.withQuery(client, UUIDUtil::randomUUID(),
                                                     ServicesApi::GetServiceInfoQueryParams().serviceIdAlias(alias));
    } catch (const apiclient::CliServiceException& e) {
        // The service's exception is nested in the new one, so the cause stays available to
        // whoever handles it.
        if (e.status() == 404) std::throw_with_nested(std::runtime_error(unknown));
        throw;
    }
    // The order matters: front() may be called only once the list is known to be non-empty. If
    // several services come back, the first one counts.
    if (!page || !page->items || page->items->empty() || !page->items->front().serviceId) {
        throw std::runtime_error(unknown);
    }
    return *page->items->front().serviceId;
}

std::vector<PermissionReport::Trie> PermissionReport::executeTrie(ExecutionContext& context) {
    // Set here as well as in executeVerbose, because serviceIdOfAlias and the alias lookup
    // dereference it even when executeTrie is called directly.
    context_ = &context;
    const std::string& typed = zri_.at(0);
    const zri::ZRI identity = zri::ZRI::fromString(typed);
    const auto kind = identityKind(identity);
    if (!kind) throw ParameterException("Invalid ZRI resource: " + typed);
    if (serviceId_ && serviceIdAlias_) throw ParameterException(SERVICE_ID_WITH_SERVICE_ID_ALIAS);
    if (serviceIdAlias_) {
        // The resolved ID goes where rowFilter reads it. The check for both options has to come
        // before this, since from here on both members are set.
        serviceId_ = serviceIdOfAlias(*serviceIdAlias_);
        serviceIdAliasOnly_ = true;
    }
    if (linkable_) {
        if (project_) throw ParameterException(PROJECT_NOT_SUPPORTED_WITH_LINKABLE);
        // Returns before the filter and alias pass below, which covers the other two reports only.
        return generateLinkablePermissionReport(context, identity, *kind);
    }
    std::vector<Trie> collected =
        project_ ? generateReportForProject(context, identity, *kind, zri::ZRI::fromString(*project_))
                 : generateReport(context, identity, *kind);

    const RowFilter filter = rowFilter(true);
    // The top-level nodes are hung under a temporary unnamed root, so that one call updates them
    // all; the root itself is dropped and its children are moved out.
    Trie root = Trie::node("", std::move(collected));
    AliasCache cache;
    root.performInPlaceUpdate(filter, cache, serviceIdAliasOnly_, aliasLookup());
    return std::move(*root.children);
}

PermissionReport::RowFilter PermissionReport::rowFilter(bool matchingResource) const {
    // Starts by accepting every row; each option given then wraps the filter so far, so the
    // conditions add up with "and". The lambdas hold copies of the earlier filter and of the
    // option values, so the result does not depend on this object afterwards.
    RowFilter filter = [](const PermissionRow&) { return true; };
    if (serviceId_) {
        filter = [filter, id = *serviceId_](const PermissionRow& row) { return filter(row) && row.serviceId == id; };
    }
    if (matchAction_) {
        filter = [filter, action = *matchAction_](const PermissionRow& row) {
            // Actions must be equal as a whole, so "read" does not select "readAll", whereas the
            // resource below needs only to contain the given part.
            return filter(row) && row.action == action;
        };
    }
    // With matchingResource false the resource condition is left out even if --match-resource was
    // given.
    if (matchingResource && matchResource_) {
        filter = [filter, part = *matchResource_](const PermissionRow& row) {
            return filter(row) && contains(row.resource, part);
        };
    }
    return filter;
}

PermissionReport::AliasLookup PermissionReport::aliasLookup() {
    // Two levels of optional keep two cases apart: an empty outer value means that the lookup
    // failed, an empty inner one that the service was found but has no alias. The lambda captures
    // this, so it must not outlive the report.
    return [this](const std::string& serviceId) -> std::optional<std::optional<std::string>> {
        try {
            const auto service = serviceInformationProvider(*context_).getServiceInfoByServiceId(serviceId);
            return service.serviceIdAlias;
        } catch (const std::exception&) {
            // A failed lookup is reported as "no answer" instead of thrown, so that one unresolved
            // alias does not end the whole report.
            return std::nullopt;
        }
    };
}

}  // namespace ostrel::platform::cli::commands::permission
