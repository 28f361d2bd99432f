#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/cli/aaa/device/management/model/DeviceRecords.h"
#include "platform/cli/apiclient/RestClient.h"
#include "platform/cli/apiclient/RestOperation.h"

namespace ostrel::platform::cli::aaa::device::management::api {

// The two identifiers every device call sends; an absent one leaves its header out.
struct CallIds {
    std::optional<std::string> xRequestID;
    std::optional<std::string> xCorrelationID;
};

// The devices of a realm or a project (built with DeviceManagementClientFactory). Devices and projects are named by
// their resource names, each sent as one path segment.
class ManageDeviceAccountsApi {
public:
    template <class T>
    using Operation = apiclient::Operation<T>;
    using Headers = std::vector<std::pair<std::string, std::string>>;

    static inline const Headers READ{
        {"Accept", "application/json"}, {"X-Request-ID", "{xRequestID}"}, {"X-Correlation-ID", "{xCorrelationID}"}};
    static inline const Headers WRITE{{"Content-Type", "application/json"},
                                      {"Accept", "application/json"},
                                      {"X-Request-ID", "{xRequestID}"},
                                      {"X-Correlation-ID", "{xCorrelationID}"}};

    static inline const Operation<void> deleteDevice{{"ManageDeviceAccountsApi",
                                                      "deleteDevice",
                                                      {"String", "String", "String"},
                                                      "DELETE",
                                                      "/devices/{device}",
                                                      READ}};
    static inline const Operation<void> deleteDevices{{"ManageDeviceAccountsApi",
                                                       "deleteDevices",
                                                       {"String", "String", "String", "String"},
                                                       "DELETE",
                                                       "/devices",
                                                       READ}};
    static inline const Operation<void> deleteDevicesWithMap{
        {"ManageDeviceAccountsApi", "deleteDevices", {"String", "String", "Map"}, "DELETE", "/devices", READ}};
    static inline const Operation<model::Device> getDevice{
        {"ManageDeviceAccountsApi", "getDevice", {"String", "String", "String"}, "GET", "/devices/{device}", READ}};
    static inline const Operation<model::DeviceList> listDevices{
        {"ManageDeviceAccountsApi",
         "listDevices",
         {"String", "String", "String", "String", "String", "String", "Integer"},
         "GET",
         "/devices",
         READ}};
    static inline const Operation<model::DeviceList> listDevicesWithMap{
        {"ManageDeviceAccountsApi", "listDevices", {"String", "String", "Map"}, "GET", "/devices", READ}};
    static inline const Operation<model::DeviceList> listProjectDevices{
        {"ManageDeviceAccountsApi",
         "listProjectDevices",
         {"String", "String", "String", "String", "String", "String", "Integer"},
         "GET",
         "/projects/{project}/devices",
         READ}};
    static inline const Operation<model::DeviceList> listProjectDevicesWithMap{{"ManageDeviceAccountsApi",
                                                                                "listProjectDevices",
                                                                                {"String", "String", "String", "Map"},
                                                                                "GET",
                                                                                "/projects/{project}/devices",
                                                                                READ}};
    static inline const Operation<model::Device> updateDevice{{"ManageDeviceAccountsApi",
                                                               "updateDevice",
                                                               {"String", "UpdateDevice", "String", "String"},
                                                               "PATCH",
                                                               "/devices/{device}",
                                                               WRITE}};

    // What narrows a device listing; an absent value leaves its query key out.
    struct Filter {
        std::optional<std::string> identityProvider;
        std::optional<std::string> externalId;
        std::optional<std::string> pageToken;
        std::optional<std::int32_t> limit;
    };

    explicit ManageDeviceAccountsApi(apiclient::RestClient client) : client_(std::move(client)) {}

    void remove(const std::string& device, const CallIds& ids) const;
    // Every device of one external identity.
    void removeAll(const std::optional<std::string>& identityProvider, const std::optional<std::string>& externalId,
                   const CallIds& ids) const;
    void removeAll(const CallIds& ids, const std::map<std::string, std::string>& encodedQuery) const;
    std::optional<model::Device> get(const std::string& device, const CallIds& ids) const;
    std::optional<model::DeviceList> list(const CallIds& ids, const std::optional<std::string>& realm,
                                          const Filter& filter) const;
    std::optional<model::DeviceList> list(const CallIds& ids,
                                          const std::map<std::string, std::string>& encodedQuery) const;
    std::optional<model::DeviceList> listInProject(const std::string& project, const CallIds& ids,
                                                   const Filter& filter) const;
    std::optional<model::DeviceList> listInProject(const std::string& project, const CallIds& ids,
                                                   const std::map<std::string, std::string>& encodedQuery) const;
    std::optional<model::Device> update(const std::string& device, const model::UpdateDevice& body,
                                        const CallIds& ids) const;

private:
    apiclient::RestClient client_;
};

}  // namespace ostrel::platform::cli::aaa::device::management::api
