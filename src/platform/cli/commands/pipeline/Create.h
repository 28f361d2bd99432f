#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/commands/pipeline/PipelineCommands.h"
#include "platform/cli/pipeline/model/PipelineRecords.h"

namespace ostrel::platform::cli::commands::pipeline {

// "pipeline create <pipeline name> [group ID]": a pipeline in a sharing group or in the run's (or the app's
// default) project.
class Create final : public DoneRecordCommand<cli::pipeline::model::Pipeline> {
public:
    Create() : DoneRecordCommand("Pipeline has been created") {}

    static constexpr const char* PARAMETERS_ERROR_MESSAGE =
        "You must specify <pipeline name> <groupID|--scope|default scope>";

    std::string getDescription() const override { return "Creates a pipeline"; }
    std::string getExtendedHelp() const override;

    cli::pipeline::model::Pipeline executeRecord(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> parameters_;
    std::string description_;
    std::optional<std::string> email_;
};

}  // namespace ostrel::platform::cli::commands::pipeline
