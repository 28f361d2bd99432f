#include "platform/data/local/dataservice/db/module/CatalogSchema.h"

namespace ostrel::platform::data::local::dataservice::db::module {

namespace {

const std::string text = " VARCHAR(254)";
const std::string integer = " INTEGER";
const std::string timestamp = " TIMESTAMP";
const std::string bytes = " BLOB";
const std::string nn = " NOT NULL";

std::string layerKey(const std::string& table) {
    return "CONSTRAINT \"FK_" + table +
           "_LAYER\" FOREIGN KEY (\"LAYER\") REFERENCES \"CONFIG_LAYERS\" (\"ID\") ON UPDATE NO ACTION ON DELETE NO "
           "ACTION";
}

std::string foreignKey(const std::string& name, const std::string& column, const std::string& target) {
    return "CONSTRAINT \"" + name + "\" FOREIGN KEY (\"" + column + "\") REFERENCES \"" + target +
           "\" (\"VERSION\") ON UPDATE NO ACTION ON DELETE NO ACTION";
}

std::string primaryKey(const std::string& table, const std::string& columns) {
    return "CONSTRAINT \"PK_" + table + "\" PRIMARY KEY (" + columns + ")";
}

TableDefinition table(std::string name, std::string handle, const std::vector<std::string>& parts,
                      std::vector<std::string> indexes = {}) {
    std::string sql = "CREATE TABLE \"" + name + "\" (";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) sql += ", ";
        sql += parts[i];
    }
    sql += ")";
    std::vector<std::string> statements{sql};
    statements.insert(statements.end(), indexes.begin(), indexes.end());
    return {std::move(name), std::move(handle), std::move(statements)};
}

std::string col(const std::string& name, const std::string& type, bool notNull) {
    std::string out;
    out.reserve(name.size() + type.size() + nn.size() + 2);
    out.append(1, '"').append(name).append(1, '"').append(type);
    if (notNull) out += nn;
    return out;
}

std::vector<std::string> partitionColumns() {
    return {col("LAYER", text, true),    col("PARTITION", text, true),          col("VERSION", integer, true),
            col("HANDLE", text, false),  col("CHECKSUM", text, false),          col("CRC", text, false),
            col("SIZE", integer, false), col("COMPRESSED_SIZE", integer, false)};
}

std::vector<std::string> dependencyColumns() {
    return {col("BASE_VERSION", integer, true), col("ZRI", text, true), col("VERSION", integer, true),
            col("DIRECT", integer, true)};
}

std::vector<std::string> with(std::vector<std::string> parts, const std::vector<std::string>& more) {
    parts.insert(parts.end(), more.begin(), more.end());
    return parts;
}

std::vector<TableDefinition> buildCatalogTables() {
    const std::string pkPartition = "\"LAYER\", \"PARTITION\", \"VERSION\"";
    const std::string pkDependency = "\"BASE_VERSION\", \"ZRI\", \"DIRECT\"";
    auto volume = [&](const std::string& name, const std::string& handle) {
        return table(name, handle,
                     {col("LAYER", text, true), col("HANDLE", text, true), col("DATA", bytes, true),
                      primaryKey(name, "\"LAYER\", \"HANDLE\""), layerKey(name)});
    };
    return {
        table("CONFIG_INFO", "InfoTable",
              {col("NAME", text, true), col("SUMMARY", text, true), col("DESCRIPTION", text, true),
               col("TAGS", text, false)}),
        table("CONFIG_LAYERS", "LayerTable",
              {col("ID", text, true) + " PRIMARY KEY", col("NAME", text, true), col("SUMMARY", text, true),
               col("DESCRIPTION", text, true), col("COVERAGE", text, false), col("SCHEMA", text, false),
               col("CONTENT_TYPE", text, true), col("CONTENT_ENCODING", text, false), col("PARTITIONING", text, false),
               col("LEVELS", text, false), col("LAYER_TYPE", text, true), col("DIGEST", text, false),
               col("CRC", text, false), col("TAGS", text, false), col("BILLING_TAGS", text, false),
               col("TTL", integer, false)}),
        volume("BLOB_DURABLE_VOLUME", "DurableVolumeTable"),
        table("METADATA_VERSION", "VersionTable",
              {col("VERSION", integer, true) + " PRIMARY KEY", col("TIMESTAMP", timestamp, true),
               col("STARTED_AT", timestamp, true), col("STARTED_BY", text, false)}),
        table("METADATA_DEPENDENCY", "DependencyTable",
              with(dependencyColumns(),
                   {primaryKey("METADATA_DEPENDENCY", pkDependency),
                    foreignKey("FK_METADATA_DEPENDENCY_VERSION", "BASE_VERSION", "METADATA_VERSION")})),
        table("METADATA_PARTITION_COUNT", "PartitionCountTable",
              {col("VERSION", integer, true), col("LAYER", text, true), col("COUNT", integer, true),
               primaryKey("METADATA_PARTITION_COUNT", "\"VERSION\", \"LAYER\""),
               foreignKey("FK_METADATA_PARTITION_COUNT_VERSION", "VERSION", "METADATA_VERSION"),
               layerKey("METADATA_PARTITION_COUNT")}),
        table("METADATA_PARTITION", "PartitionTable",
              with(partitionColumns(), {primaryKey("METADATA_PARTITION", pkPartition), layerKey("METADATA_PARTITION"),
                                        foreignKey("FK_METADATA_PARTITION_VERSION", "VERSION", "METADATA_VERSION")})),
        table("METADATA_VOLATILE_PARTITION", "VolatilePartitionTable",
              {col("LAYER", text, true), col("PARTITION", text, true), col("HANDLE", text, true),
               col("CHECKSUM", text, false), col("CRC", text, false), col("SIZE", integer, false),
               col("COMPRESSED_SIZE", integer, false), col("TIMESTAMP", timestamp, true),
               primaryKey("METADATA_VOLATILE_PARTITION", "\"LAYER\", \"PARTITION\""),
               layerKey("METADATA_VOLATILE_PARTITION")}),
        table("METADATA_CURRENT_PUBLICATION_VERSION", "NewVersionTable",
              {col("VERSION", integer, true) + " PRIMARY KEY", col("STARTED_AT", timestamp, true),
               col("STARTED_BY", text, false), col("TOKEN", text, true), col("LAYERS", text, true)}),
        table("METADATA_CURRENT_PUBLICATION", "NewPartitionTable",
              with(partitionColumns(),
                   {primaryKey("METADATA_CURRENT_PUBLICATION", pkPartition), layerKey("METADATA_CURRENT_PUBLICATION"),
                    foreignKey("FK_METADATA_CURRENT_PUBLICATION_VERSION", "VERSION",
                               "METADATA_CURRENT_PUBLICATION_VERSION")})),
        table("METADATA_CURRENT_PUBLICATION_DEPENDENCY", "NewDependencyTable",
              with(dependencyColumns(), {primaryKey("METADATA_CURRENT_PUBLICATION_DEPENDENCY", pkDependency),
                                         foreignKey("FK_METADATA_CURRENT_PUBLICATION_DEPENDENCY", "BASE_VERSION",
                                                    "METADATA_CURRENT_PUBLICATION_VERSION")})),
        volume("BLOB_VOLATILE_VOLUME", "VolatileVolumeTable"),
        table("INDEX_DEFINITION", "IndexDefinitionTable",
              {col("LAYER", text, true), col("NAME", text, true), col("TYPE", text, true),
               col("DURATION", integer, false), col("ZOOM_LEVEL", integer, false),
               primaryKey("INDEX_DEFINITION", "\"LAYER\", \"NAME\""), layerKey("INDEX_DEFINITION")}),
        table("STREAM_PARTITION", "StreamPartitionTable",
              {col("LAYER", text, true), col("PARTITION", text, true), col("CHECKSUM", text, false),
               col("SIZE", integer, false), col("COMPRESSED_SIZE", integer, false), col("DATA", bytes, false),
               col("HANDLE", text, false), col("TIMESTAMP", timestamp, true),
               "\"OFFSET\" INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL", layerKey("STREAM_PARTITION")},
              {"CREATE INDEX \"IDX_STREAM_PARTITION_LAYER_OFFSET\" ON \"STREAM_PARTITION\" (\"LAYER\", \"OFFSET\")"}),
        table("CUSTOM_PROPERTIES", "CustomPropertiesTable",
              {col("KEY", text, true) + " PRIMARY KEY", col("VALUE", text, true)}),
        table("DURABLE_VOLUME_PART", "DurableVolumePartTable",
              {col("LAYER", text, true), col("ID", text, true), col("PART_NUMBER", integer, true),
               col("PART_DATA", bytes, true), primaryKey("DURABLE_VOLUME_PART", "\"LAYER\", \"ID\", \"PART_NUMBER\""),
               layerKey("DURABLE_VOLUME_PART")}),
        table("METADATA_OBJECT", "ObjectTable",
              {col("LAYER", text, true), col("KEY", text, true), col("BLOB_ID", text, true),
               col("CONTENT_TYPE", text, true), col("CONTENT_ENCODING", text, false),
               col("LAST_MODIFIED", timestamp, true), col("SIZE", integer, true),
               primaryKey("METADATA_OBJECT", "\"LAYER\", \"KEY\""), layerKey("METADATA_OBJECT")}),
        // Durable blobs too large for one value: the runs of pieces that make them up, in ORDINAL order.
        table(
            "BLOB_DURABLE_VOLUME_RUN", "DurableVolumeRunTable",
            {col("LAYER", text, true), col("HANDLE", text, true), col("ORDINAL", integer, true), col("RUN", text, true),
             col("SIZE", integer, true), primaryKey("BLOB_DURABLE_VOLUME_RUN", "\"LAYER\", \"HANDLE\", \"ORDINAL\""),
             layerKey("BLOB_DURABLE_VOLUME_RUN")}),
        // The pieces of each run, in PIECE order; a run no blob names is an upload in progress or left behind.
        table("BLOB_PIECE", "BlobPieceTable",
              {col("RUN", text, true), col("PIECE", integer, true), col("DATA", bytes, true),
               primaryKey("BLOB_PIECE", "\"RUN\", \"PIECE\"")}),
    };
}

}  // namespace

const std::vector<TableDefinition>& catalogTables() {
    static const std::vector<TableDefinition> tables = buildCatalogTables();
    return tables;
}

const TableDefinition& publicationStateTable() {
    static const TableDefinition definition =
        table("PUBLICATION_STATE", "PublicationStateTable",
              {col("ID", text, true) + " PRIMARY KEY", col("STATE", text, true), col("DETAILS", text, true),
               col("CREATED", integer, true), col("CATALOG_VERSION", integer, true), col("LAYERS", text, true),
               col("COMMITS", integer, true), col("FINISHED", integer, false)});
    return definition;
}

namespace {

std::string versionedLayerOf(const std::string& row) {
    return "(SELECT \"LAYER_TYPE\" FROM \"CONFIG_LAYERS\" WHERE \"ID\" = " + row + ".\"LAYER\") = 'versioned'";
}

std::string blobExists(const std::string& row) {
    const std::string same = " WHERE \"LAYER\" = " + row + ".\"LAYER\" AND \"HANDLE\" = " + row + ".\"HANDLE\")";
    return "(EXISTS (SELECT 1 FROM \"BLOB_DURABLE_VOLUME\"" + same +
           " OR EXISTS (SELECT 1 FROM \"BLOB_DURABLE_VOLUME_RUN\"" + same + ")";
}

std::string trigger(const std::string& name, const std::string& event, const std::string& when,
                    const std::string& body) {
    return "CREATE TRIGGER \"" + name + "\" AFTER " + event + (when.empty() ? "" : " WHEN " + when) + " BEGIN " + body +
           "; END";
}

// A trigger that runs before the event, for each row.
std::string triggerBefore(const std::string& name, const std::string& event, const std::string& when,
                          const std::string& body) {
    return "CREATE TRIGGER \"" + name + "\" BEFORE " + event + " WHEN " + when + " BEGIN " + body + "; END";
}

// The readers of the rows of `read` that share the values of `key`, and the keys whose rows stay for their readers:
// a row that a write deletes while a reader of its key is recorded stays (the trigger skips its deletion) and its key
// is kept, until the last reader's record goes; then the kept rows go with it.
ReaderTables readerTables(const std::string& read, const std::string& prefix, const std::vector<std::string>& key) {
    const std::string readers = prefix + "_READER";
    const std::string kept = prefix + "_KEPT";
    std::vector<std::string> columns;
    std::string names;
    std::string values;
    std::string sameOld;
    std::string marks;
    std::string same;
    for (const auto& column : key) {
        columns.push_back(col(column, text, true));
        names += (names.empty() ? "" : ", ") + ("\"" + column + "\"");
        values += (values.empty() ? "" : ", ") + ("OLD.\"" + column + "\"");
        sameOld += (sameOld.empty() ? " WHERE " : " AND ") + ("\"" + column + "\" = OLD.\"" + column + "\"");
        marks += "?, ";
        same += "\"" + column + "\" = ? AND ";
    }
    auto keptColumns = columns;
    keptColumns.push_back(primaryKey(kept, names));
    auto readerColumns = columns;
    readerColumns.push_back(col("READER", text, true));
    readerColumns.push_back(col("STARTED", integer, true));
    readerColumns.push_back(primaryKey(readers, names + ", \"READER\""));
    const auto readOf = [&](const std::string& table) {
        return "EXISTS (SELECT 1 FROM \"" + table + "\"" + sameOld + ")";
    };
    return {table(kept, prefix + "KeptTable", keptColumns),
            table(readers, prefix + "ReaderTable", readerColumns,
                  {triggerBefore("TRG_" + read + "_KEPT_FOR_READER", "DELETE ON \"" + read + "\"", readOf(readers),
                                 "INSERT OR IGNORE INTO \"" + kept + "\" (" + names + ") VALUES (" + values +
                                     "); SELECT RAISE(IGNORE)"),
                   trigger("TRG_" + readers + "_ENDS", "DELETE ON \"" + readers + "\"",
                           "NOT " + readOf(readers) + " AND " + readOf(kept),
                           "DELETE FROM \"" + kept + "\"" + sameOld + "; DELETE FROM \"" + read + "\"" + sameOld)}),
            key,
            names,
            "INSERT OR IGNORE INTO \"" + readers + "\" (" + names + ", \"READER\", \"STARTED\") VALUES (" + marks +
                "?, " + sqlNowMillis() + ")",
            "DELETE FROM \"" + readers + "\" WHERE " + same + "\"READER\" = ?"};
}

std::string recordBlob(const std::string& row) {
    return "INSERT INTO \"BLOB_DURABLE_UNNAMED\" (\"LAYER\", \"HANDLE\", \"RECORDED\") VALUES (" + row +
           ".\"LAYER\", " + row + ".\"HANDLE\", " + sqlNowMillis() + ")";
}

}  // namespace

const std::string& sqlNowMillis() {
    static const std::string now = "CAST((julianday('now') - 2440587.5) * 86400000 AS INTEGER)";
    return now;
}

const TableDefinition& unnamedBlobTable() {
    const std::string name = "BLOB_DURABLE_UNNAMED";
    // Appended to, without a key: a blob costs one write at the table's end, not one into an index of random
    // handles. Rows may repeat or outlive their blob; the collection and a committed publication remove them.
    static const TableDefinition definition = table(
        name, "DurableUnnamedTable",
        {col("LAYER", text, true), col("HANDLE", text, true), col("RECORDED", integer, false)},
        {"CREATE INDEX IF NOT EXISTS \"IDX_METADATA_PARTITION_LAYER_HANDLE\" ON \"METADATA_PARTITION\" (\"LAYER\", "
         "\"HANDLE\")",
         // A blob written into a versioned layer is unnamed until a committed partition names it.
         trigger("TRG_BLOB_DURABLE_VOLUME_UNNAMED", "INSERT ON \"BLOB_DURABLE_VOLUME\"", versionedLayerOf("NEW"),
                 recordBlob("NEW")),
         trigger("TRG_BLOB_DURABLE_VOLUME_RUN_UNNAMED", "INSERT ON \"BLOB_DURABLE_VOLUME_RUN\"",
                 "NEW.\"ORDINAL\" = 0 AND " + versionedLayerOf("NEW"), recordBlob("NEW")),
         // A partition that goes may leave its blob unnamed; the collection looks again.
         trigger("TRG_METADATA_PARTITION_UNNAMES", "DELETE ON \"METADATA_PARTITION\"",
                 "OLD.\"HANDLE\" IS NOT NULL AND " + versionedLayerOf("OLD") + " AND " + blobExists("OLD"),
                 recordBlob("OLD")),
         trigger("TRG_METADATA_PARTITION_RENAMES", "UPDATE OF \"LAYER\", \"HANDLE\" ON \"METADATA_PARTITION\"",
                 "OLD.\"HANDLE\" IS NOT NULL AND " + versionedLayerOf("OLD") + " AND " + blobExists("OLD"),
                 recordBlob("OLD")),
         // A file that gains the table: the blobs that nothing committed names now.
         "INSERT INTO \"BLOB_DURABLE_UNNAMED\" (\"LAYER\", \"HANDLE\", \"RECORDED\") SELECT b.\"LAYER\", "
         "b.\"HANDLE\", " +
             sqlNowMillis() +
             " FROM (SELECT \"LAYER\", \"HANDLE\" FROM \"BLOB_DURABLE_VOLUME\" UNION SELECT \"LAYER\", \"HANDLE\" FROM "
             "\"BLOB_DURABLE_VOLUME_RUN\") b JOIN \"CONFIG_LAYERS\" l ON l.\"ID\" = b.\"LAYER\" AND l.\"LAYER_TYPE\" = "
             "'versioned' WHERE NOT EXISTS (SELECT 1 FROM \"METADATA_PARTITION\" p WHERE p.\"LAYER\" = b.\"LAYER\" AND "
             "p.\"HANDLE\" = b.\"HANDLE\")"});
    return definition;
}

