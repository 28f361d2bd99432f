#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/apiclient/PageRecords.h"
#include "platform/cli/apiclient/RecordConventions.h"

// Roles and role pages of the project-management service.
namespace ostrel::platform::cli::aaa::project::management::model {

using records::jsonFormat;

// One role, scoped to a group, project or realm.
struct Role {
    static constexpr std::string_view className = "Role";
    std::optional<std::string> id;
    std::optional<std::string> zri;
    std::optional<std::string> name;  // "ProjectAdmin" for the project administrator role
    std::optional<std::string> resource;
    bool operator==(const Role&) const = default;
};
BOOST_DESCRIBE_STRUCT(Role, (), (id, zri, name, resource))

// One page of roles, paged by a count; only the JSON reader fills its paging fields.
using RolePageWToken = records::CountedPage<Role, "RolePageWToken">;

// One page of roles, paged by a limit.
using RolePageWithToken = records::LimitedPage<Role, "RolePageWithToken">;

// A role named by its resource name and its name.
struct RoleShort {
    static constexpr std::string_view className = "RoleShort";
    std::optional<std::string> zri;
    std::optional<std::string> name;
    bool operator==(const RoleShort&) const = default;
};
BOOST_DESCRIBE_STRUCT(RoleShort, (), (zri, name))

}  // namespace ostrel::platform::cli::aaa::project::management::model
