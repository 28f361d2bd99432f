#pragma once

#include <string>

#include "platform/cli/commands/flow/pipeline/ForceOption.h"
#include "platform/cli/commands/flow/pipeline/HiddenCommands.h"

namespace ostrel::platform::cli::commands::flow::pipeline {

// "flow pipeline delete": deletes a pipeline, or with --force cancels, deactivates and schedules it for deletion.
class Delete final : public WithForce<OnZri<HiddenTextCommand, PipelineZri>,
                                      "If set - cancels and deactivates pipeline and schedules it to be deleted"> {
public:
    std::string getDescription() const override { return "Deletes a flow pipeline"; }
    std::string executeVerbose(ExecutionContext& context) override;
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline
