#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/data/local/common/db/Database.h"
#include "platform/data/local/common/db/ProfileRunner.h"
#include "platform/data/local/dataservice/db/blob/CollectingThread.h"
#include "platform/data/local/dataservice/db/blob/ReaderLocks.h"
#include "platform/data/local/dataservice/db/blob/SetAsideKeys.h"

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
// Retired rows go only while their keys are held exclusively, taken without waiting, in batches of their own
// transactions, each bounded in rows and in bytes, and only while the file still notes their key as retired, read in
// the same transaction: a row that a live object, blob or version names is never deleted. A key is this process's own
// to collect only once the write that retired it has committed. The parts of a layer with many notes (a layer's
// deletion) are swept in the order of the table's own rows, and their notes then in the order of their keys, so that
// each page is written about once a pass however large the layer (`sweepLayer`). Each delete pays for its own rows and
// for no other's:
// - an action that retired a few keys (`ownKeys` at most: a replace, a blob's delete) collects them once it
//   committed, on its thread, before it returns (a reader never collects: it waits for no deletion);
// - everything else goes on the catalog's collecting thread, which looks for retired rows, whoever noted them, until
//   none is left that it may take: an action that retired more (a layer's deletion), rows that a collection left, a
//   read's end that was this process's last reader of a key, a start (`collectAfterStart`). Where rows wait only for
//   readers of other processes, it looks again every `othersPause`, since their ends are not told to this process.
// What this process retired and left to that thread (its own, `finishOwn`) is collected at the end of a command
// that does not serve, on its own thread; a server's stop and that end leave the rest noted for a later process. A
// server (`watchOthers`) also looks now and then whether the file notes retired rows, and collects what another
// process left (a server stopped during a collection, a command interrupted at its end).
// A collection that failed is not tried again before a pause that doubles with each failure in a row (`failurePause`
// up to `longestFailurePause`); the collecting thread tries it again then, whether or not anything writes. A failure
// of the whole catalog (a full disk, a lock held past the deadline) is told once per catalog. A run or blob whose
// rows alone cannot be deleted (a damaged page, say) is set aside (`SetAsideKeys`), told once, and tried again on its
// own after its own pause, while the collection goes on with the others; it is forgotten once its note is gone,
// however it went. Rows kept for the readers that an earlier build recorded (BLOB_PIECE_READER,
// DURABLE_VOLUME_PART_READER) stay with them.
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
    // The most keys an action collects itself; with more, the collecting thread collects them all.
    static constexpr std::size_t ownKeys = 16;
    // The pause after a failed collection before the next is tried, doubled with each failure in a row.
    static constexpr std::chrono::seconds failurePause{1};
    static constexpr std::chrono::seconds longestFailurePause{600};
    // How long the collecting thread waits before it looks again at rows that readers of other processes hold.
    static constexpr std::chrono::seconds othersPause{2};
    static constexpr std::chrono::milliseconds startPause{250};
    // A layer with at least this many notes of retired parts is swept rather than collected key by key.
    static constexpr std::int64_t sweepFrom = 1000;
    // The rows, or notes, that one transaction of a sweep deletes at most (in memory, where readers wait for each,
    // fewer).
    static constexpr std::int64_t sweepRows = 32768;
    static constexpr std::int64_t sweepRowsInMemory = 256;
    // The page cache of a large deletion (a sweep's batch, a layer's deletion), which holds the pages it changes
    // until it commits: spilled to the log midway, each would be written to it again and again.
    static constexpr std::int64_t deletionCacheKiB = 32 * 1024;
    // How often a server looks for the retired rows that other processes left, and how long a command's end collects
    // before it tells what it does.
    static constexpr std::chrono::seconds watchPause{15};
    static constexpr std::chrono::seconds longEnd{2};

    ReaderLocks& locks() { return locks_; }

    // Sets the connection up for a large deletion for the work it serves now: its pages read through its cache, not
    // the file's mapping, and where it `writes`, the cache of `deletionCacheKiB`.
    static void forLargeDeletion(common::db::Connection& connection, bool writes);

    // The functions and triggers of a connection of the catalog.
    void extend(common::db::Connection& connection);
    // Retires the parts of the blob by id in the caller's write: they stay in place for their readers.
    void retireParts(common::db::Connection& connection, const std::string& layer, const std::string& id);
    // Retires the parts of every blob by id of the layer in the caller's write.
    void retireLayerParts(common::db::Connection& connection, const std::string& layer);
    // The notes of an outermost action of this thread (see ProfileRunner::ActionNotes): the keys its work retired.
    common::db::ProfileRunner::ActionNotes* notesOfThisThread();
    // After an action of the catalog (`wrote`: a write), on its thread: collects what its work retired, or leaves it
    // to the collecting thread (the rules above).
    void afterAction(bool wrote, common::db::ProfileRunner::ActionNotes* notes) noexcept;
    // After a read that was this process's last reader of some of `rows`. Looks on `on` when given (a connection in
    // no transaction), else in an action of its own.
    void afterRead(const HeldRows& rows, common::db::Connection* on = nullptr) noexcept;
    // The running work retired the pieces of a run (the function of the connections' trigger).
    void noteRun(std::string run);
    // Rows were retired or left: the collecting thread looks for them once it is asked.
    void markRetired() { ++retirements_; }
    // Asks the collecting thread to collect what is retired (`retired`: after noting that rows were).
    void collectAside(bool retired = true) noexcept;
    // A start found retired rows: the collecting thread looks for them after `startPause`, so that a short command's
    // work goes first (one that ends before then leaves them all noted for a later process).
    void collectAfterStart() noexcept;
    // Collects on the calling thread what is retired, until nothing is left that may be taken now.
    void collectNow();
    // Has the collecting thread run `work` once it has collected what it may take (a stop drops it).
    void afterCollecting(std::function<void()> work);
    // At the end of a command that does not serve: ends the collecting thread after its batch, then collects on the
    // calling thread what this process retired and left to it, but what readers of other processes hold (which goes
    // at their ends). What others left stays noted.
    void finishOwn() noexcept;
    // From now on the collecting thread looks every `watchPause` whether the file notes retired rows, and collects
    // them: this process serves, and collects what others left. A look that finds none costs a read of two indexes.
    void watchOthers() noexcept;
    // Waits until the collecting thread has nothing to do but wait for a time (a start's pause counts as over).
    void settle();
    // Collections begun so far (looks for retired rows, and actions collecting their own), and those that failed.
    std::uint64_t collections() const { return collections_.load(); }
    std::uint64_t failedCollections() const { return failed_.load(); }
    // The transactions of collections run so far on the calling thread.
    static std::uint64_t batchesOnThisThread();
    // Ends the collecting thread after its batch, and starts no other: the catalog is going. What it leaves stays
    // noted for a later collection.
    void stop() noexcept;

