#include "platform/cli/auth/AuthorizationUtil.h"

#include <utility>

#include "platform/cli/apiclient/RecordConventions.h"

namespace ostrel::platform::cli::auth {

std::string_view toString(Action action) {
    return base::text::enumText(action);
}

Action actionFromValue(const std::optional<std::string_view>& text) {
    return records::fromValue<Action>(text);
}

std::string AuthorizationUtil::getServiceId(Action action, credentials::Environment environment) {
    if (action == Action::SHARE) return "authorization";
    using credentials::Environment;
    // The catalog service of each environment.
    static constexpr std::pair<Environment, const char*> catalogServices[] = {
        {Environment::PRODUCTION, "SERVICE-3612ea21-67df-4743-b51b-be25a3173173"},
        {Environment::STAGING, "SERVICE-bdc28f82-ae0b-4592-a954-2711f5a17f07"},
        {Environment::PRODUCTION_CN, "SERVICE-803a9856-7859-443f-a304-26f5ecf23a16"},
        {Environment::STAGING_CN, "SERVICE-01684bee-6b25-4355-ae6a-1a7755673ca2"},
    };
    for (const auto& [known, service] : catalogServices) {
        if (known == environment) return service;
    }
    throw std::invalid_argument("no catalog service for this environment");
}

share::model::NewPermissions AuthorizationUtil::buildPermissions(credentials::Environment environment,
                                                                 const zri::ZRI& resource,
                                                                 const std::vector<Action>& actions) {
    share::model::NewPermissions permissions;
    for (const Action action : actions) {
        for (const std::string& text : {resource.toString(), resource.toString() + ":*"}) {
            share::model::NewPermission permission;
            permission.action = std::string(toString(action));
            permission.effect = share::model::NewPermission::EffectEnum::ALLOW;
            permission.resource = text;
            permission.serviceId = getServiceId(action, environment);
            permissions.permissions->push_back(std::move(permission));
        }
    }
    return permissions;
}

}  // namespace ostrel::platform::cli::auth
