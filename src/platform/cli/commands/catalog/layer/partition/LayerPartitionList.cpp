#include "platform/cli/commands/catalog/layer/partition/LayerPartitionList.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "base/LineSeparator.h"
#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/DataClientSettingsHelper.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/catalog/DataCommandUtil.h"
#include "platform/cli/commands/catalog/layer/CatalogLayerParameter.h"
#include "platform/cli/commands/catalog/layer/PartitionOptions.h"
#include "platform/cli/commands/catalog/layer/partition/LayerPartitionGet.h"
#include "platform/cli/commands/catalog/layer/partition/PartitionProperties.h"
#include "platform/cli/validators/PartitionChangeValidator.h"
#include "platform/data/client/facade/AdminApi.h"
#include "platform/data/client/facade/DataClientExt.h"
#include "platform/data/client/facade/QueryApi.h"

namespace ostrel::platform::cli::commands::catalog::layer::partition {

namespace json = boost::json;
namespace model = data::client::model;
namespace facade = data::client::facade;
using model::LayerTypeName;
using model::VersionedLayerContext;

namespace {

const std::string kEol = base::LINE_SEPARATOR;
const std::string kPartition = toString(PartitionProperties::PARTITION);
const std::string kSize = toString(PartitionProperties::SIZE);
const std::string kDataHandle = toString(PartitionProperties::DATA_HANDLE);
const std::string kChecksum = toString(PartitionProperties::CHECKSUM);
const std::string kCrc = toString(PartitionProperties::CRC);

// 100000 as "100,000".
std::string grouped(std::size_t number) {
    std::string digits = std::to_string(number);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<std::size_t>(i), ",");
    return digits;
}

std::string textOf(const std::optional<std::string>& value) {
    return value.value_or("");
}

std::string textOf(const std::optional<std::int64_t>& value) {
    return value ? std::to_string(*value) : "";
}

void putOptional(json::object& entry, std::string_view key, const std::optional<std::string>& value) {
    if (value) entry[key] = *value;
}

void putOptional(json::object& entry, std::string_view key, const std::optional<std::int64_t>& value) {
    if (value) entry[key] = *value;
}

// The row as it is listed in JSON: the partition name (none for an index row), checksum, size and CRC when known,
// and the data handle.
json::value jsonOf(const PartitionRow& row) {
    json::object entry;
    putOptional(entry, kPartition, row.partition);
    putOptional(entry, kChecksum, row.checksum);
    putOptional(entry, kSize, row.size);
    putOptional(entry, kCrc, row.crc);
    entry[kDataHandle] = row.dataHandle;
    return entry;
}

// Keeps the pulled partitions whose id starts with the prefix (all of them without one), at most `limit`.
template <class S, class Keep>
void collect(S& source, std::size_t limit, Keep keep) {
    std::size_t kept = 0;
    while (kept < limit) {
        auto next = source.next();
        if (!next) return;
        if (keep(std::move(*next))) ++kept;
    }
}

}  // namespace

LayerPartitionList::LayerPartitionList(bool local)
    : CsvCommand({.scope = ScopeFeature::OPTION, .json = true}),
      local_(local),
      partitionColumns_(columnsOf(false)),
      indexColumns_(columnsOf(true)) {}

Columns<PartitionRow> LayerPartitionList::columnsOf(bool index) {
    Columns<PartitionRow> columns;
    const auto handle = [&columns] {
        columns.column(kDataHandle, kDataHandle, &PartitionRow::dataHandle).width(DATA_HANDLE_COLUMN_LENGTH);
    };
    if (index) {
        handle();
    } else {
        columns.column(kPartition, kPartition, [](const PartitionRow& row) { return textOf(row.partition); })
            .width(PARTITION_COLUMN_LENGTH);
    }
    columns.column(kSize, kSize, [](const PartitionRow& row) { return textOf(row.size); }).width(SIZE_COLUMN_LENGTH);
    if (!index) handle();
    columns.column(kChecksum, kChecksum, [](const PartitionRow& row) { return textOf(row.checksum); })
        .width(CHECKSUM_COLUMN_LENGTH)
        .column(base::text::toUpper(kCrc), kCrc, [](const PartitionRow& row) { return textOf(row.crc); })
        .whenEmpty([this](const ListingFrame&) -> std::vector<std::string> {
            if (modifiedSince_) {
                return {"No partitions found modified after " + std::to_string(*modifiedSince_) + " timestamp"};
            }
            return {"Layer contains no partitions"};
        })
        .footer([this](const ListingFrame& frame) {
            return DataCommandUtil::totalSizeFooter(
                totalSize_, hintLine(frame.format, commandName() + " catalog layer partition get <catalog ZRI> <layer ID>",
                                     "to download partitions"));
        })
        .jsonWithin({"results"})
        .rowJson(jsonOf);
    return columns;
}

const Columns<PartitionRow>& LayerPartitionList::columns() const {
    return layerType_ == LayerTypeName::Index ? indexColumns_ : partitionColumns_;
}

const std::set<model::AdditionalField>& LayerPartitionList::ADDITIONAL_FIELDS() {
    using model::AdditionalField;
    static const std::set<AdditionalField> fields{AdditionalField::Checksum, AdditionalField::DataSize,
                                                  AdditionalField::Crc};
    return fields;
}

