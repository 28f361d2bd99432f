#pragma once

#include <SQLiteCpp/Statement.h>

#include <string>
#include <vector>

#include "platform/data/local/common/db/Database.h"
#include "platform/data/local/dataservice/db/OnCatalogDatabase.h"
#include "platform/data/local/dataservice/db/model/Metadata.h"

namespace ostrel::platform::data::local::dataservice::db::module {

// The metadata tables of a catalog database (their DDL is in CatalogSchema): each table's name and columns, the
// mapping of its rows to the metadata records and back, and the per-layer clean-ups that the layer deletion runs
// inside its own transaction. Nothing here runs by itself: the clean-ups return actions to chain.
class MetadataModule : public OnCatalogDatabase {
public:
    using OnCatalogDatabase::OnCatalogDatabase;

    // One metadata table: its name and its columns in stored order.
    struct Table {
        std::string name;
        std::vector<std::string> columns;

        // The quoted table name.
        std::string quoted() const;
        // The columns quoted and joined by ", ", each after `alias.` when an alias is given.
        std::string columnList(const std::string& alias = "") const;
        // "<verb> INTO <table> (<columns>) VALUES (?, ...)".
        std::string insert(const std::string& verb = "INSERT") const;
    };

    // The table values, in declaration order; immutable and shared.
    static const Table& VersionTable();
    static const Table& DependencyTable();
    static const Table& PartitionCountTable();
    static const Table& PartitionTable();
    static const Table& NewVersionTable();
    static const Table& NewPartitionTable();
    static const Table& NewDependencyTable();
    static const Table& VolatilePartitionTable();
    static const std::vector<const Table*>& tables();

    // Rows selected with the columns of their table (starting at column `first`) as records, and records as the
    // values to bind for those columns. Partition rows run the record's checks.
    static model::Metadata::Version readVersion(SQLite::Statement& row, int first = 0);
    static std::vector<common::db::Value> versionValues(const model::Metadata::Version& version);
    model::Metadata::NewVersion readNewVersion(SQLite::Statement& row, int first = 0) const;
    std::vector<common::db::Value> newVersionValues(const model::Metadata::NewVersion& version) const;
    model::Metadata::Dependency readDependency(SQLite::Statement& row, int first = 0) const;
    std::vector<common::db::Value> dependencyValues(const model::Metadata::Dependency& dependency) const;
    // METADATA_PARTITION and METADATA_CURRENT_PUBLICATION: no timestamp stored, none read.
    static model::Metadata::Partition readPartition(SQLite::Statement& row, int first = 0);
    static std::vector<common::db::Value> partitionValues(const model::Metadata::Partition& partition);
    // METADATA_VOLATILE_PARTITION: no version stored, -1 read.
    static model::Metadata::Partition readVolatilePartition(SQLite::Statement& row, int first = 0);
    static std::vector<common::db::Value> volatilePartitionValues(const model::Metadata::Partition& partition);

    // Removes the layer's committed partitions, then its partition counts; the open publication's rows, the
    // versions and the dependencies stay.
    common::db::Action<void> deleteVersionedMetadata(const std::string& layerId) const;
    // Removes the layer's rows of the volatile partition table (its blobs are the blob module's).
    common::db::Action<void> deleteVolatileMetadata(const std::string& layerId) const;
};

}  // namespace ostrel::platform::data::local::dataservice::db::module
