#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/EnumText.h"
#include "platform/cli/apiclient/NamedRecord.h"
#include "platform/cli/apiclient/PageRecords.h"
#include "platform/cli/apiclient/RecordConventions.h"

// Access filters: permission boundaries in front of the service's access evaluation.
namespace ostrel::platform::cli::aaa::project::management::model {

using records::jsonFormat;

// One statement of a filter: of the statements that match a request, the one with the highest priority decides
// whether the permissions of its category take part in the evaluation.
struct AccessFilterStatement {
    static constexpr std::string_view className = "AccessFilterStatement";
    enum class PermissionsEnum { UNSCOPED, SCOPED, LINKABLE };
    BOOST_DESCRIBE_NESTED_ENUM(PermissionsEnum, UNSCOPED, SCOPED, LINKABLE)
    friend constexpr auto enumWireTexts(PermissionsEnum) { return base::text::wireTextsInLowerCase<PermissionsEnum>(); }
    enum class ActionAccessLevelEnum { READ, WRITE, DEFAULT, INTERNAL };
    BOOST_DESCRIBE_NESTED_ENUM(ActionAccessLevelEnum, READ, WRITE, DEFAULT, INTERNAL)
    friend constexpr auto enumWireTexts(ActionAccessLevelEnum) {
        return base::text::wireTextsInLowerCase<ActionAccessLevelEnum>();
    }

    std::optional<std::string> description;
    std::optional<PermissionsEnum> permissions;
    std::optional<std::string> service;  // a serviceId or a serviceIdAlias
    std::optional<std::vector<std::string>> actions;
    std::optional<ActionAccessLevelEnum> actionAccessLevel;
    std::optional<std::string> resource;
    std::optional<std::string> scope;  // a project's resource name or "*"; absent matches requests without a scope
    std::optional<bool> evaluate;
    std::optional<std::int32_t> priority;
    bool operator==(const AccessFilterStatement&) const = default;
};
BOOST_DESCRIBE_STRUCT(AccessFilterStatement, (),
                      (description, permissions, service, actions, actionAccessLevel, resource, scope, evaluate,
                       priority))

// One access filter.
struct AccessFilter {
    static constexpr std::string_view className = "AccessFilter";
    std::optional<std::string> zri;
    std::optional<std::string> name;
    std::optional<std::vector<AccessFilterStatement>> statements;
    bool operator==(const AccessFilter&) const = default;
};
BOOST_DESCRIBE_STRUCT(AccessFilter, (), (zri, name, statements))

// One page of access filters; an answer without "items" reads as a page without items.
using AccessFilterPageWithToken = records::LimitedPage<AccessFilter, "AccessFilterPageWithToken">;

// Names one filter: the body that attaches it to a realm.
using AccessFilterIdentifier = records::NamedRecord<records::ZriReference, "AccessFilterIdentifier">;

}  // namespace ostrel::platform::cli::aaa::project::management::model
