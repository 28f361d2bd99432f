#pragma once

#include <optional>
#include <string>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/pipeline/model/PipelineRecords.h"

namespace ostrel::platform::cli::commands::pipeline {

// "pipeline update <pipeline ID>": the fetched pipeline with the given name, description and e-mail sent back.
class Update final : public JsonRecordCommand<cli::pipeline::model::Pipeline> {
public:
    Update() : JsonRecordCommand({.scope = ScopeFeature::OPTION}) {}
    std::string getDescription() const override { return "Changes name or description of a pipeline"; }

    cli::pipeline::model::Pipeline executeRecord(ExecutionContext& context) override;
    boost::json::object toJson(const cli::pipeline::model::Pipeline& pipeline) const override;
    std::string formatRecord(const cli::pipeline::model::Pipeline& pipeline, const ConsoleFormatHelper&) override;
    std::string formatRecordAsQuiet(const cli::pipeline::model::Pipeline& pipeline) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string pipelineId_;
    std::optional<std::string> name_;
    std::optional<std::string> description_;
    std::optional<std::string> email_;
};

}  // namespace ostrel::platform::cli::commands::pipeline
