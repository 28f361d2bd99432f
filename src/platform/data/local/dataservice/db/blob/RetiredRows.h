#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/data/local/common/db/Database.h"
#include "platform/data/local/dataservice/db/blob/ReaderLocks.h"

namespace ostrel::platform::data::local::dataservice::db {
class CatalogDatabase;
}

namespace ostrel::platform::data::local::dataservice::db::blob {

// The rows that a read holds: runs of pieces, and the parts of blobs by id (layer, id).
struct HeldRows {
    std::vector<std::string> runs;
    std::vector<std::pair<std::string, std::string>> parts;
};

// The rows that writes retire instead of deleting them at once, so that a reader of them, in any process, reads them
// whole (see ReaderLocks). A retired row stays in place and its run, or its blob by id, is noted in BLOB_PIECE_KEPT
// or DURABLE_VOLUME_PART_KEPT:
// - a deletion of a run's pieces, by any path, retires them (temporary triggers on every connection of the catalog);
// - a write that replaces or removes an object retires the parts of its former blob (`retireParts`);
// - any other deletion of parts (a layer's, an upload's) deletes them at once, holding their blob's key until its
//   transaction ended, or copies them aside (DURABLE_VOLUME_PART_RETIRED) where a reader holds them, since a part
//   stays no longer than its layer.
// Retired rows go (`collect`) only while their keys are held exclusively, taken without waiting, in bounded batches
// of their own transactions. Two rules make sure that they go:
// - a write of this process collects once it committed whenever this process retired rows, or left some, since the
//   last collection looked (a reader never collects: it waits for no deletion);
// - a read's end, where it was this process's last reader of a key, collects what was retired for its keys by any
//   process (on a thread of its own).
// A start collects what is left (the rows of a reader that was killed, say). Rows kept for the readers that an
// earlier build recorded (BLOB_PIECE_READER, DURABLE_VOLUME_PART_READER) stay with them.
class RetiredRows {
public:
    explicit RetiredRows(CatalogDatabase& database);

    ReaderLocks& locks() { return locks_; }

    // The functions and triggers of a connection of the catalog.
    void extend(common::db::Connection& connection);
    // Retires the parts of the blob by id in the caller's write: they stay in place for their readers.
    void retireParts(common::db::Connection& connection, const std::string& layer, const std::string& id);
    // Deletes the retired rows whose keys can be taken now; the number of runs and blobs whose rows went.
    std::size_t collect();
    // After an action of the catalog (`wrote`: a write), on its thread: the first rule above.
    void afterAction(bool wrote) noexcept;
    // After a read that was this process's last reader of some of `rows`: the second rule above. Looks on `on` when
    // given (a connection in no transaction), else in an action of its own.
    void afterRead(const HeldRows& rows, common::db::Connection* on = nullptr) noexcept;
    // Rows were retired or left: the next write collects.
    void markRetired() { ++retirements_; }

private:
    void collectAside() noexcept;
    // In a handler of the failure of a collection, or of a look for rows to collect: they stay for the next write.
    void leftForLater() noexcept;

    CatalogDatabase& database_;
    ReaderLocks locks_;
    // Retirements (and rows left) counted by this process, and how many of them the latest collection had seen when
    // it first looked: each look is made inside a write, after every retirement it counts has committed.
    std::atomic<std::uint64_t> retirements_{0};
    std::atomic<std::uint64_t> looked_{0};
    std::atomic<bool> aside_{false};
    std::mutex collecting_;
};

}  // namespace ostrel::platform::data::local::dataservice::db::blob
