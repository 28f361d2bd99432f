#pragma once

#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/pipeline/v3/model/JobRecords.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version::operation {

class Show final : public JsonRecordCommand<cli::pipeline::v3::model::PipelineOperation> {
public:
    using Record = cli::pipeline::v3::model::PipelineOperation;
    static constexpr int PAD_RIGHT = 35;
    Show() : JsonRecordCommand({.scope = ScopeFeature::OPTION}) {}
    std::string getDescription() const override { return "Shows the flow pipeline version operation"; }
    bool hidden() const override { return true; }
    Record executeRecord(ExecutionContext& context) override;
    boost::json::object toJson(const Record& record) const override { return toJSON(record); }
    std::string formatRecord(const Record& record, const ConsoleFormatHelper& format) override;
    std::string formatRecordAsQuiet(const Record& record) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version::operation
