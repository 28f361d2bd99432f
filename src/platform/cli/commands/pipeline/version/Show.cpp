/*
 * Looks up one version and its jobs, then renders the result as a detailed text or, in quiet mode,
 * as the bare state. executeJson produces a JSON object that holds the version's own members plus
 * a computed "highAvailability", and both formatters read from such an object by key. The keys
 * used in formatJson therefore have to match those of the version's JSON form and the one added in
 * executeJson. Nested objects such as the catalogs and the cluster are printed only when present.
 */
#include "platform/cli/commands/pipeline/version/Show.h"

#include <algorithm>

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/OutputFormat.h"
#include "platform/cli/commands/pipeline/PipelineCommandUtil.h"
#include "platform/cli/commands/pipeline/version/List.h"
#include "platform/cli/commands/pipeline/version/VersionParameters.h"
#include "platform/cli/pipeline/api/PipelineVersionsApi.h"
#include "platform/cli/util/PipelineUtil.h"

namespace ostrel::platform::cli::commands::pipeline::version {

namespace api = cli::pipeline::api;
using base::LINE_SEPARATOR;
using cli::pipeline::model::Job;
using cli::pipeline::model::PipelineVersion;

namespace {

// Width of the label column. The tables reach the same column with 4 blanks of indent and 36 of
// padding, 4 + 36 = 40, so a change here needs one there too.
constexpr int WIDTH = 40;

// Strings are taken out directly because serialize would put them in quotes; a number or a nested
// value is shown as its JSON text.
std::string valueText(const boost::json::value& value) {
    return value.is_string() ? std::string(value.as_string()) : boost::json::serialize(value);
}

// The bold title, then one line per member under the two bold headers.
std::string keyValueTable(const ConsoleFormatHelper& format, std::string_view title, std::string_view keyHeader,
                          std::string_view valueHeader, const boost::json::object& members) {
    std::string out = format.bold(title) + LINE_SEPARATOR + "    " +
                      format.bold(ConsoleFormatHelper::padRight(keyHeader, 36)) + format.bold(valueHeader);
    // Each row starts with the separator instead of ending with it, so the one added at the return
    // closes the last row, or the header line when there are no members.
    for (const auto& member : members) {
        out += std::string(LINE_SEPARATOR) + "    " + ConsoleFormatHelper::padRight(member.key(), 36) +
               valueText(member.value());
    }
    return out + LINE_SEPARATOR;
}

// The result points into the given object and is valid only as long as that object lives
// unchanged. A missing key, a null and a value of another kind all give nullptr.
const boost::json::object* objectAt(const boost::json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    return value && value->is_object() ? &value->as_object() : nullptr;
}

}  // namespace

boost::json::object Show::executeJson(ExecutionContext& context) {
    const std::string pipelineId = PipelineUtil::parseUuid(params_.at(PIPELINE_ID));
    const auto versions = PipelineCommandUtil::client<api::PipelineVersionsApi>(context);
    const PipelineVersion version =
        PipelineCommandUtil::getPipelineVersion(versions, pipelineId, params_.at(PIPELINE_VERSION_ID));
    PipelineCommandUtil::printTemplateDeprecationWhenVerbose(context, version);
    const auto ids = requestIds();
    // Taken from the version that was found, not from the typed parameter, so the jobs belong to
    // exactly the version being shown.
    const std::string versionId = version.id ? version.id->toString() : "";
    const auto jobs = api::PipelineVersionsApi::listPipelineVersionJobs(versions, pipelineId, versionId, ids.requestId,
                                                                        ids.correlationId)
                          .value_or(std::vector<Job>{});
    // One starting or running job with the flag set is enough. A job in another state does not
    // count even with the flag, an unset flag counts as false, and no jobs at all give false.
    const bool highlyAvailable = std::any_of(jobs.begin(), jobs.end(), [](const Job& job) {
        const bool live = job.state == Job::StateEnum::STARTING || job.state == Job::StateEnum::RUNNING;
        return live && job.highAvailability.get().value_or(false);
    });
    boost::json::object shown = toJSON(version);
    // Added after the conversion because the value is derived from the jobs; formatJson looks it
    // up under this same key.
    shown["highAvailability"] = highlyAvailable;
    return shown;
}

std::string Show::formatJson(const boost::json::object& v, const ConsoleFormatHelper& format) {
    // The object is a parameter so that the same lambda can print members of the version and,
    // further down, of its nested cluster.
    const auto line = [&](const boost::json::object& object, std::string_view key, std::string_view label) {
        return format.formatOutputWithFront(object, key, label, WIDTH, true);
    };
    const auto* name = v.if_contains("name");
    std::string out = "Details of the " + (name && name->is_string() ? std::string(name->as_string()) : "") +
                      " pipeline:" + LINE_SEPARATOR;
    out += line(v, "id", "ID") + line(v, "versionNumber", "version number") +
           line(v, "pipelineTemplateId", "pipeline template ID") + line(v, "outputCatalogZRI", "output catalog ZRI") +
           line(v, "state", "state") + line(v, "created", "created") + line(v, "updated", "updated") +
           line(v, "highAvailability", "high availability") + line(v, "multiRegionEnabled", "multi-region enabled");
    // The record writes no input catalogs as an empty map: no table for it either.
    if (const auto* inputs = objectAt(v, "inputCatalogs"); inputs && !inputs->empty()) {
        out += keyValueTable(format, "input catalogs", "ID", "ZRI", *inputs);
    }
    // Unlike the input catalogs, a stream configuration that is present but empty still prints its
    // title and headers.
    if (const auto* stream = objectAt(v, "streamConfiguration")) {
        out += keyValueTable(format, "stream configuration", "PARAMETER", "VALUE", *stream);
    }
    out += line(v, "loggingUrl", "logging URL") + line(v, "pipelineUIUrl", "pipeline UI URL") +
           line(v, "billingTag", "billing tag");
    // The schedule is worked out from "schedulerConfiguration" and is not a member that line could
    // look up, so the label is padded by hand to the same width. A version without a schedule
    // shows "none" here.
    out += format.bold(ConsoleFormatHelper::padRight("schedule", WIDTH)) + List::getScheduleValue(v) + LINE_SEPARATOR;
    out += line(v, "nextJobAttempt", "next run attempt");
    // The members are read from the nested cluster object; when it is absent or empty the whole
    // block is left out.
    if (const auto* cluster = objectAt(v, "clusterConfiguration"); cluster && !cluster->empty()) {
        out += line(*cluster, "workers", "workers") + line(*cluster, "workerUnits", "worker units") +
               line(*cluster, "workerResourceProfileId", "worker resource profile") +
               line(*cluster, "workerAdditionalOverheadMemory", "worker additional overhead memory") +
               line(*cluster, "supervisorUnits", "supervisor units") +
               line(*cluster, "supervisorResourceProfileId", "supervisor resource profile") +
               line(*cluster, "supervisorAdditionalOverheadMemory", "supervisor additional overhead memory") +
               line(*cluster, "gcProfile", "garbage collector profile");
    }
    return out;
}

// Quiet output is the state, not the ID, and the empty text when the state is missing or not a
// string.
std::string Show::formatJsonAsQuiet(const boost::json::object& version) {
    const auto* state = version.if_contains("state");
    return state && state->is_string() ? std::string(state->as_string()) : "";
}

}  // namespace ostrel::platform::cli::commands::pipeline::version
