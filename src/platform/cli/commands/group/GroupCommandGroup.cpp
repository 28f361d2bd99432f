#include "platform/cli/commands/group/GroupCommandGroup.h"

#include <memory>
#include <stdexcept>

#include "platform/cli/commands/group/Create.h"
#include "platform/cli/commands/group/Delete.h"
#include "platform/cli/commands/group/List.h"
#include "platform/cli/commands/group/admin/AdminGroup.h"
#include "platform/cli/commands/group/member/MemberGroup.h"

namespace ostrel::platform::cli::commands::group {

GroupCommandGroup::GroupCommandGroup()
    : TableGroup("Manages groups used for sharing resources", {{"list", child<List>},
                                                               {"create", child<Create>},
                                                               {"delete", child<Delete>},
                                                               {"member", child<member::MemberGroup>},
                                                               {"admin", child<admin::AdminGroup>}}) {}

void GroupCommandGroup::validate(const std::vector<std::string>& users, const std::vector<std::string>& apps) {
    if (!users.empty() || !apps.empty()) return;
    throw std::runtime_error("Please provide the member you want to add with --app or --user option");
}

}  // namespace ostrel::platform::cli::commands::group
