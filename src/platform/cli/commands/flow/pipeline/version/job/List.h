/*
 * Declares the hidden command that lists the jobs of a pipeline version, built on the row and
 * column scheme of CsvCommand.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/cli/CsvCommand.h"
#include "platform/cli/pipeline/v3/model/JobRecords.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version::job {

class List final : public CsvCommand<cli::pipeline::v3::model::Job> {
public:
    using Row = cli::pipeline::v3::model::Job;
    List() : CsvCommand({.scope = ScopeFeature::OPTION, .json = true}) {}
    std::string getDescription() const override { return "Lists jobs of the flow pipeline version"; }
    // CsvCommand is the direct base here, with no Hidden wrapper between, so the command hides
    // itself.
    bool hidden() const override { return true; }
    const Columns<Row>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<Row>& rows) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    // listRows reads the pipeline ZRI at index 0 and the version ID at index 1.
    std::vector<std::string> params_;
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version::job
