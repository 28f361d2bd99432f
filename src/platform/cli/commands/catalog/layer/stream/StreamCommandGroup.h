#pragma once

#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::catalog::layer::stream {

// "catalog layer stream": the messages of a stream layer. The layer group hands it its local flag; the group of a
// local catalog leaves out `ingest`, which only the platform serves.
class StreamCommandGroup final : public TableGroup {
public:
    explicit StreamCommandGroup(bool local = false);
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::stream
