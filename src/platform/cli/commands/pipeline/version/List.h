#pragma once

#include <string>

#include "platform/cli/commands/pipeline/PipelineCommands.h"
#include "platform/cli/pipeline/model/PipelineVersion.h"

namespace ostrel::platform::cli::commands::pipeline::version {

// "pipeline version list <pipeline ID>": the versions of a pipeline, highest version number first; the id is sent
// as typed.
class List final : public PipelineRowsList<cli::pipeline::model::PipelineVersion> {
public:
    std::string getDescription() const override { return "Lists versions of the pipeline"; }
    const Columns<cli::pipeline::model::PipelineVersion>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<cli::pipeline::model::PipelineVersion>& rows) override;

    // The schedule of a version's JSON object as one text: the cron expression of a time trigger, "data-change"
    // for the catalog trigger, "none" without either.
    static std::string getScheduleValue(const boost::json::object& version);
};

}  // namespace ostrel::platform::cli::commands::pipeline::version