private:
    using Keys = RetiredKeys;
    using Rep = std::chrono::steady_clock::rep;
    struct OwnNotes;
    // What deleteTaken did with its keys.
    struct Outcome {
        std::size_t taken = 0;
        // The keys not taken, and whether readers of other processes hold some of them.
        Keys left;
        bool heldElsewhere = false;
    };

    // The notes of the running work when they may take `more` keys; none (and the rows marked retired for the
    // collecting thread) when they are another's or full.
    OwnNotes* ownNotes(std::size_t more);
    // What a sweep of a layer did: the parts and notes it deleted, whether readers of other processes hold keys of
    // it, and whether it went through both passes (nothing of the layer is left that it may take now).
    struct Swept {
        std::size_t taken = 0;
        bool heldElsewhere = false;
        bool through = false;
    };

    // Keys of this process's own that the collecting thread collects.
    void owe(Keys keys);
    // The layers that at least `sweepFrom` notes of retired parts name.
    std::vector<std::string> crowdedLayers();
    // Deletes the retired parts of the layer, then the notes of the keys whose parts are all gone (see above).
    Swept sweepLayer(const std::string& layer);
    // Takes the keys of the layer's blobs by id that a sweep's batch names, together: those it took.
    std::vector<std::string> takeParts(const std::string& layer, const std::vector<std::string>& ids,
                                       ReaderLocks::Taken& taken, Swept& swept);
    // Before a batch of a collection but its first: the pause that lets readers in memory and the requests' writes
    // in between, from the time the last batch took.
    void pauseBefore(std::chrono::milliseconds lastBatch, int yield, std::chrono::milliseconds longest) const;
    // At a command's end that has collected for `longEnd`: tells once what it does.
    void tellIfLong() noexcept;
    // Looks for retired rows and deletes those whose keys can be taken now; whether it found as many as it looks at
    // and took some (more are left).
    bool collect();
    // Deletes the rows of those of `keys` that it can take now (`alone`: a key a transaction).
    Outcome deleteTaken(Keys keys, bool alone);
    // Deletes the rows of keys taken, in batches.
    void deleteRows(const Keys& keys, bool alone);
    // The keys of `keys` between `from` and `to` went: none is set aside or owed any more.
    void forget(const Keys& keys, std::pair<std::size_t, std::size_t> from, std::pair<std::size_t, std::size_t> to);
    // Sets the key at `at` of `keys` aside after its rows failed to go on their own, and tells the user once.
    void setAside(const Keys& keys, std::pair<std::size_t, std::size_t> at, const std::exception_ptr& failure);
    // Up to `most` keys that this process owes and that are not in `tried`; none once every one was tried.
    Keys owedBatch(std::size_t most, const std::set<std::string>& tried);
    // Whether the file notes retired rows that no recorded reader holds (a server's watch).
    bool anyNoted();
    // Rows of keys that readers of other processes hold: the collecting thread looks again after `othersPause`.
    void lookAgainForOthers() noexcept;
    // What the collecting thread does each time; when it looks again, if it must.
    std::optional<Rep> pass() noexcept;
    void collectPending() noexcept;
    // When the collecting thread looks again, if it must.
    std::optional<Rep> nextLook() const;
    // Whether a collection may be tried now: not within the pause after a failure.
    bool due() const;
    bool stopped() const;
    Rep now() const;
    // In a handler of the failure of a collection: the pause before the next, and the rows stay noted.
    void failed() noexcept;
    // In a handler of a failure: the rows stay noted for a later collection, and the failure is logged.
    void leftForLater() noexcept;
    void succeeded();

    CatalogDatabase& database_;
    ReaderLocks locks_;
    // Retirements (and rows left) counted by this process, and how many of them the latest collection had seen when
    // it first looked: each look is made inside a write, after every retirement it counts has committed.
    std::atomic<std::uint64_t> retirements_{0};
    std::atomic<std::uint64_t> looked_{0};
    // One look at a time (on the collecting thread, a start, or a command's end).
    std::mutex collecting_;
    std::atomic<std::uint64_t> collections_{0};
    std::atomic<std::uint64_t> failed_{0};
    // After a failure: how many in a row, when the next collection may be tried, and the keys set aside (under
    // `failures_`).
    mutable std::mutex failures_;
    int failuresInARow_ = 0;
    std::atomic<Rep> retryAt_{0};
    SetAsideKeys setAside_{failurePause, longestFailurePause};
    // When the collecting thread looks again at rows that readers of other processes hold, and when it first looks
    // after a start (0: no look is waited for).
    std::atomic<Rep> othersAt_{0};
    std::atomic<Rep> startAt_{0};
    // When a server's thread looks next for what others left (0: it does not watch).
    std::atomic<Rep> watchAt_{0};
    // When a command's end began collecting (0: none does), and whether it told so.
    std::atomic<Rep> finishingSince_{0};
    std::atomic<bool> toldLong_{false};
    // What this process retired and left to the collecting thread (under `owedMutex_`): the layers whose parts it
    // retired, and runs and blobs.
    std::mutex owedMutex_;
    std::set<std::string> owedLayers_;
    std::set<std::string> owedRuns_;
    std::set<std::pair<std::string, std::string>> owedParts_;
    // Work for the collecting thread once it has collected what it may take (under `owedMutex_`).
    std::function<void()> afterCollecting_;
    std::atomic<bool> stopping_{false};
    CollectingThread thread_;
};

}  // namespace ostrel::platform::data::local::dataservice::db::blob
