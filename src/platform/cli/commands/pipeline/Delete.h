#pragma once

#include <string>

#include "platform/cli/commands/pipeline/PipelineCommands.h"

namespace ostrel::platform::cli::commands::pipeline {

// "pipeline delete <pipeline ID>": with --force its versions are cancelled or deactivated first.
class Delete final : public OnPipeline<TextCommand> {
public:
    Delete() : OnPipeline({.scope = ScopeFeature::OPTION}) {}
    std::string getDescription() const override { return "Deletes a pipeline"; }
    std::string executeVerbose(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    bool force_ = false;
};

}  // namespace ostrel::platform::cli::commands::pipeline
