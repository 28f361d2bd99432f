#include "platform/cli/commands/flow/pipeline/version/Activate.h"

#include <charconv>
#include <filesystem>
#include <set>

#include "base/LineSeparator.h"
#include "base/fs/Utf8Path.h"
#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/flow/pipeline/FlowPipelineCommandUtil.h"
#include "platform/cli/commands/flow/pipeline/version/PipelineVersionHelper.h"
#include "platform/cli/commands/flow/pipeline/version/ScheduleOptions.h"
#include "platform/cli/config/PipelineConfigUtil.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/pipeline/v3/api/PipelineTemplatesApi.h"
#include "platform/cli/pipeline/v3/api/PipelinesApi.h"
#include "platform/cli/util/ConsolePrinter.h"
#include "platform/cli/validators/IParameterValidator.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version {

namespace model = cli::pipeline::v3::model;
using cli::pipeline::v3::api::PipelinesApi;
using cli::pipeline::v3::api::PipelineTemplatesApi;
using Util = FlowPipelineCommandUtil;

namespace {

const std::string EOL = base::LINE_SEPARATOR;

std::optional<std::int64_t> integerOf(const std::string& text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end) return std::nullopt;
    return value;
}

// catalog_id:<changes|reprocess|noChanges>:version[:since_version], or an existing pipeline job file.
class InputCatalogVersionValidatorV3 final : public IParameterValidator {
public:
    void validate(const std::string& name, const std::string& value) const override {
        if (value.empty()) throw ParameterException(name + " parameter cannot be empty");
        std::error_code ignored;
        if (std::filesystem::is_regular_file(base::fs::pathFromUtf8(value), ignored)) return;
        const auto parts = base::text::split(value, ':');
        if (parts.size() != 3 && parts.size() != 4) {
            throw ParameterException(
                "Catalog version parameters should have the format: "
                "catalog_id:<changes|reprocess|noChanges>:version[:since_version]" +
                EOL + "Found: " + value);
        }
        if (parts[1] != "changes" && parts[1] != "reprocess" && parts[1] != "noChanges") {
            throw ParameterException("Cannot parse " + name + " parameter processing type " + EOL +
                                     "Possible processing types are changes, reprocess or noChanges, found " +
                                     std::string(parts[1]) + " instead");
        }
        for (std::size_t i = 2; i < parts.size(); ++i) {
            if (!integerOf(std::string(parts[i]))) throw ParameterException("Cannot parse " + name + " parameter. ");
        }
    }
};

}  // namespace

void Activate::declareOptions(CommandOptions& options) {
    VersionOperationCommand::declareOptions(options);
    options_.declare(options, "noChanges", std::make_shared<InputCatalogVersionValidatorV3>());
}

boost::json::object Activate::executeJson(ExecutionContext& context) {
    ScheduleOptions::validateAndSetDefaultProcessingType(options_.schedule, options_.processing);
    if (options_.snapshotGiven() && options_.useLatestCheckpoint) {
        throw ParameterException("Cannot use both \"--snapshot-id\" and \"--with-latest-checkpoint\" at the same time");
    }
    const std::string pipelineZri = PipelineVersionHelper::getValidatedZri(params_.at(0));
    const auto pipelines = Util::client<PipelinesApi>(context);
    const auto templates = Util::client<PipelineTemplatesApi>(context);
    const auto version = PipelinesApi::getPipelineVersion(pipelines, pipelineZri, params_.at(1), Util::requestId())
                             .value_or(model::PipelineVersion{});
    const std::string versionId = version.versionId.value_or(params_.at(1));
    const auto found =
        PipelineTemplatesApi::getPipelineTemplate(templates, version.templateZri.value_or(""), Util::requestId(), true);
    if (!found || !found->latestVersion) throw std::runtime_error("No pipeline template versions available");
    const model::PipelineTemplateVersion& latest = *found->latestVersion;
    if (context.getDefaultOutputFormat() == OutputFormat::VERBOSE) {
        Util::printDeprecationMessage(context, latest.runtimeEnvironment);
    }
    if (options_.highAvailability) context.console().printWarning(HIGH_AVAILABILITY_WARNING);
    waitForPipelineTemplateReady(context, latest);
    const bool stream = ScheduleOptions::isStream(latest.runtimeEnvironment.value_or(""));
    options_.checkStreamOnly(stream);
    options_.checkSchedule(stream);
    // Every check of the request passes before anything is written.
    request_ = getOperationRequest(latest);
    if (options_.schedule) {
        context.console().printWarning(
            "By using '--schedule' flag you may override the initial schedule configuration of the pipeline version");
        PipelinesApi::updateSchedulerConfiguration(
            pipelines, pipelineZri, versionId, Util::requestId(),
            ScheduleOptions::configurationOf(*options_.schedule, options_.processing));
    }
    return runOperation(context, pipelineZri, versionId, request_, versionId);
}

