#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/local/common/db/Database.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"
#include "platform/data/local/dataservice/db/blob/ReaderLocks.h"
#include "platform/data/local/dataservice/db/blob/RetiredRows.h"

namespace ostrel::platform::data::local::dataservice::db::blob {

// A read of stored rows streamed over many short actions: from before its first chunk until its end it holds the
// keys of its rows as a reader (ReaderLocks), so that no write of any process deletes them, and it writes nothing.
// Between its chunks it holds no connection and no transaction. It counts as running work of the database, so that
// closing the catalog waits for it, and its actions are taken while the catalog closes.
class HeldRead {
public:
    // A read holding the keys of `rows`; nullptr while a writer holds one of them to delete its rows.
    static std::unique_ptr<HeldRead> of(CatalogDatabase& database, HeldRows rows);

    ~HeldRead() { end(); }
    HeldRead(const HeldRead&) = delete;
    HeldRead& operator=(const HeldRead&) = delete;

    // Runs one action of the read.
    template <class T>
    T run(const common::db::Action<T>& action);

    // Lets go of the keys as the read took its last rows, in the action that took them, on its `connection` (which
    // holds no transaction). Where this was the last reader of a key in this process, what writes retired for it goes
    // (RetiredRows::afterRead), as seen after the keys were let go.
    void release(common::db::Connection& connection) noexcept;
    // Lets go of the keys, however the read ended (whole, cut, failed), as `release` does in an action of its own.
    // Nothing once ended.
    void end() noexcept;

private:
    explicit HeldRead(CatalogDatabase& database, HeldRows rows);
    // Lets go of the keys; whether this was the last reader in this process of any of them.
    bool releaseHolds() noexcept;

    std::shared_ptr<CatalogDatabase> database_;
    HeldRows rows_;
    std::vector<std::unique_ptr<ReaderLocks::Hold>> holds_;
    bool entered_ = false;
};

template <class T>
T HeldRead::run(const common::db::Action<T>& action) {
    const common::db::DatabaseHandle::ForEnteredWork entered(database_->db());
    return database_->run<T>(action);
}

// The looks of a long read's open at the layout of its blob, each in a fresh snapshot, until it holds the rows that
// the layout names and finds them there. A write that deletes those rows meanwhile makes it look again: at once
// when they were gone, after a pause while a write holds them to delete them, for at most the catalog's lock bound.
class OpenLooks {
public:
    // The looks at the layout of `blob`, which a lock timeout names as `asked` (what the client asked for: "the object
    // <key> of layer <layer>", say), and as "the blob <blob>" without it.
    OpenLooks(CatalogDatabase& database, std::string blob, std::string asked = {});

    // A write holds the rows named to delete them: pauses before the next look; past the bound, a lock timeout
    // (answered as a conflict).
    void held();
    // The rows named were gone once held: the next look is at once. A layout that names the same rows each time
    // and never finds them is refused: the file lost them.
    void gone(const std::vector<std::string>& named);
    // Refuses the blob: rows that its layout names are missing from the file.
    [[noreturn]] void lost() const;

private:
    void bounded() const;

    CatalogDatabase& database_;
    std::string blob_;
    std::string asked_;
    std::chrono::steady_clock::time_point deadline_;
    std::vector<std::string> missing_;
    int sameMissing_ = 0;
};

}  // namespace ostrel::platform::data::local::dataservice::db::blob
