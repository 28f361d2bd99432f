#include "platform/cli/commands/catalog/layer/partition/LayerPartitionGet.h"

#include <exception>
#include <map>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <variant>

#include "base/LineSeparator.h"
#include "base/console/ProgressBar.h"
#include "base/fs/Utf8Path.h"
#include "base/text/Text.h"
#include "platform/cli/ActorSystem.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/CommandOutput.h"
#include "platform/cli/DataClientSettingsHelper.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/catalog/DataCommandUtil.h"
#include "platform/cli/commands/catalog/layer/CatalogLayerParameter.h"
#include "platform/cli/commands/catalog/layer/PartitionOptions.h"
#include "platform/cli/commands/catalog/layer/Utils.h"
#include "platform/cli/commands/catalog/layer/partition/PartitionCommandGroup.h"
#include "platform/cli/commands/catalog/layer/partition/PartitionDownloader.h"
#include "platform/cli/exception/NotFoundException.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/validators/ParameterValueNotSupportedValidator.h"
#include "platform/data/client/converters/protobuf/ProtobufPartitionConverter.h"
#include "platform/data/client/engine/DataEngine.h"
#include "platform/data/client/engine/ReadEngineFacade.h"
#include "platform/data/client/facade/AdminApi.h"
#include "platform/data/client/facade/DataClientExt.h"
#include "platform/data/client/facade/QueryApi.h"
#include "zri/ZriUtil.h"

namespace ostrel::platform::cli::commands::catalog::layer::partition {

namespace model = data::client::model;
namespace facade = data::client::facade;
namespace engine = data::client::engine;
using model::LayerTypeName;
using model::VersionedLayerContext;

namespace {

const std::string kEol = base::LINE_SEPARATOR;
constexpr const char* kFailedToDownload = "Failed to download partitions";

// Walks the template: `literal` for each stretch between placeholders, `argument` with the number of each "%s"
// (past the last argument a "%s" stays literal text).
template <class Literal, class Argument>
void walkTemplate(std::string_view pattern, std::size_t arguments, Literal&& literal, Argument&& argument) {
    std::size_t next = 0;
    std::size_t from = 0;
    for (std::size_t i = 0; i + 1 < pattern.size(); ++i) {
        if (pattern[i] == '%' && pattern[i + 1] == 's' && next < arguments) {
            literal(pattern.substr(from, i - from));
            argument(next++);
            from = i + 2;
            ++i;
        }
    }
    literal(pattern.substr(from));
}

// The template with each "%s" replaced by the next argument.
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string out;
    std::size_t size = pattern.size();
    for (const auto arg : args) size += arg.size();
    out.reserve(size);
    walkTemplate(
        pattern, args.size(), [&](std::string_view text) { out += text; },
        [&](std::size_t i) { out += *(args.begin() + i); });
    return out;
}

// The result of a data client call; its failure ends the command with "Failed to download partitions".
template <class F>
auto awaitDownload(F&& call) {
    try {
        return call();
    } catch (...) {
        std::throw_with_nested(std::runtime_error(kFailedToDownload));
    }
}

template <class S>
std::vector<StoredPartition> drain(S& source) {
    std::vector<StoredPartition> out;
    while (auto partition = source.next()) out.emplace_back(std::move(*partition));
    return out;
}

}  // namespace

// A listing's partitions whose id has the prefix (all of them without one), pulled one at a time; the first is
// looked at ahead so that an empty selection is known before anything is made.
class LayerPartitionGet::Listing {
public:
    Listing(std::shared_ptr<model::PartitionSource> source, const std::optional<std::string>& prefix)
        : source_(std::move(source)) {
        if (prefix && !base::text::isBlank(*prefix)) prefix_ = *prefix;
    }

    bool empty() {
        if (!ahead_) ahead_ = pull();
        return !*ahead_;
    }

    std::optional<StoredPartition> next() {
        if (ahead_) return std::exchange(ahead_, std::nullopt).value();
        return pull();
    }

private:
    std::optional<StoredPartition> pull() {
        while (auto partition = source_->next()) {
            if (prefix_ && !partition->partition.starts_with(*prefix_)) continue;
            return StoredPartition(std::move(*partition));
        }
        return std::nullopt;
    }

    std::shared_ptr<model::PartitionSource> source_;
    std::optional<std::string> prefix_;
    // The partition looked at ahead (itself empty at the end), while it was not pulled.
    std::optional<std::optional<StoredPartition>> ahead_;
};

