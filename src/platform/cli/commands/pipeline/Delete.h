#pragma once

#include <string>

#include "platform/cli/Command.h"

namespace ostrel::platform::cli::commands::pipeline {

// "pipeline delete <pipeline ID>": with --force its versions are cancelled or deactivated first.
class Delete final : public TextCommand {
public:
    Delete() : TextCommand({.scope = ScopeFeature::OPTION}) {}
    std::string getDescription() const override { return "Deletes a pipeline"; }
    std::string executeVerbose(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string pipelineId_;
    bool force_ = false;
};

}  // namespace ostrel::platform::cli::commands::pipeline
