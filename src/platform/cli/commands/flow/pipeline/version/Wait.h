#pragma once

#include <string>
#include <vector>

#include "platform/cli/commands/flow/pipeline/version/IdPairCommand.h"
#include "platform/cli/pipeline/v3/model/JobRecords.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version {

// "flow pipeline version wait": polls the version every 10 s until its job is in the requested state, the version
// stops running, or the time-out is spent.
class Wait final : public VersionJsonCommand {
public:
    using JobState = cli::pipeline::v3::model::Job::StateEnum;
    static constexpr int POLLING_INTERVAL_SECONDS = 10;
    static constexpr const char* AVAILABLE_STATES_STRING = "<clusterReady|starting|running|completed|failed|canceled>";

    std::string getDescription() const override { return "Waits for a pipeline version job state"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    std::string formatJsonAsQuiet(const boost::json::object&) override { return ""; }

protected:
    void declareOptions(CommandOptions& options) override;

private:
    JobState jobStateOption_ = JobState::COMPLETED;
    std::int32_t timeoutOption_ = 3600;
    bool noErrorOption_ = false;
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version