const TableDefinition& openRunTable() {
    const std::string name = "BLOB_PIECE_OPEN_RUN";
    const std::string forget = "DELETE FROM \"BLOB_PIECE_OPEN_RUN\" WHERE \"RUN\" = ";
    static const TableDefinition definition = table(
        name, "PieceOpenRunTable", {col("RUN", text, true) + " PRIMARY KEY", col("WRITTEN", integer, false)},
        {// A run is open from its first piece until a blob names it or its pieces go; every piece records it, so
         // that a piece stored after its run was collected is collected too, and the time of its latest piece.
         trigger("TRG_BLOB_PIECE_OPENS_RUN", "INSERT ON \"BLOB_PIECE\"", "",
                 "INSERT OR IGNORE INTO \"BLOB_PIECE_OPEN_RUN\" (\"RUN\") VALUES (NEW.\"RUN\"); UPDATE "
                 "\"BLOB_PIECE_OPEN_RUN\" SET \"WRITTEN\" = " +
                     sqlNowMillis() + " WHERE \"RUN\" = NEW.\"RUN\""),
         trigger("TRG_BLOB_DURABLE_VOLUME_RUN_NAMES", "INSERT ON \"BLOB_DURABLE_VOLUME_RUN\"", "",
                 forget + "NEW.\"RUN\""),
         trigger("TRG_BLOB_PIECE_CLOSES_RUN", "DELETE ON \"BLOB_PIECE\"", "OLD.\"PIECE\" = 0", forget + "OLD.\"RUN\""),
         // A file that gains the table: the runs that no blob names now.
         "INSERT OR IGNORE INTO \"BLOB_PIECE_OPEN_RUN\" (\"RUN\") SELECT DISTINCT p.\"RUN\" FROM \"BLOB_PIECE\" p "
         "WHERE p.\"RUN\" NOT IN (SELECT r.\"RUN\" FROM \"BLOB_DURABLE_VOLUME_RUN\" r)"});
    return definition;
}

