#pragma once

#include <boost/json.hpp>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/util/ConsoleFormatHelper.h"
#include "platform/data/client/model/ByteRange.h"
#include "platform/data/client/model/LayerType.h"

namespace ostrel::platform::cli::commands::catalog::layer::partition {

// "catalog layer partition list <catalog ZRI> <layer ID>": the partitions of a versioned (at a version or over a
// range of versions), volatile or index layer, at most PARTITIONS_LIST_LIMIT of them.
class LayerPartitionList final : public JsonCommand {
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

    explicit LayerPartitionList(bool local = false) : JsonCommand({.scope = ScopeFeature::OPTION}), local_(local) {}

    std::string getDescription() const override { return "Lists partitions in the layer"; }
    std::string getExtendedHelp() const override;
    ClientConfigurationMode getClientConfigurationMode() const override;
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string commandName() const { return local_ ? "qev local" : "qev"; }

    std::vector<std::string> catLayer_;
    std::optional<std::int64_t> version_;
    std::optional<std::string> change_;
    std::optional<std::string> filter_;
    std::optional<std::int64_t> modifiedSince_;
    std::optional<data::client::model::VersionedLayerContext> versionedLayerContext_;
    bool local_;
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::partition
