/*
 * Polls a pipeline version and its job until the wanted job state is seen, the version is ready, a
 * running version falls back to scheduled, or the tries run out. Each try reads the version first,
 * and its state decides whether the job is read too. The loop leaves the last version state and
 * last job behind, and the code after it turns these into a result or into one of four error
 * messages. With --no-error the last job is returned whatever its state.
 */
#include "platform/cli/commands/flow/pipeline/version/Wait.h"

#include <optional>

#include "base/LineSeparator.h"
#include "base/json/JsonWriter.h"
#include "base/text/EnumText.h"
#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/flow/pipeline/FlowPipelineCommandUtil.h"
#include "platform/cli/commands/flow/pipeline/version/PipelineParameters.h"
#include "platform/cli/commands/flow/pipeline/version/PipelineVersionHelper.h"
#include "platform/cli/converters/IStringConverter.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/pipeline/v3/api/JobsAndOperationsApi.h"
#include "platform/cli/pipeline/v3/api/PipelinesApi.h"
#include "platform/cli/util/ConsolePrinter.h"
#include "platform/cli/util/SafeMath.h"
#include "platform/cli/util/Wait.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version {

namespace model = cli::pipeline::v3::model;
using cli::pipeline::v3::api::JobsAndOperationsApi;
using cli::pipeline::v3::api::PipelinesApi;
using Util = FlowPipelineCommandUtil;
using VersionState = model::PipelineVersion::StateEnum;

namespace {

// A job state by its exact wire text.
class FlowPipelineVersionJobStateConverter final : public IStringConverter<Wait::JobState> {
public:
    // The comparison is exact, so a value in different letter case is rejected. The states in the
    // message come from a constant written by hand in the header, so a new enumerator has to be
    // added there as well.
    Wait::JobState convert(const std::string& value) const override {
        for (const auto state : base::text::enumValues<Wait::JobState>()) {
            if (base::text::enumText(state) == value) return state;
        }
        throw ParameterException(std::string("Parameter --job-state should be one of the following: ") +
                                 Wait::AVAILABLE_STATES_STRING);
    }
};

std::string stateText(const std::optional<Wait::JobState>& state) {
    return state ? std::string(base::text::enumText(*state)) : "unknown";
}

// No query parameters: the list calls below take the page the service returns by default and use
// its first entry.
const std::map<std::string, std::string> FIRST_PAGE;

}  // namespace

void Wait::declareOptions(CommandOptions& options) {
    VersionJsonCommand::declareOptions(options);
    options.option("--job-state", jobStateOption_, std::make_shared<FlowPipelineVersionJobStateConverter>())
        .description(std::string("Job state for the pipeline version (") + AVAILABLE_STATES_STRING + ")");
    options.option("--timeout", timeoutOption_).description("Timeout duration in seconds");
    options.flag("--no-error", noErrorOption_).description("No error if state not reached");
}

