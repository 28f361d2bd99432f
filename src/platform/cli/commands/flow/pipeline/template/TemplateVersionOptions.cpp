/*
 * Declares the options that describe a template version, builds the version from them and prints
 * one as text. A value given on the command line wins over the config file, and the file wins over
 * the built-in default. assemble() follows that order by loading the file first and laying the
 * options over it, with clusterOf() doing the same for the cluster settings.
 * requirePortsOrConfig() is separate from assemble(), so a caller that wants the check must make
 * it beforehand. detailsText() is independent of the options and works on the JSON of any version.
 */
#include "platform/cli/commands/flow/pipeline/template/TemplateVersionOptions.h"

#include "base/LineSeparator.h"
#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/flow/pipeline/FlowPipelineCommandUtil.h"
#include "platform/cli/converters/KeyValueMapConverter.h"
#include "platform/cli/converters/NotQuotedSpaceSplitter.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/exception/PipelineParameterException.h"
#include "platform/cli/validators/OneLineKeyValueMapValidator.h"
#include "platform/cli/validators/PathToFileValidator.h"

namespace ostrel::platform::cli::commands::flow::pipeline::template_ {

namespace model = cli::pipeline::v3::model;

namespace {

// "inputPort1,inputPort2:outputPort".
class PortsConverter final : public IStringConverter<model::Ports> {
public:
    model::Ports convert(const std::string& value) const override {
        // Exactly one colon is expected: "in1,in2:out" splits into "in1,in2" and "out", giving
        // inputs in1 and in2 and output out. "in1" has one part and "a:b:c" has three, so both are
        // refused with the value shown in the message.
        const auto parts = base::text::split(value, ':');
        if (parts.size() != 2) {
            throw ParameterException("Ports parameter should have the format: inputPort1,inputPort2:outputPort" +
                                     std::string(base::LINE_SEPARATOR) + "Found: " + value);
        }
        model::CatalogPorts catalogPorts;
        catalogPorts.inputs = base::text::split(parts[0], ',');
        catalogPorts.outputs = base::text::split(parts[1], ',');
        model::Ports ports;
        ports.catalogPorts = catalogPorts;
        return ports;
    }
};

// Treats an option that was not given and one given as blank text alike, so a blank path is not
// opened as a file.
bool blank(const std::optional<std::string>& text) {
    return !text || base::text::isBlank(*text);
}

}  // namespace

void TemplateVersionOptions::declare(CommandOptions& options, const std::string& subject) {
    options.option("--ports", ports, std::make_shared<PortsConverter>())
        .description("Input and output port identifiers (input1,output2:output1)");
    cluster.declare(options, "Default number of workers", subject);
    options.option("--port-compatibility", portCompatibility)
        .description("The JSON configuration for port compatibility")
        .validateWith<PathToFileValidator>();
    options.option("--runtime-config-schema", runtimeConfigSchema)
        .description("The JSON schema defining the parameters accepted by the runtime configuration")
        .validateWith<PathToFileValidator>();
    options.option("--config", config)
        .description("The path to the configuration file to create " + subject + " with")
        .validateWith<PathToFileValidator>();
    // Takes several key=value words after one option name. The pairs are held in a vector, so
    // assemble() writes them in the order they are stored.
    options.option("--default-runtime-config", defaultConfig, std::make_shared<KeyValueMapConverter>())
        .variableArity()
        .splitter(std::make_shared<NotQuotedSpaceSplitter>())
        .validateWith<OneLineKeyValueMapValidator>()
        .description("Default config (key1=val1 key2=val2...)");
}

void TemplateVersionOptions::requirePortsOrConfig() const {
    // Looks only at whether a config path was given; whether that file names any ports is not
    // examined here.
    if (blank(config) && !ports) throw PipelineParameterException("Either --ports or --config must be specified");
}

model::PipelineTemplateVersion TemplateVersionOptions::assemble(const std::string& runtimeEnvironment) const {
    model::PipelineTemplateVersion version;
    // Replaces the whole version, so it must stay ahead of the assignments below or they would be
    // lost.
    if (!blank(config)) version = FlowPipelineCommandUtil::parseConfigFile<model::PipelineTemplateVersion>(*config);
    version.runtimeEnvironment = base::text::toLower(runtimeEnvironment);
    // Passes in the cluster settings just read from the file, so options and defaults are laid
    // over them.
    version.defaultClusterConfiguration = clusterOf(version.defaultClusterConfiguration);
    if (ports) version.ports = ports;
    std::vector<std::string> pairs;
    for (const auto& [key, value] : defaultConfig) pairs.push_back(key + "=" + value);
    // The pairs a=1 and b=2 become "a=1\r\nb=2", with the same separator on every platform. With
    // no pairs the text is empty and a default configuration from the file is kept; otherwise the
    // file's text is replaced as a whole, not merged key by key.
    const std::string joined = base::text::join(pairs, "\r\n");
    if (!joined.empty()) version.defaultRuntimeConfiguration = joined;
    if (!blank(portCompatibility)) {
        version.portCompatibility =
            FlowPipelineCommandUtil::parseConfigFile<model::PortCompatibility>(*portCompatibility);
    }
    if (!blank(runtimeConfigSchema)) {
        version.runtimeConfigurationSchema =
            FlowPipelineCommandUtil::parseConfigFile<std::map<std::string, boost::json::value>>(*runtimeConfigSchema);
    }
    return version;
}

// Appends the fields of the version, then those of its default cluster at the same indent and
// width, so they read as one list. The ports come last, and that part ends without a line
// separator.
std::string TemplateVersionOptions::detailsText(const boost::json::object& version, const ConsoleFormatHelper& format) {
    constexpr int WIDTH = 35;
    const std::string eol = base::LINE_SEPARATOR;
    std::string text;
    format.generateContentInListFormat(version, WIDTH, 0, text, false, true);
    const auto* cluster = version.if_contains("defaultClusterConfiguration");
    if (cluster && cluster->is_object())
        format.generateContentInListFormat(cluster->as_object(), WIDTH, 0, text, false, true);
    const auto* ports = version.if_contains("ports");
    // Each level may be absent or JSON null, so the kind is tested before going deeper; a null
    // pointer here leaves the ports out.
    const auto* catalogPorts = ports && ports->is_object() ? ports->as_object().if_contains("catalogPorts") : nullptr;
    if (catalogPorts && catalogPorts->is_object()) {
        // A list that is missing or not an array gives an empty string, so its label is still
        // printed.
        const auto joined = [&](const char* key) {
            const auto* list = catalogPorts->as_object().if_contains(key);
            return list && list->is_array() ? ConsoleFormatHelper::formatJsonArray(list->as_array()) : std::string();
        };
        text += format.bold(ConsoleFormatHelper::padRight("input ports ", WIDTH)) + joined("inputs") + eol +
                format.bold(ConsoleFormatHelper::padRight("output ports ", WIDTH)) + joined("outputs");
    }
    return text;
}

model::DefaultClusterConfiguration TemplateVersionOptions::clusterOf(
    std::optional<model::DefaultClusterConfiguration> configured) const {
    model::DefaultClusterConfiguration result = configured.value_or(model::DefaultClusterConfiguration{});
    // Picks the option, then the value already in the field, then 1. With 4 workers in the file,
    // an option of 2 gives 2 and no option gives 4; with neither the result is 1. Presence is what
    // counts, so an option of 0 is kept as 0.
    const auto count = [](std::optional<std::int32_t>& field, const std::optional<std::int32_t>& option) {
        if (option) {
            field = option;
        } else if (!field) {
            field = DEFAULT_CLUSTER_CONFIGURATION_VALUE;
        }
    };
    count(result.supervisorUnits, cluster.supervisorUnits);
    count(result.workerUnits, cluster.workerUnits);
    count(result.workers, cluster.workers);
    // For the profiles an empty string means not given. These and the overhead memory have no
    // default: without an option they keep the file's value or stay unset.
    if (!cluster.supervisorUnitsProfile.empty()) result.supervisorResourceProfileId = cluster.supervisorUnitsProfile;
    if (!cluster.workerUnitsProfile.empty()) result.workerResourceProfileId = cluster.workerUnitsProfile;
    if (!cluster.garbageCollectorProfile.empty()) result.gcProfile = cluster.garbageCollectorProfile;
    if (cluster.supervisorAdditionalOverheadMemory) {
        result.supervisorAdditionalOverheadMemory = cluster.supervisorAdditionalOverheadMemory;
    }
    if (cluster.workerAdditionalOverheadMemory) {
        result.workerAdditionalOverheadMemory = cluster.workerAdditionalOverheadMemory;
    }
    return result;
}

}  // namespace ostrel::platform::cli::commands::flow::pipeline::template_
