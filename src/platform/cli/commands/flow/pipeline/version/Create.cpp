#include "platform/cli/commands/flow/pipeline/version/Create.h"

#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "base/config/Properties.h"
#include "base/fs/Utf8Path.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/flow/pipeline/FlowPipelineCommandUtil.h"
#include "platform/cli/commands/flow/pipeline/version/PipelineParameters.h"
#include "platform/cli/commands/flow/pipeline/version/PipelineVersionHelper.h"
#include "platform/cli/commands/flow/pipeline/version/ScheduleOptions.h"
#include "platform/cli/converters/KeyObjectValueMapConverter.h"
#include "platform/cli/converters/NotQuotedSpaceSplitter.h"
#include "platform/cli/pipeline/v3/api/PipelineTemplatesApi.h"
#include "platform/cli/pipeline/v3/api/PipelinesApi.h"
#include "platform/cli/util/EchoedInput.h"
#include "platform/cli/validators/KeyValueMapValidator.h"
#include "platform/cli/validators/OneLineKeyValueMapValidator.h"
#include "platform/cli/validators/PathToFileValidator.h"
#include "platform/cli/validators/ZriValidator.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version {

namespace model = cli::pipeline::v3::model;
using cli::pipeline::v3::api::PipelinesApi;
using cli::pipeline::v3::api::PipelineTemplatesApi;
using Util = FlowPipelineCommandUtil;

