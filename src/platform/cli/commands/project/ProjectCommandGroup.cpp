#include "platform/cli/commands/project/ProjectCommandGroup.h"

#include "platform/cli/commands/project/Create.h"
#include "platform/cli/commands/project/Delete.h"
#include "platform/cli/commands/project/List.h"
#include "platform/cli/commands/project/Show.h"
#include "platform/cli/commands/project/Update.h"
#include "platform/cli/commands/project/access/AccessCommandGroup.h"
#include "platform/cli/commands/project/admin/AdminProject.h"
#include "platform/cli/commands/project/policy/PolicyCommandGroup.h"
#include "platform/cli/commands/project/resource/ResourceCommandGroup.h"

namespace ostrel::platform::cli::commands::project {

CommandMap ProjectCommandGroup::createChildCommands() {
    CommandMap children;
    children["create"] = std::make_unique<Create>();
    children["show"] = std::make_unique<Show>();
    children["update"] = std::make_unique<Update>();
    children["list"] = std::make_unique<List>();
    children["access"] = std::make_unique<access::AccessCommandGroup>();
    children["delete"] = std::make_unique<Delete>();
    children["admin"] = std::make_unique<admin::AdminProject>();
    children["policy"] = std::make_unique<policy::PolicyCommandGroup>();
    children["resource"] = std::make_unique<resource::ResourceCommandGroup>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::project
