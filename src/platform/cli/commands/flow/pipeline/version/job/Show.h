/*
 * Declares the hidden command for a single job; the "job" passed to the base names the third
 * parameter, which executeRecord compares with the ID of each listed job.
 */
#pragma once

#include <string>

#include "platform/cli/commands/flow/pipeline/version/VersionChildCommands.h"
#include "platform/cli/pipeline/v3/model/JobRecords.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version::job {

class Show final : public VersionChildShow<cli::pipeline::v3::model::Job> {
public:
    Show() : VersionChildShow("job") {}
    std::string getDescription() const override { return "Shows the flow pipeline version job"; }
    Record executeRecord(ExecutionContext& context) override;
    std::string formatRecord(const Record& record, const ConsoleFormatHelper& format) override;
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version::job
