#include "platform/cli/commands/app/manager/ManagerCommandGroup.h"

#include <stdexcept>

#include "base/LineSeparator.h"
#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/group/management/api/GrantsApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/catalog/DataCommandUtil.h"
#include "platform/cli/share/api/AuthorizationShareApi.h"
#include "platform/cli/validators/ParameterValueNotSupportedValidator.h"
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

void declareEntities(CommandOptions& options, std::vector<std::string>& target, const char* name,
                     const std::string& description) {
    options.option(name, target)
        .variableArity()
        .noSplit()
        .validateWith<RequiredFieldValidator>()
        .validateWith<ParameterValueNotSupportedValidator>()
        .description(description);
}

std::string textOf(const boost::json::value* value) {
    return value != nullptr && value->is_string() ? std::string(value->as_string()) : "";
}

const boost::json::array& managersOf(const boost::json::object& result) {
    static const boost::json::array none;
    const auto* managers = result.if_contains("managers");
    return managers != nullptr && managers->is_array() ? managers->as_array() : none;
}

// The entity id member of a listed grant; fails when it lacks the key.
std::string entityField(const boost::json::object& grant, std::string_view key) {
    const auto* entity = grant.if_contains("entityId");
    const auto* value = entity != nullptr && entity->is_object() ? entity->as_object().if_contains(key) : nullptr;
    if (value == nullptr || !value->is_string()) {
        throw std::runtime_error("The service's answer holds no " + std::string(key) + " of a manager");
    }
    return std::string(value->as_string());
}

}  // namespace

CommandMap ManagerCommandGroup::createChildCommands() {
    CommandMap children;
    children["add"] = std::make_unique<ManagerChange>(false);
    children["remove"] = std::make_unique<ManagerChange>(true);
    children["list"] = std::make_unique<List>();
    return children;
}

void ManagerChange::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    options.mainParameter(applicationZri_).arity(1).required().placeholder("app ZRI").description("<app ZRI>");
    const std::string what = remove_ ? " whose application manager access will be revoked"
                                     : " that will be granted application manager access";
    declareEntities(options, users_, "--user", "Space-separated list of user IDs" + what);
    declareEntities(options, groups_, "--group", "Space-separated list of group IDs" + what);
    declareEntities(options, apps_, "--app", "Space-separated list of app IDs" + what);
    options.flag("--share", share_)
        .description(remove_ ? "Revokes only shared access for an application. Other permissions are left"
                             : "Grants shared access to an application");
}

std::string ManagerChange::executeVerbose(ExecutionContext& context) {
    if (users_.empty() && groups_.empty() && apps_.empty()) {
        throw std::invalid_argument("You must specify at least one of the parameters --user, --group or --app");
    }
    const std::string& app = applicationZri_.at(0);
    const zri::ZRI appZri = zri::ZRI::fromString(app);
    std::vector<std::string> actions;
    if (remove_ && share_) {
        actions = {"share"};
    } else {
        actions = {"read", "write", "manage"};
        if (share_ || remove_) actions.push_back("share");
    }
    const auto grants = apiclient::restClient<apiclient::GroupManagementClientFactory, GrantsApi>(context);
    std::optional<apiclient::RestClient> shares;
    if (!remove_) shares.emplace(apiclient::restClient<apiclient::ShareClientFactory, AuthorizationShareApi>(context));
    const auto& format = context.console().format();
    const std::pair<PrincipalEnum, const std::vector<std::string>*> kinds[] = {
        {PrincipalEnum::GROUP, &groups_}, {PrincipalEnum::USER, &users_}, {PrincipalEnum::APP, &apps_}};
    for (const auto& [kind, ids] : kinds) {
        const std::string type(base::text::enumText(kind));
        for (const auto& id : *ids) {
            try {
                for (const auto& action : actions) {
                    if (remove_) {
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
                    remove_ ? "Cannot revoke manager access for the " + type + " " + id + " to the application " + app
                            : "Cannot grant manager access for " + zri::getValueWithArticle(kind) + " " + id +
                                  " to the application " + app;
                catalog::DataCommandUtil::checkPermissions(message, std::current_exception(), appZri);
            }
            context.console().printDefault(std::string(remove_ ? "Revoked" : "Granted") + " manager access for the " +
                                           type + " " + id + " to the application " + format.formatZri(app));
        }
    }
    return "";
}

void List::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    options.mainParameter(applicationZri_).arity(1).required().placeholder("app ZRI").description("<app ZRI>");
    options.option("--type", type_)
        .validateWith<AppManagerTypeValidator>()
        .description("Filters by type of a manager. <user|app|group>");
    options.option("--limit", limit_)
        .description("Specifies the maximum number of records returned, the default value is 100");
}

boost::json::object List::executeJson(ExecutionContext& context) {
    const std::string& app = applicationZri_.at(0);
    zri::ZRI::fromString(app);
    const auto grants = apiclient::restClient<apiclient::GroupManagementClientFactory, GrantsApi>(context);
    const auto page = GrantsApi::listGrants.withQuery(grants, app,
                                                      std::map<std::string, std::string>{{"count", std::to_string(limit_)}});
    boost::json::array managers;
    if (page && page->data) {
        for (const auto& grant : *page->data) {
            bool manages = false;
            for (const auto& permission : grant.permissions.value_or(std::vector<aaa::group::management::model::ActivePermission>{})) {
                if (!permission.action) throw std::runtime_error("The service's answer holds a permission without action");
                manages = manages || *permission.action == "manage";
            }
            if (!manages) continue;
            const std::string type = grant.entityId ? grant.entityId->type.value_or("") : "";
            if (type_ && type != *type_) continue;
            maxTypeLength_ = std::max(maxTypeLength_, static_cast<int>(type.size()));
            const std::string zri = grant.entityId ? grant.entityId->zri.value_or("") : "";
            maxZriLength_ = std::max(maxZriLength_, static_cast<int>(zri.size()));
            managers.emplace_back(toJSON(grant));
        }
    }
    return {{"managers", std::move(managers)}};
}

std::string List::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    const int zriWidth = maxZriLength_ + PAD;
    const int typeWidth = maxTypeLength_ + PAD;
    std::string out = format.bold(ConsoleFormatHelper::padRight("ZRI", zriWidth)) +
                      format.bold(ConsoleFormatHelper::padRight("type", typeWidth)) + format.bold("allow");
    for (const auto& entry : managersOf(result)) {
        const auto& grant = entry.as_object();
        std::vector<std::string> allowed;
        if (const auto* permissions = grant.if_contains("permissions"); permissions != nullptr && permissions->is_array()) {
            for (const auto& permission : permissions->as_array()) {
                const auto& object = permission.as_object();
                const auto* effect = object.if_contains("effect");
                if (effect == nullptr || !effect->is_string()) {
                    throw std::runtime_error("The service's answer holds a permission without effect");
                }
                if (effect->as_string() == "allow") allowed.push_back(textOf(object.if_contains("action")));
            }
        }
        out += base::LINE_SEPARATOR;
        out += format.formatZri(ConsoleFormatHelper::padRight(entityField(grant, "zri"), zriWidth));
        out += ConsoleFormatHelper::padRight(entityField(grant, "type"), typeWidth);
        out += base::text::join(allowed, ",");
    }
    return out;
}

std::string List::formatJsonAsQuiet(const boost::json::object& result) {
    std::vector<std::string> zris;
    for (const auto& entry : managersOf(result)) zris.push_back(entityField(entry.as_object(), "zri"));
    return base::text::join(zris, base::LINE_SEPARATOR);
}

}  // namespace ostrel::platform::cli::commands::app::manager
