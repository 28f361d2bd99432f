#pragma once

#include <string>
#include <utility>
#include <vector>

namespace ostrel::platform::data::local::dataservice::db::module {

// One table of the catalog schema: its name, its handle on the catalog database and the statements that
// create it with its keys and indexes.
struct TableDefinition {
    std::string name;
    std::string handle;
    std::vector<std::string> statements;
};

// The catalog tables of schema version 2, in creation order (DATABASE_SCHEMA_VERSION apart).
const std::vector<TableDefinition>& catalogTables();
// Tables added to the layout after the first seventeen, created after them when missing. The schema version stays
// 2: a build that does not know them lists, creates and checks only its own tables and leaves these alone.
const std::vector<TableDefinition>& addedTables();
// PUBLICATION_STATE: the outcome of each publication that the service opened, so that it outlives a restart.
const TableDefinition& publicationStateTable();
// BLOB_DURABLE_UNNAMED: the durable blobs of versioned layers that no committed partition may name, with the time
// (RECORDED, milliseconds since 1970) since which they may be unnamed, recorded by triggers in every build that
// writes the file, with an index of the partitions by handle; a publication's commit and the collection of unnamed
// blobs remove its rows.
const TableDefinition& unnamedBlobTable();
// BLOB_PIECE_OPEN_RUN: the runs of pieces that no blob names yet, kept by triggers, each with the time of its latest
// piece (WRITTEN, milliseconds since 1970; none when a build that kept no time wrote it).
const TableDefinition& openRunTable();
// DURABLE_VOLUME_OPEN_UPLOAD: the blobs by id that hold parts and are not complete yet (uploads under way or cut
// off), kept by triggers, each with the writer (see blob::RunWriters) that stored its latest part when known and the
// time of that part (WRITTEN, as for the open runs).
const TableDefinition& openUploadTable();
// BLOB_VOLATILE_VOLUME_RUN: volatile blobs too large for one value, as the runs of pieces that make them up, in
// ORDINAL order; triggers close a run when a blob names it and delete its pieces with its row.
const TableDefinition& volatileRunTable();
// The readers of rows under way that share a key, and the keys whose rows stay for them after a write deleted them.
struct ReaderTables {
    TableDefinition kept;
    TableDefinition readers;
    std::vector<std::string> key;  // its columns
    std::string keyColumns;        // the same, quoted and separated by commas
    // The statements of one reader's record: the key's values, then the reader (and nothing more for `forget`).
    std::string record;
    std::string forget;
};
// BLOB_PIECE_KEPT and BLOB_PIECE_READER: the runs whose pieces stay for their readers after a write deleted them
// (see blob::RetiredRows), and the records of the readers of an earlier build (READER: an id of the reader's writer,
// see blob::RunWriters, with the time it began, STARTED); triggers keep the pieces of a recorded reader's run and
// delete them with the last reader's record.
const ReaderTables& pieceReaderTables();
// DURABLE_VOLUME_PART_KEPT and DURABLE_VOLUME_PART_READER: the same for the parts of blobs by id (objects).
const ReaderTables& partReaderTables();
// DURABLE_VOLUME_PART_RETIRED: the parts of blobs by id that a write deleted while a reader held them (see
// blob::RetiredRows), until the reader ends.
const TableDefinition& retiredPartTable();
// DURABLE_VOLUME_PART_UNNAMED: the complete blobs by id that an object may have stopped naming (LAYER, ID), recorded
// by triggers in every build that writes the file; a start deletes those that nothing names or holds any more and
// forgets the others once they are gone (see maintenance::MaintenanceApi::collectUnnamedParts).
const TableDefinition& unnamedPartTable();
// A column added to a table of the layout after the table was first written: the statements that add it to a file
// whose table lacks it.
struct AddedColumn {
    std::string table;
    std::string column;
    std::vector<std::string> statements;
};
const std::vector<AddedColumn>& addedColumns();
// The triggers of the added tables by name, with the statement that creates each as this build defines it: a file
// whose trigger of that name has another text gets this one.
const std::vector<std::pair<std::string, std::string>>& addedTriggers();
// The current time in milliseconds since 1970-01-01 UTC, as an SQL expression.
const std::string& sqlNowMillis();

// DATABASE_SCHEMA_VERSION.
const TableDefinition& schemaVersionTable();

// The tables that a soft reset keeps.
const std::vector<std::string>& keptTables();

inline constexpr int schemaVersion = 2;

// The index table of an index layer: "INDEX_" + the upper-cased layer id + "_INDEXES".
std::string indexTableName(const std::string& layerId);

}  // namespace ostrel::platform::data::local::dataservice::db::module
