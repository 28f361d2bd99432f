#pragma once

#include <boost/json.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/cli/CsvCommand.h"
#include "platform/data/client/model/ByteRange.h"
#include "platform/data/client/model/LayerType.h"
#include "zri/ZRI.h"

namespace ostrel::platform::data::client::facade {
class QueryApi;
}  // namespace ostrel::platform::data::client::facade

namespace ostrel::platform::cli::commands::catalog::layer::partition {

// One listed partition; an index layer's rows have no partition name.
struct PartitionRow {
    std::optional<std::string> partition;
    std::string dataHandle;
    std::optional<std::int64_t> size;
    std::optional<std::string> checksum;
    std::optional<std::string> crc;
};

// "catalog layer partition list <catalog ZRI> <layer ID>": the partitions of a versioned (at a version or over a
// range of versions), volatile or index layer, at most PARTITIONS_LIST_LIMIT of them: a table (the data handle first
// for an index layer, which names no partitions) with the total size and a hint, or {"results": {"items": [...]}}.
class LayerPartitionList final : public CsvCommand<PartitionRow> {
public:
    static constexpr std::size_t PARTITIONS_LIST_LIMIT = 100000;
    static constexpr const char* LIST_COMMAND_LIMIT_REACHED = "The limit of %,d partitions has been reached";
    static constexpr int PARTITION_COLUMN_LENGTH = 30;
    static constexpr int SIZE_COLUMN_LENGTH = 20;
    static constexpr int DATA_HANDLE_COLUMN_LENGTH = 40;
    static constexpr int CHECKSUM_COLUMN_LENGTH = 50;
    static constexpr int FROM_VERSION_INDEX = 0;
    static constexpr int TO_VERSION_INDEX = 1;
    static const std::set<data::client::model::AdditionalField>& ADDITIONAL_FIELDS();

    explicit LayerPartitionList(bool local = false);

    std::string getDescription() const override { return "Lists partitions in the layer"; }
    std::string getExtendedHelp() const override;
    ClientConfigurationMode getClientConfigurationMode() const override;
    // Checks the catalog, the layer and the options that apply to its type, which decides the columns.
    void prepare(ExecutionContext& context) override;
    const Columns<PartitionRow>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<PartitionRow>& rows) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string commandName() const { return local_ ? "qev local" : "qev"; }
    Columns<PartitionRow> columnsOf(bool index);

    std::vector<std::string> catLayer_;
    std::optional<std::int64_t> version_;
    std::optional<std::string> change_;
    std::optional<std::string> filter_;
    std::optional<std::int64_t> modifiedSince_;
    std::optional<data::client::model::VersionedLayerContext> versionedLayerContext_;
    bool local_;
    std::shared_ptr<data::client::facade::QueryApi> query_;
    std::optional<zri::ZRI> catalog_;
    data::client::model::LayerTypeName layerType_ = data::client::model::LayerTypeName::Versioned;
    std::int64_t totalSize_ = 0;
    Columns<PartitionRow> partitionColumns_;
    Columns<PartitionRow> indexColumns_;
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::partition
