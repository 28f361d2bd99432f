#include "platform/cli/commands/org/group/List.h"

#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/group/management/api/GroupApi.h"
#include "platform/cli/aaa/group/management/api/RolesApi.h"
#include "platform/cli/aaa/selfservice/Realm.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/org/ApiCallUtil.h"
#include "platform/cli/commands/org/OrderedTasks.h"
#include "platform/cli/commands/org/OrgSupport.h"
#include "platform/cli/util/writer/CsvFormatter.h"
#include "zri/ZriUtil.h"

namespace ostrel::platform::cli::commands::org::group {

using aaa::group::management::api::GroupApi;
using aaa::group::management::api::RolesApi;
namespace model = aaa::group::management::model;

namespace {

const std::set<char> SPECIAL_CHARACTERS{'|', ';'};
constexpr const char* ACCESS_DENIED = "Access denied";

std::string escaped(const std::optional<std::string>& value) {
    return util::writer::CsvFormatter::formatValue(value.value_or(""), SPECIAL_CHARACTERS, '"', '"');
}

GroupOutput withoutAdmins(const model::Group& group) {
    return {group.id.value_or(""), group.zri.value_or(""), group.name.value_or(""), group.description.value_or(""), ""};
}

// The administrators' text: "APP|id|name" or "USER|id|first last|email", joined by ";".
std::string adminsOf(const std::vector<model::RoleEntity>& entities) {
    using E = model::RoleEntity::EntityTypeEnum;
    std::string out;
    for (const auto& entity : entities) {
        const model::RoleEntityInfo info = entity.info.value_or(model::RoleEntityInfo{});
        std::string admin;
        if (entity.entityType == E::USER) {
            admin = "USER|" + escaped(info.userId) + "|" + escaped(personName(info.firstname, info.lastname)) + "|" +
                    escaped(info.email);
        } else if (entity.entityType == E::APP) {
            admin = "APP|" + escaped(info.clientId) + "|" + escaped(info.name);
        } else {
            throw std::runtime_error("Entity should be either APP or USER");
        }
        out += (out.empty() ? "" : ";") + admin;
    }
    return out;
}

GroupOutput withAdmins(const std::string& partition, const std::string& realm, const apiclient::RestClient& groups,
                       const apiclient::RestClient& roles, const model::Group& group) {
    const std::string groupZri =
        zri::ZriUtil::buildZRI(zri::PrincipalEnum::GROUP, partition, realm, group.id.value_or("")).toString();
    GroupOutput denied = withoutAdmins(group);
    denied.admins = ACCESS_DENIED;
    const std::map<std::string, std::string> none;
    return ApiCallUtil::callHandlingUnauthorized(
        [&] { return GroupApi::getGroupRoles.withQuery(groups, groupZri, none); },
        [&](const std::optional<model::RolePageWToken>& page) {
            std::optional<std::string> role;
            if (page && page->data) {
                for (const auto& candidate : *page->data) {
                    if (candidate.name == List::GROUP_ADMIN_ROLE_NAME && candidate.zri) {
                        role = candidate.zri;
                        break;
                    }
                }
            }
            if (!role) return withoutAdmins(group);
            return ApiCallUtil::callHandlingUnauthorized(
                [&] { return RolesApi::getRoleEntities.withQuery(roles, *role, none); },
                [&](const std::optional<model::RoleEntityPageWToken>& entities) {
                    GroupOutput row = withoutAdmins(group);
                    if (entities && entities->data) row.admins = adminsOf(*entities->data);
                    return row;
                },
                [&] { return denied; });
        },
        [&] { return denied; });
}

}  // namespace

const Columns<GroupOutput>& List::columns() const {
    static const Columns<GroupOutput> verbose = Columns<GroupOutput>("groups")
                                                    .column("group ID", "groupId", &GroupOutput::groupId)
                                                    .column("name", "groupName", &GroupOutput::groupName)
                                                    .maxWidth(50)
                                                    .quiet([](const GroupOutput& row) { return row.groupZri; });
    static const Columns<GroupOutput> csv =
        Columns<GroupOutput>("groups")
            .column("group ID", "groupId", &GroupOutput::groupId)
            .column("name", "groupName", &GroupOutput::groupName)
            .column("description", "groupDescription", &GroupOutput::groupDescription)
            .quiet([](const GroupOutput& row) { return row.groupZri; });
    // --admin adds a column after the CSV's.
    static const Columns<GroupOutput> csvWithAdmins =
        Columns<GroupOutput>(csv).column("administrators", "admins", &GroupOutput::admins);
    return columnsOf(verbose, csv, csvWithAdmins);
}

void List::listRows(ExecutionContext& context, RowWriter<GroupOutput>& rows) {
    const auto groups = apiclient::restClient<apiclient::GroupManagementClientFactory, GroupApi>(context);
    std::vector<model::Group> all;
    std::optional<std::string> pageToken;
    do {
        const auto page = GroupApi::getGroups(groups, pageToken, std::nullopt);
        if (!page) break;
        if (page->data) all.insert(all.end(), page->data->begin(), page->data->end());
        pageToken = page->pageToken;
    } while (pageToken);

    if (!withDetails()) {
        for (const auto& group : all) rows.add(withoutAdmins(group));
        return;
    }
    const auto roles = apiclient::restClient<apiclient::GroupManagementClientFactory, RolesApi>(context);
    const std::string realm = aaa::selfservice::realmOf(context);
    const std::string partition = context.getPartition();
    OrderedTasks<GroupOutput> tasks("Cannot get group administrators");
    for (const auto& group : all) {
        tasks.submit([&partition, &realm, &groups, &roles, &group] {
            return withAdmins(partition, realm, groups, roles, group);
        });
    }
    for (const auto& row : tasks.results()) rows.add(row);
}

}  // namespace ostrel::platform::cli::commands::org::group