const TableDefinition& openUploadTable() {
    const std::string name = "DURABLE_VOLUME_OPEN_UPLOAD";
    const std::string same = " WHERE \"LAYER\" = NEW.\"LAYER\" AND \"ID\" = NEW.\"ID\"";
    const std::string forget = "DELETE FROM \"DURABLE_VOLUME_OPEN_UPLOAD\"";
    static const TableDefinition definition = table(
        name, "DurableVolumeOpenUploadTable",
        {col("LAYER", text, true), col("ID", text, true), col("WRITER", text, false), col("WRITTEN", integer, false),
         primaryKey(name, "\"LAYER\", \"ID\"")},
        {// An upload is open from its first part until its blob is complete or its parts go; every part records it,
         // so that a part stored after its upload was collected is collected too, and the time of its latest part.
         // The store records the writer.
         trigger("TRG_DURABLE_VOLUME_PART_OPENS_UPLOAD", "INSERT ON \"DURABLE_VOLUME_PART\"",
                 "NEW.\"PART_NUMBER\" <> 0",
                 // Without a conflict: the conflict rule of the part's own insert would apply to this one.
                 "INSERT INTO \"DURABLE_VOLUME_OPEN_UPLOAD\" (\"LAYER\", \"ID\") SELECT NEW.\"LAYER\", NEW.\"ID\" "
                 "WHERE NOT EXISTS (SELECT 1 FROM \"DURABLE_VOLUME_OPEN_UPLOAD\"" +
                     same + "); UPDATE \"DURABLE_VOLUME_OPEN_UPLOAD\" SET \"WRITTEN\" = " + sqlNowMillis() + same),
         trigger("TRG_DURABLE_VOLUME_PART_COMPLETES_UPLOAD", "INSERT ON \"DURABLE_VOLUME_PART\"",
                 "NEW.\"PART_NUMBER\" = 0", forget + same),
         trigger("TRG_DURABLE_VOLUME_PART_CLOSES_UPLOAD", "DELETE ON \"DURABLE_VOLUME_PART\"",
                 "NOT EXISTS (SELECT 1 FROM \"DURABLE_VOLUME_PART\" WHERE \"LAYER\" = OLD.\"LAYER\" AND \"ID\" = "
                 "OLD.\"ID\")",
                 forget + " WHERE \"LAYER\" = OLD.\"LAYER\" AND \"ID\" = OLD.\"ID\""),
         // A file that gains the table: the blobs that are not complete now, without a writer.
         "INSERT OR IGNORE INTO \"DURABLE_VOLUME_OPEN_UPLOAD\" (\"LAYER\", \"ID\") SELECT DISTINCT p.\"LAYER\", "
         "p.\"ID\" FROM \"DURABLE_VOLUME_PART\" p WHERE NOT EXISTS (SELECT 1 FROM \"DURABLE_VOLUME_PART\" c WHERE "
         "c.\"LAYER\" = p.\"LAYER\" AND c.\"ID\" = p.\"ID\" AND c.\"PART_NUMBER\" = 0)"});
    return definition;
}