// What one run works with once the catalog is known.
struct LayerPartitionGet::Run {
    ExecutionContext& context;
    zri::ZRI catalog;
    std::string layerId;
    base::runtime::Runtime& runtime;
    data::client::Settings settings;
    std::shared_ptr<facade::QueryApi> queryApi;
    std::optional<engine::ReadEngineFacade> readEngine;
    LayerTypeName layerType = LayerTypeName::Versioned;
    // The selection: a listing pulled as the files are written, or partitions held in memory (by id, index rows).
    std::optional<Listing> listing;
    std::vector<StoredPartition> requestedPartitions;

    bool nothingSelected() { return listing ? listing->empty() : requestedPartitions.empty(); }
};

LayerPartitionGet::LayerPartitionGet(bool local) : TextCommand({.scope = ScopeFeature::OPTION}), local_(local) {}
LayerPartitionGet::~LayerPartitionGet() = default;

ClientConfigurationMode LayerPartitionGet::getClientConfigurationMode() const {
    return codecClientMode(local_, codec_);
}

void LayerPartitionGet::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    declareCatalogAndLayer(options, catLayer_);
    options.option("--partitions", partitionsId_)
        .variableArity()
        .noSplit()
        .description("List of IDs of the partition to download, separated by space")
        .validateWith<ParameterValueNotSupportedValidator>();
    options.flag("--all", allPartitions_).description("Downloads all partitions");
    options.option("--output", outputPath_).description("The output directory for the downloaded partitions");
    options.option("--version", version_).description("The metadata version of the catalog (latest by default)");
    options.option("--filter", filter_).description("The query string required for Index layer");
    declareVersionedLayerContext(options, versionedLayerContext_, "\n");
    declareDecode(options, codec_, "\n", &options.warnings());
    declareModifiedSince(options, modifiedSince_, "\n");
}

bool LayerPartitionGet::hasToPrintToStdout() const {
    if (outputPath_ || partitionPath_ || partitionsId_.size() != 1) return false;
    return partitionsId_.front().find(':') == std::string::npos;
}

std::optional<std::string> LayerPartitionGet::getOptionalPartitionPath() {
    if (partitionPath_) return partitionPath_;
    if (partitionsId_.size() != 1) return std::nullopt;
    const std::string value = partitionsId_.front();
    const auto colon = value.find(':');
    if (colon == std::string::npos) return std::nullopt;
    partitionsId_.front() = value.substr(0, colon);
    partitionPath_ = value.substr(colon + 1);
    return partitionPath_;
}

void LayerPartitionGet::validateFilterParameters() const {
    const bool filter = filter_ && !filter_->empty();
    const bool partitions = !partitionsId_.empty();
    if (filter && (allPartitions_ || partitions)) {
        throw std::runtime_error("You can specify only one of `--filter`, `--all`, or `--partitions` parameters");
    }
    if (!filter && !allPartitions_ && !partitions) {
        throw std::runtime_error("You must specify one of `--all` or `--partitions` parameters");
    }
    if (!filter && allPartitions_ && partitions) {
        throw std::runtime_error("You must specify only one of `--all` or `--partitions` parameters");
    }
}

void LayerPartitionGet::validateParametersApplicability(LayerTypeName layerType,
                                                        const std::optional<std::int64_t>& modifiedSince,
                                                        const std::optional<std::int64_t>& version,
                                                        const std::optional<std::string>& filter,
                                                        const std::optional<Codec>& codec,
                                                        const std::optional<std::string>& change,
                                                        const std::optional<VersionedLayerContext>& context) {
    const bool versioned = layerType == LayerTypeName::Versioned;
    if (!versioned && layerType != LayerTypeName::Volatile && layerType != LayerTypeName::Index) {
        throw ParameterException("Only layers of types Versioned, Volatile, or Index are supported");
    }
    if (layerType != LayerTypeName::Volatile && modifiedSince) {
        throw ParameterException("The parameter --modified-since applies only to volatile layers");
    }
    if (!versioned && version) throw ParameterException("The parameter --version applies only to versioned layers");
    if (!versioned && context) throw ParameterException("The parameter --context applies only to versioned layers");
    if (!versioned && change) throw ParameterException("The parameter --change applies only to versioned layers");
    if (layerType == LayerTypeName::Index && codec) {
        throw ParameterException("The parameter --decode is not applicable for index layer");
    }
    if (layerType == LayerTypeName::Index && (!filter || filter->empty())) {
        throw ParameterException("`--filter` parameter cannot be empty for index layer");
    }
}

