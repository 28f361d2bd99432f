#include "platform/cli/commands/local/catalog/copy/Create.h"

#include <memory>
#include <set>

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/DataClientSettingsHelper.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/data/local/dataservice/tools/copy/CopyInit.h"
#include "platform/data/local/dataservice/tools/copy/CopyInitAndPull.h"
#include "platform/data/local/dataservice/tools/copy/FilterParser.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::local::catalog::copy {

namespace tools = data::local::dataservice::tools::copy;

namespace {

std::string lines(std::initializer_list<const char*> parts) {
    std::string text;
    for (const char* part : parts) {
        if (!text.empty()) text += base::LINE_SEPARATOR;
        text += part;
    }
    return text;
}

std::string wildcardHelp(const char* first) {
    return lines({first, "  Wildcards can be:", "  layer-id                         Ex: topology-geometry",
                  "  [layer-type:partitioning-scheme] Ex: [versioned:ostreltile]",
                  "  [layer-type]                     Ex: [stream]",
                  "  [partitioning-scheme]            Ex: [generic]"});
}

}  // namespace

std::string Create::getDescription() const {
    return lines({"Creates a local copy of a catalog",
                  "If the local copy already exists, this is a no operation, unless the new copy configuration is "
                  "incompatible with the existing copy"});
}

void Create::declareOptions(CommandOptions& options) {
    options.mainParameter(zriString_).arity(1).required().placeholder("catalog ZRI");
    options.option("--id", id_).description("Local catalog ID. By default the remote catalog's ID is used");
    options.option("--minimum-version", minimumVersion_)
        .description(lines({"Minimum catalog version that will be copied", "  By default is the value of --version"}));
    options.option("--index-since", indexSinceTime_)
        .description("Initial timestamp used to query index layers. By default is the epoch");
    options.option("--include", includedLayers_)
        .variableArity()
        .description(wildcardHelp(
            "Layer wildcards to be copied. If not specified, all input layers not explicitly excluded are included"));
    options.option("--exclude", excludedLayers_)
        .variableArity()
        .description(wildcardHelp("Layer wildcards to be skipped during a copy"));
    options.option("--filter", filter_)
        .variableArity()
        .noSplit()
        .description(lines(
            {"Specifies the filter used for a certain layer or layer wildcard when data is downloaded",
             "  Filters have the format "
             "layer-or-wildcard=<list:partition1,partition2,...|regex:partition-regex|glob:glob-expression|query:index-"
             "query|bounding-box:north,south,east,west[:tilelevel1,tilelevel2,...[:<ostreltile|mercator|nds|vyr|"
             "native>]]>",
             "  For index layers, query should not include the timewindow index. This is automatically included every "
             "time qev local catalog copy update is used",
             "  Examples:", "  layer1=list:partition1,partition2,partition3", "  layer2=regex:^20147700",
             "  [ostreltile]=bounding-box:52.67551,52.33826,13.76116,13.08835",
             "  index-layer=query:tile=INBOUNDINGBOX=(52.67551,52.33826,13.76116,13.08835)",
             "  objectstore-layer=glob:root/**/*.csv"}));
    options.flag("--configuration-only", configurationOnly_)
        .description("Copies the catalog configuration only, without downloading any data");
    options.flag("--force", force_)
        .description(
            "Forces re-initialization if the local catalog exists and the existing copy configuration differs from "
            "the provided on");
    declareCopySchemasOption(options);
    declarePullOptions(options);
}

void Create::setupInitCommand(tools::AbstractCopyInit& command, ExecutionContext& context) {
    if (id_) command.setId(*id_);
    if (!includedLayers_.empty()) command.withLayers({includedLayers_.begin(), includedLayers_.end()});
    if (!excludedLayers_.empty()) command.withExcludedLayers({excludedLayers_.begin(), excludedLayers_.end()});
    command.setForce(force_);
    if (const auto minimum = minimumVersion_ ? minimumVersion_ : toVersion_) command.setMinimumVersion(*minimum);
    if (indexSinceTime_) command.setSinceTime(*indexSinceTime_);
    if (!filter_.empty()) command.withFilters(tools::FilterParser().parseFilters(filter_));
    command.withCopySchemaBundles(copySchema_);
    if (const auto folder = context.getLocalDataServiceFolder()) command.withLocalDirectory(*folder);
    auto& client = DataClientSettingsHelper::getDataClient(context);
    command.withClientSettings(DataClientSettingsHelper::getSettings(context, client));
    if (isQuiet(context)) command.quiet();
}

std::string Create::executeVerbose(ExecutionContext& context) {
    const zri::ZRI source = zri::ZRI::fromString(zriString_);
    auto& runtime = runtimeOf(context);
    std::unique_ptr<tools::AbstractCopyInit> command;
    if (configurationOnly_) {
        command = std::make_unique<tools::CopyInit>(source, runtime);
    } else {
        auto pull = std::make_unique<tools::CopyInitAndPull>(source, runtime);
        configurePull(*pull);
        command = std::move(pull);
    }
    setupInitCommand(*command, context);
    runCopy([&command] { command->execute(); });
    const zri::ZRI local("local", "data", "", "", command->id());
    return "Local catalog " + context.console().format().formatZri(local) + " created";
}

}  // namespace ostrel::platform::cli::commands::local::catalog::copy
