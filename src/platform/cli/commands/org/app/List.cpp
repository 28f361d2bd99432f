#include "platform/cli/commands/org/app/List.h"

#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

#include "base/text/EnumText.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/group/management/api/GrantsApi.h"
#include "platform/cli/aaa/project/management/api/RealmMemberApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/org/ApiCallUtil.h"
#include "platform/cli/commands/org/OrderedTasks.h"
#include "platform/cli/commands/org/OrgSupport.h"
#include "platform/cli/util/writer/CsvFormatter.h"

namespace ostrel::platform::cli::commands::org::app {

using aaa::group::management::api::GrantsApi;
using aaa::project::management::api::RealmMemberApi;
namespace grants = aaa::group::management::model;
using RealmMemberInfo = aaa::project::management::model::RealmMemberInfo;

namespace {

constexpr const char* ACCESS_DENIED = "Access denied";

std::string escaped(const std::optional<std::string>& value, const std::set<char>& specials) {
    return util::writer::CsvFormatter::formatValue(value.value_or(""), specials, '"', '"');
}

// One manager entry: the kind word and the values, each escaped, joined by "|".
std::string entry(const std::string& kind, const std::vector<std::optional<std::string>>& values,
                  const std::set<char>& specials) {
    std::string out = kind;
    for (const auto& value : values) out += "|" + escaped(value, specials);
    return out;
}

AppListOutput outputOf(const RealmMemberInfo& info) {
    std::string status;
    if (info.status) status = std::string(base::text::enumText(*info.status));
    return {info.clientId.value_or(""),
            info.clientZri.value_or(""),
            info.realm.value_or(""),
            info.name.value_or(""),
            info.description.value_or(""),
            status,
            ""};
}

bool isManageApp(const grants::EntityGrant& grant) {
    if (!grant.permissions) return false;
    for (const auto& permission : *grant.permissions) {
        if (permission.action == "manage" && permission.effect == grants::ActivePermission::EffectEnum::ALLOW) {
            return true;
        }
    }
    return false;
}

// Users first, then apps, then groups, each in the order of the answer, joined by ";".
std::string managersOf(const std::vector<grants::EntityGrant>& list, const AppListOutput& app) {
    static const std::set<char> userSpecials{'|', ';', ',', '"'};
    static const std::set<char> otherSpecials{'|', ';'};
    std::vector<std::string> users, apps, groups;
    for (const auto& grant : list) {
        if (grant.user) {
            users.push_back(
                entry("USER",
                      {grant.user->userId, personName(grant.user->firstname, grant.user->lastname), grant.user->email},
                      userSpecials));
        } else if (grant.app) {
            apps.push_back(entry("APP", {grant.app->clientId, grant.app->name}, otherSpecials));
        } else if (grant.group) {
            groups.push_back(entry("GROUP", {grant.group->id, grant.group->name, app.description, app.status, app.zri},
                                   otherSpecials));
        }
    }
    std::string out;
    for (const auto* kind : {&users, &apps, &groups}) {
        for (const auto& text : *kind) out += (out.empty() ? "" : ";") + text;
    }
    return out;
}

AppListOutput listGrant(const RealmMemberInfo& info, const apiclient::RestClient& client) {
    const AppListOutput app = outputOf(info);
    return ApiCallUtil::callHandlingUnauthorized(
        [&] { return GrantsApi::listGrants.withQuery(client, app.zri, std::map<std::string, std::string>{}); },
        [&](const std::optional<grants::EntityGrantsList>& page) {
            std::vector<grants::EntityGrant> managing;
            if (page && page->data) {
                for (const auto& grant : *page->data) {
                    if (isManageApp(grant)) managing.push_back(grant);
                }
            }
            AppListOutput row = app;
            row.managers = managersOf(managing, app);
            return row;
        },
        [&] {
            AppListOutput row = app;
            row.managers = ACCESS_DENIED;
            return row;
        });
}

}  // namespace

const Columns<AppListOutput>& List::columns() const {
    static const Columns<AppListOutput> verbose = Columns<AppListOutput>("apps")
                                                      .column("app ID", "id", &AppListOutput::id)
                                                      .column("name", "name", &AppListOutput::name)
                                                      .quiet([](const AppListOutput& row) { return row.zri; });
    // The CSV adds columns after the table's, and --manager one after those.
    static const Columns<AppListOutput> csv = Columns<AppListOutput>(verbose)
                                                  .column("description", "description", &AppListOutput::description)
                                                  .column("status", "status", &AppListOutput::status);
    static const Columns<AppListOutput> csvWithManagers =
        Columns<AppListOutput>(csv).column("managers", "managers", &AppListOutput::managers);
    return columnsOf(verbose, csv, csvWithManagers);
}

void List::listRows(ExecutionContext& context, RowWriter<AppListOutput>& rows) {
    const auto members = apiclient::restClient<apiclient::ProjectsClientFactory, RealmMemberApi>(context);
    const std::string realm = realmZri(context);
    const bool withManagers = withDetails();
    std::optional<apiclient::RestClient> grantsClient;
    if (withManagers) {
        grantsClient.emplace(apiclient::restClient<apiclient::GroupManagementClientFactory, GrantsApi>(context));
    }
    std::vector<AppListOutput> plain;
    // Apps are handed to the pool as their pages come in, so lookups overlap with the paging.
    OrderedTasks<AppListOutput> tasks("Cannot get application managers");
    std::optional<std::string> pageToken;
    do {
        const auto page = RealmMemberApi::getRealmApps(members, realm, std::string("app"), pageToken);
        if (!page) break;
        if (page->data) {
            for (const auto& member : *page->data) {
                if (!member.info) continue;
                if (!withManagers) {
                    plain.push_back(outputOf(*member.info));
                    continue;
                }
                tasks.submit([info = *member.info, &grantsClient] { return listGrant(info, *grantsClient); });
            }
        }
        pageToken = page->pageToken;
    } while (pageToken);
    for (const auto& row : withManagers ? tasks.results() : plain) rows.add(row);
}

}  // namespace ostrel::platform::cli::commands::org::app
