#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/cli/ActorSystem.h"
#include "platform/cli/Command.h"
#include "platform/cli/config/IndexDefinitionRecord.h"
#include "platform/cli/converters/Codec.h"
#include "platform/cli/converters/IndexFieldsConverter.h"
#include "platform/data/client/model/IndexValue.h"
#include "platform/data/client/model/LayerType.h"
#include "platform/data/client/model/VersionInfo.h"

namespace ostrel::platform::cli {
class ConsoleFormatHelper;
}  // namespace ostrel::platform::cli

namespace ostrel::platform::cli::commands::catalog::layer::partition {

// "catalog layer partition put <catalog ZRI> <layer ID>": uploads local files (or standard input) as partitions of
// a layer and commits them, in one batch publication for versioned and volatile layers, as index entries for index
// layers. At most PARALLELISM uploads (and so inputs open) at a time, LOCAL_PARALLELISM for a local catalog (more for
// small files, see below), committed in the order of the descriptions.
class LayerPartitionPut final : public TextCommand {
public:
    static constexpr std::size_t PARALLELISM = 4;
    // As many as the data client keeps connections: the local store commits the blobs that arrive together in one
    // transaction.
    static constexpr std::size_t LOCAL_PARALLELISM = 16;
    // Small files go up to this many at once to a local catalog: as many as the store's group commit takes, so that
    // its commits take more of them per sync, and as many as a local run has blob upload threads, each of which an
    // upload holds until the store has synced it; files of more than SMALL_FILE_BYTES (and standard input) keep to
    // LOCAL_PARALLELISM, so that the bytes in flight stay as they were.
    static constexpr std::size_t LOCAL_SMALL_PARALLELISM = ActorSystem::LOCAL_BLOB_UPLOAD_THREADS;
    static constexpr std::uintmax_t SMALL_FILE_BYTES = 1024 * 1024;
    // A single partition from a file of at least this size shows its progress in bytes, with the rate and the time.
    static constexpr std::uintmax_t BYTE_PROGRESS_BYTES = 16 * 1024 * 1024;
    static constexpr const char* INDEX_PROPERTIES = "index.properties";

    using IndexDefinition = config::LayerPartitionPutIndexDefinition;

    // One partition to upload: the file to read ("-": standard input), the partition id, the layer's type and the
    // index fields of the partition.
    struct PartitionDescription {
        std::string partitionPath;
        std::string partitionName;
        data::client::model::LayerTypeName partitionLayerType;
        std::vector<IndexField> indexFields;
    };

    explicit LayerPartitionPut(bool local = false) : TextCommand({.scope = ScopeFeature::OPTION}), local_(local) {}

    std::string getDescription() const override { return "Puts partitions into the layer"; }
    std::string executeVerbose(ExecutionContext& context) override;
    // LOCAL_ONLINE in the local tree when the schema of an active --encode comes from the platform.
    ClientConfigurationMode getClientConfigurationMode() const override;

    // The size of the one file whose upload progress is shown in bytes (BYTE_PROGRESS_BYTES); nothing when the
    // progress counts partitions.
    static std::optional<std::uintmax_t> byteProgressSize(const std::vector<PartitionDescription>& descriptions);

    // The options that apply to a layer of the given type.
    void validateParametersApplicability(data::client::model::LayerTypeName layerType) const;
    // The partitions to upload, with their index fields for an index layer, in the order they were found.
    std::vector<PartitionDescription> parsePartitionDescriptions(data::client::model::LayerTypeName layerType) const;
    // The line the command returns for the uploaded descriptions.
    static std::string summary(const std::vector<PartitionDescription>& descriptions,
                               const ConsoleFormatHelper& format);
    // The value of an index field by its type; a number that does not parse, and the unsupported type, fail.
    static data::client::model::IndexValue indexValueOf(const IndexField& field);

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<PartitionDescription> getPartitionsFromInputDirectory(
        data::client::model::LayerTypeName layerType) const;
    std::vector<PartitionDescription> getSelectedPartitionsFromInputDirectory(
        data::client::model::LayerTypeName layerType) const;
    std::vector<PartitionDescription> getPartitionsByName(data::client::model::LayerTypeName layerType) const;
    static void checkPartitionPath(const std::string& path);
    void applyIndexFields(std::vector<PartitionDescription>& descriptions) const;

    std::vector<std::string> catLayer_;
    std::vector<std::string> partitionsPath_;
    std::optional<std::string> inputPath_;
    std::vector<data::client::model::VersionDependency> dependencies_;
    std::vector<IndexField> indexFields_;
    std::vector<std::pair<std::string, std::string>> metadata_;
    std::optional<Codec> codec_;
    bool local_ = false;
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::partition
