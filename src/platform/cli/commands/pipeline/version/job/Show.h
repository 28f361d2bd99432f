#pragma once

#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/apiclient/RestClient.h"
#include "platform/cli/pipeline/model/OperationRecords.h"

namespace ostrel::platform::cli::commands::pipeline::version::job {

// "pipeline version job show <pipeline ID> <pipeline version ID> <pipeline version job ID>": one job of a version,
// found among the version's jobs.
class Show final : public JsonRecordCommand<cli::pipeline::model::Job> {
public:
    static constexpr std::size_t PIPELINE_ID = 0;
    static constexpr std::size_t PIPELINE_VERSION_ID = 1;
    static constexpr std::size_t PIPELINE_VERSION_JOB_ID = 2;

    Show() : JsonRecordCommand({.scope = ScopeFeature::OPTION}) {}
    std::string getDescription() const override { return "Shows the pipeline version job"; }

    cli::pipeline::model::Job executeRecord(ExecutionContext& context) override;
    boost::json::object toJson(const cli::pipeline::model::Job& job) const override;
    std::string formatRecord(const cli::pipeline::model::Job& job, const ConsoleFormatHelper& format) override;
    // The job's state.
    std::string formatRecordAsQuiet(const cli::pipeline::model::Job& job) override;

    // The jobs of a version; both ids must be UUIDs.
    static std::vector<cli::pipeline::model::Job> jobsOf(const apiclient::RestClient& versions,
                                                         const std::string& pipelineId, const std::string& versionId);
    // The job text of a job's JSON object: its times, state, addresses, credentials, high availability and schedule.
    static std::string format(const boost::json::object& job, const ConsoleFormatHelper& format);
    // The schedule word of an execution mode: "none" for on-demand, "data-change" for scheduled, else unchanged.
    static std::string getScheduleValue(const boost::json::object& job);

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
};

}  // namespace ostrel::platform::cli::commands::pipeline::version::job