boost::json::object Wait::executeJson(ExecutionContext& context) {
    const std::string pipelineZri = PipelineVersionHelper::getValidatedZri(params_.at(0));
    const std::string versionId = PipelineVersionHelper::versionIdOf(params_.at(1));
    const auto pipelines = Util::client<PipelinesApi>(context);
    const auto jobs = Util::client<JobsAndOperationsApi>(context);
    PipelineVersionHelper::printDeprecationOfTemplate(context, pipelineZri, versionId);

    const std::int32_t timeout = timeoutOption_;
    // Rounds up to whole intervals: the default 3600 gives 360 + 0 = 360, while 25 gives 2 + 1 =
    // 3. As the loop runs while attempt <= tries, the version is read at most tries + 1 times.
    const std::int32_t tries = SafeMath::addExact(SafeMath::divideExact(timeout, POLLING_INTERVAL_SECONDS),
                                                  timeout % POLLING_INTERVAL_SECONDS >= 1 ? 1 : 0);
    const std::int32_t remainder = timeout % POLLING_INTERVAL_SECONDS;
    // Takes the first job of the listing as the job of the version. A missing page, missing
    // results and an empty list all give nullopt.
    const auto readJob = [&]() -> std::optional<model::Job> {
        const auto page =
            JobsAndOperationsApi::listJobs.withQuery(jobs, pipelineZri, versionId, Util::requestId(), FIRST_PAGE);
        if (!page || !page->results || page->results->empty()) return std::nullopt;
        return page->results->front();
    };

    // The version state of the try before, empty in the first try, so a version that is scheduled
    // from the start does not count as having run.
    std::optional<VersionState> previous;
    std::optional<VersionState> last;
    std::optional<model::Job> lastJob;
    bool logShown = false, uiShown = false, scheduledAfterRunning = false;
    // Captures lastJob by reference and so follows each reset or new read. Without a job it gives
    // nullopt, which equals no requested state.
    const auto jobState = [&lastJob]() -> std::optional<JobState> {
        return lastJob ? lastJob->state.get() : std::nullopt;
    };
    const std::string eol = base::LINE_SEPARATOR;
    for (std::int32_t attempt = 0; attempt <= tries; ++attempt) {
        // A missing version counts as one without a state: it takes the branch that reads the job,
        // and polling goes on.
        const auto version = PipelinesApi::getPipelineVersion(pipelines, pipelineZri, versionId, Util::requestId())
                                 .value_or(model::PipelineVersion{});
        last = version.state.get();
        // A version that was running and is scheduled again has finished a run and waits for the
        // next one. Its job is read once more below and the loop then ends, whether or not the
        // state matches.
        scheduledAfterRunning = previous == VersionState::RUNNING && last == VersionState::SCHEDULED;
        std::string progress;
        if (last == VersionState::SCHEDULED) {
            if (scheduledAfterRunning) {
                lastJob = readJob();
            } else if (jobState() != jobStateOption_) {
                // Drops the job of an earlier try, so that an old state is not taken for the
                // current one while the version waits to start.
                lastJob.reset();
                progress = "Waiting for a pipeline to start, next try in " + std::to_string(POLLING_INTERVAL_SECONDS) +
                           " seconds" + eol;
            }
        } else {
            // The URL can appear in a later try, so the flag is set only once it has been printed.
            // The blank test also covers a missing URL, which is why the dereference below it is
            // valid.
            if (!logShown && !base::text::isBlank(version.loggingUrl.value_or(""))) {
                context.console().printDefault("Pipeline log URL: " + *version.loggingUrl + eol);
                logShown = true;
            }
            if (!uiShown && !base::text::isBlank(version.pipelineUIUrl.value_or(""))) {
                context.console().printDefault("Pipeline UI URL: " + *version.pipelineUIUrl + eol);
                uiShown = true;
            }
            lastJob = readJob();
        }
        // The job state read in this try decides: a state reached once ends the wait at once.
        if (scheduledAfterRunning || jobState() == jobStateOption_ || last == VersionState::READY) break;
        if (progress.empty()) {
            progress = "Waiting for job state " + stateText(jobStateOption_) + ", current state " +
                       stateText(jobState()) + ", next try in " + std::to_string(POLLING_INTERVAL_SECONDS) +
                       " seconds" + eol;
        }
        context.console().printDefault(progress);
        const std::int32_t pause = attempt == tries ? remainder : POLLING_INTERVAL_SECONDS;
        cli::Wait::sleep(context.clock(), pause);
        previous = last;
        scheduledAfterRunning = false;
    }

    // Reached after a break as well as after the last try. With --no-error and no job, the result
    // is an empty object.
    if (jobState() == jobStateOption_ || noErrorOption_) {
        return lastJob ? toJSON(*lastJob) : boost::json::object{};
    }
    // Read only on the failure path, to put the first listed operation into the error text. If
    // there is none, the text ends with an empty JSON object.
    const auto operations =
        JobsAndOperationsApi::listOperations.withQuery(jobs, pipelineZri, versionId, Util::requestId(), FIRST_PAGE);
    boost::json::object operation;
    if (operations && operations->results && !operations->results->empty()) {
        operation = toJSON(operations->results->front());
    }
    const std::string details = eol + base::json::writeIndented(operation);
    const std::string wanted = stateText(jobStateOption_);
    const std::string seconds = std::to_string(timeout);
    // The order picks the most specific message. The flag is still set here only if it ended the
    // loop; a running version comes next, then any known job state, such as failed when completed
    // was wanted, and last the case without a job state.
    if (scheduledAfterRunning) {
        throw std::runtime_error("The state " + wanted + " was not reached in " + seconds +
                                 " seconds and it is still waiting to be executed" + details);
    }
    if (last == VersionState::RUNNING) {
        throw std::runtime_error("The state " + wanted + " was not reached in " + seconds +
                                 " seconds and it is still running" + details);
    }
    if (jobState()) {
        throw std::runtime_error("The state " + wanted + " was not reached. The current state is " +
                                 stateText(jobState()) + details);
    }
    throw std::runtime_error("The state " + wanted + " was not reached. No pipeline version jobs found" + details);
}

// The result is a job, so the shared job format is used.
std::string Wait::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    return PipelineVersionHelper::Job::format(result, format);
}

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version
