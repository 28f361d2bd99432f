#pragma once

#include <string>

#include "platform/cli/commands/flow/pipeline/ForceOption.h"
#include "platform/cli/commands/pipeline/PipelineCommands.h"

namespace ostrel::platform::cli::commands::pipeline {

// "pipeline delete <pipeline ID>": with --force its versions are cancelled or deactivated first.
class Delete final : public flow::pipeline::WithForce<OnPipeline<TextCommand>,
                                                      "If set - cancels and deactivates pipeline before deleting"> {
public:
    Delete() : WithForce({.scope = ScopeFeature::OPTION}) {}
    std::string getDescription() const override { return "Deletes a pipeline"; }
    std::string executeVerbose(ExecutionContext& context) override;
};

}  // namespace ostrel::platform::cli::commands::pipeline
