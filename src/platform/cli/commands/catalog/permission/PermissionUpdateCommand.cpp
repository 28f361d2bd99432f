#include "platform/cli/commands/catalog/permission/PermissionUpdateCommand.h"

#include <algorithm>
#include <exception>
#include <future>
#include <utility>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/DataClientSettingsHelper.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/catalog/DataCommandUtil.h"
#include "platform/cli/commands/catalog/permission/PermissionCommandGroup.h"

namespace ostrel::platform::cli::commands::catalog::permission {

void PermissionUpdateCommand::declareOptions(CommandOptions& options) {
    const bool grant = change_ == Change::GRANT;
    const std::string verb = grant ? "Grants" : "Revokes";
    options.valueSeparator("=");
    options.mainParameter(catalog_).arity(1).required().placeholder("catalog ZRI");
    options.flag("--read", read_).description(verb + " read access to the catalog for a user, group or app");
    options.flag("--write", write_).description(verb + " write access to the catalog for a user, group or app");
    options.flag("--manage", manage_)
        .description(verb + " manage and share access to the catalog for a user, group or app");
    options.flag("--share", share_)
        .description(grant ? "Grants share access to the catalog for a user, group or app. Deprecated"
                           : "Revokes share access to the catalog for a user, group or app");
    declarePrincipalOptions(options, entities_, "catalog", grant);
    options.flag("--cross-realm", crossRealm_)
        .description(grant ? "Allows sharing catalog permissions with users, apps, or groups from different realms"
                           : "Allows revoking catalog permissions from users, apps, or groups from different realms");
}

std::string PermissionUpdateCommand::executeVerbose(ExecutionContext& context) {
    validate(context);
    const std::string& catalog = catalog_.at(0);
    const zri::ZRI parsed = zri::ZRI::fromString(catalog);
    DataCommandUtil::checkIfCatalogExists(*DataClientSettingsHelper::adminApi(context), parsed,
                                          context.console().format());
    const auto actions = chosenActions();
    const std::pair<const std::vector<std::string>*, zri::PrincipalEnum> entities[] = {
        {&entities_.groups, zri::PrincipalEnum::GROUP},
        {&entities_.users, zri::PrincipalEnum::USER},
        {&entities_.apps, zri::PrincipalEnum::APP}};
    for (const auto& entry : entities) {
        const zri::PrincipalEnum kind = entry.second;
        for (const auto& entityId : *entry.first) {
            try {
                changePermissions(context, catalog, parsed, entityId, actions, kind);
            } catch (const std::exception&) {
                const std::string message = std::string(change_ == Change::GRANT ? "Cannot grant " : "Cannot revoke ") +
                                            PermissionCommandGroup::getCommaSeparatedActions(actions) + " access for " +
                                            zri::getValueWithArticle(kind) + " " + entityId + " to the catalog " +
                                            catalog;
                DataCommandUtil::checkPermissions(message, std::current_exception(), parsed);
            }
            printSuccessMessage(context, catalog, entityId, actions, kind);
        }
    }
    return "";
}

void PermissionUpdateCommand::printSuccessMessage(ExecutionContext& context, const std::string& catalog,
                                                  const std::string& entityId, const std::vector<auth::Action>& actions,
                                                  zri::PrincipalEnum kind) const {
    context.console().printDefault(std::string(change_ == Change::GRANT ? "Granted " : "Revoked ") +
                                   PermissionCommandGroup::getCommaSeparatedActions(actions) + " access for " +
                                   zri::getValueWithArticle(kind) + " " + entityId + " to the catalog " +
                                   context.console().format().formatZri(catalog));
}

void PermissionUpdateCommand::forEachActionInParallel(const std::vector<auth::Action>& actions,
                                                      const std::function<void(auth::Action)>& task) {
    if (actions.empty()) return;
    std::vector<std::future<void>> others;
    for (std::size_t i = 0; i + 1 < actions.size(); ++i) {
        others.push_back(std::async(std::launch::async, task, actions[i]));
    }
    std::exception_ptr last;
    try {
        task(actions.back());
    } catch (...) {
        last = std::current_exception();
    }
    std::exception_ptr first;
    for (auto& other : others) {
        try {
            other.get();
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (!first) first = last;
    if (first) std::rethrow_exception(first);
}

void PermissionUpdateCommand::changeGrants(ExecutionContext& context, const std::string& catalog,
                                           const std::string& entityId, const std::vector<auth::Action>& actions,
                                           zri::PrincipalEnum kind) const {
    using aaa::group::management::api::GrantsApi;
    const auto grants = PermissionCommandGroup::buildGrantsApi(context);
    const std::string type(zri::getValue(kind));
    forEachActionInParallel(actions, [&](auth::Action action) {
        const std::string actionId(auth::toString(action));
        for (const std::string& resource : {catalog, catalog + ":*"}) {
            if (change_ == Change::GRANT) {
                GrantsApi::addGrant(grants, resource, entityId, actionId, type);
            } else {
                GrantsApi::removeGrant(grants, resource, entityId, actionId, type);
            }
        }
    });
}

std::vector<auth::Action> PermissionUpdateCommand::flaggedActions() const {
    std::vector<auth::Action> actions;
    if (read_) actions.push_back(auth::Action::READ_RESOURCE);
    if (write_) actions.push_back(auth::Action::WRITE_RESOURCE);
    if (manage_) {
        actions.push_back(auth::Action::MANAGE_RESOURCE);
        actions.push_back(auth::Action::SHARE);
    }
    if (share_ && std::find(actions.begin(), actions.end(), auth::Action::SHARE) == actions.end()) {
        actions.push_back(auth::Action::SHARE);
    }
    return actions;
}

}  // namespace ostrel::platform::cli::commands::catalog::permission
