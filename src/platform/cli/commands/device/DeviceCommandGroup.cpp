#include "platform/cli/commands/device/DeviceCommandGroup.h"

#include <stdexcept>

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/device/management/api/ManageDeviceAccountsApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/util/OstrelAccountUtil.h"
#include "platform/cli/util/UUIDUtil.h"
#include "platform/cli/validators/RequiredFieldValidator.h"
#include "zri/ZRI.h"
#include "zri/ZriUtil.h"

namespace ostrel::platform::cli::commands::device {

using aaa::device::management::api::CallIds;
using aaa::device::management::api::ManageDeviceAccountsApi;
namespace model = aaa::device::management::model;

namespace {

apiclient::RestClient client(ExecutionContext& context) {
    return apiclient::restClient<apiclient::DeviceManagementClientFactory, ManageDeviceAccountsApi>(context);
}

// Fresh identifiers for each request.
CallIds freshIds() {
    return {OstrelAccountUtil::getRequestId(), UUIDUtil::randomUUID()};
}

// The device's properties by name, those without value left out.
boost::json::object deviceJson(const model::Device& device) {
    boost::json::object object;
    const auto put = [&object](const char* key, const std::optional<std::string>& value) {
        if (value) object[key] = *value;
    };
    put("id", device.id);
    put("zri", device.zri);
    put("realm", device.realm);
    put("project", device.project);
    put("identityProvider", device.identityProvider);
    put("externalId", device.externalId);
    if (device.enabled) object["enabled"] = *device.enabled;
    return object;
}

std::string textOf(const boost::json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    return value != nullptr && value->is_string() ? std::string(value->as_string()) : "";
}

void declareDevice(CommandOptions& options, std::vector<std::string>& params) {
    declareRequiredParameter(options, params, "device ZRI");
}

}  // namespace

DeviceCommandGroup::DeviceCommandGroup()
    : TableGroup("Manages devices", {{"find", child<Find>},
                                     {"show", child<Show>},
                                     {"update", child<DeviceChange, false>},
                                     {"delete", child<DeviceChange, true>}}) {}

std::string DeviceFormatting::formatJson(const boost::json::object& device, const ConsoleFormatHelper& format) {
    const std::string nl = base::LINE_SEPARATOR;
    const auto line = [&](const char* label, const std::string& value) {
        return format.bold(ConsoleFormatHelper::padRight(label, LABEL_WIDTH)) + value + nl;
    };
    const auto* enabled = device.if_contains("enabled");
    const bool on = enabled != nullptr && enabled->is_bool() && enabled->as_bool();
    return "Details of the device:" + nl + line("id", textOf(device, "id")) +
           line("zri", format.formatZri(textOf(device, "zri"))) +
           line("realm", format.formatZri(textOf(device, "realm"))) +
           line("project", format.formatZri(textOf(device, "project"))) +
           line("identityProvider", format.formatZri(textOf(device, "identityProvider"))) +
           line("externalId", textOf(device, "externalId")) + line("enabled", on ? "true" : "false");
}

void Find::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    options.option("--provider", providers_)
        .noSplit()
        .validateWith<RequiredFieldValidator>()
        .description("ZRI of the identity provider");
    options.option("--external-id", externalIds_)
        .noSplit()
        .validateWith<RequiredFieldValidator>()
        .description("Identifier of the device in the identity provider");
}

boost::json::object Find::executeJson(ExecutionContext& context) {
    if (providers_.empty() || externalIds_.empty()) {
        throw std::invalid_argument(
            "Please provide values for both --provider and --external-id options to find a device");
    }
    const zri::ZRI provider = zri::ZRI::fromString(providers_.front());
    const zri::ZRI realm =
        zri::ZriUtil::buildZRI(zri::PrincipalEnum::REALM, provider.partition(), provider.account(), provider.account());
    ManageDeviceAccountsApi::Filter filter;
    filter.identityProvider = provider.toString();
    filter.externalId = externalIds_.front();
    filter.limit = 1;
    const auto list = ManageDeviceAccountsApi::listDevices(client(context), freshIds(), realm.toString(), filter);
    if (list && list->items && !list->items->empty()) return deviceJson(list->items->front());
    return {{"info", NOT_FOUND}};
}

std::string Find::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    if (result.contains("info")) return textOf(result, "info");
    return DeviceFormatting::formatJson(result, format);
}

std::string Find::formatJsonAsQuiet(const boost::json::object& result) {
    return textOf(result, "zri");
}

void Show::declareOptions(CommandOptions& options) {
    declareDevice(options, params_);
}

boost::json::object Show::executeJson(ExecutionContext& context) {
    const std::string device = zri::ZRI::fromString(params_.at(0)).toString();
    return deviceJson(
        ManageDeviceAccountsApi::getDevice(client(context), device, freshIds()).value_or(model::Device{}));
}

std::string Show::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    return DeviceFormatting::formatJson(result, format);
}

std::string Show::formatJsonAsQuiet(const boost::json::object& result) {
    return textOf(result, "externalId");
}

void DeviceChange::declareOptions(CommandOptions& options) {
    declareDevice(options, params_);
    if (!reverse_) {
        options.option("--enabled", enabled_)
            .required()
            .placeholder("true|false")
            .description("Defines if the device will be enabled or disabled");
    }
}

std::string DeviceChange::executeVerbose(ExecutionContext& context) {
    const zri::ZRI device = zri::ZRI::fromString(params_.at(0));
    const auto api = client(context);
    if (reverse_) {
        ManageDeviceAccountsApi::deleteDevice(api, device.toString(), freshIds());
    } else {
        model::UpdateDevice body;
        body.enabled = enabled_;
        ManageDeviceAccountsApi::updateDevice(api, device.toString(), body, freshIds());
    }
    return "Device account " + context.console().format().formatZri(device) + " has been " +
           (reverse_ ? "deleted" : "updated");
}

}  // namespace ostrel::platform::cli::commands::device