std::string LayerPartitionList::getExtendedHelp() const {
    return "Lists available partitions for a given layer and catalog " + kEol +
           "[--filter] is an optional case-sensitive argument that allows to display only partitions with name "
           "starting from [filter] prefix " +
           kEol + "Example: " + commandName() +
           " catalog layer partition list zri:ostrel:data::realm:catalog-id layer-id --filter my-partition";
}

ClientConfigurationMode LayerPartitionList::getClientConfigurationMode() const {
    return local_ ? ClientConfigurationMode::LOCAL_OFFLINE : ClientConfigurationMode::FAST_WARM_UP;
}

void LayerPartitionList::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    declareCatalogAndLayer(options, catLayer_);
    options.option("--version", version_)
        .description("Metadata version of the catalog, applies only for versioned layers (latest by default)");
    options.option("--change", change_)
        .description(
            "Metadata version of the catalog for a version range in a versioned layer.\n  Must follow the "
            "<startVersion[:endVersion]> structure. If endVersion is not specified, the latest version is used")
        .validateWith<PartitionChangeValidator>();
    options.option("--filter", filter_)
        .description("Prefix to filter the partitions, or the query string for Index Layers");
    declareModifiedSince(options, modifiedSince_, "\n  ");
    declareVersionedLayerContext(options, versionedLayerContext_, "\n  ");
}

void LayerPartitionList::prepare(ExecutionContext& context) {
    const ConsoleFormatHelper format = context.console().format();
    catalog_ = zri::ZRI::fromString(catLayer_.at(0));
    const std::string& layerId = catLayer_.at(1);
    auto& client = DataClientSettingsHelper::getDataClient(context);
    const data::client::Settings settings = DataClientSettingsHelper::getSettings(context, client);
    DataCommandUtil::checkIfCatalogExists(*client.adminApi(settings), *catalog_, format);
    query_ = client.queryApi(*catalog_, settings);
    layerType_ = DataCommandUtil::getLayerType(*query_, layerId);
    LayerPartitionGet::validateParametersApplicability(layerType_, modifiedSince_, version_, filter_, std::nullopt,
                                                       change_, versionedLayerContext_);
    if (layerType_ == LayerTypeName::Versioned && !versionedLayerContext_) {
        versionedLayerContext_ = VersionedLayerContext::DEFAULT;
    }
}

void LayerPartitionList::listRows(ExecutionContext& context, RowWriter<PartitionRow>& rows) {
    const std::string& layerId = catLayer_.at(1);
    facade::QueryApi& query = *query_;
    // Only the first PARTITIONS_LIST_LIMIT are listed; one more tells that the limit was reached. The warning comes
    // before the listing, so the rows wait for the last one.
    std::vector<PartitionRow> listed;
    std::size_t count = 0;
    const std::size_t limit = PARTITIONS_LIST_LIMIT + 1;
    const auto add = [&](PartitionRow row) {
        if (++count <= PARTITIONS_LIST_LIMIT) listed.push_back(std::move(row));
    };
    const auto awaitQuery = [](auto future) {
        try {
            return future.get();
        } catch (...) {
            std::throw_with_nested(std::runtime_error("Failed to download partitions list"));
        }
    };
    if (layerType_ == LayerTypeName::Index) {
        auto indexRows = awaitQuery(query.queryIndex(layerId, filter_, std::nullopt));
        collect(*indexRows, limit, [&](model::IndexPartition row) {
            add(PartitionRow{std::nullopt, row.dataHandle, row.dataSize, row.checksum, row.crc});
            return true;
        });
    } else {
        std::shared_ptr<model::PartitionSource> source;
        if (layerType_ == LayerTypeName::Volatile) {
            const auto filter = modifiedSince_ ? facade::VolatilePartitionsFilter::since(*modifiedSince_)
                                               : facade::VolatilePartitionsFilter::empty();
            source = awaitQuery(query.getVolatilePartitions(layerId, filter, ADDITIONAL_FIELDS()));
        } else {
            const std::int64_t version = DataCommandUtil::getCatalogVersionToDownload(query, *catalog_, version_);
            if (change_) {
                const std::vector<std::string> parts = base::text::split(base::text::trim(*change_), ':');
                const std::int64_t start = std::stoll(parts.at(FROM_VERSION_INDEX));
                const std::int64_t end = parts.size() == 2 ? std::stoll(parts.at(TO_VERSION_INDEX)) : version;
                source = awaitQuery(
                    query.getChanges(start, end, layerId, ADDITIONAL_FIELDS(), std::nullopt, *versionedLayerContext_));
            } else {
                source = awaitQuery(
                    query.getPartitions(version, layerId, ADDITIONAL_FIELDS(), std::nullopt, *versionedLayerContext_));
            }
        }
        const bool filtered = filter_ && !filter_->empty();
        collect(*source, limit, [&](model::Partition partition) {
            if (filtered && !partition.partition.starts_with(*filter_)) return false;
            add(PartitionRow{partition.partition, partition.dataHandle, partition.dataSize, partition.checksum,
                             partition.crc});
            return true;
        });
    }
    if (count > PARTITIONS_LIST_LIMIT) {
        std::string warning = LIST_COMMAND_LIMIT_REACHED;
        warning.replace(warning.find("%,d"), 3, grouped(PARTITIONS_LIST_LIMIT));
        context.console().printWarning(warning);
    }
    totalSize_ = 0;
    for (const auto& row : listed) {
        totalSize_ += row.size.value_or(0);
        rows.add(row);
    }
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::partition
