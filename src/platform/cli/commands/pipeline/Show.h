#pragma once

#include <string>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/pipeline/model/PipelineRecords.h"

namespace ostrel::platform::cli::commands::pipeline {

// "pipeline show <pipeline ID>": one pipeline; the id is sent as typed.
class Show final : public JsonRecordCommand<cli::pipeline::model::Pipeline> {
public:
    Show() : JsonRecordCommand({.scope = ScopeFeature::OPTION}) {}
    std::string getDescription() const override { return "Shows the details of a pipeline"; }

    cli::pipeline::model::Pipeline executeRecord(ExecutionContext& context) override;
    boost::json::object toJson(const cli::pipeline::model::Pipeline& pipeline) const override;
    std::string formatRecord(const cli::pipeline::model::Pipeline& pipeline,
                             const ConsoleFormatHelper& format) override;
    // The pipeline's name.
    std::string formatRecordAsQuiet(const cli::pipeline::model::Pipeline& pipeline) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string pipelineId_;
};

}  // namespace ostrel::platform::cli::commands::pipeline
