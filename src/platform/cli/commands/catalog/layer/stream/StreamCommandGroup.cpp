/*
 * Builds the table of stream commands, in which each word leads to the class that runs it.
 */
#include "platform/cli/commands/catalog/layer/stream/StreamCommandGroup.h"

#include "platform/cli/commands/catalog/layer/stream/Ingest.h"
#include "platform/cli/commands/catalog/layer/stream/StreamGet.h"
#include "platform/cli/commands/catalog/layer/stream/StreamPut.h"

namespace ostrel::platform::cli::commands::catalog::layer::stream {

// Here get and put are made through localChild and ingest through cloudChild, which is what sets
// it apart in a local group.
StreamCommandGroup::StreamCommandGroup(bool local)
    : TableGroup("Manages stream layers partitions",
                 {{"get", localChild<StreamGet>}, {"put", localChild<StreamPut>}, {"ingest", cloudChild<Ingest>}},
                 {.local = local}) {}

}  // namespace ostrel::platform::cli::commands::catalog::layer::stream
