#include "platform/cli/commands/project/admin/AdminProject.h"

#include <set>
#include <stdexcept>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/project/management/api/RolesApi.h"
#include "platform/cli/aaa/selfservice/Realm.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/PrincipalOptions.h"
#include "platform/cli/commands/project/admin/AdminChange.h"
#include "platform/cli/commands/project/admin/List.h"
#include "platform/cli/validators/AllParametersValidator.h"
#include "zri/ZriUtil.h"

namespace ostrel::platform::cli::commands::project::admin {

using aaa::project::management::api::RolesApi;
using aaa::project::management::model::Role;
using aaa::project::management::model::RolePageWToken;

namespace {

// The first role of the pages that `accept` takes; the pages are followed by their tokens.
template <class Fetch, class Accept>
Role firstRole(const Fetch& fetch, const Accept& accept) {
    std::optional<std::string> pageToken;
    std::set<std::string> seen;
    do {
        const std::optional<RolePageWToken> page = fetch(pageToken);
        if (!page) break;
        for (const auto& role : page->data.value_or(std::vector<Role>{})) {
            if (accept(role)) return role;
        }
        pageToken = page->pageToken;
    } while (pageToken && !pageToken->empty() && seen.insert(*pageToken).second);
    throw std::runtime_error(AdminProject::NO_ADMIN_ROLE);
}

}  // namespace

AdminProject::AdminProject()
    : TableGroup("Manages project administrators",
                 {{"list", child<List>}, {"add", child<AdminChange, false>}, {"remove", child<AdminChange, true>}}) {}

void AdminProject::validate(const std::vector<std::string>& users, const std::vector<std::string>& apps) {
    AllParametersValidator().withParameter("--user", users).withParameter("--app", apps).validateAtLeastOnePresent();
}

Role AdminProject::findMyAdminRole(const apiclient::RestClient& roles, const std::string& project) {
    return firstRole(
        [&](const std::optional<std::string>& token) { return RolesApi::getMyRoles(roles, token, std::nullopt); },
        [&](const Role& role) { return role.zri && role.name == PROJECT_ADMIN_ROLE_NAME && role.resource == project; });
}

Role AdminProject::findProjectAdminRole(const apiclient::RestClient& roles, const std::string& project) {
    return firstRole(
        [&](const std::optional<std::string>& token) {
            return RolesApi::getRoles(roles, token, std::nullopt, std::nullopt, project);
        },
        [](const Role& role) { return role.zri && role.name == PROJECT_ADMIN_ROLE_NAME; });
}

void AdminIdentities::declare(CommandOptions& options, const std::string& userText, const std::string& appText) {
    declareRequiredParameter(options, params, "project ZRI");
    declareIdList(options, "--user", users, userText);
    declareIdList(options, "--app", apps, appText);
}

std::vector<AdminIdentities::Identity> AdminIdentities::resolve(ExecutionContext& context) const {
    AdminProject::validate(users, apps);
    const std::string realm = aaa::selfservice::realmOf(context);
    const std::string partition = context.getPartition();
    std::vector<Identity> identities;
    for (const auto& user : users) {
        identities.push_back(
            {user, zri::ZriUtil::buildZRI(zri::PrincipalEnum::USER, partition, realm, user).toString(), false});
    }
    for (const auto& app : apps) {
        identities.push_back(
            {app, zri::ZriUtil::buildZRI(zri::PrincipalEnum::APP, partition, realm, app).toString(), true});
    }
    return identities;
}

}  // namespace ostrel::platform::cli::commands::project::admin
