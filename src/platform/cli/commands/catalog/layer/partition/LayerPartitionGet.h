#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/runtime/Future.h"
#include "base/runtime/Source.h"
#include "platform/cli/Command.h"
#include "platform/cli/RetrievingContentCommand.h"
#include "platform/cli/commands/catalog/layer/partition/PartitionDownloader.h"
#include "platform/cli/converters/Codec.h"
#include "platform/cli/util/ConsolePrinter.h"
#include "platform/data/client/engine/ReadEngine.h"
#include "platform/data/client/model/LayerType.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::catalog::layer::partition {

// "catalog layer partition get <catalog ZRI> <layer ID>": downloads the payloads of one, several or all
// partitions of a versioned, volatile or index layer into files of an output folder, or the payload of a single
// partition to standard output.
class LayerPartitionGet final : public TextCommand, public RetrievingContentCommand {
public:
    // Payloads downloaded at a time; from a local catalog, whose reads run side by side, LOCAL_PARALLELISM (the
    // lanes stream larger payloads into their files side by side; the files of small ones, which they only read,
    // are made one after the other by the downloading thread).
    static constexpr int PARALLELISM = 4;
    static constexpr int LOCAL_PARALLELISM = 8;
    static constexpr const char* SUFFIX_FOR_DECODED_PARTITION = "-decoded.json";

    explicit LayerPartitionGet(bool local = false);
    ~LayerPartitionGet() override;

    std::string getDescription() const override { return "Downloads contents of one or more partitions"; }
    ClientConfigurationMode getClientConfigurationMode() const override;
    std::string executeVerbose(ExecutionContext& context) override;
    bool hasToPrintToStdout() const override;

    // The options that apply to a layer of the given type; the first refused one fails with a ParameterException.
    static void validateParametersApplicability(
        data::client::model::LayerTypeName layerType, const std::optional<std::int64_t>& modifiedSince,
        const std::optional<std::int64_t>& version, const std::optional<std::string>& filter,
        const std::optional<Codec>& codec, const std::optional<std::string>& change,
        const std::optional<data::client::model::VersionedLayerContext>& context);

protected:
    void declareOptions(CommandOptions& options) override;

private:
    struct Run;
    class Listing;
    // Sees each partition of a listing as it is pulled (nothing at its end) and hands it on.
    using OnListed = std::function<std::optional<StoredPartition>(std::optional<StoredPartition>)>;

    // The combination of --filter, --all and --partitions; refused with a runtime error.
    void validateFilterParameters() const;
    // The folder part of a single "id:folder" value, split off once (the id replaces the value).
    std::optional<std::string> getOptionalPartitionPath();

    // Selections.
    std::vector<StoredPartition> getIndexPartitions(Run& run) const;
    // Every partition of the layer whose id has the prefix, as the run's listing.
    void listAllPartitions(Run& run, const std::optional<std::string>& prefix) const;
    std::shared_ptr<data::client::model::PartitionSource> listVolatilePartitions(
        Run& run, const std::optional<std::set<std::string>>& ids) const;
    std::vector<StoredPartition> getPartitionsByIds(Run& run) const;
    // The requested ids, in request order, that no found partition has.
    static std::vector<std::string> findMissingPartitions(const std::vector<std::string>& requested,
                                                          const std::vector<StoredPartition>& found);

    // The payload, decoded with --decode.
    base::runtime::Future<std::shared_ptr<base::runtime::Source>> getDataAsSource(Run& run,
                                                                                  const StoredPartition& partition);
    // The run's decoder with --decode active (made once), else none.
    data::client::engine::DecoderPtr decoderFor(Run& run);
    data::client::engine::DecoderPtr makeDecoder(Run& run);

    // Output.
    void printPartition(Run& run);
    std::string createOutputDir(const std::string& catalogId, const std::string& layerId);
    std::string downloadRequestedPartitions(Run& run);
    DownloadedPartitions downloadPartitions(Run& run, const PartitionDownloader::OnFileWritten& onFileWritten,
                                            const OnListed& onListed);
    // The summary of the written partitions on standard output (verbose format only).
    void printDownloadSuccessfulMessage(const ConsolePrinter& console, CommandOutput& output,
                                        const PartitionIds& partitions) const;
    // With partitions whose data is gone: names them on standard error, then fails the run.
    static void printDownloadFailedMessage(const ConsolePrinter& console, const PartitionIds& partitions);

    std::vector<std::string> catLayer_;
    // Given with at least one value whenever --partitions is given.
    std::vector<std::string> partitionsId_;
    bool allPartitions_ = false;
    std::optional<std::string> outputPath_;
    std::optional<std::int64_t> version_;
    std::optional<std::string> filter_;
    std::optional<data::client::model::VersionedLayerContext> versionedLayerContext_;
    std::optional<Codec> codec_;
    std::optional<std::int64_t> modifiedSince_;
    std::optional<std::string> partitionPath_;
    data::client::engine::DecoderPtr decoder_;
    bool local_;
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::partition
