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
#include "platform/cli/commands/catalog/layer/partition/LayerPartitionGet.h"
#include "platform/cli/commands/catalog/layer/partition/PartitionProperties.h"
#include "platform/cli/converters/DateTimeToMillisConverter.h"
#include "platform/cli/converters/VersionedLayerContextConverter.h"
#include "platform/cli/validators/PartitionChangeValidator.h"
#include "platform/cli/validators/RequiredFieldValidator.h"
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

std::string cell(const json::object& entry, std::string_view key, int width) {
    return ConsoleFormatHelper::padRight(ConsoleFormatHelper::optString(entry, key) + " ", width);
}

std::int64_t sizeOf(const json::object& entry) {
    const json::value* size = entry.if_contains(kSize);
    if (!size) return 0;
    if (size->is_int64()) return size->get_int64();
    if (size->is_uint64()) return static_cast<std::int64_t>(size->get_uint64());
    return 0;
}

void putOptional(json::object& entry, std::string_view key, const std::optional<std::string>& value) {
    if (value) entry[key] = *value;
}

void putOptional(json::object& entry, std::string_view key, const std::optional<std::int64_t>& value) {
    if (value) entry[key] = *value;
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
    options.option("--modified-since", modifiedSince_, std::make_shared<DateTimeToMillisConverter>())
        .description(
            "Filters the partitions for Volatile layers based on when they were last modified\n  The timestamp must "
            "match the ISO-8601 format **YYYY-MM-DDThh:mm:ss**, but only **YYYY** is mandatory")
        .validateWith<RequiredFieldValidator>();
    options.option("--context", versionedLayerContext_, std::make_shared<VersionedLayerContextConverter>())
        .description(
            "The context where the operation will be performed on a composite layers. Only available for versioned "
            "layers.\n  Available values: default, extension, super");
}

json::object LayerPartitionList::executeJson(ExecutionContext& context) {
    const ConsoleFormatHelper format = context.console().format();
    const zri::ZRI catalog = zri::ZRI::fromString(catLayer_.at(0));
    const std::string& layerId = catLayer_.at(1);
    auto& client = DataClientSettingsHelper::getDataClient(context);
    const data::client::Settings settings = DataClientSettingsHelper::getSettings(context, client);
    DataCommandUtil::checkIfCatalogExists(*client.adminApi(settings), catalog, format);
    std::shared_ptr<facade::QueryApi> query = client.queryApi(catalog, settings);
    const LayerTypeName layerType = DataCommandUtil::getLayerType(*query, layerId);
    LayerPartitionGet::validateParametersApplicability(layerType, modifiedSince_, version_, filter_, std::nullopt,
                                                       change_, versionedLayerContext_);
    if (layerType == LayerTypeName::Versioned && !versionedLayerContext_) {
        versionedLayerContext_ = VersionedLayerContext::DEFAULT;
    }

    json::array items;
    std::size_t count = 0;
    const std::size_t limit = PARTITIONS_LIST_LIMIT + 1;
    // Only the first PARTITIONS_LIST_LIMIT go into the listing; one more tells that the limit was reached.
    const auto add = [&](json::object entry) {
        if (++count <= PARTITIONS_LIST_LIMIT) items.push_back(std::move(entry));
    };
    const auto awaitQuery = [](auto future) {
        try {
            return future.get();
        } catch (...) {
            std::throw_with_nested(std::runtime_error("Failed to download partitions list"));
        }
    };
    if (layerType == LayerTypeName::Index) {
        auto rows = awaitQuery(query->queryIndex(layerId, filter_, std::nullopt));
        collect(*rows, limit, [&](model::IndexPartition row) {
            json::object entry;
            putOptional(entry, kChecksum, row.checksum);
            putOptional(entry, kSize, row.dataSize);
            putOptional(entry, kCrc, row.crc);
            entry[kDataHandle] = row.dataHandle;
            add(std::move(entry));
            return true;
        });
    } else {
        std::shared_ptr<model::PartitionSource> source;
        if (layerType == LayerTypeName::Volatile) {
            const auto filter = modifiedSince_ ? facade::VolatilePartitionsFilter::since(*modifiedSince_)
                                               : facade::VolatilePartitionsFilter::empty();
            source = awaitQuery(query->getVolatilePartitions(layerId, filter, ADDITIONAL_FIELDS()));
        } else {
            const std::int64_t version = DataCommandUtil::getCatalogVersionToDownload(*query, catalog, version_);
            if (change_) {
                const std::vector<std::string> parts = base::text::split(base::text::trim(*change_), ':');
                const std::int64_t start = std::stoll(parts.at(FROM_VERSION_INDEX));
                const std::int64_t end = parts.size() == 2 ? std::stoll(parts.at(TO_VERSION_INDEX)) : version;
                source = awaitQuery(
                    query->getChanges(start, end, layerId, ADDITIONAL_FIELDS(), std::nullopt, *versionedLayerContext_));
            } else {
                source = awaitQuery(
                    query->getPartitions(version, layerId, ADDITIONAL_FIELDS(), std::nullopt, *versionedLayerContext_));
            }
        }
        const bool filtered = filter_ && !filter_->empty();
        collect(*source, limit, [&](model::Partition partition) {
            if (filtered && !partition.partition.starts_with(*filter_)) return false;
            json::object entry;
            entry[kPartition] = partition.partition;
            putOptional(entry, kChecksum, partition.checksum);
            putOptional(entry, kSize, partition.dataSize);
            putOptional(entry, kCrc, partition.crc);
            entry[kDataHandle] = partition.dataHandle;
            add(std::move(entry));
            return true;
        });
    }
    if (count > PARTITIONS_LIST_LIMIT) {
        std::string warning = LIST_COMMAND_LIMIT_REACHED;
        warning.replace(warning.find("%,d"), 3, grouped(PARTITIONS_LIST_LIMIT));
        context.console().printWarning(warning);
    }
    json::object results;
    results["items"] = std::move(items);
    json::object document;
    document["results"] = std::move(results);
    return document;
}

