#include "platform/cli/commands/group/member/MemberGroup.h"

#include <memory>

#include "platform/cli/commands/group/member/Add.h"
#include "platform/cli/commands/group/member/List.h"
#include "platform/cli/commands/group/member/Remove.h"

namespace ostrel::platform::cli::commands::group::member {

MemberGroup::MemberGroup()
    : TableGroup("Manages group members", {{"add", child<Add>}, {"remove", child<Remove>}, {"list", child<List>}}) {}

}  // namespace ostrel::platform::cli::commands::group::member
