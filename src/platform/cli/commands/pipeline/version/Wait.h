#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/apiclient/RestClient.h"
#include "platform/cli/commands/pipeline/version/VersionParameters.h"
#include "platform/cli/pipeline/model/OperationRecords.h"

namespace ostrel::platform::cli::commands::pipeline::version {

// "pipeline version wait <pipeline ID> <pipeline version ID>": checks the version and its job every 10 seconds,
// within the timeout, until the job reaches the wanted state; a version that is ready again, or that went from
// running back to scheduled, ends the wait at once. Gives the job, or fails saying why the state was not reached.
class Wait final : public VersionJsonCommand {
public:
    static constexpr std::int32_t POLLING_INTERVAL_SECONDS = 10;
    std::string getDescription() const override { return "Waits for a pipeline version job state"; }

    boost::json::object executeJson(ExecutionContext& context) override;
    // The job text of "pipeline version job show".
    std::string formatJson(const boost::json::object& job, const ConsoleFormatHelper& format) override;
    std::string formatJsonAsQuiet(const boost::json::object&) override { return ""; }

    // The first job of the version in the service's order, none without jobs.
    static std::optional<cli::pipeline::model::Job> getJob(const std::string& pipelineId, const std::string& versionId,
                                                           const apiclient::RestClient& versions);

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string targetJobStateString_ = "completed";
    std::int32_t timeout_ = 3600;
    bool noError_ = false;
};

}  // namespace ostrel::platform::cli::commands::pipeline::version
