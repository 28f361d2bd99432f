#pragma once

#include <string>

#include "platform/cli/CsvCommand.h"
#include "platform/cli/pipeline/v3/model/PipelineRecords.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version {

// "flow pipeline version list": the first page of a pipeline's versions, highest version id first.
class List final : public CsvCommand<cli::pipeline::v3::model::PipelineVersion> {
public:
    using Row = cli::pipeline::v3::model::PipelineVersion;
    List() : CsvCommand({.scope = ScopeFeature::OPTION, .json = true}) {}
    std::string getDescription() const override { return "Lists versions of the pipeline"; }
    bool hidden() const override { return true; }
    const Columns<Row>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<Row>& rows) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string pipelineZri_;
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version