const TableDefinition& unnamedPartTable() {
    const std::string name = "DURABLE_VOLUME_PART_UNNAMED";
    const auto complete = [](const std::string& row) {
        return "EXISTS (SELECT 1 FROM \"DURABLE_VOLUME_PART\" WHERE \"LAYER\" = " + row +
               ".\"LAYER\" AND \"ID\" = " + row + ".\"BLOB_ID\" AND \"PART_NUMBER\" = 0)";
    };
    const auto record = [&](const std::string& row) {
        return "INSERT INTO \"" + name + "\" (\"LAYER\", \"ID\") VALUES (" + row + ".\"LAYER\", " + row +
               ".\"BLOB_ID\")";
    };
    // Appended to, without a key, as the record of unnamed durable blobs; rows may repeat, or outlive their blob where
    // another collection than this build's deleted it.
    static const TableDefinition definition = table(
        name, "DurableVolumePartUnnamedTable", {col("LAYER", text, true), col("ID", text, true)},
        {// An object that goes, is replaced or changes its blob leaves its complete blob unnamed, in any build.
         trigger("TRG_METADATA_OBJECT_UNNAMES", "DELETE ON \"METADATA_OBJECT\"", complete("OLD"), record("OLD")),
         triggerBefore(
             "TRG_METADATA_OBJECT_REPLACES", "INSERT ON \"METADATA_OBJECT\"",
             "EXISTS (SELECT 1 FROM \"METADATA_OBJECT\" WHERE \"LAYER\" = NEW.\"LAYER\" AND \"KEY\" = "
             "NEW.\"KEY\" AND \"BLOB_ID\" <> NEW.\"BLOB_ID\")",
             "INSERT INTO \"" + name +
                 "\" (\"LAYER\", \"ID\") SELECT o.\"LAYER\", o.\"BLOB_ID\" FROM \"METADATA_OBJECT\" o WHERE "
                 "o.\"LAYER\" = NEW.\"LAYER\" AND o.\"KEY\" = NEW.\"KEY\" AND o.\"BLOB_ID\" <> NEW.\"BLOB_ID\" AND " +
                 complete("o")),
         trigger("TRG_METADATA_OBJECT_RENAMES", "UPDATE OF \"LAYER\", \"BLOB_ID\" ON \"METADATA_OBJECT\"",
                 "(OLD.\"LAYER\" <> NEW.\"LAYER\" OR OLD.\"BLOB_ID\" <> NEW.\"BLOB_ID\") AND " + complete("OLD"),
                 record("OLD")),
         // A collection of this build forgets the records of the blobs it deletes, so that they do not pile up.
         "CREATE INDEX \"IDX_DURABLE_VOLUME_PART_UNNAMED\" ON \"" + name + "\" (\"LAYER\", \"ID\")",
         // A file that gains the table: the complete blobs that no object names now (through temporary b-trees: the
         // objects have no index of their blobs).
         "INSERT INTO \"" + name +
             "\" (\"LAYER\", \"ID\") SELECT \"LAYER\", \"ID\" FROM \"DURABLE_VOLUME_PART\" WHERE \"PART_NUMBER\" = 0 "
             "EXCEPT SELECT \"LAYER\", \"BLOB_ID\" FROM \"METADATA_OBJECT\""});
    return definition;
}

const TableDefinition& volatileRunTable() {
    const std::string name = "BLOB_VOLATILE_VOLUME_RUN";
    static const TableDefinition definition = table(
        name, "VolatileVolumeRunTable",
        {col("LAYER", text, true), col("HANDLE", text, true), col("ORDINAL", integer, true), col("RUN", text, true),
         col("SIZE", integer, true), primaryKey(name, "\"LAYER\", \"HANDLE\", \"ORDINAL\""), layerKey(name)},
        {// A named run is no longer open; its pieces go with its row, however the row goes (a soft reset empties
         // the table without looking at its rows).
         trigger("TRG_BLOB_VOLATILE_VOLUME_RUN_NAMES", "INSERT ON \"" + name + "\"", "",
                 "DELETE FROM \"BLOB_PIECE_OPEN_RUN\" WHERE \"RUN\" = NEW.\"RUN\""),
         trigger("TRG_BLOB_VOLATILE_VOLUME_RUN_DROPS", "DELETE ON \"" + name + "\"", "",
                 "DELETE FROM \"BLOB_PIECE\" WHERE \"RUN\" = OLD.\"RUN\"")});
    return definition;
}

const ReaderTables& pieceReaderTables() {
    static const auto tables = readerTables("BLOB_PIECE", "BLOB_PIECE", {"RUN"});
    return tables;
}

const ReaderTables& partReaderTables() {
    static const auto tables = readerTables("DURABLE_VOLUME_PART", "DURABLE_VOLUME_PART", {"LAYER", "ID"});
    return tables;
}

