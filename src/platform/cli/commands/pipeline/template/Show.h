#pragma once

#include <string>

#include "platform/cli/commands/pipeline/PipelineCommands.h"
#include "platform/cli/pipeline/model/PipelineRecords.h"

namespace ostrel::platform::cli::commands::pipeline::templates {

// "pipeline template show <pipeline template ID>": one template, with the deprecation notice of its runtime
// environment in verbose runs.
class Show final : public RecordCommand<cli::pipeline::model::PipelineTemplate> {
public:
    std::string getDescription() const override { return "Shows the details of a pipeline template"; }

    cli::pipeline::model::PipelineTemplate executeRecord(ExecutionContext& context) override;
    std::string formatRecord(const cli::pipeline::model::PipelineTemplate& shown,
                             const ConsoleFormatHelper& format) override;
    std::string formatRecordAsQuiet(const cli::pipeline::model::PipelineTemplate& shown) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string templateId_;
};

}  // namespace ostrel::platform::cli::commands::pipeline::templates
