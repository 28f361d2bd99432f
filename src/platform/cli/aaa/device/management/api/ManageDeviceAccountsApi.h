#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/aaa/device/management/model/DeviceRecords.h"
#include "platform/cli/apiclient/RestInterface.h"

namespace ostrel::platform::cli::aaa::device::management::api {

// The two identifiers every device call sends; an absent one leaves its header out.
struct CallIds {
    std::optional<std::string> xRequestID;
    std::optional<std::string> xCorrelationID;
};

// The devices of a realm or a project (built with DeviceManagementClientFactory). Devices and projects are named by
// their resource names, each sent as one path segment.
struct ManageDeviceAccountsApi : apiclient::RestInterface {
    // What narrows a device listing; an absent value leaves its query key out.
    struct Filter {
        std::optional<std::string> identityProvider;
        std::optional<std::string> externalId;
        std::optional<std::string> pageToken;
        std::optional<std::int32_t> limit;
    };

    // The identifiers as the "X-Request-ID" and "X-Correlation-ID" headers.
    struct CallIdsParam {
        using Arg = CallIds;
        static constexpr bool IN_QUERY = false;
        void addTypes(std::vector<std::string>& types) const { types.insert(types.end(), {"String", "String"}); }
        void apply(apiclient::RestArgs& args, const CallIds& ids) const {
            args.header("xRequestID", ids.xRequestID).header("xCorrelationID", ids.xCorrelationID);
        }
    };
    // The filter as the query keys "identityProvider", "externalId", "pageToken" and "limit".
    struct FilterParam {
        using Arg = Filter;
        static constexpr bool IN_QUERY = true;
        void addTypes(std::vector<std::string>& types) const {
            types.insert(types.end(), {"String", "String", "String", "Integer"});
        }
        void apply(apiclient::RestArgs& args, const Filter& filter) const {
            args.query("identityProvider", filter.identityProvider)
                .query("externalId", filter.externalId)
                .query("pageToken", filter.pageToken)
                .query("limit", apiclient::argumentText(filter.limit));
        }
    };
    static constexpr CallIdsParam ids() { return {}; }
    static constexpr FilterParam filter() { return {}; }

    static inline const Declare reading{
        "ManageDeviceAccountsApi",
        {{"Accept", "application/json"}, {"X-Request-ID", "{xRequestID}"}, {"X-Correlation-ID", "{xCorrelationID}"}}};
    static inline const Declare writing = reading.with({{"Content-Type", "application/json"},
                                                        {"Accept", "application/json"},
                                                        {"X-Request-ID", "{xRequestID}"},
                                                        {"X-Correlation-ID", "{xCorrelationID}"}});

    static inline const auto deleteDevice = reading.del("deleteDevice", "/devices/{device}", path("device"), ids());
    // Every device of one external identity.
    static inline const auto deleteDevices =
        reading.del("deleteDevices", "/devices", text("identityProvider"), text("externalId"), ids());
    static inline const auto getDevice =
        reading.get<model::Device>("getDevice", "/devices/{device}", path("device"), ids());
    static inline const auto listDevices =
        reading.get<model::DeviceList>("listDevices", "/devices", ids(), text("realm"), filter());
    static inline const auto listProjectDevices = reading.get<model::DeviceList>(
        "listProjectDevices", "/projects/{project}/devices", path("project"), ids(), filter());
    static inline const auto updateDevice =
        writing.patch<model::Device>("updateDevice", "/devices/{device}", path("device"),
                                     body<model::UpdateDevice>("UpdateDevice"), ids());
};

}  // namespace ostrel::platform::cli::aaa::device::management::api
