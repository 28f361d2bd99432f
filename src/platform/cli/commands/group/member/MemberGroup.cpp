#include "platform/cli/commands/group/member/MemberGroup.h"

#include <memory>

#include "platform/cli/commands/group/member/Add.h"
#include "platform/cli/commands/group/member/List.h"
#include "platform/cli/commands/group/member/Remove.h"

namespace ostrel::platform::cli::commands::group::member {

CommandMap MemberGroup::createChildCommands() {
    CommandMap children;
    children["add"] = std::make_unique<Add>();
    children["remove"] = std::make_unique<Remove>();
    children["list"] = std::make_unique<List>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::group::member
