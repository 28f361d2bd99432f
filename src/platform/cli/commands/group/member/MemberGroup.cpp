/*
 * Maps the words after "group member" to their commands; add and remove share one class.
 */
#include "platform/cli/commands/group/member/MemberGroup.h"

#include <memory>

#include "platform/cli/commands/group/member/List.h"
#include "platform/cli/commands/group/member/MemberChange.h"

namespace ostrel::platform::cli::commands::group::member {

// The bool becomes MemberChange's remove argument: false adds members, true removes them.
MemberGroup::MemberGroup()
    : TableGroup("Manages group members",
                 {{"add", child<MemberChange, false>}, {"remove", child<MemberChange, true>}, {"list", child<List>}}) {}

}  // namespace ostrel::platform::cli::commands::group::member
