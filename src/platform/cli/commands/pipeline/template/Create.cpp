#include "platform/cli/commands/pipeline/template/Create.h"

#include <algorithm>
#include <filesystem>

#include "base/LineSeparator.h"
#include "base/fs/Utf8Path.h"
#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/pipeline/PipelineCommandUtil.h"
#include "platform/cli/commands/pipeline/PipelineText.h"
#include "platform/cli/config/PipelineConfigUtil.h"
#include "platform/cli/converters/KeyValueMapConverter.h"
#include "platform/cli/converters/NotQuotedSpaceSplitter.h"
#include "platform/cli/exception/PipelineParameterException.h"
#include "platform/cli/pipeline/api/PackagesApi.h"
#include "platform/cli/pipeline/api/PipelineTemplatesApi.h"
#include "platform/cli/validators/NonNegativeNumberValidator.h"
#include "platform/cli/validators/OneLineKeyValueMapValidator.h"

namespace ostrel::platform::cli::commands::pipeline::templates {

namespace api = cli::pipeline::api;
using cli::pipeline::model::ClusterConfiguration;
using cli::pipeline::model::PipelineTemplate;

namespace {

std::optional<std::string> unlessEmpty(const std::string& value) {
    return value.empty() ? std::nullopt : std::optional<std::string>(value);
}

}  // namespace

void Create::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    options.mainParameter(parameters_)
        .placeholder("name")
        .description("<name> <runtime environment> <JAR file> <class name> <group ID>");
    options.option("--description", description_).description("Detailed description of the template");
    declareUnitCounts<NonNegativeNumberValidator>(options, "Default number of workers", workers_, workerUnits_,
                                                  supervisorUnits_);
    options.option("--input-catalog-ids", inputCatalogIds_)
        .variableArity()
        .required()
        .description(
            "IDs of the input catalogs expected by the pipeline (separated by space) or path to pipeline-config.conf "
            "file");
    options.option("--default-runtime-config", defaultRuntimeConfig_, std::make_shared<KeyValueMapConverter>())
        .variableArity()
        .splitter(std::make_shared<NotQuotedSpaceSplitter>())
        .validateWith<OneLineKeyValueMapValidator>()
        .description("Default config (key1=val1 key2=val2...)");
    profiles_.declare(options, "create pipeline template");
}

std::string Create::getExtendedHelp() const {
    return "You must define a runtime environment. To list available runtime environments, use the qev pipeline "
           "environment list command";
}

std::optional<std::string> Create::getIndexParameter(std::size_t index) const {
    if (index < parameters_.size()) return parameters_[index];
    return std::nullopt;
}

bool Create::hasParameter(const std::string& prefix) const {
    return std::any_of(parameters_.begin(), parameters_.end(),
                       [&prefix](const std::string& p) { return p.starts_with(prefix); });
}

std::vector<std::string> Create::inputCatalogIdsOf(const std::vector<std::string>& values) {
    std::error_code error;
    if (values.empty() || !std::filesystem::exists(base::fs::pathFromUtf8(values.front()), error)) return values;
    const auto config = config::PipelineConfigUtil::getPipelineConfig(values.front());
    std::vector<std::string> ids(values.begin() + 1, values.end());
    for (const auto& [id, catalog] : config.getInputCatalogs()) ids.push_back(id);
    return ids;
}

std::optional<std::string> Create::runtimeConfigurationOf(
    const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string text;
    for (const auto& [key, value] : entries) {
        if (!text.empty()) text += base::LINE_SEPARATOR;
        text += key + "=" + value;
    }
    return unlessEmpty(text);
}

PipelineTemplate Create::executeRecord(ExecutionContext& context) {
    if (parameters_.size() < NUMBER_OF_REQUIRED_INDEX_PARAMETERS ||
        (parameters_.size() != NUMBER_OF_REQUIRED_PARAMETERS_WITH_GROUP_ID && hasParameter(GROUP_ID_PREFIX))) {
        throw PipelineParameterException(INDEX_PARAMETERS_ERROR_MESSAGE);
    }
    const auto group = getIndexParameter(GROUP_ID);
    PipelineCommandUtil::checkScope(context, group);
    const std::string environment = base::text::toLower(parameters_[RUNTIME_ENVIRONMENT]);
    PipelineCommandUtil::printDeprecationMessageWhenVerbose(context, environment);

    // Everything read from local files comes before the upload, so a bad file leaves no orphan package.
    const auto packageFile = PipelineCommandUtil::checkPackageFile(parameters_[PACKAGE_FILE]);
    const auto inputCatalogIds = inputCatalogIdsOf(inputCatalogIds_);

    PipelineTemplate request;
    request.name = parameters_[TEMPLATE_NAME];
    request.runtimeEnvironment = environment;
    request.entryPointClassName = parameters_[CLASS_NAME];
    request.groupId = group;
    request.description = description_;
    request.inputCatalogIds = inputCatalogIds;
    ClusterConfiguration cluster;
    cluster.workers = workers_;
    cluster.workerUnits = workerUnits_;
    cluster.workerResourceProfileId = unlessEmpty(profiles_.workerUnitsProfile);
    cluster.workerAdditionalOverheadMemory = profiles_.workerAdditionalOverheadMemory;
    cluster.supervisorUnits = supervisorUnits_;
    cluster.supervisorResourceProfileId = unlessEmpty(profiles_.supervisorUnitsProfile);
    cluster.supervisorAdditionalOverheadMemory = profiles_.supervisorAdditionalOverheadMemory;
    cluster.gcProfile = unlessEmpty(profiles_.garbageCollectorProfile);
    request.defaultClusterConfiguration = cluster;
    request.defaultRuntimeConfiguration = runtimeConfigurationOf(defaultRuntimeConfig_);

    request.packageId =
        records::Uuid::fromString(PipelineCommandUtil::getPackageId(context, base::fs::utf8FromPath(packageFile)));
    const auto client = PipelineCommandUtil::client<api::PipelineTemplatesApi>(context);
    const auto ids = requestIds();
    const auto created =
        api::PipelineTemplatesApi::createPipelineTemplate(client, request, ids.requestId, ids.correlationId);
    PipelineCommandUtil::waitAfterCreation(context, "pipeline template");
    return created.value_or(PipelineTemplate{});
}

}  // namespace ostrel::platform::cli::commands::pipeline::templates
