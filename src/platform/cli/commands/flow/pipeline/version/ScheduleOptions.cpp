/*
 * Declares the schedule options, checks their values and turns them into the scheduler
 * configuration sent with a version. The two validators look at one option each, so the rule that
 * ties them together is checked separately by validateAndSetDefaultProcessingType once both are
 * known. That step also fills in the default processing type, and configurationOf then maps the
 * pair to a trigger. The runtime environment check stands apart and depends on the name's prefix
 * alone.
 */
#include "platform/cli/commands/flow/pipeline/version/ScheduleOptions.h"

#include <stdexcept>

#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/exception/ParameterException.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version {

namespace model = cli::pipeline::v3::model;

void ScheduleOptions::declare(CommandOptions& options, std::optional<std::string>& schedule,
                              std::optional<std::string>& processing, bool required) {
    options.option("--schedule", schedule)
        .required(required)
        .description(SCHEDULE_DESCRIPTION)
        .validateWith<ScheduleValidator>();
    options.option("--processing", processing)
        .description(PROCESSING_DESCRIPTION)
        .validateWith<TimeBasedScheduleProcessingTypeValidator>();
}

void ScheduleValidator::validate(const std::string& name, const std::string& value) const {
    // rfind with position 0 can match at the start only, which makes it a prefix test. The text
    // after "time:" isn't examined here.
    if (value == "data-change" || value == "none" || value.rfind("time:", 0) == 0) return;
    throw ParameterException("Parameter " + name +
                             " should be one of the following values: data-change, time:cron-expression, or none");
}

void TimeBasedScheduleProcessingTypeValidator::validate(const std::string& name, const std::string& value) const {
    if (value == "changes" || value == "force") return;
    throw ParameterException("Parameter " + name + " should be one of the following values: changes or force");
}

bool ScheduleOptions::isTimeBased(const std::optional<std::string>& schedule) {
    return schedule && schedule->rfind("time:", 0) == 0;
}

void ScheduleOptions::validateAndSetDefaultProcessingType(const std::optional<std::string>& schedule,
                                                          std::optional<std::string>& processing) {
    // An absent schedule counts as not time-based, so giving a processing type alone fails too.
    // After this method returns, `processing` is set exactly when the schedule is time-based.
    if (processing && !isTimeBased(schedule)) {
        throw std::runtime_error("Parameter --processing is only applicable for the time-based schedule");
    }
    if (!processing && isTimeBased(schedule)) processing = "changes";
}

model::SchedulerConfiguration ScheduleOptions::configurationOf(const std::string& schedule,
                                                               const std::optional<std::string>& processing) {
    // Both triggers start out unset, and "none" leaves them that way.
    model::SchedulerConfiguration configuration;
    if (schedule == "data-change") {
        configuration.catalogTriggerOptions = model::SchedulerConfiguration::CatalogTriggerOptionsEnum::VERSIONRESOLVER;
    } else if (isTimeBased(schedule)) {
        using Processing = model::SchedulerConfigurationTimeTriggerOptions::ProcessingTypeEnum;
        // Five is the length of "time:", so "time:0 5 * * *" yields the cron expression "0 5 * *
        // *". A missing processing type means CHANGES, the same default as above.
        configuration.timeTriggerOptions = model::SchedulerConfigurationTimeTriggerOptions{
            schedule.substr(5), processing.value_or("changes") == "force" ? Processing::FORCE : Processing::CHANGES};
    }
    return configuration;
}

bool ScheduleOptions::isStream(const std::string& runtimeEnvironment) {
    // Lower-casing makes the prefix test ignore case, while the error below quotes the name as it
    // was given.
    const std::string kind = base::text::toLower(runtimeEnvironment);
    if (kind.rfind("stream-", 0) == 0) return true;
    if (kind.rfind("batch-", 0) == 0) return false;
    throw std::runtime_error("Unsupported environment type " + runtimeEnvironment);
}

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version
