#include "platform/cli/commands/pipeline/version/VersionOperations.h"

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/OutputFormat.h"
#include "platform/cli/commands/pipeline/PipelineCommandUtil.h"
#include "platform/cli/commands/pipeline/version/VersionParameters.h"
#include "platform/cli/pipeline/api/PipelineVersionsApi.h"
#include "platform/cli/pipeline/model/ActivationRecords.h"
#include "platform/cli/util/ConsolePrinter.h"
#include "platform/cli/util/PipelineUtil.h"

namespace ostrel::platform::cli::commands::pipeline::version {

namespace api = cli::pipeline::api;
using cli::pipeline::model::Operation;
using cli::pipeline::model::PipelineVersion;

namespace {

PipelineVersion readVersion(const apiclient::RestClient& versions, const std::string& pipelineId,
                            const std::string& versionId) {
    const auto ids = requestIds();
    return api::PipelineVersionsApi::getPipelineVersion(versions, pipelineId, versionId, ids.requestId,
                                                        ids.correlationId, std::nullopt)
        .value_or(PipelineVersion{});
}

// The description and the message of an operation, by its kind.
struct OperationTexts {
    const char* description;
    const char* done;
};

const OperationTexts& textsOf(VersionOperation::Kind kind) {
    static const OperationTexts TEXTS[] = {
        {"Immediately terminates a pipeline", "Pipeline version has been canceled"},
        {"Deactivates a pipeline version", "Pipeline version has been deactivated"},
        {"Pauses a pipeline version", "Pipeline version has been paused"},
        {"Resumes a pipeline version", "Pipeline version has been resumed"},
    };
    return TEXTS[static_cast<std::size_t>(kind)];
}

}  // namespace

std::string VersionOperation::getDescription() const {
    return textsOf(kind_).description;
}

void VersionOperation::declareOptions(CommandOptions& options) {
    VersionJsonCommand::declareOptions(options);
    if (kind_ == Kind::RESUME) {
        options.flag("--high-availability", highAvailability_)
            .description(
                "Defines if Stream Pipeline is able automatically recover after the fail and log the event "
                "of the failure <true|false>. If not specified false is used");
    }
}

boost::json::object VersionOperation::executeJson(ExecutionContext& context) {
    const auto versions = PipelineCommandUtil::client<api::PipelineVersionsApi>(context);
    const auto named = PipelineCommandUtil::resolveVersion(context, versions, params_.at(PIPELINE_ID),
                                                           params_.at(PIPELINE_VERSION_ID));
    const std::string& pipelineId = named.pipelineId;
    const std::string& versionId = named.versionId;
    if (kind_ == Kind::RESUME && highAvailability_) context.console().printWarning(HIGH_AVAILABILITY_WARNING_MESSAGE);
    const auto ids = requestIds();
    std::optional<Operation> operation;
    using Api = api::PipelineVersionsApi;
    switch (kind_) {
        case Kind::CANCEL:
            operation = Api::cancelPipelineVersion(versions, pipelineId, versionId, ids.requestId, ids.correlationId);
            break;
        case Kind::DEACTIVATE:
            operation =
                Api::deactivatePipelineVersion(versions, pipelineId, versionId, ids.requestId, ids.correlationId);
            break;
        case Kind::PAUSE:
            operation = Api::pausePipelineVersion(versions, pipelineId, versionId, ids.requestId, ids.correlationId);
            break;
        case Kind::RESUME: {
            cli::pipeline::model::ResumeRequest request;
            request.highAvailability = highAvailability_;
            operation = Api::resumePipeline(versions, pipelineId, versionId, ids.requestId, ids.correlationId, request);
            break;
        }
    }
    PipelineCommandUtil::waitForOperationCompleted(context, pipelineId, versionId, versions,
                                                   operation.value_or(Operation{}));
    return toJSON(readVersion(versions, pipelineId, versionId));
}

std::string VersionOperation::stateOf(const boost::json::object& version) {
    const auto* state = version.if_contains("state");
    return state && state->is_string() ? std::string(state->as_string()) : "";
}

std::string VersionOperation::doneText(std::string_view done, const boost::json::object& version) {
    return std::string(done) + base::LINE_SEPARATOR + "State: " + stateOf(version);
}

std::string VersionOperation::formatJson(const boost::json::object& version, const ConsoleFormatHelper&) {
    return doneText(textsOf(kind_).done, version);
}

std::string VersionOperation::formatJsonAsQuiet(const boost::json::object& version) {
    return stateOf(version);
}

void Upgrade::declareOptions(CommandOptions& options) {
    PipelineCommandUtil::declarePipelineId(options, pipelineId_);
    options.option("--to", to_).required().description("ID of the pipeline version to upgrade to");
    options.option("--from", from_).required().description("ID of the pipeline version to upgrade from");
    options.flag("--high-availability", highAvailability_)
        .description(
            "Defines if Stream Pipeline is able automatically recover after the fail and log the event of "
            "the failure. If not specified false is used");
}

boost::json::object Upgrade::executeJson(ExecutionContext& context) {
    if (highAvailability_) context.console().printWarning(HIGH_AVAILABILITY_WARNING_MESSAGE);
    const std::string pipelineId = PipelineUtil::parseUuid(pipelineId_);
    const std::string to = PipelineUtil::parseUuid(to_);
    const std::string from = PipelineUtil::parseUuid(from_);
    const auto versions = PipelineCommandUtil::client<api::PipelineVersionsApi>(context);
    cli::pipeline::model::UpgradeRequest request;
    request.highAvailability = highAvailability_;
    request.toVersionId = cli::pipeline::model::Uuid::fromString(to);
    const auto ids = requestIds();
    const auto operation = api::PipelineVersionsApi::upgradePipelineVersion(versions, pipelineId, from, request,
                                                                            ids.requestId, ids.correlationId);
    PipelineCommandUtil::waitForOperationCompleted(context, pipelineId, from, versions,
                                                   operation.value_or(Operation{}));
    return toJSON(readVersion(versions, pipelineId, to));
}

}  // namespace ostrel::platform::cli::commands::pipeline::version
