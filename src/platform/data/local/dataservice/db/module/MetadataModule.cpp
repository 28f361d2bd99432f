#include "platform/data/local/dataservice/db/module/MetadataModule.h"

#include "platform/data/local/common/db/Query.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"

namespace ostrel::platform::data::local::dataservice::db::module {

using common::db::Connection;
using common::db::Value;
using model::Metadata;

namespace {

// Functions, not namespace values: other files' static values read the tables.
std::vector<std::string> partitionColumnNames() {
    return {"LAYER", "PARTITION", "VERSION", "HANDLE", "CHECKSUM", "CRC", "SIZE", "COMPRESSED_SIZE"};
}
std::vector<std::string> dependencyColumnNames() {
    return {"BASE_VERSION", "ZRI", "VERSION", "DIRECT"};
}

std::optional<std::string> metadataOptionalText(SQLite::Statement& row, int index) {
    auto column = row.getColumn(index);
    if (column.isNull()) return std::nullopt;
    return column.getString();
}

std::optional<std::int64_t> optionalNumber(SQLite::Statement& row, int index) {
    auto column = row.getColumn(index);
    if (column.isNull()) return std::nullopt;
    return column.getInt64();
}

Value instant(const Metadata::Instant& value) {
    return Metadata::toMillis(value);
}

Value optionalInstant(const std::optional<Metadata::Instant>& value) {
    if (!value) return nullptr;
    return Metadata::toMillis(*value);
}

}  // namespace

std::string MetadataModule::Table::quoted() const {
    return common::db::quoteIdentifier(name);
}

std::string MetadataModule::Table::columnList(const std::string& alias) const {
    std::string list;
    for (const auto& column : columns) {
        if (!list.empty()) list += ", ";
        if (!alias.empty()) list += alias + ".";
        list += common::db::quoteIdentifier(column);
    }
    return list;
}

std::string MetadataModule::Table::insert(const std::string& verb) const {
    std::string marks;
    for (std::size_t i = 0; i < columns.size(); ++i) marks += i == 0 ? "?" : ", ?";
    return verb + " INTO " + quoted() + " (" + columnList() + ") VALUES (" + marks + ")";
}

const MetadataModule::Table& MetadataModule::VersionTable() {
    static const Table table{"METADATA_VERSION", {"VERSION", "TIMESTAMP", "STARTED_AT", "STARTED_BY"}};
    return table;
}
const MetadataModule::Table& MetadataModule::DependencyTable() {
    static const Table table{"METADATA_DEPENDENCY", dependencyColumnNames()};
    return table;
}
const MetadataModule::Table& MetadataModule::PartitionCountTable() {
    static const Table table{"METADATA_PARTITION_COUNT", {"VERSION", "LAYER", "COUNT"}};
    return table;
}
const MetadataModule::Table& MetadataModule::PartitionTable() {
    static const Table table{"METADATA_PARTITION", partitionColumnNames()};
    return table;
}
const MetadataModule::Table& MetadataModule::NewVersionTable() {
    static const Table table{"METADATA_CURRENT_PUBLICATION_VERSION",
                             {"VERSION", "STARTED_AT", "STARTED_BY", "TOKEN", "LAYERS"}};
    return table;
}
const MetadataModule::Table& MetadataModule::NewPartitionTable() {
    static const Table table{"METADATA_CURRENT_PUBLICATION", partitionColumnNames()};
    return table;
}
const MetadataModule::Table& MetadataModule::NewDependencyTable() {
    static const Table table{"METADATA_CURRENT_PUBLICATION_DEPENDENCY", dependencyColumnNames()};
    return table;
}
const MetadataModule::Table& MetadataModule::VolatilePartitionTable() {
    static const Table table{
        "METADATA_VOLATILE_PARTITION",
        {"LAYER", "PARTITION", "HANDLE", "CHECKSUM", "CRC", "SIZE", "COMPRESSED_SIZE", "TIMESTAMP"}};
    return table;
}

const std::vector<const MetadataModule::Table*>& MetadataModule::tables() {
    static const std::vector<const Table*> all{&VersionTable(),       &DependencyTable(),       &PartitionCountTable(),
                                               &PartitionTable(),     &NewVersionTable(),       &NewPartitionTable(),
                                               &NewDependencyTable(), &VolatilePartitionTable()};
    return all;
}

Metadata::Version MetadataModule::readVersion(SQLite::Statement& row, int first) {
    return Metadata::Version{row.getColumn(first).getInt64(), Metadata::fromMillis(row.getColumn(first + 1).getInt64()),
                             Metadata::fromMillis(row.getColumn(first + 2).getInt64()), metadataOptionalText(row, first + 3)};
}

std::vector<Value> MetadataModule::versionValues(const Metadata::Version& version) {
    return {version.version, instant(version.timestamp), instant(version.commitStartedAt),
            common::db::toValue(version.commitStartedBy)};
}

Metadata::NewVersion MetadataModule::readNewVersion(SQLite::Statement& row, int first) const {
    return Metadata::NewVersion{row.getColumn(first).getInt64(),
                                Metadata::fromMillis(row.getColumn(first + 1).getInt64()), metadataOptionalText(row, first + 2),
                                row.getColumn(first + 3).getString(),
                                database_.stringSeqMapper().fromText(row.getColumn(first + 4).getString())};
}

std::vector<Value> MetadataModule::newVersionValues(const Metadata::NewVersion& version) const {
    return {version.version, instant(version.commitStartedAt), common::db::toValue(version.commitStartedBy),
            version.token, database_.stringSeqMapper().toText(version.layers)};
}

Metadata::Dependency MetadataModule::readDependency(SQLite::Statement& row, int first) const {
    return Metadata::Dependency{row.getColumn(first).getInt64(),
                                database_.zriMapper().fromText(row.getColumn(first + 1).getString()),
                                row.getColumn(first + 2).getInt64(), row.getColumn(first + 3).getInt64() != 0};
}

std::vector<Value> MetadataModule::dependencyValues(const Metadata::Dependency& dependency) const {
    return {dependency.baseVersion, database_.zriMapper().toText(dependency.zri), dependency.version,
            std::int64_t{dependency.direct ? 1 : 0}};
}

Metadata::Partition MetadataModule::readPartition(SQLite::Statement& row, int first) {
    return Metadata::Partition(row.getColumn(first).getString(), row.getColumn(first + 1).getString(),
                               row.getColumn(first + 2).getInt64(), metadataOptionalText(row, first + 3),
                               metadataOptionalText(row, first + 4), metadataOptionalText(row, first + 5),
                               optionalNumber(row, first + 6), optionalNumber(row, first + 7), std::nullopt);
}

std::vector<Value> MetadataModule::partitionValues(const Metadata::Partition& partition) {
    using common::db::toValue;
    return {partition.layer(),
            partition.partition(),
            partition.version(),
            toValue(partition.handle()),
            toValue(partition.checksum()),
            toValue(partition.crc()),
            toValue(partition.size()),
            toValue(partition.compressedSize())};
}

Metadata::Partition MetadataModule::readVolatilePartition(SQLite::Statement& row, int first) {
    return Metadata::Partition(row.getColumn(first).getString(), row.getColumn(first + 1).getString(), -1,
                               row.getColumn(first + 2).getString(), metadataOptionalText(row, first + 3),
                               metadataOptionalText(row, first + 4), optionalNumber(row, first + 5),
                               optionalNumber(row, first + 6),
                               Metadata::fromMillis(row.getColumn(first + 7).getInt64()));
}

std::vector<Value> MetadataModule::volatilePartitionValues(const Metadata::Partition& partition) {
    using common::db::toValue;
    return {partition.layer(),
            partition.partition(),
            toValue(partition.handle()),
            toValue(partition.checksum()),
            toValue(partition.crc()),
            toValue(partition.size()),
            toValue(partition.compressedSize()),
            optionalInstant(partition.timestamp())};
}

common::db::Action<void> MetadataModule::deleteVersionedMetadata(const std::string& layerId) const {
    return [layerId](Connection& connection) {
        connection.execute("DELETE FROM " + PartitionTable().quoted() + " WHERE \"LAYER\" = ?", {layerId});
        connection.execute("DELETE FROM " + PartitionCountTable().quoted() + " WHERE \"LAYER\" = ?", {layerId});
    };
}

common::db::Action<void> MetadataModule::deleteVolatileMetadata(const std::string& layerId) const {
    return [layerId](Connection& connection) {
        connection.execute("DELETE FROM " + VolatilePartitionTable().quoted() + " WHERE \"LAYER\" = ?", {layerId});
    };
}

}  // namespace ostrel::platform::data::local::dataservice::db::module
