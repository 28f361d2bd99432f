#include "platform/cli/commands/flow/pipeline/version/scheduler/SchedulerCommands.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/flow/pipeline/FlowPipelineCommandUtil.h"
#include "platform/cli/commands/flow/pipeline/version/FlowPipelineVersionCommandUtil.h"
#include "platform/cli/commands/flow/pipeline/version/PipelineVersionHelper.h"
#include "platform/cli/commands/flow/pipeline/version/ScheduleOptions.h"
#include "platform/cli/pipeline/v3/api/PipelineTemplatesApi.h"
#include "platform/cli/pipeline/v3/api/PipelinesApi.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version::scheduler {

namespace model = cli::pipeline::v3::model;
using cli::pipeline::v3::api::PipelinesApi;
using cli::pipeline::v3::api::PipelineTemplatesApi;
using Util = FlowPipelineCommandUtil;

void Set::declareOptions(CommandOptions& options) {
    SchedulerCommand::declareOptions(options);
    ScheduleOptions::declare(options, schedule_, timeBasedScheduleProcessingType_, true);
}

SchedulerCommand::Record Set::executeRecord(ExecutionContext& context) {
    ScheduleOptions::validateAndSetDefaultProcessingType(schedule_, timeBasedScheduleProcessingType_);
    const std::string pipelineZri = PipelineVersionHelper::getValidatedZri(params_.at(0));
    const auto pipelines = Util::client<PipelinesApi>(context);
    const auto version = PipelinesApi::getPipelineVersion(pipelines, pipelineZri, params_.at(1), Util::requestId());
    const auto found = PipelineTemplatesApi::getPipelineTemplate(Util::client<PipelineTemplatesApi>(context),
                                                                 version ? version->templateZri.value_or("") : "",
                                                                 Util::requestId(), true);
    if (!found || !found->latestVersion) throw std::runtime_error("No pipeline template versions available");
    if (ScheduleOptions::isStream(found->latestVersion->runtimeEnvironment.value_or(""))) {
        throw std::runtime_error("Cannot change pipeline version scheduler configuration for streaming environment");
    }
    return PipelinesApi::updateSchedulerConfiguration(
               pipelines, pipelineZri, params_.at(1), Util::requestId(),
               ScheduleOptions::configurationOf(schedule_.value_or("none"), timeBasedScheduleProcessingType_))
        .value_or(Record{});
}

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version::scheduler
