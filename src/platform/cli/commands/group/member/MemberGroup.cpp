#include "platform/cli/commands/group/member/MemberGroup.h"

#include <memory>

#include "platform/cli/commands/group/member/Add.h"
#include "platform/cli/commands/group/member/List.h"
#include "platform/cli/commands/group/member/Remove.h"

namespace ostrel::platform::cli::commands::group::member {

constexpr TableGroup::Child MEMBER_CHILDREN[] = {
    {"add", childOf<Add>}, {"remove", childOf<Remove>}, {"list", childOf<List>}};

MemberGroup::MemberGroup() : TableGroup("Manages group members", MEMBER_CHILDREN) {}

}  // namespace ostrel::platform::cli::commands::group::member
