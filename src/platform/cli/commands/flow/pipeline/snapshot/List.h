/*
 * Declares the list command for the snapshots of one pipeline. The pipeline ZRI that listRows
 * needs is a member inherited through PipelineChildList, so the class adds no state or options of
 * its own.
 */
#pragma once

#include <string>

#include "platform/cli/commands/flow/pipeline/version/VersionChildCommands.h"
#include "platform/cli/pipeline/v3/model/RuntimeRecords.h"

namespace ostrel::platform::cli::commands::flow::pipeline::snapshot {

class List final : public version::PipelineChildList<cli::pipeline::v3::model::Snapshot> {
public:
    std::string getDescription() const override { return "Gets a list of snapshots for a specific pipeline"; }
    const Columns<Row>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<Row>& rows) override;
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::snapshot