const TableDefinition& retiredPartTable() {
    const std::string name = "DURABLE_VOLUME_PART_RETIRED";
    // Parts that an earlier build copied aside for their readers, collected with their blob's note; this build
    // copies none. Without the layer's key: a part kept for its reader outlives its layer.
    static const TableDefinition definition =
        table(name, "DurableVolumePartRetiredTable",
              {col("LAYER", text, true), col("ID", text, true), col("PART_NUMBER", integer, true),
               col("PART_DATA", bytes, true), primaryKey(name, "\"LAYER\", \"ID\", \"PART_NUMBER\"")});
    return definition;
}

const std::vector<TableDefinition>& addedTables() {
    static const std::vector<TableDefinition> tables{
        publicationStateTable(),     unnamedBlobTable(),      openRunTable(),
        openUploadTable(),           volatileRunTable(),      pieceReaderTables().kept,
        pieceReaderTables().readers, partReaderTables().kept, partReaderTables().readers,
        retiredPartTable(),          unnamedPartTable()};
    return tables;
}

const std::vector<AddedColumn>& addedColumns() {
    static const std::vector<AddedColumn> columns{
        {"BLOB_DURABLE_UNNAMED",
         "RECORDED",
         {"ALTER TABLE \"BLOB_DURABLE_UNNAMED\" ADD COLUMN \"RECORDED\"" + integer,
          // When an earlier build recorded them is not known: from now on.
          "UPDATE \"BLOB_DURABLE_UNNAMED\" SET \"RECORDED\" = " + sqlNowMillis()}},
        // The records of a build that kept no time get one at the first collection that sees them.
        {"BLOB_PIECE_OPEN_RUN", "WRITTEN", {"ALTER TABLE \"BLOB_PIECE_OPEN_RUN\" ADD COLUMN \"WRITTEN\"" + integer}},
        {"DURABLE_VOLUME_OPEN_UPLOAD",
         "WRITTEN",
         {"ALTER TABLE \"DURABLE_VOLUME_OPEN_UPLOAD\" ADD COLUMN \"WRITTEN\"" + integer}},
    };
    return columns;
}

const std::vector<std::pair<std::string, std::string>>& addedTriggers() {
    static const std::vector<std::pair<std::string, std::string>> triggers = [] {
        std::vector<std::pair<std::string, std::string>> found;
        const std::string prefix = "CREATE TRIGGER \"";
        for (const auto& table : addedTables()) {
            for (const auto& statement : table.statements) {
                if (statement.compare(0, prefix.size(), prefix) != 0) continue;
                const auto end = statement.find('"', prefix.size());
                found.emplace_back(statement.substr(prefix.size(), end - prefix.size()), statement);
            }
        }
        return found;
    }();
    return triggers;
}

const TableDefinition& schemaVersionTable() {
    static const TableDefinition definition = table("DATABASE_SCHEMA_VERSION", "DatabaseSchemaVersionTable",
                                                    {col("VERSION", integer, true) + " PRIMARY KEY"});
    return definition;
}

const std::vector<std::string>& keptTables() {
    static const std::vector<std::string> names{"DATABASE_SCHEMA_VERSION", "CONFIG_INFO", "CONFIG_LAYERS",
                                                "BLOB_DURABLE_VOLUME", "INDEX_DEFINITION", "BLOB_DURABLE_VOLUME_RUN",
                                                "BLOB_PIECE", "BLOB_DURABLE_UNNAMED", "BLOB_PIECE_OPEN_RUN",
                                                // Readers outlive a reset: what they read stays until they end.
                                                "BLOB_PIECE_READER", "BLOB_PIECE_KEPT", "DURABLE_VOLUME_PART_READER",
                                                "DURABLE_VOLUME_PART_KEPT", "DURABLE_VOLUME_PART_RETIRED"};
    return names;
}

std::string indexTableName(const std::string& layerId) {
    std::string name = "INDEX_";
    for (char c : layerId) name += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return name + "_INDEXES";
}

}  // namespace ostrel::platform::data::local::dataservice::db::module
