#include "platform/cli/aaa/device/management/api/ManageDeviceAccountsApi.h"

namespace ostrel::platform::cli::aaa::device::management::api {

using apiclient::argumentText;
using apiclient::RestArgs;

namespace {

RestArgs withIds(const CallIds& ids) {
    RestArgs args;
    args.header("xRequestID", ids.xRequestID).header("xCorrelationID", ids.xCorrelationID);
    return args;
}

void addFilter(RestArgs& args, const ManageDeviceAccountsApi::Filter& filter) {
    args.query("identityProvider", filter.identityProvider)
        .query("externalId", filter.externalId)
        .query("pageToken", filter.pageToken)
        .query("limit", argumentText(filter.limit));
}

}  // namespace

void ManageDeviceAccountsApi::remove(const std::string& device, const CallIds& ids) const {
    client_.call(deleteDevice, withIds(ids).path("device", device));
}

void ManageDeviceAccountsApi::removeAll(const std::optional<std::string>& identityProvider,
                                        const std::optional<std::string>& externalId, const CallIds& ids) const {
    client_.call(deleteDevices,
                 withIds(ids).query("identityProvider", identityProvider).query("externalId", externalId));
}

void ManageDeviceAccountsApi::removeAll(const CallIds& ids,
                                        const std::map<std::string, std::string>& encodedQuery) const {
    client_.call(deleteDevicesWithMap, withIds(ids).encodedQueries(encodedQuery));
}

std::optional<model::Device> ManageDeviceAccountsApi::get(const std::string& device, const CallIds& ids) const {
    return client_.call(getDevice, withIds(ids).path("device", device));
}

std::optional<model::DeviceList> ManageDeviceAccountsApi::list(const CallIds& ids,
                                                               const std::optional<std::string>& realm,
                                                               const Filter& filter) const {
    RestArgs args = withIds(ids);
    args.query("realm", realm);
    addFilter(args, filter);
    return client_.call(listDevices, args);
}

std::optional<model::DeviceList> ManageDeviceAccountsApi::list(
    const CallIds& ids, const std::map<std::string, std::string>& encodedQuery) const {
    return client_.call(listDevicesWithMap, withIds(ids).encodedQueries(encodedQuery));
}

std::optional<model::DeviceList> ManageDeviceAccountsApi::listInProject(const std::string& project, const CallIds& ids,
                                                                        const Filter& filter) const {
    RestArgs args = withIds(ids);
    args.path("project", project);
    addFilter(args, filter);
    return client_.call(listProjectDevices, args);
}

std::optional<model::DeviceList> ManageDeviceAccountsApi::listInProject(
    const std::string& project, const CallIds& ids, const std::map<std::string, std::string>& encodedQuery) const {
    return client_.call(listProjectDevicesWithMap, withIds(ids).path("project", project).encodedQueries(encodedQuery));
}

std::optional<model::Device> ManageDeviceAccountsApi::update(const std::string& device, const model::UpdateDevice& body,
                                                             const CallIds& ids) const {
    return client_.call(updateDevice, withIds(ids).path("device", device).json(body));
}

}  // namespace ostrel::platform::cli::aaa::device::management::api
