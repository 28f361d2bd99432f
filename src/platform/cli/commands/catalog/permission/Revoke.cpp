#include "platform/cli/commands/catalog/permission/Revoke.h"

#include <algorithm>
#include <optional>

#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/catalog/permission/PermissionCommandGroup.h"
#include "platform/cli/exception/ParameterException.h"

namespace ostrel::platform::cli::commands::catalog::permission {

namespace {

// Removes every permission shared with the entity on the resource, then on everything below it.
void removeShared(const apiclient::RestClient& api, const std::string& catalog, const std::string& entityId,
                  zri::PrincipalEnum kind) {
    const auto idOf = [&](zri::PrincipalEnum wanted) {
        return kind == wanted ? std::optional<std::string>(entityId) : std::nullopt;
    };
    for (const std::string& resource : {catalog, catalog + ":*"}) {
        share::api::AuthorizationShareApi::removePermissionsByResource(api, resource, idOf(zri::PrincipalEnum::USER),
                                                                       idOf(zri::PrincipalEnum::GROUP),
                                                                       idOf(zri::PrincipalEnum::APP));
    }
}

}  // namespace

void Revoke::validate(ExecutionContext&) {
    entities_.requireOne();
    if (crossRealm_ && anyActionFlag()) {
        throw ParameterException(
            "Neither --read, --write, --manage, --share flag can be specified when --cross-realm is enabled");
    }
    if (!crossRealm_ && !anyActionFlag()) {
        throw ParameterException("You must specify at least one of the permissions --read, --write, --manage");
    }
}

std::vector<auth::Action> Revoke::chosenActions() const {
    if (crossRealm_) {
        return {auth::Action::READ_RESOURCE, auth::Action::WRITE_RESOURCE, auth::Action::MANAGE_RESOURCE,
                auth::Action::SHARE};
    }
    return flaggedActions();
}

void Revoke::changePermissions(ExecutionContext& context, const std::string& catalog, const zri::ZRI&,
                               const std::string& entityId, const std::vector<auth::Action>& actions,
                               zri::PrincipalEnum kind) {
    if (crossRealm_) {
        removeShared(PermissionCommandGroup::buildShareApi(context), catalog, entityId, kind);
        return;
    }
    changeGrants(context, catalog, entityId, actions, kind);
    // A grant sends share through the sharing interface, which keeps its own records: remove them there too, so
    // that no share access survives a revoke that reports it gone.
    if (std::find(actions.begin(), actions.end(), auth::Action::SHARE) != actions.end()) {
        removeShared(PermissionCommandGroup::buildShareApi(context), catalog, entityId, kind);
    }
}

}  // namespace ostrel::platform::cli::commands::catalog::permission
