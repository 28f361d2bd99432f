#include "platform/cli/commands/group/GroupPrincipals.h"

#include <map>
#include <stdexcept>
#include <utility>

#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/group/management/api/GroupApi.h"
#include "platform/cli/aaa/selfservice/Realm.h"
#include "zri/ZriUtil.h"

namespace ostrel::platform::cli::commands::group {

using zri::PrincipalEnum;
using zri::ZriUtil;

GroupPrincipals::GroupPrincipals(ExecutionContext& context, std::string groupId)
    : realm_(aaa::selfservice::realmOf(context)), groupId_(std::move(groupId)) {
    partition_ = context.getPartition();
    groupZri_ = ZriUtil::buildZRI(PrincipalEnum::GROUP, partition_, realm_, groupId_).toString();
}

std::string GroupPrincipals::zriOf(PrincipalEnum kind, const std::string& id) const {
    return ZriUtil::buildZRI(kind, partition_, realm_, id).toString();
}

std::string adminRoleZri(const apiclient::RestClient& groups, const std::string& groupZri) {
    const auto page = api::GroupApi::getGroupRoles.withQuery(groups, groupZri, std::map<std::string, std::string>{});
    if (page && page->data) {
        for (const auto& role : *page->data) {
            if (role.name == GROUP_ADMIN_ROLE_NAME && role.zri) return *role.zri;
        }
    }
    throw std::runtime_error("No admin role found for the group");
}

}  // namespace ostrel::platform::cli::commands::group