std::string LayerPartitionGet::executeVerbose(ExecutionContext& context) {
    const zri::ZRI catalog = zri::ZRI::fromString(catLayer_.at(0));
    const std::string layerId = catLayer_.at(1);
    zri::ZriUtil::validateLocal(catalog, local_);
    validateFilterParameters();
    // The id-and-folder form is split before anything is looked up.
    getOptionalPartitionPath();

    base::runtime::Runtime& runtime = context.supplyActorSystem()->runtime();
    auto& client = DataClientSettingsHelper::getDataClient(context);
    Run run{context, catalog, layerId, runtime, DataClientSettingsHelper::getSettings(context, client)};
    DataCommandUtil::checkIfCatalogExists(*client.adminApi(run.settings), catalog, context.console().format());
    run.readEngine.emplace(engine::DataEngine::get(runtime).readEngine(catalog, run.settings));
    run.queryApi = client.queryApi(catalog, run.settings);
    run.layerType = DataCommandUtil::getLayerType(*run.queryApi, layerId);
    validateParametersApplicability(run.layerType, modifiedSince_, version_, filter_, codec_, std::nullopt,
                                    versionedLayerContext_);
    if (run.layerType == LayerTypeName::Versioned && !versionedLayerContext_) {
        versionedLayerContext_ = VersionedLayerContext::DEFAULT;
    }

    if (run.layerType == LayerTypeName::Index) {
        run.requestedPartitions = getIndexPartitions(run);
    } else if (allPartitions_) {
        listAllPartitions(run, std::nullopt);
    } else if (!filter_ || base::text::isBlank(*filter_)) {
        run.requestedPartitions = getPartitionsByIds(run);
        if (hasToPrintToStdout()) {
            printPartition(run);
            return "";
        }
    } else {
        listAllPartitions(run, filter_);
        if (awaitDownload([&] { return run.nothingSelected(); })) return "No partitions found";
    }
    return downloadRequestedPartitions(run);
}

std::vector<StoredPartition> LayerPartitionGet::getIndexPartitions(Run& run) const {
    return awaitDownload([&] {
        auto rows = run.queryApi->queryIndexAsIterator(run.layerId, filter_, std::nullopt).get();
        std::vector<StoredPartition> out;
        while (rows->hasNext()) out.emplace_back(rows->next());
        return out;
    });
}

void LayerPartitionGet::listAllPartitions(Run& run, const std::optional<std::string>& prefix) const {
    if (run.layerType == LayerTypeName::Volatile) {
        run.listing.emplace(listVolatilePartitions(run, std::nullopt), prefix);
        return;
    }
    const std::int64_t version = DataCommandUtil::getCatalogVersionToDownload(*run.queryApi, run.catalog, version_);
    run.listing.emplace(awaitDownload([&] {
                            return run.queryApi
                                ->getPartitions(version, run.layerId, {}, std::nullopt,
                                                versionedLayerContext_.value_or(VersionedLayerContext::DEFAULT))
                                .get();
                        }),
                        prefix);
}

std::shared_ptr<model::PartitionSource> LayerPartitionGet::listVolatilePartitions(
    Run& run, const std::optional<std::set<std::string>>& ids) const {
    using facade::VolatilePartitionsFilter;
    const VolatilePartitionsFilter since =
        modifiedSince_ ? VolatilePartitionsFilter::since(*modifiedSince_) : VolatilePartitionsFilter::empty();
    const VolatilePartitionsFilter byIds =
        ids ? VolatilePartitionsFilter::byIds(*ids) : VolatilePartitionsFilter::empty();
    return awaitDownload([&] {
        return run.queryApi->getVolatilePartitions(run.layerId, since.and_(byIds), model::AdditionalFields::All).get();
    });
}

