#include "platform/cli/commands/group/GroupCommandGroup.h"

#include <memory>
#include <stdexcept>

#include "platform/cli/commands/group/Create.h"
#include "platform/cli/commands/group/Delete.h"
#include "platform/cli/commands/group/List.h"
#include "platform/cli/commands/group/admin/AdminGroup.h"
#include "platform/cli/commands/group/member/MemberGroup.h"

namespace ostrel::platform::cli::commands::group {

CommandMap GroupCommandGroup::createChildCommands() {
    CommandMap children;
    children["list"] = std::make_unique<List>();
    children["create"] = std::make_unique<Create>();
    children["delete"] = std::make_unique<Delete>();
    children["member"] = std::make_unique<member::MemberGroup>();
    children["admin"] = std::make_unique<admin::AdminGroup>();
    return children;
}

void GroupCommandGroup::validate(const std::vector<std::string>& users, const std::vector<std::string>& apps) {
    if (!users.empty() || !apps.empty()) return;
    throw std::runtime_error("Please provide the member you want to add with --app or --user option");
}

}  // namespace ostrel::platform::cli::commands::group