std::string LayerPartitionList::formatJson(const json::object& result, const ConsoleFormatHelper& format) {
    const json::array& items = ConsoleFormatHelper::resultItems(result);
    if (items.empty()) {
        if (modifiedSince_)
            return "No partitions found modified after " + std::to_string(*modifiedSince_) + " timestamp";
        return "Layer contains no partitions";
    }
    const bool index = items.front().is_object() && !items.front().as_object().contains(kPartition);
    using H = ConsoleFormatHelper;
    std::string out;
    if (index) {
        out +=
            format.bold(H::padRight(kDataHandle, DATA_HANDLE_COLUMN_LENGTH) + H::padRight(kSize, SIZE_COLUMN_LENGTH) +
                        H::padRight(kChecksum, CHECKSUM_COLUMN_LENGTH) + base::text::toUpper(kCrc));
    } else {
        out += format.bold(H::padRight(kPartition, PARTITION_COLUMN_LENGTH) + H::padRight(kSize, SIZE_COLUMN_LENGTH) +
                           H::padRight(kDataHandle, DATA_HANDLE_COLUMN_LENGTH) +
                           H::padRight(kChecksum, CHECKSUM_COLUMN_LENGTH) + base::text::toUpper(kCrc));
    }
    std::int64_t total = 0;
    for (const auto& item : items) {
        if (!item.is_object()) continue;
        const json::object& entry = item.as_object();
        out += kEol;
        if (!index) out += cell(entry, kPartition, PARTITION_COLUMN_LENGTH);
        if (index) out += cell(entry, kDataHandle, DATA_HANDLE_COLUMN_LENGTH);
        out += cell(entry, kSize, SIZE_COLUMN_LENGTH);
        if (!index) out += cell(entry, kDataHandle, DATA_HANDLE_COLUMN_LENGTH);
        out += cell(entry, kChecksum, CHECKSUM_COLUMN_LENGTH);
        out += ConsoleFormatHelper::optString(entry, kCrc);
        total += sizeOf(entry);
    }
    out += total >= 1 ? kEol + kEol + "Total size: " + ConsoleFormatHelper::formatSize(total) : kEol;
    out += kEol + "Use " + format.bold(commandName() + " catalog layer partition get <catalog ZRI> <layer ID>") +
           " to download partitions";
    return out;
}

std::string LayerPartitionList::formatJsonAsQuiet(const json::object& result) {
    std::vector<std::string> ids;
    for (const auto& item : ConsoleFormatHelper::resultItems(result)) {
        if (!item.is_object()) continue;
        const json::object& entry = item.as_object();
        ids.push_back(ConsoleFormatHelper::optString(entry, entry.contains(kPartition) ? kPartition : kDataHandle));
    }
    return base::text::join(ids, kEol);
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::partition
