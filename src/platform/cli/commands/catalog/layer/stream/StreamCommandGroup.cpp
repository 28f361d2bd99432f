#include "platform/cli/commands/catalog/layer/stream/StreamCommandGroup.h"

#include "platform/cli/commands/catalog/layer/stream/Ingest.h"
#include "platform/cli/commands/catalog/layer/stream/StreamGet.h"
#include "platform/cli/commands/catalog/layer/stream/StreamPut.h"

namespace ostrel::platform::cli::commands::catalog::layer::stream {

CommandMap StreamCommandGroup::createChildCommands() {
    CommandMap children;
    children["get"] = std::make_unique<StreamGet>(local_);
    children["put"] = std::make_unique<StreamPut>(local_);
    if (!local_) children["ingest"] = std::make_unique<Ingest>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::stream