namespace {

// "key=value" lines, each ended by a line feed, from items split at their first "=".
std::string pairText(const std::vector<std::string>& items) {
    std::string text;
    for (const auto& item : items) {
        const auto equals = item.find('=');
        text += item.substr(0, equals) + "=" + (equals == std::string::npos ? "" : item.substr(equals + 1)) + "\n";
    }
    return text;
}

// The text as it stands in a "key=value" line of a properties text and reads back the same: backslashes and line
// breaks escaped, and a leading blank; in a key also the separators and a leading comment mark. Other characters
// (a ":" in a value) stay as they are.
std::string lineText(std::string_view text, bool key) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if ((i == 0 || key) && (c == ' ' || c == '\t' || c == '\f')) {
            out += c == ' ' ? "\\ " : c == '\t' ? "\\t" : "\\f";
        } else if (key && (c == '=' || c == ':' || (i == 0 && (c == '#' || c == '!')))) {
            out += '\\';
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

// The properties of the file as "key=value" lines, each ended by a line feed.
std::string propertiesFileText(const std::string& file) {
    base::config::Properties properties;
    try {
        properties = base::config::Properties::load(base::fs::pathFromUtf8(file));
    } catch (...) {
        std::throw_with_nested(std::runtime_error("Error parsing runtime configuration option(s)"));
    }
    std::string text;
    for (const auto& key : properties.keys()) {
        text += lineText(key, true) + "=" + lineText(properties.get(key).value_or(""), false) + "\n";
    }
    return text;
}

// Whether the value, split at every "=" with empty parts at the end dropped, gives exactly two parts.
bool isOneLineKeyValue(const std::string& value) {
    auto parts = base::text::split(value, '=');
    while (!parts.empty() && parts.back().empty()) parts.pop_back();
    return parts.size() == 2;
}

// The properties text of a runtime configuration option: the file's properties, or the pairs.
std::string propertiesTextOf(const std::vector<std::string>& values) {
    if (const auto file = Create::getRuntimeConfigFileName(values)) return propertiesFileText(*file);
    return pairText(Create::getRuntimeConfigList(values));
}

void validateRuntimeConfig(const std::vector<std::string>& values, const std::string& name) {
    if (values.empty()) return;
    if (const auto file = Create::getRuntimeConfigFileName(values)) {
        PathToFileValidator().validate(name, *file);
        return;
    }
    const OneLineKeyValueMapValidator validator;
    for (const auto& item : Create::getRuntimeConfigList(values)) validator.validate(name, item);
}

}  // namespace

void Create::declareOptions(CommandOptions& options) {
    declarePipelineParameters(
        options, params_,
        {"pipeline version name", "pipeline ZRI", "template ZRI", "template version", "catalog bindings"});
    cluster_.declare(options, "Number of workers", "pipeline version");
    options.option("--billing-tag", billingTagOption_)
        .description(
            "Comma separated labels (cost allocation tag) which are used for grouping billing records together");
    options.option("--stream-config", streamConfigOption_, std::make_shared<KeyObjectValueMapConverter>())
        .variableArity()
        .splitter(std::make_shared<NotQuotedSpaceSplitter>())
        .validateWith<OneLineKeyValueMapValidator>()
        .description("Custom Flink configuration as key-value pairs (key1=val1 key2=val2...)");
    options.flag("--multi-region", multiRegionOption_)
        .description("Defines if the Multi-Region Failover feature is enabled for this pipeline version");
    ScheduleOptions::declare(options, scheduleOption_, processingOption_);
    options.option("--run-as", runAsIdOption_)
        .description("Run pipeline under app/user ZRI")
        .validateWith<ZriValidator>();
    options.option("--runtime-config", runtimeConfigOption_)
        .variableArity()
        .noSplit()
        .description("Runtime configuration as key-value pairs (key1=val1 key2=val2...), properties file or JSON file");
    options.option("--custom-runtime-config", customRuntimeConfigOption_)
        .variableArity()
        .noSplit()
        .description("Custom runtime configuration as key-value pairs (key1=val1 key2=val2...) or properties file");
}

Create::PipelineVersion Create::executeRecord(ExecutionContext& context) {
    const std::string& templateZri = params_.at(PARAM_TEMPLATE_ZRI_IDX);
    const std::string& templateVersionId = params_.at(PARAM_TEMPLATE_VERSION_ID_IDX);
    TemplateVersion templateVersion;
    try {
        templateVersion =
            PipelineTemplatesApi::getPipelineTemplateVersion(Util::client<PipelineTemplatesApi>(context), templateZri,
                                                             templateVersionId, Util::requestId())
                .value_or(TemplateVersion{});
    } catch (...) {
        std::throw_with_nested(
            std::runtime_error("Error getting pipeline template ZRI=" + EchoedInput::of(templateZri) +
                               " with version=" + EchoedInput::of(templateVersionId)));
    }
    validateCmdLine(templateVersion);
    // Built before anything is printed or sent: an unreadable configuration file ends the run quietly.
    const PipelineVersion body = getPipelineVersion(templateVersion);
    if (context.getDefaultOutputFormat() == OutputFormat::VERBOSE) {
        Util::printDeprecationMessage(context, templateVersion.runtimeEnvironment);
    }
    return PipelinesApi::createPipelineVersion(Util::client<PipelinesApi>(context), params_.at(PARAM_PIPELINE_ZRI_IDX),
                                               body, Util::requestId())
        .value_or(PipelineVersion{});
}

void Create::validateCmdLine(const TemplateVersion& templateVersion) {
    const ZriValidator zri;
    PipelineVersionHelper::validateZri(&zri, params_.at(PARAM_PIPELINE_ZRI_IDX));
    PipelineVersionHelper::validateZri(&zri, params_.at(PARAM_TEMPLATE_ZRI_IDX));
    const KeyValueMapValidator pair;
    for (const auto& item : bindingItems(params_.at(PARAM_CATALOG_BINDINGS_IDX))) pair.validate("", item);
    validateRuntimeConfig(runtimeConfigOption_, "--runtime-config");
    validateRuntimeConfig(customRuntimeConfigOption_, "--custom-runtime-config");
    ScheduleOptions::validateAndSetDefaultProcessingType(scheduleOption_, processingOption_);
    if (scheduleOption_ && templateVersion.runtimeEnvironment.value_or("").rfind("stream-", 0) == 0) {
        throw std::runtime_error("Cannot schedule pipeline version for streaming environment");
    }
}

Create::PipelineVersion Create::getPipelineVersion(const TemplateVersion& templateVersion) const {
    PipelineVersion version;
    version.name = params_.at(PARAM_PIPELINE_VERSION_NAME_IDX);
    version.templateZri = params_.at(PARAM_TEMPLATE_ZRI_IDX);
    version.templateVersionId = params_.at(PARAM_TEMPLATE_VERSION_ID_IDX);
    model::Bindings bindings;
    auto& catalogBindings = bindings.catalogBindings.emplace();
    for (const auto& item : bindingItems(params_.at(PARAM_CATALOG_BINDINGS_IDX))) {
        const auto equals = item.find('=');
        auto& references = catalogBindings[item.substr(0, equals)];
        if (!references) references.emplace();
        references->push_back(model::CatalogReference{item.substr(equals + 1)});
    }
    version.bindings = std::move(bindings);
    version.clusterConfiguration = getClusterConfiguration(templateVersion);
    version.runtimeConfiguration = getRuntimeConfiguration();
    version.customRuntimeConfiguration = getCustomRuntimeConfiguration();
    version.streamConfiguration = getStreamConfiguration();
    if (scheduleOption_)
        version.schedulerConfiguration = ScheduleOptions::configurationOf(*scheduleOption_, processingOption_);
    version.runAsId = runAsIdOption_;
    version.billingTag = billingTagOption_;
    version.multiRegionEnabled = multiRegionOption_;
    return version;
}

model::ClusterConfiguration Create::getClusterConfiguration(const TemplateVersion& templateVersion) const {
    const auto defaults = templateVersion.defaultClusterConfiguration.value_or(model::DefaultClusterConfiguration{});
    const auto text = [](const std::string& option) {
        return option.empty() ? std::nullopt : std::optional<std::string>(option);
    };
    model::ClusterConfiguration cluster;
    cluster.workers = cluster_.workers ? cluster_.workers : defaults.workers;
    cluster.workerUnits = cluster_.workerUnits ? cluster_.workerUnits : defaults.workerUnits;
    cluster.supervisorUnits = cluster_.supervisorUnits ? cluster_.supervisorUnits : defaults.supervisorUnits;
    cluster.workerResourceProfileId = text(cluster_.workerUnitsProfile);
    cluster.supervisorResourceProfileId = text(cluster_.supervisorUnitsProfile);
    cluster.gcProfile = text(cluster_.garbageCollectorProfile);
    cluster.workerAdditionalOverheadMemory = cluster_.workerAdditionalOverheadMemory;
    cluster.supervisorAdditionalOverheadMemory = cluster_.supervisorAdditionalOverheadMemory;
    return cluster;
}

std::optional<model::RuntimeConfiguration> Create::getRuntimeConfiguration() const {
    if (runtimeConfigOption_.empty()) return std::nullopt;
    const auto file = getRuntimeConfigFileName(runtimeConfigOption_);
    if (file && file->size() >= 5 && file->compare(file->size() - 5, 5, ".json") == 0) {
        model::RuntimeConfigurationJson json;
        json.type = model::RuntimeConfigurationType::JSON;
        json.value = Util::parseConfigFile<std::map<std::string, boost::json::value>>(*file);
        return json;
    }
    model::RuntimeConfigurationProperties properties;
    properties.type = model::RuntimeConfigurationType::PROPERTIES;
    properties.value = propertiesTextOf(runtimeConfigOption_);
    return properties;
}

std::optional<std::string> Create::getCustomRuntimeConfiguration() const {
    if (customRuntimeConfigOption_.empty()) return std::nullopt;
    return propertiesTextOf(customRuntimeConfigOption_);
}

std::optional<std::map<std::string, boost::json::value>> Create::getStreamConfiguration() const {
    if (streamConfigOption_.empty()) return std::nullopt;
    std::map<std::string, boost::json::value> configuration;
    for (const auto& [key, value] : streamConfigOption_) {
        if (!configuration.emplace(key, value).second) {
            throw std::runtime_error("Duplicate key " + EchoedInput::of(key) + " in --stream-config");
        }
    }
    return configuration;
}

std::vector<std::string> Create::bindingItems(const std::string& bindings) {
    auto items = base::text::split(bindings, ',');
    if (items.size() > 1) {
        while (!items.empty() && items.back().empty()) items.pop_back();
    }
    return items;
}

std::vector<std::string> Create::getRuntimeConfigList(const std::vector<std::string>& values) {
    std::vector<std::string> items;
    const NotQuotedSpaceSplitter splitter;
    for (const auto& value : values) {
        if (isOneLineKeyValue(value)) {
            items.push_back(value);
        } else {
            for (auto& piece : splitter.split(value)) items.push_back(std::move(piece));
        }
    }
    return items;
}

std::optional<std::string> Create::getRuntimeConfigFileName(const std::vector<std::string>& values) {
    if (values.size() == 1 && values.front().find('=') == std::string::npos) return values.front();
    return std::nullopt;
}

std::string Create::formatRecord(const PipelineVersion& version, const ConsoleFormatHelper& format) {
    return "Pipeline version " + format.bold(version.versionId.value_or("")) + " has been created";
}

std::string Create::formatRecordAsQuiet(const PipelineVersion& version) {
    return version.versionId.value_or("");
}

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version
