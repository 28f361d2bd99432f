#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/text/EnumText.h"
#include "platform/cli/apiclient/PageRecords.h"
#include "platform/cli/apiclient/RecordConventions.h"

// The permission and paging records that the artifact and the schema side of the artifact service share.
// Required fields are always written, as null when absent.
namespace ostrel::platform::cli::artifact::model {

using records::jsonFormat;

// Who gains or loses a permission.
struct Principal {
    static constexpr std::string_view className = "Principal";
    enum class TypeEnum { USER, APP, GROUP };
    BOOST_DESCRIBE_NESTED_ENUM(TypeEnum, USER, APP, GROUP)
    friend constexpr auto enumWireTexts(TypeEnum) {
        return base::text::wireTextsInOrder<TypeEnum>({"User", "App", "Group"});
    }

    static constexpr std::string_view jsonAlwaysWritten[] = {"token", "type"};
    std::optional<std::string> token;  // the id of the user, app or group
    std::optional<TypeEnum> type;
    bool operator==(const Principal&) const = default;
};
BOOST_DESCRIBE_STRUCT(Principal, (), (token, type))

// A permission change (UpdatePermissionRequest): the permissions are added (permitted) or removed for the
// principal; and the service's answer to one (UpdatePermissionResponse), where a permission text it does not know
// reads as an absent element.
template <bool InAnswer, base::text::FixedText Name>
struct PermissionChange {
    static constexpr std::string_view className = Name.view();
    enum class PermissionsEnum { READ, MODIFY, SHARE };
    BOOST_DESCRIBE_NESTED_ENUM(PermissionsEnum, READ, MODIFY, SHARE)
    using Permission = std::conditional_t<InAnswer, std::optional<PermissionsEnum>, PermissionsEnum>;

    static constexpr std::string_view jsonDefaults[] = {"permissions"};
    static constexpr std::string_view jsonAlwaysWritten[] = {"permissions", "permitted", "principal"};
    std::optional<std::vector<Permission>> permissions = std::vector<Permission>{};
    std::optional<bool> permitted;
    std::optional<Principal> principal;
    bool operator==(const PermissionChange&) const = default;
    BOOST_DESCRIBE_CLASS(PermissionChange, (), (permissions, permitted, principal), (), ())
};
using UpdatePermissionRequest = PermissionChange<false, "UpdatePermissionRequest">;
using UpdatePermissionResponse = PermissionChange<true, "UpdatePermissionResponse">;

// The query and paging values that a list answer echoes.
struct PagedQuery {
    static constexpr std::string_view className = "PagedQuery";
    enum class OrderEnum { ASC, DESC };
    BOOST_DESCRIBE_NESTED_ENUM(OrderEnum, ASC, DESC)

    static constexpr std::string_view jsonAlwaysWritten[] = {"order", "sort"};
    std::optional<std::string> from;
    std::optional<std::string> artifactId;
    std::optional<std::string> groupId;
    std::optional<std::int64_t> offset;
    std::optional<std::int32_t> limit;
    std::optional<OrderEnum> order;
    std::optional<std::string> sort;  // sort fields among group, name and version, separated by ":"
    std::optional<std::string> type;
    bool operator==(const PagedQuery&) const = default;
};
BOOST_DESCRIBE_STRUCT(PagedQuery, (), (from, artifactId, groupId, offset, limit, order, sort, type))

}  // namespace ostrel::platform::cli::artifact::model
