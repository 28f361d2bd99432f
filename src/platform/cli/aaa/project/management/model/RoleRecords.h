#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
struct RolePageWToken {
    static constexpr std::string_view className = "RolePageWToken";
    std::optional<std::int32_t> total;
    std::optional<std::string> pageToken;
    std::optional<std::int32_t> count;
    std::optional<std::vector<Role>> data;
    bool operator==(const RolePageWToken&) const = default;
};
BOOST_DESCRIBE_STRUCT(RolePageWToken, (), (total, pageToken, count, data))

// One page of roles, paged by a limit.
struct RolePageWithToken {
    static constexpr std::string_view className = "RolePageWithToken";
    static constexpr std::string_view jsonDefaults[] = {"items"};
    std::optional<std::int32_t> limit;
    std::optional<std::string> pageToken;
    std::optional<std::int32_t> total;
    std::optional<std::vector<Role>> items = std::vector<Role>{};
    bool operator==(const RolePageWithToken&) const = default;
};
BOOST_DESCRIBE_STRUCT(RolePageWithToken, (), (limit, pageToken, total, items))

// A role named by its resource name and its name.
struct RoleShort {
    static constexpr std::string_view className = "RoleShort";
    std::optional<std::string> zri;
    std::optional<std::string> name;
    bool operator==(const RoleShort&) const = default;
};
BOOST_DESCRIBE_STRUCT(RoleShort, (), (zri, name))

}  // namespace ostrel::platform::cli::aaa::project::management::model