void Activate::waitForPipelineTemplateReady(ExecutionContext& context,
                                            const model::PipelineTemplateVersion& templateVersion) const {
    using State = model::PipelineTemplateVersion::StateEnum;
    const auto templates = Util::client<PipelineTemplatesApi>(context);
    waitForTemplateCreated<State>(
        context, templateVersion.state.get(),
        [&] {
            const auto read = PipelineTemplatesApi::getPipelineTemplateVersion(
                templates, templateVersion.templateZri.value_or(""), templateVersion.versionId.value_or(""),
                Util::requestId());
            return read ? read->state.get() : std::nullopt;
        },
        State::CREATED, State::CREATIONFAILED, TEMPLATE_POLLS, Util::POLL_SECONDS,
        "The pipeline template failed to initialize. Please check the pipeline template details" + EOL +
            "Pipeline template ID: " + templateVersion.templateZri.value_or(""));
}

model::OperationRequest Activate::getOperationRequest(const model::PipelineTemplateVersion& templateVersion) const {
    model::OperationRequestActivate request;
    request.requestType = model::OperationType::ACTIVATE;
    request.highAvailability = options_.highAvailability;
    request.useLatestCheckpoint = options_.useLatestCheckpoint;
    if (options_.snapshotGiven()) request.snapshotId = options_.snapshotId;
    const std::vector<std::string>& inputCatalogs = options_.inputCatalogs;
    if (inputCatalogs.empty()) return request;
    // A first value that names a file is a pipeline job file, whose catalog versions replace all the values.
    std::vector<std::pair<std::string, model::InputCatalogVersion>> given;
    std::error_code ignored;
    if (std::filesystem::is_regular_file(base::fs::pathFromUtf8(inputCatalogs.front()), ignored)) {
        using Processing = model::InputCatalogVersion::ProcessingTypeEnum;
        given = config::PipelineConfigUtil::readJobInputCatalogs<model::InputCatalogVersion>(
            base::fs::pathFromUtf8(inputCatalogs.front()),
            {Processing::CHANGES, Processing::REPROCESS, Processing::NOCHANGES});
    } else {
        for (const auto& value : inputCatalogs) {
            const auto parts = base::text::split(value, ':');
            model::InputCatalogVersion version;
            version.processingType = base::text::findEnum<model::InputCatalogVersion::ProcessingTypeEnum>(parts.at(1));
            version.version = integerOf(std::string(parts.at(2)));
            if (parts.size() == 4) version.sinceVersion = integerOf(std::string(parts.at(3)));
            given.emplace_back(std::string(parts.at(0)), std::move(version));
        }
    }
    std::set<std::string> declared;
    if (templateVersion.ports && templateVersion.ports->catalogPorts && templateVersion.ports->catalogPorts->inputs) {
        declared.insert(templateVersion.ports->catalogPorts->inputs->begin(),
                        templateVersion.ports->catalogPorts->inputs->end());
    }
    std::map<std::string, std::optional<model::InputCatalogVersion>> catalogs;
    for (auto& [id, version] : given) {
        if (!declared.count(id)) {
            throw ParameterException(
                "Catalogs are different: Pipeline template latest version config does not contain " + id);
        }
        if (!catalogs.emplace(id, std::move(version)).second) {
            throw ParameterException("The input catalog " + id + " is given more than once");
        }
    }
    request.inputCatalogs = std::move(catalogs);
    return request;
}

std::string Activate::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    return withOperationMessage(VersionOperationCommand::formatJson(result, format), result);
}

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version
