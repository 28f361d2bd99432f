#include "platform/cli/commands/pipeline/version/Copy.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/flow/pipeline/version/PipelineParameters.h"
#include "platform/cli/commands/pipeline/PipelineCommandUtil.h"
#include "platform/cli/commands/pipeline/PipelineText.h"
#include "platform/cli/config/PipelineConfigUtil.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/pipeline/api/PipelineTemplatesApi.h"
#include "platform/cli/pipeline/api/PipelineVersionsApi.h"
#include "platform/cli/util/ConsolePrinter.h"
#include "platform/cli/util/PipelineUtil.h"
#include "platform/cli/validators/PathToFileValidator.h"

namespace ostrel::platform::cli::commands::pipeline::version {

namespace api = cli::pipeline::api;
namespace model = cli::pipeline::model;
using ::ostrel::platform::pipeline::PipelineConfig;

void Copy::declareOptions(CommandOptions& options) {
    IdPairCommand::declareOptions(options);
    options.option("--pipeline-config", pipelineConfig_).description("File with the configuration");
    sizing_.declare(options, "copy");
    options.option("--jar", jarPath_)
        .description("JAR file used to create a new template. If provided, version will be created with this template")
        .validateWith<PathToFileValidator>();
}

bool Copy::isSamePipelineConfigKeys(const std::map<std::string, std::string>& existing, const PipelineConfig& config) {
    const auto& file = config.getInputCatalogs();
    if (existing.size() != file.size()) return false;
    for (const auto& [id, catalog] : existing) {
        if (!file.count(id)) return false;
    }
    return true;
}

boost::json::object Copy::executeJson(ExecutionContext& context) {
    const std::string pipelineId = PipelineUtil::parseUuid(params_.at(PIPELINE_ID));
    const auto versions = PipelineCommandUtil::client<api::PipelineVersionsApi>(context);
    const auto templates = PipelineCommandUtil::client<api::PipelineTemplatesApi>(context);
    const std::string versionId =
        PipelineCommandUtil::getPipelineVersionId(versions, pipelineId, params_.at(VERSION_ID));
    auto ids = requestIds();
    model::PipelineVersion version =
        api::PipelineVersionsApi::getPipelineVersion(versions, pipelineId, versionId, ids.requestId, ids.correlationId,
                                                     std::nullopt)
            .value_or(model::PipelineVersion{});
    ids = requestIds();
    const auto logging = api::PipelineVersionsApi::getLoggingConfiguration(versions, pipelineId, versionId,
                                                                           ids.requestId, ids.correlationId)
                             .value_or(model::LoggingConfiguration{});
    ids = requestIds();
    const std::string templateId = textOf(version.pipelineTemplateId);
    model::PipelineTemplate used =
        api::PipelineTemplatesApi::getPipelineTemplate(templates, templateId, ids.requestId, ids.correlationId)
            .value_or(model::PipelineTemplate{});

    // Every local input is read and checked before anything is made: the new template copies the fetched one's
    // runtime environment, so its kind is known before it exists.
    std::optional<PipelineConfig> config;
    if (pipelineConfig_) config = config::PipelineConfigUtil::getPipelineConfig(*pipelineConfig_);
    if (jarPath_) PipelineCommandUtil::checkPackageFile(*jarPath_);
    const auto type = templates::runtimeEnvironmentTypeFromValue(used.runtimeEnvironment.value_or(""));
    if (config && !jarPath_ &&
        !isSamePipelineConfigKeys(version.inputCatalogs.value_or(std::map<std::string, std::string>{}), *config)) {
        throw ParameterException(
            "pipeline-config has different input catalog keys from the existing one. Please provide a new JAR file");
    }
    PipelineCommandUtil::printDeprecationMessageWhenVerbose(context, used.runtimeEnvironment);
    if (sizing_.scheduler) {
        context.console().printWarning(PipelineVersionHelper::WITH_SCHEDULER_DEPRECATION);
        PipelineVersionHelper::setupScheduler(version, type);
    }

    if (jarPath_) {
        if (config) {
            std::vector<std::string> inputIds;
            for (const auto& [id, catalog] : config->getInputCatalogs()) inputIds.push_back(id);
            used.inputCatalogIds = inputIds;
        }
        used.packageId = model::Uuid::fromString(PipelineCommandUtil::getPackageId(context, *jarPath_));
        ids = requestIds();
        used = api::PipelineTemplatesApi::createPipelineTemplate(templates, used, ids.requestId, ids.correlationId)
                   .value_or(model::PipelineTemplate{});
        PipelineCommandUtil::waitAfterCreation(context);
        version.pipelineTemplateId = used.id;
    }
    if (config) {
        version.inputCatalogs = PipelineVersionHelper::parseInputCatalogIds(*config);
        version.outputCatalogZRI = PipelineVersionHelper::parseOutputCatalog(*config);
    }
    if (version.clusterConfiguration || sizing_.anyGiven()) {
        sizing_.applyTo(version.clusterConfiguration ? *version.clusterConfiguration
                                                     : version.clusterConfiguration.emplace());
    }

    ids = requestIds();
    const auto created =
        api::PipelineVersionsApi::createPipelineVersion(versions, pipelineId, version, ids.requestId, ids.correlationId)
            .value_or(model::PipelineVersion{});
    ids = requestIds();
    api::PipelineVersionsApi::updateLoggingConfiguration(versions, pipelineId, textOf(created.id), ids.requestId,
                                                         ids.correlationId, logging);
    return toJSON(created);
}

}  // namespace ostrel::platform::cli::commands::pipeline::version
