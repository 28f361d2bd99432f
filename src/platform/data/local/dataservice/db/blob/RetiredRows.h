#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>

#include "platform/data/local/common/db/Database.h"
#include "platform/data/local/dataservice/db/blob/ReaderLocks.h"

namespace ostrel::platform::data::local::dataservice::db {
class CatalogDatabase;
}

namespace ostrel::platform::data::local::dataservice::db::blob {

// The rows that the writes of this process retire instead of deleting them at once, so that a reader of them, in
// any process, reads them whole (see ReaderLocks): on every connection of the catalog, temporary triggers turn a
// deletion of a run's pieces into its retirement (the pieces stay, the run is noted in BLOB_PIECE_KEPT), and a
// deletion of the parts of a blob by id that a reader holds into a copy of them (DURABLE_VOLUME_PART_RETIRED, noted
// in DURABLE_VOLUME_PART_KEPT), since a part stays no longer than its layer. A write deletes the parts of a blob by
// id that no reader holds at once, holding its key until its transaction ended. Retired rows go (`collect`) once
// their keys can be taken: after a write of this process that retired some or found some that could not go, after
// the end of a reader whose rows were retired (on a thread of its own), and at a start. Rows kept for the readers
// that an earlier build recorded (BLOB_PIECE_READER, DURABLE_VOLUME_PART_READER) stay with them.
class RetiredRows {
public:
    explicit RetiredRows(CatalogDatabase& database);

    ReaderLocks& locks() { return locks_; }

    // The functions and triggers of a connection of the catalog.
    void extend(common::db::Connection& connection);
    // Deletes the retired rows whose keys can be taken now; the number of keys whose rows went.
    std::size_t collect();
    // After an action of the catalog (`wrote`: a write): collects when an action of this process retired rows, or,
    // after a write, when some could not go before.
    void afterAction(bool wrote) noexcept;
    // A reader found its rows retired as it ended: they are collected on a thread of their own.
    void collectAside() noexcept;
    // Rows were retired: they are collected after the action.
    void markRetired();

private:
    CatalogDatabase& database_;
    ReaderLocks locks_;
    std::atomic<bool> retired_{false};  // by an action that did not collect them yet
    std::atomic<bool> left_{false};     // rows that could not go when last collected
    std::atomic<bool> aside_{false};
    std::mutex collecting_;
};

}  // namespace ostrel::platform::data::local::dataservice::db::blob
