#include "platform/cli/commands/catalog/layer/partition/PartitionCommandGroup.h"

#include "platform/cli/commands/catalog/layer/partition/LayerPartitionDelete.h"
#include "platform/cli/commands/catalog/layer/partition/LayerPartitionGet.h"
#include "platform/cli/commands/catalog/layer/partition/LayerPartitionList.h"
#include "platform/cli/commands/catalog/layer/partition/LayerPartitionPut.h"

namespace ostrel::platform::cli::commands::catalog::layer::partition {

CommandMap PartitionCommandGroup::createChildCommands() {
    CommandMap children;
    children["get"] = std::make_unique<LayerPartitionGet>(local_);
    children["delete"] = std::make_unique<LayerPartitionDelete>(local_);
    children["put"] = std::make_unique<LayerPartitionPut>(local_);
    children["list"] = std::make_unique<LayerPartitionList>(local_);
    return children;
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::partition
