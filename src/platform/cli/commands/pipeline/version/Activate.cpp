#include "platform/cli/commands/pipeline/version/Activate.h"

#include <charconv>
#include <filesystem>
#include <set>
#include <stdexcept>

#include "base/LineSeparator.h"
#include "base/fs/Utf8Path.h"
#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/flow/pipeline/version/ScheduleOptions.h"
#include "platform/cli/commands/pipeline/PipelineCommandUtil.h"
#include "platform/cli/commands/pipeline/PipelineText.h"
#include "platform/cli/commands/pipeline/version/VersionOperations.h"
#include "platform/cli/commands/pipeline/version/VersionParameters.h"
#include "platform/cli/config/PipelineConfigUtil.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/pipeline/api/PipelineTemplatesApi.h"
#include "platform/cli/pipeline/api/PipelineVersionsApi.h"
#include "platform/cli/util/ConsoleFormatHelper.h"
#include "platform/cli/util/ConsolePrinter.h"
#include "platform/cli/util/PipelineUtil.h"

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
    return std::filesystem::exists(base::fs::pathFromUtf8(value), ignored);
}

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
    VersionJsonCommand::declareOptions(options);
    options_.declare(options, "no_changes", std::make_shared<InputCatalogVersionValidator>());
}

boost::json::object Activate::executeJson(ExecutionContext& context) {
    ScheduleOptions::validateAndSetDefaultProcessingType(options_.schedule, options_.processing);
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
    if (options_.highAvailability) context.console().printWarning(HIGH_AVAILABILITY_WARNING_MESSAGE);
    // The template's own id, else the one the version names.
    waitForPipelineTemplateReady(context, templates,
                                 used.id ? used.id->toString() : textOf(resolved.pipelineTemplateId), used);

    const bool stream = templates::runtimeEnvironmentTypeFromValue(used.runtimeEnvironment.value_or("")) ==
                        RuntimeEnvironmentType::STREAM;
    options_.checkStreamOnly(stream);
    if (options_.snapshotGiven() && options_.useLatestCheckpoint) {
        throw std::runtime_error("Cannot use both \"--snapshot-id\" and \"--with-latest-checkpoint\" at the same time");
    }
    options_.checkSchedule(stream);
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
    flow::pipeline::version::waitForTemplateCreated<State>(
        context, used.state,
        [&] {
            const auto ids = requestIds();
            const auto read =
                api::PipelineTemplatesApi::getPipelineTemplate(templates, templateId, ids.requestId, ids.correlationId);
            return read ? read->state : std::nullopt;
        },
        State::CREATED, State::CREATION_FAILED, TEMPLATE_POLLS, TEMPLATE_POLL_SECONDS,
        "The pipeline template failed to initialize. Please check the pipeline template details." + EOL +
            "Pipeline template ID: " + templateId);
}

std::map<std::string, model::InputCatalogVersion> Activate::inputCatalogsOf(
    const std::vector<std::string>& values, const std::vector<std::string>& templateInputIds) {
    std::map<std::string, model::InputCatalogVersion> catalogs;
    std::vector<std::string> order;
    if (!values.empty() && namesFile(values.front())) {
        using Processing = model::InputCatalogVersion::ProcessingTypeEnum;
        for (auto& [id, entry] : config::PipelineConfigUtil::readJobInputCatalogs<model::InputCatalogVersion>(
                 base::fs::pathFromUtf8(values.front()),
                 {Processing::CHANGES, Processing::REPROCESS, Processing::NO_CHANGES})) {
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
    if (options_.snapshotGiven()) {
        body.snapshotId = model::Uuid::fromString(PipelineUtil::parseUuid(*options_.snapshotId));
    }
    if (options_.useLatestCheckpoint) body.useLatestCheckpoint = true;
    if (!options_.inputCatalogs.empty()) {
        body.inputCatalogs =
            inputCatalogsOf(options_.inputCatalogs, used.inputCatalogIds.value_or(std::vector<std::string>{}));
    }
    body.highAvailability = options_.highAvailability;
    return body;
}

void Activate::updateSchedulerConfiguration(ExecutionContext& context, const apiclient::RestClient& versions,
                                            const std::string& pipelineId, const std::string& versionId) const {
    if (!options_.schedule) return;
    context.console().printWarning(
        "By using '--schedule' flag you may override the initial schedule configuration of the pipeline version");
    const std::string& schedule = *options_.schedule;
    const auto colon = schedule.find(':');
    const ScheduleType type = PipelineUtil::scheduleTypeFromValue(schedule.substr(0, colon));
    model::SchedulerConfiguration scheduler;
    if (type == ScheduleType::SCHEDULE_DATA_CHANGE) {
        scheduler.catalogTriggerOptions = model::SchedulerConfiguration::CatalogTriggerOptionsEnum::VERSION_RESOLVER;
    } else if (type == ScheduleType::SCHEDULE_TIME_BASED) {
        model::SchedulerConfigurationTimeTriggerOptions time;
        time.cronJobExpression = colon == std::string::npos ? std::string() : schedule.substr(colon + 1);
        time.processingType = base::text::findEnum<model::SchedulerConfigurationTimeTriggerOptions::ProcessingTypeEnum>(
            options_.processing.value_or("changes"));
        scheduler.timeTriggerOptions = time;
    }
    const auto ids = requestIds();
    api::PipelineVersionsApi::updateSchedulerConfiguration(versions, pipelineId, versionId, ids.requestId,
                                                           ids.correlationId, scheduler);
}

std::string Activate::formatJson(const boost::json::object& version, const ConsoleFormatHelper&) {
    return flow::pipeline::version::withOperationMessage(
        "Pipeline version has been activated" + EOL + "Current state: " + VersionOperation::stateOf(version), version);
}

std::string Activate::formatJsonAsQuiet(const boost::json::object& version) {
    return VersionOperation::stateOf(version);
}

}  // namespace ostrel::platform::cli::commands::pipeline::version
