#pragma once

#include <optional>
#include <string>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/pipeline/v3/model/PipelineRecords.h"

namespace ostrel::platform::cli::commands::flow::pipeline {

// "flow pipeline update": reads the pipeline, changes name, description or contact address and writes it back.
class Update final : public JsonRecordCommand<cli::pipeline::v3::model::Pipeline> {
public:
    using Pipeline = cli::pipeline::v3::model::Pipeline;
    Update() : JsonRecordCommand({.scope = ScopeFeature::OPTION}) {}
    std::string getDescription() const override { return "Updates a flow pipeline"; }
    bool hidden() const override { return true; }
    Pipeline executeRecord(ExecutionContext& context) override;
    boost::json::object toJson(const Pipeline& pipeline) const override { return toJSON(pipeline); }
    std::string formatRecord(const Pipeline& pipeline, const ConsoleFormatHelper& format) override;
    std::string formatRecordAsQuiet(const Pipeline& pipeline) override { return pipeline.zri.value_or(""); }

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string pipelineZri_;
    std::optional<std::string> name_;
    std::optional<std::string> description_;
    std::optional<std::string> contactEmail_;
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline
