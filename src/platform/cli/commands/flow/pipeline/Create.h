#pragma once

#include <optional>
#include <string>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/pipeline/v3/model/PipelineRecords.h"

namespace ostrel::platform::cli::commands::flow::pipeline {

// "flow pipeline create": a new pipeline of the given name.
class Create final : public JsonRecordCommand<cli::pipeline::v3::model::Pipeline> {
public:
    using Pipeline = cli::pipeline::v3::model::Pipeline;
    Create() : JsonRecordCommand({.scope = ScopeFeature::OPTION}) {}
    std::string getDescription() const override { return "Creates a flow pipeline"; }
    bool hidden() const override { return true; }
    Pipeline executeRecord(ExecutionContext& context) override;
    boost::json::object toJson(const Pipeline& pipeline) const override { return toJSON(pipeline); }
    std::string formatRecord(const Pipeline& pipeline, const ConsoleFormatHelper& format) override;
    std::string formatRecordAsQuiet(const Pipeline& pipeline) override { return pipeline.zri.value_or(""); }

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string name_;
    std::string pipelineDescription_;
    std::optional<std::string> contactEmail_;
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline
