/*
 * Gathers the command's parameters and options into one request for a new pipeline version and
 * sends it. executeJson reads the template first, because its runtime environment decides whether
 * a scheduler is allowed and its default cluster fills in the counts the options leave out. The
 * catalogs then come from the configuration file, and the two static helpers turn the key-value
 * options into the forms the request holds. Creation is the last call to the service, so an
 * exception from any earlier step leaves no version made.
 */
#include "platform/cli/commands/pipeline/version/Create.h"

#include <stdexcept>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/flow/pipeline/version/PipelineParameters.h"
#include "platform/cli/commands/pipeline/PipelineCommandUtil.h"
#include "platform/cli/commands/pipeline/PipelineText.h"
#include "platform/cli/config/PipelineConfigUtil.h"
#include "platform/cli/converters/KeyObjectValueMapConverter.h"
#include "platform/cli/converters/KeyValueMapConverter.h"
#include "platform/cli/converters/NotQuotedSpaceSplitter.h"
#include "platform/cli/pipeline/api/PipelineTemplatesApi.h"
#include "platform/cli/pipeline/api/PipelineVersionsApi.h"
#include "platform/cli/util/ConsolePrinter.h"
#include "platform/cli/util/PipelineUtil.h"
#include "platform/cli/validators/OneLineKeyValueMapValidator.h"

namespace ostrel::platform::cli::commands::pipeline::version {

namespace api = cli::pipeline::api;
namespace model = cli::pipeline::model;

void Create::declareOptions(CommandOptions& options) {
    // The labels follow the constants PIPELINE_VERSION_NAME to PIPELINE_CONFIG, 0 to 3.
    // executeJson reads params_ through those indexes, so a label moved here has to move there
    // too.
    flow::pipeline::version::declarePipelineParameters(
        options, params_, {"pipeline-version-name", "pipeline ID", "template ID", "pipeline-config.conf"},
        flow::pipeline::version::Described::YES);
    sizing_.declare(options, "create");
    options.option("--billing-tag", billingTag_)
        .description(
            "Comma separated labels (cost allocation tag) which are used for grouping billing records together");
    options.flag("--multi-region", multiRegion_)
        .description("Defines if the Multi-Region Failover feature is enabled for this pipeline version");
    options.option("--runtime-config", config_, std::make_shared<KeyValueMapConverter>())
        .variableArity()
        .splitter(std::make_shared<NotQuotedSpaceSplitter>())
        .validateWith<OneLineKeyValueMapValidator>()
        .description("Custom runtime configuration as key-value pairs (key1=val1 key2=val2...)");
    options.option("--stream-config", streamConfig_, std::make_shared<KeyObjectValueMapConverter>())
        .variableArity()
        .splitter(std::make_shared<NotQuotedSpaceSplitter>())
        .validateWith<OneLineKeyValueMapValidator>()
        .description("Custom Flink configuration as key-value pairs (key1=val1 key2=val2...)");
}

std::optional<std::string> Create::runtimeConfigurationOf(
    const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::string text;
    for (const auto& [key, value] : pairs) {
        // The line feed goes only between pairs: a=1 and b=2 give two lines with nothing after the
        // second. A repeated key is written twice here, whereas streamConfigurationOf refuses it.
        if (!text.empty()) text += "\n";
        text += key + "=" + value;
    }
    // Each pair adds at least the equals sign, so the text is empty only when there were no pairs.
    if (text.empty()) return std::nullopt;
    return text;
}

std::map<std::string, boost::json::value> Create::streamConfigurationOf(
    const std::vector<std::pair<std::string, boost::json::value>>& pairs) {
    std::map<std::string, boost::json::value> map;
    for (const auto& [key, value] : pairs) {
        // emplace keeps the first value and reports false for a key already present. With a=1 and
        // a=2 the second pair throws "Duplicate key a" instead of being dropped unnoticed.
        if (!map.emplace(key, value).second) throw std::invalid_argument("Duplicate key " + key);
    }
    return map;
}

boost::json::object Create::executeJson(ExecutionContext& context) {
    const auto versions = PipelineCommandUtil::client<api::PipelineVersionsApi>(context);
    const auto templates = PipelineCommandUtil::client<api::PipelineTemplatesApi>(context);
    const std::string templateId = PipelineUtil::parseUuid(params_.at(TEMPLATE_ID));
    const auto ids = requestIds();
    // A template absent from the answer becomes an empty one, so the sizing then has no defaults
    // and the environment is read as the empty text.
    const auto used =
        api::PipelineTemplatesApi::getPipelineTemplate(templates, templateId, ids.requestId, ids.correlationId)
            .value_or(model::PipelineTemplate{});
    PipelineCommandUtil::printDeprecationMessageWhenVerbose(context, used.runtimeEnvironment);
    const auto type = templates::runtimeEnvironmentTypeFromValue(used.runtimeEnvironment.value_or(""));
    const auto config = config::PipelineConfigUtil::getPipelineConfig(params_.at(PIPELINE_CONFIG));
    // The warning comes before the request is built, so it is printed even when setupScheduler
    // then refuses a stream template.
    if (sizing_.scheduler) context.console().printWarning(PipelineVersionHelper::WITH_SCHEDULER_DEPRECATION);

    model::PipelineVersion request;
    request.name = params_.at(PIPELINE_VERSION_NAME);
    request.pipelineTemplateId = model::Uuid::fromString(templateId);
    request.inputCatalogs = PipelineVersionHelper::parseInputCatalogIds(config);
    request.outputCatalogZRI = PipelineVersionHelper::parseOutputCatalog(config);
    request.clusterConfiguration = sizing_.forNewVersion(used.defaultClusterConfiguration);
    if (sizing_.scheduler) PipelineVersionHelper::setupScheduler(request, type);
    request.billingTag = billingTag_;
    request.customRuntimeConfiguration = runtimeConfigurationOf(config_);
    auto stream = streamConfigurationOf(streamConfig_);
    // An empty map is not stored, so the field stays unset when no stream options were given.
    if (!stream.empty()) request.streamConfiguration = std::move(stream);
    request.multiRegionEnabled = multiRegion_;

    const std::string pipelineId = PipelineUtil::parseUuid(params_.at(PIPELINE_ID));
    // The creation request gets identifiers from a second requestIds() call and does not reuse
    // those of the template lookup.
    const auto createIds = requestIds();
    const auto created = api::PipelineVersionsApi::createPipelineVersion(versions, pipelineId, request,
                                                                         createIds.requestId, createIds.correlationId);
    // Runs only once the creation call has returned; an exception from that call skips the wait.
    PipelineCommandUtil::waitAfterCreation(context);
    return toJSON(created.value_or(model::PipelineVersion{}));
}

}  // namespace ostrel::platform::cli::commands::pipeline::version
