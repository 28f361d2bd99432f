#pragma once

#include "platform/cli/commands/FixedGroup.h"
#include "platform/cli/commands/pipeline/version/operation/List.h"

namespace ostrel::platform::cli::commands::pipeline::version::operation {

// "pipeline version operation": the operations requested on a pipeline version.
class OperationCommandGroup final : public FixedGroup {
public:
    OperationCommandGroup() : FixedGroup("Displays pipeline versions operations", {{"list", makeChild<List>}}) {}
};

}  // namespace ostrel::platform::cli::commands::pipeline::version::operation
