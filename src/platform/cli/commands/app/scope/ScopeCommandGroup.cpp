#include "platform/cli/commands/app/scope/ScopeCommandGroup.h"

#include <stdexcept>

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/authentication/api/ApplicationManagementApi.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/app/AppCommandGroup.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::app::scope {

using aaa::authentication::api::ApplicationManagementApi;

namespace model = aaa::authentication::model;

namespace {

// The members of the default scope that have a value.
boost::json::object serializeAppDefaultScope(const model::AppDefaultScope& scope) {
    boost::json::object object;
    if (scope.scope) object["scope"] = *scope.scope;
    if (scope.isRestricted) object["isRestricted"] = *scope.isRestricted;
    if (scope.alwaysProjectScope) object["alwaysProjectScope"] = *scope.alwaysProjectScope;
    return object;
}

std::string textOf(const boost::json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    if (value == nullptr || value->is_null()) return "";
    return value->is_string() ? std::string(value->as_string()) : boost::json::serialize(*value);
}

void declareApp(CommandOptions& options, std::vector<std::string>& params) {
    declareRequiredParameter(options, params, "app ZRI");
}

}  // namespace

ScopeCommandGroup::ScopeCommandGroup()
    : TableGroup("Manages the scope for the application",
                 {{"show", child<Show>}, {"set", child<Set>}, {"remove", child<Remove>}}) {}

void Show::declareOptions(CommandOptions& options) {
    declareApp(options, params_);
}

boost::json::object Show::executeJson(ExecutionContext& context) {
    const auto client = AppCommandGroup::buildApplicationManagementApi(context);
    const std::string app = zri::ZRI::fromString(params_.at(0)).toString();
    return serializeAppDefaultScope(
        ApplicationManagementApi::getApplicationDefaultScope(client, app).value_or(model::AppDefaultScope{}));
}

std::string Show::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    const auto label = [&format](const char* text) {
        return format.bold(ConsoleFormatHelper::padRight(text, LABEL_WIDTH));
    };
    const std::string nl = base::LINE_SEPARATOR;
    return nl + label("scope") + format.formatZri(textOf(result, "scope")) + nl + label("isRestricted") +
           textOf(result, "isRestricted") + nl + label("alwaysProjectScope") + textOf(result, "alwaysProjectScope") +
           nl;
}

std::string Show::formatJsonAsQuiet(const boost::json::object& result) {
    return textOf(result, "scope");
}

void Set::declareOptions(CommandOptions& options) {
    declareRequiredParameters(options, params_, {"app ZRI", "project ZRI"});
    options.option("--is-restricted", isRestricted_)
        .placeholder("true|false")
        .description(
            "Boolean value indicating whether or not the given application should be restricted from\n  requesting a "
            "client token with the scope that is different from the default value. Access tokens\n  with NO scope are "
            "allowed with this value set to true unless the 'alwaysProjectScope' setting is\n  also true. This value "
            "has no effect on the scope of API Keys which are assigned no scope unless\n  'alwaysProjectScope' is set "
            "to true");
    options.option("--always-project-scope", alwaysProjectScope_)
        .placeholder("true|false")
        .description(
            "Boolean value to lock an App to the default Project scope. Set to 'true' to require that\n  both API Keys "
            "and Access Tokens are always project-scoped to the default scope. Any attempt to\n  get an unscoped "
            "Access "
            "Token for this App will fail. Any existing API Key attached to this App\n  would become project-scoped. "
            "Also makes it so the App cannot be added as Member to any\n  additional Projects or Groups");
}

boost::json::object Set::executeJson(ExecutionContext& context) {
    appZri_ = zri::ZRI::fromString(params_.at(0)).toString();
    model::AppDefaultScope body;
    body.scope = zri::ZRI::fromString(params_.at(1)).toString();
    body.isRestricted = isRestricted_;
    body.alwaysProjectScope = alwaysProjectScope_;
    const auto client = AppCommandGroup::buildApplicationManagementApi(context);
    return toJSON(
        ApplicationManagementApi::setApplicationDefaultScope(client, appZri_, body).value_or(model::AppDefaultScope{}));
}

std::string Set::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    const auto* scope = result.if_contains("scope");
    if (scope == nullptr || !scope->is_string()) throw std::runtime_error("The service's answer holds no scope");
    const std::string app = format.formatZri(format.bold(appZri_));
    const std::string project = format.formatZri(format.bold(std::string(scope->as_string())));
    const std::string nl = base::LINE_SEPARATOR;
    return nl + "The default scope for the app " + app + " has been set to " + project + nl + nl +
           "Make sure the application " + app + " is member or admin of the project " + project + ". Use the " +
           format.bold("qev project admin add") + " command to grant the app with the required permissions";
}

std::string Set::formatJsonAsQuiet(const boost::json::object&) {
    return "";
}

void Remove::declareOptions(CommandOptions& options) {
    declareApp(options, params_);
}

std::string Remove::executeVerbose(ExecutionContext& context) {
    const auto client = AppCommandGroup::buildApplicationManagementApi(context);
    const std::string app = zri::ZRI::fromString(params_.at(0)).toString();
    ApplicationManagementApi::deleteApplicationDefaultScope(client, app);
    return "The default scope for app " + context.console().format().formatZri(app) + " has been removed";
}

}  // namespace ostrel::platform::cli::commands::app::scope
