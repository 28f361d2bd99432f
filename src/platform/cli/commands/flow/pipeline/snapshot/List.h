#pragma once

#include <string>

#include "platform/cli/CsvCommand.h"
#include "platform/cli/pipeline/v3/model/RuntimeRecords.h"

namespace ostrel::platform::cli::commands::flow::pipeline::snapshot {

class List final : public CsvCommand<cli::pipeline::v3::model::Snapshot> {
public:
    using Row = cli::pipeline::v3::model::Snapshot;
    List() : CsvCommand({.scope = ScopeFeature::OPTION, .json = true}) {}
    std::string getDescription() const override { return "Gets a list of snapshots for a specific pipeline"; }
    bool hidden() const override { return true; }
    const Columns<Row>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<Row>& rows) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string pipelineZri_;
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::snapshot
