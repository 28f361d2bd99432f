/*
 * Ties the subcommand names get, delete, put and list to their command classes through a table
 * passed to the base class.
 */
#include "platform/cli/commands/catalog/layer/partition/PartitionCommandGroup.h"

#include "platform/cli/commands/catalog/layer/partition/LayerPartitionDelete.h"
#include "platform/cli/commands/catalog/layer/partition/LayerPartitionGet.h"
#include "platform/cli/commands/catalog/layer/partition/LayerPartitionList.h"
#include "platform/cli/commands/catalog/layer/partition/LayerPartitionPut.h"

namespace ostrel::platform::cli::commands::catalog::layer::partition {

// Each entry names a localChild instance without calling it, so no command is built in this list;
// a new subcommand needs its entry here and its header above.
PartitionCommandGroup::PartitionCommandGroup(bool local)
    : TableGroup("Manages non-stream layers partitions",
                 {{"get", localChild<LayerPartitionGet>},
                  {"delete", localChild<LayerPartitionDelete>},
                  {"put", localChild<LayerPartitionPut>},
                  {"list", localChild<LayerPartitionList>}},
                 {.local = local}) {}

}  // namespace ostrel::platform::cli::commands::catalog::layer::partition
