#pragma once

#include <string>

#include "platform/cli/commands/pipeline/PipelineCommands.h"
#include "platform/cli/pipeline/model/PipelineRecords.h"

namespace ostrel::platform::cli::commands::pipeline::templates {

// "pipeline template list [filter]": the templates whose name or description contains the filter.
class List final : public FilterList<cli::pipeline::model::PipelineTemplate> {
public:
    std::string getDescription() const override { return "Lists available pipeline templates"; }
    std::string getExtendedHelp() const override;
    const Columns<cli::pipeline::model::PipelineTemplate>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<cli::pipeline::model::PipelineTemplate>& rows) override;
};

}  // namespace ostrel::platform::cli::commands::pipeline::templates