std::vector<StoredPartition> LayerPartitionGet::getPartitionsByIds(Run& run) const {
    const std::vector<std::string>& requested = partitionsId_;
    // A filter of blanks alone passes the option test but selects nothing: the command needs ids or --all.
    if (requested.empty()) throw std::runtime_error("You must specify one of `--all` or `--partitions` parameters");
    std::vector<StoredPartition> found;
    if (run.layerType == LayerTypeName::Volatile) {
        auto source = listVolatilePartitions(run, std::set<std::string>(requested.begin(), requested.end()));
        found = awaitDownload([&] { return drain(*source); });
    } else {
        const std::int64_t version = DataCommandUtil::getCatalogVersionToDownload(*run.queryApi, run.catalog, version_);
        auto records = awaitDownload([&] {
            return run.queryApi
                ->getPartitionsById(version, run.layerId, requested, {},
                                    versionedLayerContext_.value_or(VersionedLayerContext::DEFAULT))
                .get();
        });
        for (auto& record : records) found.emplace_back(std::move(record));
    }
    const std::vector<std::string> missing = findMissingPartitions(requested, found);
    if (!missing.empty() && !modifiedSince_) {
        std::string message = "Some of the requested partitions do not exist:";
        for (const auto& id : missing) message += kEol + id;
        throw std::runtime_error(message);
    }
    return found;
}

std::vector<std::string> LayerPartitionGet::findMissingPartitions(const std::vector<std::string>& requested,
                                                                  const std::vector<StoredPartition>& found) {
    if (found.size() == requested.size()) return {};
    std::set<std::string> present;
    for (const auto& partition : found) present.insert(data::client::converters::partitionName(partition));
    std::vector<std::string> missing;
    for (const auto& id : requested) {
        if (!present.count(id)) missing.push_back(id);
    }
    return missing;
}

engine::DecoderPtr LayerPartitionGet::makeDecoder(Run& run) {
    std::optional<std::filesystem::path> schema;
    if (codec_->pathToSchema) schema = base::fs::pathFromUtf8(*codec_->pathToSchema);
    // One converter for the run: the layer's bundle is downloaded and parsed once, not once per partition.
    return data::client::converters::ProtobufPartitionConverter::forCodec(schema, run.catalog, run.settings,
                                                                          run.runtime);
}

engine::DecoderPtr LayerPartitionGet::decoderFor(Run& run) {
    if (!codec_ || !codec_->active) return nullptr;
    if (!decoder_) decoder_ = makeDecoder(run);
    return decoder_;
}

base::runtime::Future<std::shared_ptr<base::runtime::Source>> LayerPartitionGet::getDataAsSource(
    Run& run, const StoredPartition& partition) {
    engine::DecoderPtr decoder = decoderFor(run);
    if (!decoder) return run.readEngine->getDataAsSource(partition);
    return run.readEngine->getDataAsSource(partition, model::ByteRange::all(), std::move(decoder));
}

void LayerPartitionGet::printPartition(Run& run) {
    if (run.requestedPartitions.empty() && modifiedSince_) {
        throw NotFoundException(fill(PartitionCommandGroup::MODIFIED_SINCE_MESSAGE, {std::to_string(*modifiedSince_)}));
    }
    if (run.requestedPartitions.empty()) return;
    std::ostream& out = run.context.output().stream();
    awaitDownload([&] {
        auto source = getDataAsSource(run, run.requestedPartitions.front()).get();
        while (auto chunk = source->next()) {
            out.write(reinterpret_cast<const char*>(chunk->data()), static_cast<std::streamsize>(chunk->size()));
            if (!out) throw std::runtime_error("Failed to write to the standard output");
        }
        out.flush();
        return 0;
    });
}

std::string LayerPartitionGet::createOutputDir(const std::string& catalogId, const std::string& layerId) {
    std::filesystem::path folder;
    if (outputPath_) {
        folder = Utils::resolveOutputDir(*outputPath_);
        if (partitionPath_) folder /= base::fs::pathFromUtf8(*partitionPath_);
    } else if (partitionPath_) {
        folder = Utils::resolveOutputDir(*partitionPath_);
    } else {
        folder = Utils::resolveOutputDir(catalogId + "-" + layerId);
    }
    outputPath_ = Utils::createFolderWithParentsIfNeeded(folder);
    return *outputPath_;
}

