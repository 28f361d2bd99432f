#include "platform/cli/commands/app/manager/ManagerCommandGroup.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <vector>

#include "base/LineSeparator.h"
#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/group/management/api/GrantsApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/LimitOption.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/PrincipalOptions.h"
#include "platform/cli/commands/catalog/DataCommandUtil.h"
#include "platform/cli/share/api/AuthorizationShareApi.h"
#include "platform/cli/validators/RequiredFieldValidator.h"
#include "zri/PrincipalEnum.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::app::manager {

using aaa::group::management::api::GrantsApi;
using cli::share::api::AuthorizationShareApi;
using zri::PrincipalEnum;

namespace {

// The manager types that --type accepts, in any letter case.
class AppManagerTypeValidator : public IParameterValidator {
public:
    void validate(const std::string& name, const std::string& value) const override {
        RequiredFieldValidator().validate(name, value);
        const std::string lower = base::text::toLower(value);
        if (lower != "app" && lower != "user" && lower != "group") {
            throw ParameterException("Unsupported app manager type: " + value + base::LINE_SEPARATOR +
                                     "Supported values are: [app, user, group]");
        }
    }
};

using aaa::group::management::model::EntityId;

// A member of the entity id of a listed grant; fails when it lacks the key.
std::string entityField(const List::Grant& grant, std::optional<std::string> EntityId::*field, std::string_view key) {
    if (!grant.entityId || !((*grant.entityId).*field)) {
        throw std::runtime_error("The service's answer holds no " + std::string(key) + " of a manager");
    }
    return *((*grant.entityId).*field);
}

// The allowed actions of a listed grant, joined by commas; a permission without effect fails.
std::string allowedActions(const List::Grant& grant) {
    using Effect = aaa::group::management::model::ActivePermission::EffectEnum;
    std::vector<std::string> allowed;
    for (const auto& permission :
         grant.permissions.value_or(std::vector<aaa::group::management::model::ActivePermission>{})) {
        if (!permission.effect) throw std::runtime_error("The service's answer holds a permission without effect");
        if (*permission.effect == Effect::ALLOW) allowed.push_back(permission.action.value_or(""));
    }
    return base::text::join(allowed, ",");
}

}  // namespace

ManagerCommandGroup::ManagerCommandGroup()
    : TableGroup(
          "Configures manager access",
          {{"add", child<ManagerChange, false>}, {"remove", child<ManagerChange, true>}, {"list", child<List>}}) {}

void ManagerChange::declareOptions(CommandOptions& options) {
    declareRequiredParameter(options, applicationZri_, "app ZRI");
    const std::string what = reverse_ ? " whose application manager access will be revoked"
                                      : " that will be granted application manager access";
    declareIdList(options, "--user", users_, "Space-separated list of user IDs" + what);
    declareIdList(options, "--group", groups_, "Space-separated list of group IDs" + what);
    declareIdList(options, "--app", apps_, "Space-separated list of app IDs" + what);
    options.flag("--share", share_)
        .description(reverse_ ? "Revokes only shared access for an application. Other permissions are left"
                              : "Grants shared access to an application");
}

