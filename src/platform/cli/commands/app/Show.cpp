#include "platform/cli/commands/app/Show.h"

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/aaa/authentication/api/ApplicationManagementApi.h"
#include "platform/cli/aaa/authentication/api/TrustedDomainManagementApi.h"
#include "platform/cli/aaa/project/management/api/RealmsApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/app/AppCommandGroup.h"
#include "platform/cli/commands/app/AppProperties.h"
#include "platform/cli/commands/app/AppSerializer.h"
#include "zri/ZRI.h"
#include "zri/ZriUtil.h"

namespace ostrel::platform::cli::commands::app {

using aaa::authentication::api::ApplicationManagementApi;

namespace model = aaa::authentication::model;
using aaa::authentication::api::TrustedDomainManagementApi;
using aaa::project::management::api::RealmsApi;

namespace {

std::string appShowText(const boost::json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    if (value == nullptr || value->is_null()) return "";
    if (value->is_string()) return std::string(value->as_string());
    return boost::json::serialize(*value);
}

std::string switchText(const boost::json::object& object, std::string_view key) {
    return std::string(appShowText(object, key) == "true" ? AppProperties::STATUS_ENABLED
                                                          : AppProperties::STATUS_DISABLED);
}

}  // namespace

boost::json::object Show::executeJson(ExecutionContext& context) {
    const auto apps = AppCommandGroup::buildApplicationManagementApi(context);
    const auto domains = AppCommandGroup::buildTrustedDomainManagementApi(context);
    const auto realms = apiclient::restClient<apiclient::ProjectsClientFactory, RealmsApi>(context);
    const zri::ZRI appZri = zri::ZRI::fromString(params_.at(0));
    const zri::ZRI realm =
        zri::ZriUtil::buildZRI(zri::PrincipalEnum::REALM, appZri.partition(), appZri.account(), appZri.account());

    const auto app = ApplicationManagementApi::getApplication(apps, appZri.toString()).value_or(model::App{});
    const auto enabled = TrustedDomainManagementApi::getTrustedDomainsEnabled(domains, appZri.toString());
    const bool trustedDomainsEnabled = enabled && enabled->trustedDomainsEnabled.value_or(false);
    std::vector<std::string> roles;
    const auto member = RealmsApi::getRealmMember(realms, realm.toString(), app.zri.value_or(""));
    if (member && member->info && member->info->roles) roles = *member->info->roles;
    return AppSerializer::serializeApp(app, trustedDomainsEnabled, roles);
}

std::string Show::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    const auto line = [&format](std::string_view label, const std::string& value) {
        return format.bold(ConsoleFormatHelper::padRight(label, LABEL_WIDTH)) + value + base::LINE_SEPARATOR;
    };
    std::string roles;
    if (const auto* array = result.if_contains(AppProperties::ROLES); array != nullptr && array->is_array()) {
        for (const auto& role : array->as_array()) {
            if (!role.is_string()) continue;
            if (!roles.empty()) roles += ", ";
            roles += role.as_string().c_str();
        }
    }
    std::string out(base::LINE_SEPARATOR);
    out += line("ID", appShowText(result, AppProperties::APP_ID));
    out += line(AppProperties::NAME, appShowText(result, AppProperties::NAME));
    out += line(AppProperties::DESCRIPTION, appShowText(result, AppProperties::DESCRIPTION));
    out += line("ZRI", format.formatZri(appShowText(result, AppProperties::ZRI)));
    out += line(AppProperties::APP_CREATION_STATUS, switchText(result, AppProperties::APP_CREATION_ENABLED));
    out += line(AppProperties::STATUS, appShowText(result, AppProperties::STATUS));
    out += line(AppProperties::TRUSTED_DOMAINS, switchText(result, AppProperties::TRUSTED_DOMAINS_ENABLED));
    out += line(AppProperties::ROLES, roles);
    return out;
}

std::string Show::formatJsonAsQuiet(const boost::json::object& result) {
    return appShowText(result, AppProperties::NAME);
}

}  // namespace ostrel::platform::cli::commands::app
