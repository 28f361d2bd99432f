#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/aaa/model/ItemRecords.h"
#include "platform/cli/aaa/project/management/model/AttachedPolicyRecords.h"
#include "platform/cli/aaa/project/management/model/RealmRecords.h"
#include "platform/cli/aaa/project/management/model/RoleRecords.h"
#include "platform/cli/apiclient/PageRecords.h"
#include "platform/cli/apiclient/RecordConventions.h"

// The invitations of a realm and the pages of permissions, in both page shapes: `total`, `pageToken`, `count` and
// `data` (paged by a count; the paging fields read-only), or `limit`, `pageToken`, `total` and `items` (paged by a
// limit; "items" starts empty). `pageToken` is absent on the last page.
namespace ostrel::platform::cli::aaa::project::management::model {

using records::jsonFormat;

// One invitation into a realm.
struct ListInviteResponse : records::ZriReference, InviteeFields {
    static constexpr std::string_view className = "ListInviteResponse";
    std::optional<std::string> creatorZri;
    std::optional<std::string> realmZri;
    std::optional<std::vector<RoleShort>> roles;  // given on accepting
    std::optional<std::int64_t> createdTime;      // milliseconds since 1970
    std::optional<std::int64_t> updatedTime;      // when last sent
    bool operator==(const ListInviteResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(ListInviteResponse, (records::ZriReference, InviteeFields),
                      (creatorZri, realmZri, roles, createdTime, updatedTime))

using InvitePageWToken = records::CountedPage<ListInviteResponse, "InvitePageWToken">;

using PermissionPageWToken = records::CountedPage<ActivePermission, "PermissionPageWToken">;

using PermissionPageWithToken = records::LimitedPage<ActivePermission, "PermissionPageWithToken">;

// A page of permissions without a total: the paging utilities report none for it.
using PermissionPageWithTokenNoTotal = aaa::model::UntotalledPage<ActivePermission, "PermissionPageWithTokenNoTotal">;

}  // namespace ostrel::platform::cli::aaa::project::management::model
