#pragma once

#include <string>

#include "platform/cli/commands/flow/pipeline/HiddenCommands.h"
#include "platform/cli/pipeline/v3/model/PipelineRecords.h"

namespace ostrel::platform::cli::commands::flow::pipeline {

// "flow pipeline list": the first page of pipelines, filtered by name, description or resource name.
class List final : public FilteredList<cli::pipeline::v3::model::Pipeline> {
public:
    std::string getDescription() const override { return "Displays list of available flow pipelines"; }
    std::string getExtendedHelp() const override;
    const Columns<Row>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<Row>& rows) override;
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline
