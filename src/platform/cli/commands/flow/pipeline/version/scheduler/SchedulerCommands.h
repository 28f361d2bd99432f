#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/commands/flow/pipeline/version/ConfigurationCommands.h"
#include "platform/cli/commands/flow/pipeline/version/FlowPipelineVersionCommandUtil.h"
#include "platform/cli/pipeline/v3/model/ConfigurationRecords.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version::scheduler {

// The scheduler configuration of a version, as "scheduler get" and "scheduler set" print it.
using SchedulerCommand = ConfigurationCommand<cli::pipeline::v3::model::SchedulerConfiguration,
                                              &FlowPipelineVersionCommandUtil::formatScheduleTypes,
                                              &FlowPipelineVersionCommandUtil::formatScheduleTypesAsQuiet>;

// "flow pipeline version scheduler get".
using Get = ConfigurationGet<SchedulerCommand, cli::pipeline::v3::api::PipelinesApi::getSchedulerConfiguration,
                             "Shows the flow pipeline version scheduler configuration">;

// "flow pipeline version scheduler set": only for versions whose template runs in a batch environment.
class Set final : public SchedulerCommand {
public:
    std::string getDescription() const override { return "Updates the flow pipeline version scheduler configuration"; }
    Record executeRecord(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::optional<std::string> schedule_;
    std::optional<std::string> timeBasedScheduleProcessingType_;
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version::scheduler
