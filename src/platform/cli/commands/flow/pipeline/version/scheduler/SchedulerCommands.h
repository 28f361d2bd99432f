#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/commands/flow/pipeline/version/VersionChildCommands.h"
#include "platform/cli/pipeline/v3/model/ConfigurationRecords.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version::scheduler {

// The scheduler configuration of a version, as "scheduler get" and "scheduler set" print it.
class SchedulerCommand : public VersionRecordCommand<cli::pipeline::v3::model::SchedulerConfiguration> {
public:
    std::string formatRecord(const Record& record, const ConsoleFormatHelper& format) override;
    std::string formatRecordAsQuiet(const Record& record) override;
};

// "flow pipeline version scheduler get".
class Get final : public SchedulerCommand {
public:
    std::string getDescription() const override { return "Shows the flow pipeline version scheduler configuration"; }
    Record executeRecord(ExecutionContext& context) override;
};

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
