#include "platform/cli/commands/app/Create.h"

#include <stdexcept>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/app/AppCommandGroup.h"
#include "platform/cli/commands/app/AppProperties.h"
#include "platform/cli/commands/app/AppSerializer.h"
#include "platform/cli/aaa/authentication/api/ApplicationManagementApi.h"

namespace ostrel::platform::cli::commands::app {

using aaa::authentication::api::ApplicationManagementApi;

namespace model = aaa::authentication::model;

namespace {
std::string textOf(const boost::json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    return value != nullptr && value->is_string() ? std::string(value->as_string()) : "";
}
}  // namespace

void Create::declareOptions(CommandOptions& options) {
    declareRequiredParameter(options, params_, "app name");
    options.option("--description", description_).description("The description of the application");
    options.option("--app-creation-enabled", appCreationEnabled_)
        .placeholder("true|false")
        .description("Defines if the app should be allowed to create another apps");
}

boost::json::object Create::executeJson(ExecutionContext& context) {
    const auto client = AppCommandGroup::buildApplicationManagementApi(context);
    model::CreateAppRequest request;
    request.name = params_.at(0);
    request.description = description_;
    auto app = ApplicationManagementApi::createApplication(client, request).value_or(model::App{});
    if (appCreationEnabled_) {
        if (!app.zri) throw std::runtime_error("The service's answer holds no resource name of the new app");
        ApplicationManagementApi::enableAppCreation(client, *app.zri);
        app.appCreationEnabled = true;
    }
    return AppSerializer::serializeApp(app);
}

std::string Create::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    return "Application " + format.formatZri(textOf(result, AppProperties::ZRI)) + " has been created";
}

std::string Create::formatJsonAsQuiet(const boost::json::object& result) {
    return textOf(result, AppProperties::ZRI);
}

}  // namespace ostrel::platform::cli::commands::app
