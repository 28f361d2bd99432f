#pragma once

#include <string>

#include "platform/cli/commands/flow/pipeline/HiddenCommands.h"

namespace ostrel::platform::cli::commands::flow::pipeline {

// "flow pipeline delete": deletes a pipeline, or with --force cancels, deactivates and schedules it for deletion.
class Delete final : public OnZri<HiddenTextCommand, PipelineZri> {
public:
    std::string getDescription() const override { return "Deletes a flow pipeline"; }
    std::string executeVerbose(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    bool force_ = false;
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline
