#pragma once

#include <string>

#include "platform/cli/commands/flow/pipeline/version/VersionChildCommands.h"
#include "platform/cli/pipeline/v3/model/JobRecords.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version::operation {

class List final : public VersionChildList<cli::pipeline::v3::model::PipelineOperation> {
public:
    std::string getDescription() const override { return "Gets a list of operations of a flow pipeline version"; }
    const Columns<Row>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<Row>& rows) override;
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version::operation
