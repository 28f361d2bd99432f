#include "platform/cli/commands/pipeline/version/Activate.h"

#include <charconv>
#include <filesystem>
#include <set>
#include <stdexcept>

#include "base/LineSeparator.h"
#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/flow/pipeline/version/ScheduleOptions.h"
#include "platform/cli/commands/pipeline/PipelineCommandUtil.h"
#include "platform/cli/commands/pipeline/PipelineText.h"
#include "platform/cli/commands/pipeline/version/VersionOperations.h"
#include "platform/cli/config/PipelineConfigUtil.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/pipeline/api/PipelineTemplatesApi.h"
#include "platform/cli/pipeline/api/PipelineVersionsApi.h"
#include "platform/cli/util/ConsoleFormatHelper.h"
#include "platform/cli/util/ConsolePrinter.h"
#include "platform/cli/util/PipelineUtil.h"
#include "platform/cli/util/PollAsyncUtil.h"

namespace ostrel::platform::cli::commands::pipeline::version {

namespace api = cli::pipeline::api;
namespace model = cli::pipeline::model;
using flow::pipeline::version::ScheduleOptions;
using templates::RuntimeEnvironmentType;

namespace {

const std::string EOL = base::LINE_SEPARATOR;

std::optional<std::int64_t> integerOf(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end) return std::nullopt;
    return value;
}

bool namesFile(const std::string& value) {
    std::error_code ignored;
    return std::filesystem::exists(value, ignored);
}

// A template's state with the text form the polling routine needs.
struct TemplateState {
    std::optional<model::PipelineTemplate::StateEnum> state;
    std::string toString() const { return state ? std::string(base::text::enumText(*state)) : "null"; }
};

}  // namespace

void InputCatalogVersionValidator::validate(const std::string& name, const std::string& value) const {
    if (value.empty()) throw ParameterException(name + " parameter cannot be empty");
    if (namesFile(value)) return;
    const auto parts = base::text::split(value, ':');
    if (parts.size() != 3 && parts.size() != 4) {
        throw ParameterException(
            "Catalog version parameters should have the format: "
            "catalog_id:<changes|reprocess|no_changes>:version[:since_version]" +
            EOL + "Found: " + value);
    }
    if (!base::text::findEnum<model::InputCatalogVersion::ProcessingTypeEnum>(parts[1])) {
        throw ParameterException("Cannot parse " + name + " parameter processing type " + EOL +
                                 "Possible processing types are changes, reprocess or no_changes, found " +
                                 std::string(parts[1]) + " instead");
    }
    for (std::size_t i = 2; i < parts.size(); ++i) {
        if (!integerOf(parts[i])) {
            throw ParameterException("Cannot parse " + name + " parameter version: " + std::string(parts[i]));
        }
    }
}

void Activate::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    options.mainParameter(params_)
        .arity(2)
        .required()
        .placeholder("pipeline ID> <pipeline version ID")
        .description("<pipeline ID> <pipeline version ID>");
    options.option("--input-catalogs", inputCatalogs_)
        .variableArity()
        .noSplit()
        .description(
            "Input catalog versions passed to the job in format "
            "catalog_id:<changes|reprocess|no_changes>:version[:since_version] or path to pipeline-job.conf file")
        .validateWith<InputCatalogVersionValidator>();
    options.flag("--high-availability", highAvailability_)
        .description(
            "Defines if Stream Pipeline is able automatically recover after the fail and log the event of the failure. "
            "If not present false is used");
    options.option("--schedule", schedule_)
        .description(ScheduleOptions::SCHEDULE_DESCRIPTION)
        .validateWith<flow::pipeline::version::ScheduleValidator>();
    options.option("--processing", timeBasedScheduleProcessingType_)
        .description(ScheduleOptions::PROCESSING_DESCRIPTION)
        .validateWith<flow::pipeline::version::TimeBasedScheduleProcessingTypeValidator>();
    options.option("--snapshot-id", snapshotId_)
        .description(
            "Activates pipeline version from a specific snapshot-id\n"
            "  ID of the snapshot to activate a pipeline version from");
    options.flag("--with-latest-checkpoint", useLatestCheckpoint_)
        .description(
            "Activates pipeline version from the latest checkpoint\n"
            "  If no checkpoint is found, activate operation fails");
}

