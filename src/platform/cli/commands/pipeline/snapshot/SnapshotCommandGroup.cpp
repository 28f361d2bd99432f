#include "platform/cli/commands/pipeline/snapshot/SnapshotCommandGroup.h"

#include "platform/cli/commands/pipeline/snapshot/List.h"
#include "platform/cli/commands/pipeline/snapshot/Show.h"

namespace ostrel::platform::cli::commands::pipeline::snapshot {

CommandMap SnapshotCommandGroup::createChildCommands() {
    CommandMap children;
    children["list"] = std::make_unique<List>();
    children["show"] = std::make_unique<Show>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::pipeline::snapshot
