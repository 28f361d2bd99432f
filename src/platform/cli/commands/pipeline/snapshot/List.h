#pragma once

#include <string>
#include <vector>

#include "platform/cli/commands/pipeline/PipelineCommands.h"
#include "platform/cli/pipeline/model/RuntimeRecords.h"

namespace ostrel::platform::cli::commands::pipeline::snapshot {

// "pipeline snapshot list <pipeline ID>": the snapshots of a pipeline, newest first; the id is sent as typed.
class List final : public PipelineRowsList<cli::pipeline::model::Snapshot> {
public:
    std::string getDescription() const override { return "Gets a list of snapshots for a specific pipeline"; }
    const Columns<cli::pipeline::model::Snapshot>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<cli::pipeline::model::Snapshot>& rows) override;
};

}  // namespace ostrel::platform::cli::commands::pipeline::snapshot
