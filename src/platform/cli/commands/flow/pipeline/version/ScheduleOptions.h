#pragma once

#include <optional>
#include <string>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/pipeline/v3/model/ConfigurationRecords.h"
#include "platform/cli/validators/IParameterValidator.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version {

// "data-change", "none" or "time:<cron expression>".
class ScheduleValidator final : public IParameterValidator {
public:
    void validate(const std::string& name, const std::string& value) const override;
};

// "changes" or "force".
class TimeBasedScheduleProcessingTypeValidator final : public IParameterValidator {
public:
    void validate(const std::string& name, const std::string& value) const override;
};

// The --schedule and --processing options of the commands that write a version's schedule.
struct ScheduleOptions {
    static constexpr const char* SCHEDULE_DESCRIPTION =
        "Schedules an activation passed in format <data-change|time:cron-expression|none>\n"
        "  Provide 'data-change' to schedule by catalog's changes, 'time:cron-expression' to run\n"
        "  based on a certain time, or 'none' to run immediately";
    static constexpr const char* PROCESSING_DESCRIPTION =
        "The processing type for the time-based schedule. Provide 'force' to run immediately\n"
        "  on the given cron schedule, or 'changes' (the default value if parameter is not defined) to first\n"
        "  check that there are changes in the catalog before running on the cron schedule. It's only\n"
        "  applicable for the time-based schedule, i.e. when parameter --schedule is 'time:cron-expression'";

    // --schedule (required when `required`) and --processing, each with its description and validator.
    static void declare(CommandOptions& options, std::optional<std::string>& schedule,
                        std::optional<std::string>& processing, bool required = false);
    static bool isTimeBased(const std::optional<std::string>& schedule);
    // Fails when a processing type is given without a time schedule; "changes" for a time schedule without one.
    static void validateAndSetDefaultProcessingType(const std::optional<std::string>& schedule,
                                                    std::optional<std::string>& processing);
    // The configuration the schedule stands for: a catalog trigger, a time trigger or neither.
    static cli::pipeline::v3::model::SchedulerConfiguration configurationOf(
        const std::string& schedule, const std::optional<std::string>& processing);
    // True for a "stream-" runtime environment, false for a "batch-" one; any other fails.
    static bool isStream(const std::string& runtimeEnvironment);
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version
