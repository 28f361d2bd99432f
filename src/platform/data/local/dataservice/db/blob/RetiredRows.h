#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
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
// - a write that replaces or removes an object retires the parts of its former blob (`retireParts`), and a layer's
//   deletion those of all its blobs (`retireLayerParts`): blob ids are new for every write, so no later blob names
//   them. Those parts outlive their layer's row until they are collected.
// Parts of a blob that is not complete (an upload) have no reader: their deletions delete them at once.
// Retired rows go (`collect`) only while their keys are held exclusively, taken without waiting, in batches of their
// own transactions, each bounded in rows and in bytes. Two rules make sure that they go:
// - a write of this process collects once it committed whenever this process retired rows, or left some, since the
//   last collection looked (a reader never collects: it waits for no deletion);
// - a read's end, where it was this process's last reader of a key, collects what was retired for its keys by any
//   process (on a thread of the catalog's, which `stop` ends).
// A collection that failed is not tried again before a pause that doubles with each failure in a row (`failurePause`
// up to `longestFailurePause`), so that the writes after it do not pay for it; a start collects what is left (the
// rows of a reader that was killed, a collection stopped). Rows kept for the readers that an earlier build recorded
// (BLOB_PIECE_READER, DURABLE_VOLUME_PART_READER) stay with them.
class RetiredRows {
public:
    explicit RetiredRows(CatalogDatabase& database);
    ~RetiredRows();
    RetiredRows(const RetiredRows&) = delete;
    RetiredRows& operator=(const RetiredRows&) = delete;

    // The rows that one transaction of a collection deletes at most, and their bytes at most (at least one row): a
    // write holds the tables of pieces and parts only briefly (in memory, their readers wait for it).
    static constexpr std::int64_t batchRows = 16;
    static constexpr std::int64_t batchBytes = std::int64_t{32} << 20;
    // The pause after a failed collection before the next is tried, doubled with each failure in a row.
    static constexpr std::chrono::seconds failurePause{1};
    static constexpr std::chrono::seconds longestFailurePause{600};

    ReaderLocks& locks() { return locks_; }

    // The functions and triggers of a connection of the catalog.
    void extend(common::db::Connection& connection);
    // Retires the parts of the blob by id in the caller's write: they stay in place for their readers.
    void retireParts(common::db::Connection& connection, const std::string& layer, const std::string& id);
    // Retires the parts of every blob by id of the layer in the caller's write.
    void retireLayerParts(common::db::Connection& connection, const std::string& layer);
    // Deletes the retired rows whose keys can be taken now; the number of runs and blobs whose rows went.
    std::size_t collect();
    // After an action of the catalog (`wrote`: a write), on its thread: the first rule above.
    void afterAction(bool wrote) noexcept;
    // After a read that was this process's last reader of some of `rows`: the second rule above. Looks on `on` when
    // given (a connection in no transaction), else in an action of its own.
    void afterRead(const HeldRows& rows, common::db::Connection* on = nullptr) noexcept;
    // Rows were retired or left: the next write collects.
    void markRetired() { ++retirements_; }
    // Collections begun so far, and those of them that failed.
    std::uint64_t collections() const { return collections_.load(); }
    std::uint64_t failedCollections() const { return failed_.load(); }
    // Ends the collection of a read's end that runs, after its batch, and starts no other: the catalog is going.
    // What it leaves stays noted for a later collection.
    void stop() noexcept;

private:
    void collectAside() noexcept;
    // Whether a collection may be tried now: not within the pause after a failure.
    bool due() const;
    // In a handler of the failure of a collection, or of a look for rows to collect: they stay for the next write.
    void leftForLater() noexcept;

    CatalogDatabase& database_;
    ReaderLocks locks_;
    // Retirements (and rows left) counted by this process, and how many of them the latest collection had seen when
    // it first looked: each look is made inside a write, after every retirement it counts has committed.
    std::atomic<std::uint64_t> retirements_{0};
    std::atomic<std::uint64_t> looked_{0};
    std::mutex collecting_;
    std::atomic<std::uint64_t> collections_{0};
    std::atomic<std::uint64_t> failed_{0};
    // After a failure: how many in a row, and when the next collection may be tried (under `collecting_`).
    int failuresInARow_ = 0;
    std::atomic<std::chrono::steady_clock::rep> retryAt_{0};
    std::atomic<bool> stopping_{false};
    // The thread that collects after reads' ends: one at a time, asked again while it runs (under `asideMutex_`).
    std::mutex asideMutex_;
    std::thread aside_;
    bool asideRunning_ = false;
    bool asideAgain_ = false;
};

}  // namespace ostrel::platform::data::local::dataservice::db::blob
