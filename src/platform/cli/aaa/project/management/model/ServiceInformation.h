#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/apiclient/NamedRecord.h"
#include "platform/cli/apiclient/PageRecords.h"
#include "platform/cli/apiclient/RecordConventions.h"

// The service catalogue of the project-management service: services, their actions and the actions of a resource
// type.
namespace ostrel::platform::cli::aaa::project::management::model {

using records::jsonFormat;

// One action of a service.
struct ServiceInformationAllowedActions {
    static constexpr std::string_view className = "ServiceInformationAllowedActions";
    std::optional<std::string> action;
    std::optional<bool> resourceRequired;  // whether a permission for the action must name a resource
    bool operator==(const ServiceInformationAllowedActions&) const = default;
};
BOOST_DESCRIBE_STRUCT(ServiceInformationAllowedActions, (), (action, resourceRequired))

// One registered service.
struct ServiceInformation {
    static constexpr std::string_view className = "ServiceInformation";
    static constexpr std::string_view TYPE_NAME =
        "com.ostrel.platform.cli.aaa.project.management.model.ServiceInformation";
    std::optional<std::string> serviceId;
    std::optional<std::string> serviceIdAlias;
    std::optional<std::vector<ServiceInformationAllowedActions>> allowedActions;
    std::optional<std::vector<std::string>> resourceTypes;
    bool operator==(const ServiceInformation&) const = default;
};
BOOST_DESCRIBE_STRUCT(ServiceInformation, (), (serviceId, serviceIdAlias, allowedActions, resourceTypes))

// One page of services; an answer without "items" reads as a page without items.
using ServiceInformationWithPageToken = records::LimitedPage<ServiceInformation, "ServiceInformationWithPageToken">;

// The actions allowed on one resource type, or with which a resource is linked to a project.
struct AllowedActionsFields {
    using FieldSetOf = AllowedActionsFields;
    std::optional<std::vector<std::string>> allowedActions;
    bool operator==(const AllowedActionsFields&) const = default;
};
BOOST_DESCRIBE_STRUCT(AllowedActionsFields, (), (allowedActions))

using ServiceActionsList = records::NamedRecord<AllowedActionsFields, "ServiceActionsList">;

}  // namespace ostrel::platform::cli::aaa::project::management::model
