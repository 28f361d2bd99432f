/*
 * Implements the shared routines that need more than a line: waiting for a service operation,
 * warning about a deprecated runtime environment, and turning numbers and schedule modes into
 * display text. The class holds no state; the clock, console and client come from the arguments,
 * and each request gets its own id.
 */
#include "platform/cli/commands/flow/pipeline/FlowPipelineCommandUtil.h"

#include <charconv>
#include <chrono>
#include <cstdio>

#include "base/LineSeparator.h"
#include "base/text/Text.h"
#include "platform/cli/pipeline/v3/api/JobsAndOperationsApi.h"
#include "platform/cli/pipeline/v3/api/RuntimeEnvironmentsApi.h"
#include "platform/cli/util/ConsolePrinter.h"
#include "platform/cli/util/PipelineUtil.h"

namespace ostrel::platform::cli::commands::flow::pipeline {

namespace model = cli::pipeline::v3::model;
namespace api = cli::pipeline::v3::api;

namespace {

// The ISO calendar date of the instant, or "" when absent.
std::string dateOf(const records::ReadOnly<model::OffsetDateTime>& value) {
    if (!value) return "";
    // Flooring to whole days drops the time of day, and the date comes from the instant alone:
    // 2024-03-05T23:30 UTC gives "2024-03-05".
    const std::chrono::year_month_day day{std::chrono::floor<std::chrono::days>(value->instant)};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                  static_cast<unsigned>(day.day()));
    return text;
}

}  // namespace

model::PipelineOperation FlowPipelineCommandUtil::waitForOperationCompleted(ExecutionContext& context,
                                                                            const std::string& pipelineZri,
                                                                            const std::string& versionId,
                                                                            const apiclient::RestClient& client,
                                                                            model::PipelineOperation operation) {
    using State = model::PipelineOperation::StateEnum;
    // The waiting loop is PipelineUtil's; this call supplies how to refresh the operation and how
    // to recognise its two final states. The lambdas capture by reference, which holds because
    // they are used only while this call runs.
    return PipelineUtil::waitForOperation<model::PipelineOperation>(
        context.clock(), std::move(operation),
        [&](const model::PipelineOperation& held) {
            // An empty answer becomes a default operation, so the caller of this lambda gets a
            // record in any case.
            return api::JobsAndOperationsApi::getOperation(client, pipelineZri, versionId, held.id.value_or(""),
                                                           requestId())
                .value_or(model::PipelineOperation{});
        },
        [](const model::PipelineOperation& held) { return held.state == State::SUCCEEDED; },
        [](const model::PipelineOperation& held) { return held.state == State::FAILED; });
}

void FlowPipelineCommandUtil::printDeprecationMessage(ExecutionContext& context,
                                                      const std::optional<std::string>& environment) {
    const auto list =
        api::RuntimeEnvironmentsApi::listRuntimeEnvironments(client<api::RuntimeEnvironmentsApi>(context), requestId());
    // The notice is optional output: with no list, no results or no environment name the method
    // returns without printing.
    if (!list || !list->results || !environment) return;
    for (const auto& candidate : *list->results) {
        // Ids are compared in lower case, so "Stream-1" given by the user finds "stream-1" in the
        // list.
        if (!candidate.id || base::text::toLower(*candidate.id) != base::text::toLower(*environment)) continue;
        // A matching environment with no announced deprecation is passed over, so a current
        // runtime prints nothing.
        if (!candidate.deprecationPeriodAnnounced) continue;
        context.console().printDeprecation(
            "The " + *candidate.id + " runtime environment has been deprecated as of " +
            dateOf(candidate.deprecationPeriodAnnounced) + " and support for this runtime will be discontinued after " +
            dateOf(candidate.deprecationPeriodEnd) + base::LINE_SEPARATOR +
            "Please update to the latest version using guide - " + MIGRATION_GUIDE + base::LINE_SEPARATOR);
        // At most one notice is printed per call, even if ids differing only in case are listed.
        return;
    }
}

std::string FlowPipelineCommandUtil::numberText(const std::optional<float>& value) {
    if (!value) return "";
    char text[32];
    // to_chars writes no terminating zero, so the string is built from the range up to result.ptr.
    // Examples: 2.0 gives "2" and 0.5 gives "0.5". The shortest form of a float fits well within
    // 32 characters.
    const auto result = std::to_chars(text, text + sizeof text, *value);
    return std::string(text, result.ptr);
}

std::string FlowPipelineCommandUtil::getScheduleValue(const boost::json::object& job) {
    const auto* mode = job.if_contains("executionMode");
    // A missing mode and one that is not a string both become "", which matches no case below and
    // is returned as it is.
    const std::string value = mode && mode->is_string() ? std::string(mode->as_string()) : "";
    if (value == "onDemand") return "none";
    // "scheduled" stands for runs started by data changes, while runs by the clock are
    // "timeSchedule"; the two are easy to swap.
    if (value == "scheduled") return "data-change";
    if (value == "timeSchedule") return "time";
    return value;
}

}  // namespace ostrel::platform::cli::commands::flow::pipeline
