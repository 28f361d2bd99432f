// The project report (permissions effective in one project) and the linkable reports (to a project or a realm).

#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/project/management/api/ProjectAccessManagementApi.h"
#include "platform/cli/aaa/project/management/api/RealmsApi.h"
#include "platform/cli/aaa/project/management/api/ServicesApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/permission/PermissionReportListing.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/UUIDUtil.h"

namespace ostrel::platform::cli::commands::permission {

namespace model = aaa::project::management::model;
using aaa::project::management::api::ProjectAccessManagementApi;
using aaa::project::management::api::RealmsApi;
using aaa::project::management::api::ServicesApi;
using zri::PrincipalEnum;

namespace {

// Only the first "%s" is replaced, and a text without one comes back unchanged: "bad %s" with "z"
// finds the mark at 4 and gives "bad z".
std::string withValue(std::string text, const std::string& value) {
    const auto at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, value);
    return text;
}

}  // namespace

// Gives one root titled with the project, whose leaves are the member's effective permissions. The
// service id and the resource travel in the page requests, so no row filter is applied here.
std::vector<PermissionReport::Trie> PermissionReport::generateReportForProject(ExecutionContext& context,
                                                                               const zri::ZRI& identity,
                                                                               PrincipalEnum kind,
                                                                               const zri::ZRI& project) {
    projectAccess_.emplace(
        apiclient::restClient<apiclient::ProjectsClientFactory, ProjectAccessManagementApi>(context));
    // A realm identity is refused with an error, while the next check answers the other
    // unsupported kinds with an empty report; neither sends a request.
    if (kind == PrincipalEnum::REALM) throw ParameterException("Realm type not supported with --project option");
    if (kind != PrincipalEnum::USER && kind != PrincipalEnum::APP && kind != PrincipalEnum::GROUP) return {};
    const std::string& projectText = project.toString();
    const std::string& member = identity.toString();
    std::vector<Trie> nodes;
    // leaves runs to its end inside this statement, which lets the lambda hold projectText and
    // member by reference. With std::nullopt no failure becomes a warning: a failed page request
    // ends the report with its exception.
    nodes.push_back(Trie::node(
        projectText, leaves<model::PermissionPageWithTokenNoTotal>(
                         [&](const QueryMap& query) {
                             return ProjectAccessManagementApi::getEffectiveProjectPermissionsForMember.withQuery(
                                 *projectAccess_, projectText, member,
                                 with(with(query, "serviceId", serviceId_), "resource", matchResource_));
                         },
                         std::nullopt)));
    return nodes;
}

// Checks the target and the member before a client is built, then collects one tree, prunes it and
// returns the root's children. linkable_ must be set, and a project target also needs a first
// entry in zri_.
std::vector<PermissionReport::Trie> PermissionReport::generateLinkablePermissionReport(ExecutionContext& context,
                                                                                       const zri::ZRI& identity,
                                                                                       PrincipalEnum kind) {
    const std::string& linkable = *linkable_;
    const zri::ZRI target = zri::ZRI::fromString(linkable);
    const std::string& field = target.resource();
    // The kind is the part of the resource before the first slash: "a/b" gives "a". Without a
    // slash find returns npos and substr keeps the whole text.
    const auto targetKind = zri::fromValue(std::string_view(field).substr(0, field.find('/')));
    if (targetKind != PrincipalEnum::REALM && targetKind != PrincipalEnum::PROJECT) {
        throw ParameterException(withValue(INVALID_LINKABLE_ZRI_MSG, target.toString()));
    }
    if (kind != PrincipalEnum::USER && kind != PrincipalEnum::APP) {
        throw ParameterException(withValue(INVALID_LINKABLE_MEMBER_ZRI_MSG, identity.toString()));
    }
    // Both collectors call getResourceTypes, which dereferences services_ and sends
    // correlationId_, so the two are set ahead of either branch. One id serves the whole resource
    // type listing.
    services_.emplace(apiclient::restClient<apiclient::ProjectsClientFactory, ServicesApi>(context));
    correlationId_ = UUIDUtil::randomUUID();

    Trie node;
    if (targetKind == PrincipalEnum::REALM) {
        // The collector dereferences realms_ for each linkable listing, so it has to be filled
        // first; the other branch does the same with projectAccess_.
        realms_.emplace(apiclient::restClient<apiclient::ProjectsClientFactory, RealmsApi>(context));
        node = getAllRealmLinkableData(linkable);
    } else {
        projectAccess_.emplace(
            apiclient::restClient<apiclient::ProjectsClientFactory, ProjectAccessManagementApi>(context));
        node = getProjectLinkableData(linkable, zri_.at(0));
    }
    // A project's listings are already narrowed to the resource by the service.
    const RowFilter filter = rowFilter(targetKind == PrincipalEnum::REALM);
    AliasCache cache;
    node.performInPlaceUpdate(filter, cache, serviceIdAliasOnly_, aliasLookup());
    // Trie::node set the root's children and pruning leaves the root in place, so the dereference
    // holds even when every row was dropped; the result is then an empty vector.
    return std::move(*node.children);
}

// onType runs while a page is being walked, so a listing that the caller starts for one type is
// finished before the next type is read.
void PermissionReport::getResourceTypes(const std::function<void(const std::optional<std::string>&)>& onType) {
    list<model::ResourceTypesWithPageToken>(
        [&](const QueryMap& query) {
            return ServicesApi::getResourceTypes.withQuery(*services_, correlationId_, query);
        },
        Caught{"resource types", std::nullopt},
        [&](const model::ResourceTypeInfo& type) { onType(type.resourceType); });
}

// The resource plan policy rows come first, then one full listing per resource type: three types
// mean three listings. The resource is not part of these queries, which is why the caller builds
// its row filter differently for a realm.
PermissionReport::Trie PermissionReport::getAllRealmLinkableData(const std::string& realm) {
    std::vector<Trie> children = getRealmResourcePlanPolicyPermissions(realm);
    getResourceTypes([&](const std::optional<std::string>& type) {
        for (auto& leaf : leaves<model::PermissionPageWithToken>(
                 [&](const QueryMap& query) {
                     return RealmsApi::getRealmLinkablePermissions.withQuery(
                         *realms_, realm, with(with(query, "resourceType", type), "serviceId", serviceId_));
                 },
                 Caught{"resource types", std::nullopt})) {
            children.push_back(std::move(leaf));
        }
    });
    return Trie::node(realm, std::move(children));
}

PermissionReport::Trie PermissionReport::getProjectLinkableData(const std::string& project, const std::string& member) {
    std::vector<Trie> children;
    getResourceTypes([&](const std::optional<std::string>& type) {
        // A caught failure ends as a warning naming this project, so one type's failed listing
        // does not undo the leaves already gathered for earlier types.
        for (auto& leaf : leaves<model::PermissionPageWithToken>(
                 [&](const QueryMap& query) {
                     return ProjectAccessManagementApi::getProjectLinkablePermissions.withQuery(
                         *projectAccess_, project, member,
                         with(with(with(query, "resourceType", type), "serviceId", serviceId_), "resource",
                              matchResource_));
                 },
                 Caught{"project linkable permissions", project})) {
            children.push_back(std::move(leaf));
        }
    });
    return Trie::node(project, std::move(children));
}

}  // namespace ostrel::platform::cli::commands::permission
