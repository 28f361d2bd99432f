/*
 * Grants actions on a catalog to one entity at a time, choosing between the grants interface and
 * the sharing interface. validate() rejects unusable option combinations, and changePermissions()
 * then routes the actions by realm. Across realms a single sharing request carries them all;
 * within the realm the share action is split off and sent separately after the other grants.
 */
#include "platform/cli/commands/catalog/permission/Grant.h"

#include "base/LineSeparator.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/auth/AuthorizationUtil.h"
#include "platform/cli/commands/catalog/permission/PermissionCommandGroup.h"
#include "platform/cli/credentials/Credentials.h"
#include "platform/cli/exception/ParameterException.h"

namespace ostrel::platform::cli::commands::catalog::permission {

namespace {

// Picks the sharing call that fits the kind of entity; any kind other than group or user is
// treated as an app.
void share(const apiclient::RestClient& api, zri::PrincipalEnum kind, const std::string& entityId,
           const share::model::NewPermissions& body) {
    using share::api::AuthorizationShareApi;
    switch (kind) {
        case zri::PrincipalEnum::GROUP:
            AuthorizationShareApi::shareGroupAuthorization(api, entityId, body);
            break;
        case zri::PrincipalEnum::USER:
            AuthorizationShareApi::shareUserAuthorization(api, entityId, body);
            break;
        default:
            AuthorizationShareApi::shareAppAuthorization(api, entityId, body);
            break;
    }
}

// Credentials that name no environment count as production.
credentials::Environment environmentOf(ExecutionContext& context) {
    return context.getCredentials().environment.value_or(credentials::Environment::PRODUCTION);
}

}  // namespace

std::string Grant::getExtendedHelp() const {
    return std::string("Grants access permissions to a catalog") + base::LINE_SEPARATOR +
           ConsoleFormatHelper(true).formatWarningMessage(
               "Any schemas associated with layers in the catalog will also be shared");
}

void Grant::validate(ExecutionContext& context) {
    entities_.requireOne();
    if (!anyActionFlag()) {
        throw ParameterException("You must specify at least one of the permissions --read, --write, --manage");
    }
    // Manage without read is accepted: this prints advice and the command carries on.
    if (manage_ && !read_) {
        context.console().printWarning(
            "It is recommended to provide also read permission when manage permission is provided. You can't access "
            "catalog details or access it through portal without read permission");
    }
}

void Grant::changePermissions(ExecutionContext& context, const std::string& catalog, const zri::ZRI& parsed,
                              const std::string& entityId, const std::vector<auth::Action>& actions,
                              zri::PrincipalEnum kind) {
    // Here the share action stays in the same list as the others, and changeGrants() is not
    // called.
    if (crossRealm_) {
        share(PermissionCommandGroup::buildShareApi(context), kind, entityId,
              auth::AuthorizationUtil::buildPermissions(environmentOf(context), parsed, actions));
        return;
    }
    std::vector<auth::Action> granted;
    std::vector<auth::Action> shared;
    // The conditional yields a reference to one of the two lists, so push_back changes the
    // original. Read, share and manage become granted {read, manage} and shared {share}, with the
    // order kept.
    for (const auto action : actions) (action == auth::Action::SHARE ? shared : granted).push_back(action);
    // Runs before the sharing request, so an exception here means that request is not sent. The
    // list is empty when share was the sole action.
    changeGrants(context, catalog, entityId, granted, kind);
    // Sent for every entity, with an empty list when share was not chosen.
    share(PermissionCommandGroup::buildShareApi(context), kind, entityId,
          auth::AuthorizationUtil::buildPermissions(environmentOf(context), parsed, shared));
}

}  // namespace ostrel::platform::cli::commands::catalog::permission
