#include "platform/cli/commands/app/AppSerializer.h"

#include <optional>

#include "base/text/EnumText.h"
#include "platform/cli/commands/app/AppProperties.h"

namespace ostrel::platform::cli::commands::app {

namespace model = aaa::authentication::model;

namespace {

template <class T>
void putIfPresent(boost::json::object& object, std::string_view key, const std::optional<T>& value) {
    if (value) object[key] = *value;
}

}  // namespace

boost::json::object AppSerializer::serializeApp(const model::App& app) {
    boost::json::object object;
    putIfPresent(object, AppProperties::APP_ID, app.clientId);
    putIfPresent(object, AppProperties::ZRI, app.zri.get());
    putIfPresent(object, AppProperties::NAME, app.name);
    putIfPresent(object, AppProperties::DESCRIPTION, app.description);
    if (app.status) object[AppProperties::STATUS] = std::string(base::text::enumText(*app.status));
    putIfPresent(object, AppProperties::APP_CREATION_ENABLED, app.appCreationEnabled);
    return object;
}

boost::json::object AppSerializer::serializeApp(const model::AppInfo& app) {
    boost::json::object object;
    putIfPresent(object, AppProperties::APP_ID, app.id.get());
    putIfPresent(object, AppProperties::ZRI, app.zri.get());
    putIfPresent(object, AppProperties::NAME, app.name.get());
    putIfPresent(object, AppProperties::DESCRIPTION, app.description.get());
    putIfPresent(object, AppProperties::STATUS, app.status.get());
    putIfPresent(object, AppProperties::APP_CREATION_ENABLED, app.appCreationEnabled);
    return object;
}

boost::json::object AppSerializer::serializeApp(const model::App& app, bool trustedDomainsEnabled,
                                                const std::vector<std::string>& roles) {
    boost::json::object object = serializeApp(app);
    object[AppProperties::TRUSTED_DOMAINS_ENABLED] = trustedDomainsEnabled;
    boost::json::array names;
    for (const auto& role : roles) names.emplace_back(role);
    object[AppProperties::ROLES] = std::move(names);
    return object;
}

boost::json::object AppSerializer::serializeApps(const std::vector<model::AppInfo>& apps) {
    boost::json::array array;
    for (const auto& app : apps) array.emplace_back(serializeApp(app));
    return {{"apps", std::move(array)}};
}

}  // namespace ostrel::platform::cli::commands::app
