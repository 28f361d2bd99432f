#pragma once

#include "platform/cli/commands/flow/pipeline/version/operation/List.h"
#include "platform/cli/commands/flow/pipeline/version/operation/Show.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version::operation {

class OperationCommandGroup final : public VersionChildGroup<List, Show> {
public:
    OperationCommandGroup() : VersionChildGroup("Displays pipeline versions operations") {}
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version::operation