boost::json::object Activate::executeJson(ExecutionContext& context) {
    ScheduleOptions::validateAndSetDefaultProcessingType(schedule_, timeBasedScheduleProcessingType_);
    const auto templates = PipelineCommandUtil::client<api::PipelineTemplatesApi>(context);
    const auto versions = PipelineCommandUtil::client<api::PipelineVersionsApi>(context);
    const std::string pipelineId = PipelineUtil::parseUuid(params_.at(PIPELINE_ID));
    const model::PipelineVersion resolved =
        PipelineCommandUtil::getPipelineVersion(versions, pipelineId, params_.at(PIPELINE_VERSION_ID));
    const std::string versionId = textOf(resolved.id);
    auto ids = requestIds();
    const auto used = api::PipelineTemplatesApi::getPipelineTemplate(templates, textOf(resolved.pipelineTemplateId),
                                                                     ids.requestId, ids.correlationId)
                          .value_or(model::PipelineTemplate{});
    PipelineCommandUtil::printDeprecationMessageWhenVerbose(context, used.runtimeEnvironment);
    if (highAvailability_) context.console().printWarning(HIGH_AVAILABILITY_WARNING_MESSAGE);
    // The template's own id, else the one the version names.
    waitForPipelineTemplateReady(context, templates,
                                 used.id ? used.id->toString() : textOf(resolved.pipelineTemplateId), used);

    const bool stream = templates::runtimeEnvironmentTypeFromValue(used.runtimeEnvironment.value_or("")) ==
                        RuntimeEnvironmentType::STREAM;
    const bool snapshot = snapshotId_ && !snapshotId_->empty();
    if ((snapshot || highAvailability_ || useLatestCheckpoint_) && !stream) {
        throw std::runtime_error("Cannot be used for Batch");
    }
    if (snapshot && useLatestCheckpoint_) {
        throw std::runtime_error("Cannot use both \"--snapshot-id\" and \"--with-latest-checkpoint\" at the same time");
    }
    if (schedule_ && stream) {
        throw std::runtime_error("Cannot change pipeline version scheduler configuration for streaming environment");
    }
    // The job file, the input catalogs and the snapshot id are checked before the first write.
    const model::JobCatalogVersions body = getJobCatalogVersions(used);
    updateSchedulerConfiguration(context, versions, pipelineId, versionId);

    ids = requestIds();
    const auto operation = api::PipelineVersionsApi::schedulePipelineVersion(versions, pipelineId, versionId,
                                                                             ids.requestId, ids.correlationId, body)
                               .value_or(model::Operation{});
    PipelineCommandUtil::waitForOperationCompleted(context, pipelineId, versionId, versions, operation);
    ids = requestIds();
    auto version = api::PipelineVersionsApi::getPipelineVersion(versions, pipelineId, versionId, ids.requestId,
                                                                ids.correlationId, std::nullopt)
                       .value_or(model::PipelineVersion{});
    version.latestOperation = operation;
    return toJSON(version);
}

void Activate::waitForPipelineTemplateReady(ExecutionContext& context, const apiclient::RestClient& templates,
                                            const std::string& templateId, const model::PipelineTemplate& used) const {
    using State = model::PipelineTemplate::StateEnum;
    if (used.state != State::CREATED) {
        context.console().printWarning("Waiting for pipeline template to be ready. This may take several minutes");
    }
    try {
        PollAsyncUtil::pollAsyncAPI<TemplateState>(
            context.clock(), TemplateState{used.state},
            [&](const TemplateState&) {
                const auto ids = requestIds();
                const auto read = api::PipelineTemplatesApi::getPipelineTemplate(templates, templateId, ids.requestId,
                                                                                 ids.correlationId);
                return TemplateState{read ? read->state : std::nullopt};
            },
            [](const TemplateState& polled) { return polled.state == State::CREATED; },
            [](const TemplateState& polled) { return polled.state == State::CREATION_FAILED; }, TEMPLATE_POLLS,
            TEMPLATE_POLL_SECONDS, PollAsyncUtil::RetryStrategy::CONSTANT_TIME);
    } catch (const PollingInterruptedException&) {
        throw;
    } catch (const AsynchronousPollTimeoutException&) {
        throw std::runtime_error(
            "The pipeline was not activated because the creation of the pipeline template hasn't finished yet. Please "
            "try again");
    } catch (const std::runtime_error&) {
        throw std::runtime_error(
            "The pipeline template failed to initialize. Please check the pipeline template details." + EOL +
            "Pipeline template ID: " + templateId);
    }
}

