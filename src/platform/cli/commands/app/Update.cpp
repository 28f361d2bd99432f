#include "platform/cli/commands/app/Update.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/aaa/authentication/api/TrustedDomainManagementApi.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/app/AppCommandGroup.h"
#include "platform/cli/commands/app/AppSerializer.h"
#include "platform/cli/aaa/authentication/api/ApplicationManagementApi.h"
#include "platform/cli/validators/EnableDisableValidator.h"

namespace ostrel::platform::cli::commands::app {

using aaa::authentication::api::ApplicationManagementApi;

namespace model = aaa::authentication::model;
using aaa::authentication::api::TrustedDomainManagementApi;

void Update::declareOptions(CommandOptions& options) {
    declareRequiredParameter(options, params_, "app ZRI");
    options.option("--name", name_).description("The name of the application");
    options.option("--description", description_).description("The description of the application");
    options.option("--app-creation-enabled", appCreationEnabled_)
        .placeholder("true|false")
        .description("Defines if the app should be allowed to create another apps");
    options.option("--trusted-domains", trustedDomains_)
        .placeholder("enable|disable")
        .validateWith<EnableDisableValidator>()
        .description("The trusted domains of the application");
}

boost::json::object Update::executeJson(ExecutionContext& context) {
    const auto apps = AppCommandGroup::buildApplicationManagementApi(context);
    const auto domains = AppCommandGroup::buildTrustedDomainManagementApi(context);
    const std::string& argument = params_.at(0);
    model::PatchAppRequest request;
    request.name = name_;
    request.description = description_;
    auto app = ApplicationManagementApi::updateApplication(apps, argument, request).value_or(model::App{});
    if (appCreationEnabled_) {
        const std::string zri = app.zri.value_or(argument);
        if (*appCreationEnabled_) {
            ApplicationManagementApi::enableAppCreation(apps, zri);
        } else {
            ApplicationManagementApi::disableAppCreation(apps, zri);
        }
        app.appCreationEnabled = *appCreationEnabled_;
    }
    if (trustedDomains_) {
        if (*trustedDomains_ == TrustedDomainsStatus::ENABLE) {
            TrustedDomainManagementApi::enableTrustedDomains(domains, argument);
        } else {
            TrustedDomainManagementApi::disableTrustedDomains(domains, argument);
        }
    }
    return AppSerializer::serializeApp(app);
}

std::string Update::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    const auto* zri = result.if_contains(AppProperties::ZRI);
    return "Application " + format.formatZri(zri != nullptr && zri->is_string() ? zri->as_string().c_str() : "") +
           " has been updated";
}

std::string Update::formatJsonAsQuiet(const boost::json::object&) {
    return "";
}

}  // namespace ostrel::platform::cli::commands::app