std::string ManagerChange::executeVerbose(ExecutionContext& context) {
    if (users_.empty() && groups_.empty() && apps_.empty()) {
        throw std::invalid_argument("You must specify at least one of the parameters --user, --group or --app");
    }
    const std::string& app = applicationZri_.at(0);
    const zri::ZRI appZri = zri::ZRI::fromString(app);
    std::vector<std::string> actions;
    if (reverse_ && share_) {
        actions = {"share"};
    } else {
        actions = {"read", "write", "manage"};
        if (share_ || reverse_) actions.push_back("share");
    }
    const auto grants = apiclient::restClient<apiclient::GroupManagementClientFactory, GrantsApi>(context);
    std::optional<apiclient::RestClient> shares;
    if (!reverse_) shares.emplace(apiclient::restClient<apiclient::ShareClientFactory, AuthorizationShareApi>(context));
    const auto& format = context.console().format();
    const std::pair<PrincipalEnum, const std::vector<std::string>*> kinds[] = {
        {PrincipalEnum::GROUP, &groups_}, {PrincipalEnum::USER, &users_}, {PrincipalEnum::APP, &apps_}};
    for (const auto& [kind, ids] : kinds) {
        const std::string type(base::text::enumText(kind));
        for (const auto& id : *ids) {
            try {
                for (const auto& action : actions) {
                    if (reverse_) {
                        GrantsApi::removeGrant(grants, app, id, action, type);
                    } else if (action != "share") {
                        GrantsApi::addGrant(grants, app, id, action, type);
                    } else {
                        cli::share::model::NewPermission permission;
                        permission.action = "share";
                        permission.effect = cli::share::model::NewPermission::EffectEnum::ALLOW;
                        permission.resource = app;
                        permission.serviceId = "authorization";
                        cli::share::model::NewPermissions body;
                        body.permissions = std::vector<cli::share::model::NewPermission>{permission};
                        if (kind == PrincipalEnum::USER) {
                            AuthorizationShareApi::shareUserAuthorization(*shares, id, body);
                        } else if (kind == PrincipalEnum::GROUP) {
                            AuthorizationShareApi::shareGroupAuthorization(*shares, id, body);
                        } else {
                            AuthorizationShareApi::shareAppAuthorization(*shares, id, body);
                        }
                    }
                }
            } catch (...) {
                const std::string message =
                    reverse_ ? "Cannot revoke manager access for the " + type + " " + id + " to the application " + app
                             : "Cannot grant manager access for " + zri::getValueWithArticle(kind) + " " + id +
                                   " to the application " + app;
                catalog::DataCommandUtil::checkPermissions(message, std::current_exception(), appZri);
            }
            context.console().printDefault(std::string(reverse_ ? "Revoked" : "Granted") + " manager access for the " +
                                           type + " " + id + " to the application " + format.formatZri(app));
        }
    }
    return "";
}

void List::declareOptions(CommandOptions& options) {
    declareRequiredParameter(options, applicationZri_, "app ZRI");
    options.option("--type", type_)
        .validateWith<AppManagerTypeValidator>()
        .description("Filters by type of a manager. <user|app|group>");
    declareLimit(options, limit_, "records returned", 100);
}

List::Listing List::readListing(ExecutionContext& context) {
    std::vector<Grant> rows;
    const std::string& app = applicationZri_.at(0);
    zri::ZRI::fromString(app);
    const auto grants = apiclient::restClient<apiclient::GroupManagementClientFactory, GrantsApi>(context);
    const auto page = GrantsApi::listGrants.withQuery(
        grants, app, std::map<std::string, std::string>{{"count", std::to_string(limit_)}});
    int maxZriLength = 0;
    int maxTypeLength = 0;
    if (page && page->data) {
        for (const auto& grant : *page->data) {
            bool manages = false;
            for (const auto& permission :
                 grant.permissions.value_or(std::vector<aaa::group::management::model::ActivePermission>{})) {
                if (!permission.action)
                    throw std::runtime_error("The service's answer holds a permission without action");
                manages = manages || *permission.action == "manage";
            }
            if (!manages) continue;
            const std::string type = grant.entityId ? grant.entityId->type.value_or("") : "";
            if (type_ && type != *type_) continue;
            maxTypeLength = std::max(maxTypeLength, static_cast<int>(type.size()));
            const std::string zri = grant.entityId ? grant.entityId->zri.value_or("") : "";
            maxZriLength = std::max(maxZriLength, static_cast<int>(zri.size()));
            rows.push_back(grant);
        }
    }
    Columns<Grant> columns =
        Columns<Grant>("managers")
            .column("ZRI", "zri", [](const Grant& grant) { return entityField(grant, &EntityId::zri, "zri"); })
            .widthUnspaced(maxZriLength + PAD)
            .style(zriStyle())
            .column("type", "type", [](const Grant& grant) { return entityField(grant, &EntityId::type, "type"); })
            .widthUnspaced(maxTypeLength + PAD)
            .column("allow", "allow", allowedActions)
            .boldEachTitle()
            .rowJson([](const Grant& grant) -> boost::json::value { return JsonCommandBase::toJSON(grant); });
    return {std::move(rows), std::move(columns)};
}

}  // namespace ostrel::platform::cli::commands::app::manager
