#include "platform/cli/commands/pipeline/version/job/Show.h"

#include <algorithm>

#include "base/LineSeparator.h"
#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/flow/pipeline/version/PipelineParameters.h"
#include "platform/cli/commands/pipeline/PipelineCommandUtil.h"
#include "platform/cli/pipeline/api/PipelineVersionsApi.h"
#include "platform/cli/util/PipelineUtil.h"

namespace ostrel::platform::cli::commands::pipeline::version::job {

namespace api = cli::pipeline::api;
using base::LINE_SEPARATOR;
using cli::pipeline::model::Job;

namespace {

std::string textAt(const boost::json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    if (!value || value->is_null()) return "";
    return value->is_string() ? std::string(value->as_string()) : boost::json::serialize(*value);
}

}  // namespace

void Show::declareOptions(CommandOptions& options) {
    flow::pipeline::version::declarePipelineParameters(
        options, params_, {"pipeline ID", "pipeline version ID", "pipeline version job ID"},
        flow::pipeline::version::Described::YES);
}

std::vector<Job> Show::jobsOf(const apiclient::RestClient& versions, const std::string& pipelineId,
                              const std::string& versionId) {
    const std::string pipeline = PipelineUtil::parseUuid(pipelineId);
    const std::string version = PipelineUtil::parseUuid(versionId);
    const auto ids = requestIds();
    return api::PipelineVersionsApi::listPipelineVersionJobs(versions, pipeline, version, ids.requestId,
                                                             ids.correlationId)
        .value_or(std::vector<Job>{});
}

Job Show::executeRecord(ExecutionContext& context) {
    const std::string jobId = PipelineUtil::parseUuid(params_.at(PIPELINE_VERSION_JOB_ID));
    const auto versions = PipelineCommandUtil::client<api::PipelineVersionsApi>(context);
    const auto jobs = jobsOf(versions, params_.at(PIPELINE_ID), params_.at(PIPELINE_VERSION_ID));
    const auto found = std::find_if(jobs.begin(), jobs.end(),
                                    [&jobId](const Job& job) { return job.id && job.id->toString() == jobId; });
    if (found == jobs.end()) throw std::runtime_error("No job for version was found for ID " + jobId);
    return *found;
}

boost::json::object Show::toJson(const Job& job) const {
    return toJSON(job);
}

std::string Show::getScheduleValue(const boost::json::object& job) {
    const std::string mode = textAt(job, "executionMode");
    if (mode == "on-demand") return "none";
    if (mode == "scheduled") return "data-change";
    return mode;
}

std::string Show::format(const boost::json::object& job, const ConsoleFormatHelper& format) {
    const auto label = [&format](std::string_view text) {
        return format.bold(ConsoleFormatHelper::padRight(text, 40));
    };
    std::string out = "Details of the " + textAt(job, "id") + " job:" + LINE_SEPARATOR;
    const std::pair<const char*, const char*> lines[] = {{"created ", "created"},
                                                         {"updated ", "updated"},
                                                         {"state ", "state"},
                                                         {"logging URL ", "loggingUrl"},
                                                         {"pipeline UI URL ", "pipelineUIUrl"},
                                                         {"runtime credentials", "runAsId"}};
    for (const auto& [text, key] : lines) out += label(text) + textAt(job, key) + LINE_SEPARATOR;
    const std::string available = textAt(job, "highAvailability");
    out += label("highAvailability") + (base::text::isBlank(available) ? "false" : available);
    const auto* mode = job.if_contains("executionMode");
    if (mode && !mode->is_null()) out += std::string(LINE_SEPARATOR) + label("schedule ") + getScheduleValue(job);
    return out;
}

std::string Show::formatRecord(const Job& job, const ConsoleFormatHelper& helper) {
    return format(toJSON(job), helper);
}

std::string Show::formatRecordAsQuiet(const Job& job) {
    return textAt(toJSON(job), "state");
}

}  // namespace ostrel::platform::cli::commands::pipeline::version::job