std::map<std::string, model::InputCatalogVersion> Activate::inputCatalogsOf(
    const std::vector<std::string>& values, const std::vector<std::string>& templateInputIds) {
    std::map<std::string, model::InputCatalogVersion> catalogs;
    std::vector<std::string> order;
    if (!values.empty() && namesFile(values.front())) {
        using Processing = model::InputCatalogVersion::ProcessingTypeEnum;
        for (auto& [id, entry] : config::PipelineConfigUtil::readJobInputCatalogs<model::InputCatalogVersion>(
                 values.front(), {Processing::CHANGES, Processing::REPROCESS, Processing::NO_CHANGES})) {
            catalogs.emplace(id, std::move(entry));
            order.push_back(id);
        }
    } else {
        for (const auto& value : values) {
            const auto parts = base::text::split(value, ':');
            const std::string id(parts.at(0));
            model::InputCatalogVersion entry;
            entry.processingType = base::text::findEnum<model::InputCatalogVersion::ProcessingTypeEnum>(parts.at(1));
            entry.version = integerOf(parts.at(2));
            if (parts.size() == 4) entry.sinceVersion = integerOf(parts.at(3));
            if (!catalogs.emplace(id, entry).second) throw std::invalid_argument("Duplicate key " + id);
            order.push_back(id);
        }
    }
    const std::set<std::string> declared(templateInputIds.begin(), templateInputIds.end());
    for (const auto& id : order) {
        if (!declared.count(id)) {
            throw std::invalid_argument("Catalogs are different: Pipeline template config does not contain " + id);
        }
    }
    return catalogs;
}

model::JobCatalogVersions Activate::getJobCatalogVersions(const model::PipelineTemplate& used) const {
    model::JobCatalogVersions body;
    if (snapshotId_ && !snapshotId_->empty()) {
        body.snapshotId = model::Uuid::fromString(PipelineUtil::parseUuid(*snapshotId_));
    }
    if (useLatestCheckpoint_) body.useLatestCheckpoint = true;
    if (!inputCatalogs_.empty()) {
        body.inputCatalogs = inputCatalogsOf(inputCatalogs_, used.inputCatalogIds.value_or(std::vector<std::string>{}));
    }
    body.highAvailability = highAvailability_;
    return body;
}

void Activate::updateSchedulerConfiguration(ExecutionContext& context, const apiclient::RestClient& versions,
                                            const std::string& pipelineId, const std::string& versionId) const {
    if (!schedule_) return;
    context.console().printWarning(
        "By using '--schedule' flag you may override the initial schedule configuration of the pipeline version");
    const auto colon = schedule_->find(':');
    const ScheduleType type = PipelineUtil::scheduleTypeFromValue(schedule_->substr(0, colon));
    model::SchedulerConfiguration scheduler;
    if (type == ScheduleType::SCHEDULE_DATA_CHANGE) {
        scheduler.catalogTriggerOptions = model::SchedulerConfiguration::CatalogTriggerOptionsEnum::VERSION_RESOLVER;
    } else if (type == ScheduleType::SCHEDULE_TIME_BASED) {
        model::SchedulerConfigurationTimeTriggerOptions time;
        time.cronJobExpression = colon == std::string::npos ? std::string() : schedule_->substr(colon + 1);
        time.processingType = base::text::findEnum<model::SchedulerConfigurationTimeTriggerOptions::ProcessingTypeEnum>(
            timeBasedScheduleProcessingType_.value_or("changes"));
        scheduler.timeTriggerOptions = time;
    }
    const auto ids = requestIds();
    api::PipelineVersionsApi::updateSchedulerConfiguration(versions, pipelineId, versionId, ids.requestId,
                                                           ids.correlationId, scheduler);
}

std::string Activate::formatJson(const boost::json::object& version, const ConsoleFormatHelper&) {
    std::string text =
        "Pipeline version has been activated" + EOL + "Current state: " + VersionOperation::stateOf(version);
    const auto* operation = version.if_contains("latestOperation");
    if (operation && operation->is_object()) {
        const std::string message = ConsoleFormatHelper::optString(operation->as_object(), "message");
        if (!message.empty() && base::text::toLower(message) != "null") text += EOL + "Message: " + message;
    }
    return text;
}

std::string Activate::formatJsonAsQuiet(const boost::json::object& version) {
    return VersionOperation::stateOf(version);
}

}  // namespace ostrel::platform::cli::commands::pipeline::version
