/*
 * Shows one job of a pipeline version. The job is found by listing the jobs of the version and
 * comparing IDs, and the record is then formatted through its JSON form.
 */
#include "platform/cli/commands/flow/pipeline/version/job/Show.h"

#include "base/LineSeparator.h"
#include "platform/cli/commands/flow/pipeline/FlowPipelineCommandUtil.h"
#include "platform/cli/commands/flow/pipeline/version/PipelineVersionHelper.h"
#include "platform/cli/pipeline/v3/api/JobsAndOperationsApi.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version::job {

using cli::pipeline::v3::api::JobsAndOperationsApi;
using Util = FlowPipelineCommandUtil;

// Only the jobs in the returned page are searched, and the ID must match exactly.
Show::Record Show::executeRecord(ExecutionContext& context) {
    const std::string pipelineZri = PipelineVersionHelper::getValidatedZri(params_.at(0));
    const auto page = JobsAndOperationsApi::listJobs.withQuery(Util::client<JobsAndOperationsApi>(context), pipelineZri,
                                                               params_.at(1), Util::requestId(),
                                                               std::map<std::string, std::string>{});
    // Covers a missing list only: an empty one passes, finds no match and ends in the error below
    // the loop.
    if (!page || !page->results) throw std::runtime_error("Pipeline version has no jobs");
    for (const auto& job : *page->results) {
        // A job without an ID is skipped; the test has to come before the dereference.
        if (job.id && *job.id == params_.at(2)) return job;
    }
    throw std::runtime_error("No job for version was found for ID " + params_.at(2));
}

std::string Show::formatRecord(const Record& record, const ConsoleFormatHelper& format) {
    const boost::json::object job = toJson(record);
    std::string text = "Details of the " + ConsoleFormatHelper::optString(job, "id") + " job:" + base::LINE_SEPARATOR;
    // These are JSON keys of the job record, printed in this order.
    for (const char* key : {"created", "modified", "state", "runAsId", "highAvailability", "actualRegionId",
                            "loggingUrl", "pipelineUIUrl"}) {
        text += PipelineVersionHelper::propertyLine(key, job.if_contains(key), PAD_RIGHT, format);
    }
    // Kept out of the loop because the value is computed from the whole job and not read from one
    // key.
    text += ConsoleFormatHelper::padRight("execution mode", PAD_RIGHT) + Util::getScheduleValue(job);
    const auto* configuration = job.if_contains("jobConfiguration");
    // if_contains gives a null pointer for an absent key, and a JSON null is not an object, so in
    // both cases the catalogs are left out.
    if (configuration && configuration->is_object()) {
        text += PipelineVersionHelper::catalogsText(configuration->as_object(), PAD_RIGHT, true, format);
    }
    return text;
}

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version::job
