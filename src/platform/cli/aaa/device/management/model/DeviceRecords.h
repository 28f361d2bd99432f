#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/apiclient/RecordConventions.h"

// Device accounts of the authentication service. Required fields are always written, as null when absent.
namespace ostrel::platform::cli::aaa::device::management::model {

using records::jsonFormat;

struct Device {
    static constexpr std::string_view className = "Device";
    static constexpr std::string_view jsonAlwaysWritten[] = {"id", "zri", "realm", "project"};
    std::optional<std::string> id;  // unique within its realm
    std::optional<std::string> zri;
    std::optional<std::string> realm;
    std::optional<std::string> project;
    std::optional<std::string> identityProvider;  // when made from an identity of an outside provider
    std::optional<std::string> externalId;        // the device's identifier at that provider
    std::optional<bool> enabled;
    bool operator==(const Device&) const = default;
};
BOOST_DESCRIBE_STRUCT(Device, (), (id, zri, realm, project, identityProvider, externalId, enabled))

// One page of devices; `pageToken` only when another page follows.
struct DeviceList {
    static constexpr std::string_view className = "DeviceList";
    static constexpr std::string_view jsonDefaults[] = {"items"};
    static constexpr std::string_view jsonAlwaysWritten[] = {"count", "items"};
    std::optional<std::int32_t> count;
    std::optional<std::vector<Device>> items = std::vector<Device>{};
    std::optional<std::string> pageToken;
    bool operator==(const DeviceList&) const = default;
};
BOOST_DESCRIBE_STRUCT(DeviceList, (), (count, items, pageToken))

struct UpdateDevice {
    static constexpr std::string_view className = "UpdateDevice";
    std::optional<bool> enabled;
    bool operator==(const UpdateDevice&) const = default;
};
BOOST_DESCRIBE_STRUCT(UpdateDevice, (), (enabled))

}  // namespace ostrel::platform::cli::aaa::device::management::model
