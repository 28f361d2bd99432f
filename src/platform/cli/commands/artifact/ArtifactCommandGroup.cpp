#include "platform/cli/commands/artifact/ArtifactCommandGroup.h"

#include "platform/cli/commands/artifact/Delete.h"
#include "platform/cli/commands/artifact/Get.h"
#include "platform/cli/commands/artifact/List.h"
#include "platform/cli/commands/artifact/Put.h"
#include "platform/cli/commands/artifact/Show.h"

namespace ostrel::platform::cli::commands::artifact {

CommandMap ArtifactCommandGroup::createChildCommands() {
    CommandMap children;
    children["list"] = std::make_unique<List>();
    children["show"] = std::make_unique<Show>();
    children["put"] = std::make_unique<Put>();
    children["get"] = std::make_unique<Get>();
    children["delete"] = std::make_unique<Delete>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::artifact
