#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/data/local/common/db/Database.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"

namespace ostrel::platform::data::local::dataservice::db::blob {

struct PieceRun;

// A read of stored bytes, recorded in the catalog file from before its first byte until it ends, so that a write
// that deletes the rows it reads, in this process or another, leaves them until the read ends (the reader tables
// and their triggers, module::pieceReaderTables and partReaderTables). Between its chunks the read holds no
// connection and no transaction: the log is folded beside it as beside any other reader. The reader's id names this
// process's writer (RunWriters), so that a start collects the records of a reader whose process is gone. Recording
// and forgetting cost one write each, without a sync of their own. The read counts as running work of the database,
// so that closing the catalog waits for it.
class RecordedRead {
public:
    // A read of the pieces of the runs; nullptr when those of one of them are gone (the blob was replaced or removed
    // since its runs were looked up).
    static std::unique_ptr<RecordedRead> ofRuns(CatalogDatabase& database, const std::vector<PieceRun>& runs);
    // A read of the parts of the complete blob by id; nullptr when the blob is not complete (or gone).
    static std::unique_ptr<RecordedRead> ofParts(CatalogDatabase& database, const std::string& layer,
                                                 const std::string& id);

    ~RecordedRead() { end(); }
    RecordedRead(const RecordedRead&) = delete;
    RecordedRead& operator=(const RecordedRead&) = delete;

    // Forgets the records, which lets the rows that a write deleted go; nothing once ended. A record that cannot be
    // removed stays until a start after this process has ended collects it.
    void end() noexcept;

    // Runs one action of the read: taken while the catalog is closing too, as its close waits for the read.
    template <class T>
    T run(const common::db::Action<T>& action);

    struct Table;

private:
    RecordedRead(CatalogDatabase& database, const Table& table, std::vector<std::vector<common::db::Value>> keys);
    // A read of the rows of the keys, recorded; nullptr when the rows of a key are gone.
    static std::unique_ptr<RecordedRead> recorded(CatalogDatabase& database, const Table& table,
                                                  std::vector<std::vector<common::db::Value>> keys);
    // Writes the records; false when the rows of a key are gone.
    bool record();

    std::shared_ptr<CatalogDatabase> database_;
    const Table& table_;
    std::vector<std::vector<common::db::Value>> keys_;
    std::string reader_;
    bool recorded_ = false;
    bool entered_ = false;
};

template <class T>
T RecordedRead::run(const common::db::Action<T>& action) {
    const common::db::DatabaseHandle::ForEnteredWork entered(database_->db());
    return database_->run<T>(action);
}

}  // namespace ostrel::platform::data::local::dataservice::db::blob