DownloadedPartitions LayerPartitionGet::downloadPartitions(Run& run,
                                                           const PartitionDownloader::OnFileWritten& onFileWritten,
                                                           const OnListed& onListed) {
    // Decoders are made before the writes start, on this thread.
    decoderFor(run);
    // The lanes wait for their payloads on threads of their own: the requests never wait for them, and each lane
    // drives its own request.
    LaneThreads lanes("partition-download");
    PartitionDownloader downloader(
        lanes, [this, &run](const StoredPartition& partition) { return getDataAsSource(run, partition); },
        local_ ? LOCAL_PARALLELISM : PARALLELISM);
    const std::string suffix = codec_ && codec_->active ? SUFFIX_FOR_DECODED_PARTITION : "";
    return awaitDownload([&] {
        if (!run.listing)
            return downloader.download(run.requestedPartitions, base::fs::pathFromUtf8(*outputPath_), suffix,
                                       onFileWritten);
        return downloader.download([&] { return onListed ? onListed(run.listing->next()) : run.listing->next(); },
                                   base::fs::pathFromUtf8(*outputPath_), suffix, onFileWritten);
    });
}

std::string LayerPartitionGet::downloadRequestedPartitions(Run& run) {
    const std::string folder = createOutputDir(run.catalog.resource(), run.layerId);
    const OutputFormat format = outputFormatIn(run.context);
    const ConsolePrinter& console = run.context.console();
    if (format == OutputFormat::QUIET) {
        // The folder alone: partitions whose data vanished meanwhile (a layer's time to live) are skipped silently.
        downloadPartitions(run, {}, {});
        run.context.output().line(folder);
        return "";
    }
    if (awaitDownload([&] { return run.nothingSelected(); })) {
        if (modifiedSince_) {
            return kEol + fill(PartitionCommandGroup::MODIFIED_SINCE_MESSAGE, {std::to_string(*modifiedSince_)});
        }
        return kEol + "Not found partitions to download";
    }
    // A listing's length is known as it is pulled: the bar's maximum grows with it.
    std::shared_ptr<base::console::ProgressBar> progress = base::console::ProgressBar::newProgressBar(
        run.listing ? 0 : static_cast<std::int64_t>(run.requestedPartitions.size()));
    std::int64_t listed = 0;
    const OnListed onListed = [&](std::optional<StoredPartition> partition) {
        if (partition) progress->maxHint(++listed);
        return partition;
    };
    DownloadedPartitions downloaded;
    try {
        downloaded = downloadPartitions(
            run, [&progress](const StoredPartition&) { progress->step(); }, onListed);
    } catch (...) {
        progress->close();
        throw;
    }
    progress->close();
    printDownloadSuccessfulMessage(console, run.context.output(), downloaded.successfulDownloads);
    printDownloadFailedMessage(console, downloaded.failedDownloads);
    return "";
}

void LayerPartitionGet::printDownloadSuccessfulMessage(const ConsolePrinter& console, CommandOutput& output,
                                                       const PartitionIds& partitions) const {
    if (partitions.empty()) {
        console.printDefault(fill(PartitionCommandGroup::NONE_PARTITION_WAS_DOWNLOADED, {kEol}));
        return;
    }
    // As the console prints a verbose text, with the ids copied from where they are kept: a long selection's list
    // is never one text.
    if (output.format() != OutputFormat::VERBOSE) return;
    const char* pattern = partitions.size() == 1 ? PartitionCommandGroup::PARTITION_WAS_DOWNLOADED_MESSAGE_TEMPLATE
                                                 : PartitionCommandGroup::PARTITIONS_WERE_DOWNLOADED_MESSAGE_TEMPLATE;
    std::ostream& out = output.stream();
    const std::string_view texts[] = {kEol, {}, *outputPath_};
    walkTemplate(
        pattern, 3, [&](std::string_view text) { out << text; },
        [&](std::size_t i) {
            if (i == 1) {
                partitions.writeTo(out);
            } else {
                out << texts[i];
            }
        });
    output.line("");
    out.flush();
}

void LayerPartitionGet::printDownloadFailedMessage(const ConsolePrinter& console, const PartitionIds& partitions) {
    if (partitions.empty()) return;
    const char* pattern = partitions.size() == 1 ? PartitionCommandGroup::PARTITION_WAS_NOT_FOUND_MESSAGE_TEMPLATE
                                                 : PartitionCommandGroup::PARTITIONS_WERE_NOT_FOUND_MESSAGE_TEMPLATE;
    console.printError(fill(pattern, {partitions.joined()}));
    throw std::runtime_error(PartitionCommandGroup::FAILED_TO_DOWNLOAD_SOME_PARTITIONS_MESSAGE_TEMPLATE);
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::partition
