#include "platform/cli/commands/pipeline/version/Wait.h"

#include "base/json/JsonWriter.h"
#include "base/text/EnumText.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/OutputFormat.h"
#include "platform/cli/commands/pipeline/PipelineCommandUtil.h"
#include "platform/cli/commands/pipeline/version/VersionParameters.h"
#include "platform/cli/commands/pipeline/version/job/Show.h"
#include "platform/cli/pipeline/api/PipelineVersionsApi.h"
#include "platform/cli/util/ConsolePrinter.h"
#include "platform/cli/util/PipelineUtil.h"
#include "platform/cli/util/Wait.h"
#include "platform/cli/validators/IParameterValidator.h"

namespace ostrel::platform::cli::commands::pipeline::version {

namespace api = cli::pipeline::api;
using cli::pipeline::model::Job;
using cli::pipeline::model::Operation;
using cli::pipeline::model::PipelineVersion;
using VersionState = PipelineVersion::StateEnum;

namespace {

// Accepts exactly the job states of the service.
class JobStateValidator final : public IParameterValidator {
public:
    void validate(const std::string&, const std::string& value) const override {
        if (!base::text::findEnum<Job::StateEnum>(value)) {
            throw ParameterException(
                "Parameter --job-state should be one of the following: <running|completed|failed|canceled>");
        }
    }
};

std::string stateText(const std::optional<Job>& job) {
    return job && job->state ? std::string(base::text::enumText(*job->state)) : "null";
}

bool hasState(const std::optional<Job>& job, Job::StateEnum state) {
    return job && job->state && *job->state == state;
}

// A line break and the first operation of the version as indented JSON; empty without operations.
std::string operationsSuffix(const apiclient::RestClient& versions, const std::string& pipelineId,
                             const std::string& versionId) {
    const auto ids = requestIds();
    const auto operations =
        api::PipelineVersionsApi::listOperations(versions, pipelineId, versionId, ids.requestId, ids.correlationId)
            .value_or(std::vector<Operation>{});
    if (operations.empty()) return "";
    std::string text = base::json::writeIndented(JsonCommandBase::toJSON(operations.front()));
    std::string indented = "    ";
    for (const char c : text) {
        indented += c;
        if (c == '\n') indented += "    ";
    }
    return "\n" + indented;
}

}  // namespace

void Wait::declareOptions(CommandOptions& options) {
    VersionJsonCommand::declareOptions(options);
    options.option("--job-state", targetJobStateString_)
        .description("Job state for the pipeline version (<running|completed|failed|canceled>)")
        .validateWith<JobStateValidator>();
    options.option("--timeout", timeout_).description("Timeout duration in seconds");
    options.flag("--no-error", noError_)
        .description("No error if state not reached, except case where pipeline version is in the scheduled state");
}

std::optional<Job> Wait::getJob(const std::string& pipelineId, const std::string& versionId,
                                const apiclient::RestClient& versions) {
    const auto ids = requestIds();
    const auto jobs = api::PipelineVersionsApi::listPipelineVersionJobs(versions, pipelineId, versionId, ids.requestId,
                                                                        ids.correlationId)
                          .value_or(std::vector<Job>{});
    if (jobs.empty()) return std::nullopt;
    return jobs.front();
}

boost::json::object Wait::executeJson(ExecutionContext& context) {
    const auto versions = PipelineCommandUtil::client<api::PipelineVersionsApi>(context);
    const auto named = PipelineCommandUtil::resolveVersion(context, versions, params_.at(PIPELINE_ID),
                                                           params_.at(PIPELINE_VERSION_ID));
    const std::string& pipelineId = named.pipelineId;
    const std::string& versionId = named.versionId;
    const Job::StateEnum target = base::text::findEnum<Job::StateEnum>(targetJobStateString_).value();
    const std::int32_t tries = timeout_ / POLLING_INTERVAL_SECONDS + (timeout_ % POLLING_INTERVAL_SECONDS >= 1 ? 1 : 0);

    std::optional<Job> job;
    std::optional<VersionState> lastState;
    std::optional<VersionState> previousState;
    bool logUrlShown = false;
    const std::string interval = std::to_string(POLLING_INTERVAL_SECONDS);
    for (std::int32_t i = 1; i <= tries; ++i) {
        const bool shortLast = i == tries && timeout_ % POLLING_INTERVAL_SECONDS != 0;
        cli::Wait::sleep(context.clock(), shortLast ? timeout_ % POLLING_INTERVAL_SECONDS : POLLING_INTERVAL_SECONDS);
        const auto ids = requestIds();
        const auto version = api::PipelineVersionsApi::getPipelineVersion(
                                 versions, pipelineId, versionId, ids.requestId, ids.correlationId, std::nullopt)
                                 .value_or(PipelineVersion{});
        previousState = lastState;
        lastState = version.state.get();
        if (lastState == VersionState::SCHEDULED) {
            if (i >= 2 && previousState == VersionState::RUNNING) {
                job = getJob(pipelineId, versionId, versions);
                break;
            }
            context.console().printDefault("Waiting for a pipeline to start, next try in " + interval + " seconds\n");
            job.reset();
            continue;
        }
        const std::string loggingUrl = version.loggingUrl.get().value_or("");
        if (!logUrlShown && !loggingUrl.empty()) {
            context.console().printDefault("Pipeline log URL: " + loggingUrl + "\n");
            logUrlShown = true;
        }
        job = getJob(pipelineId, versionId, versions);
        if (lastState == VersionState::READY || hasState(job, target)) break;
        context.console().printDefault("Waiting for job state " + targetJobStateString_ + ", current state " +
                                       stateText(job) + ", next try in " + interval + " seconds\n");
    }

    if (hasState(job, target) || noError_) return job ? toJSON(*job) : boost::json::object{};
    const std::string suffix = operationsSuffix(versions, pipelineId, versionId);
    const std::string wanted = std::string(base::text::enumText(target));
    const std::string notReached = "The state " + wanted + " was not reached";
    if (lastState == VersionState::SCHEDULED && previousState != VersionState::RUNNING) {
        throw std::runtime_error(notReached + " in " + std::to_string(timeout_) +
                                 " seconds and it is still waiting to be executed" + suffix);
    }
    if (lastState == VersionState::RUNNING) {
        throw std::runtime_error(notReached + " in " + std::to_string(timeout_) + " seconds and it is still running" +
                                 suffix);
    }
    if (!job) throw std::runtime_error(notReached + ". No pipeline version jobs found" + suffix);
    throw std::runtime_error(notReached + ". The current state is " + stateText(job) + suffix);
}

std::string Wait::formatJson(const boost::json::object& job, const ConsoleFormatHelper& format) {
    return job::Show::format(job, format);
}

}  // namespace ostrel::platform::cli::commands::pipeline::version
