#pragma once

#include "platform/cli/commands/TableGroup.h"
#include "platform/cli/commands/pipeline/version/operation/List.h"

namespace ostrel::platform::cli::commands::pipeline::version::operation {

// "pipeline version operation": the operations requested on a pipeline version.
class OperationCommandGroup final : public TableGroup {
public:
    OperationCommandGroup() : TableGroup("Displays pipeline versions operations", {{"list", child<List>}}) {}
};

}  // namespace ostrel::platform::cli::commands::pipeline::version::operation
