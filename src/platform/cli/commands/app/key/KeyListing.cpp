#include "platform/cli/commands/app/key/KeyListing.h"

#include <cstdio>
#include <ctime>
#include <stdexcept>

#include "base/sys/PosixTime.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/authentication/api/ApiKeyManagementApi.h"
#include "platform/cli/aaa/authentication/api/ApplicationAccessKeyManagementApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::app::key {

using aaa::authentication::api::ApiKeyManagementApi;
using aaa::authentication::api::ApplicationAccessKeyManagementApi;

std::string KeyListing::localTime(std::int64_t millis, bool withSeconds) {
    const std::time_t seconds = static_cast<std::time_t>(millis >= 0 ? millis / 1000 : (millis - 999) / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[64];
    if (withSeconds) {
        std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                      local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    } else {
        std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                      local.tm_mday, local.tm_hour, local.tm_min);
    }
    return stamp;
}

std::string KeyListing::required(const boost::json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    if (value == nullptr || value->is_null()) {
        throw std::runtime_error("The service's answer holds no " + std::string(key));
    }
    if (value->is_string()) return std::string(value->as_string());
    return boost::json::serialize(*value);
}

std::string_view descriptionOf(KeyChangeKind kind) {
    static constexpr std::string_view descriptions[] = {
        "Deletes an access key for an application",
        "Disables the access key for the given application",
        "Enables the access key for the given application",
        "Deletes an API key of an application",
        "Disables an API key of an application",
        "Enables an API key of an application",
    };
    return descriptions[static_cast<std::size_t>(kind)];
}

void KeyChange::declareOptions(CommandOptions& options) {
    const bool access = kind_ == Kind::ACCESS_DELETE || kind_ == Kind::ACCESS_DISABLE || kind_ == Kind::ACCESS_ENABLE;
    const std::string usage = access ? "<app ZRI> <access key ZRI>" : "<app ZRI> <API key ZRI>";
    options.valueSeparator("=");
    options.mainParameter(params_)
        .arity(2)
        .required()
        .placeholder(usage.substr(1, usage.size() - 2))
        .description(usage);
}

std::string KeyChange::executeVerbose(ExecutionContext& context) {
    const zri::ZRI app = zri::ZRI::fromString(params_.at(0));
    const zri::ZRI key = zri::ZRI::fromString(params_.at(1));
    const std::string& appText = params_.at(0);
    const std::string& keyText = params_.at(1);
    std::string message;
    if (kind_ == Kind::ACCESS_DELETE || kind_ == Kind::ACCESS_DISABLE || kind_ == Kind::ACCESS_ENABLE) {
        const auto client =
            apiclient::restClient<apiclient::AuthenticationClientFactory, ApplicationAccessKeyManagementApi>(context);
        if (kind_ == Kind::ACCESS_DELETE) {
            ApplicationAccessKeyManagementApi::deleteAccessKey(client, appText, keyText, std::nullopt, std::nullopt);
            message = "deleted";
        } else if (kind_ == Kind::ACCESS_DISABLE) {
            ApplicationAccessKeyManagementApi::disableAccessKey(client, app.toString(), key.toString(), std::nullopt,
                                                                std::nullopt);
            message = "disabled";
        } else {
            ApplicationAccessKeyManagementApi::enableAccessKey(client, app.toString(), key.toString(), std::nullopt,
                                                               std::nullopt);
            message = "enabled";
        }
        return "Access key " + context.console().format().formatZri(keyText) + " has been " + message;
    }
    const auto client = apiclient::restClient<apiclient::AuthenticationClientFactory, ApiKeyManagementApi>(context);
    if (kind_ == Kind::API_DELETE) {
        ApiKeyManagementApi::deleteAPIKey(client, appText, keyText, std::nullopt, std::nullopt);
        message = "deleted";
    } else if (kind_ == Kind::API_DISABLE) {
        ApiKeyManagementApi::disableAPIKey(client, appText, keyText, std::nullopt, std::nullopt);
        message = "disabled";
    } else {
        ApiKeyManagementApi::enableAPIKey(client, appText, keyText, std::nullopt, std::nullopt);
        message = "enabled";
    }
    return "API key " + context.console().format().formatZri(keyText) + " has been " + message;
}

}  // namespace ostrel::platform::cli::commands::app::key
