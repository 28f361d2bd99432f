#pragma once

#include <memory>
#include <vector>

#include "platform/data/local/common/db/Database.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"
#include "platform/data/local/dataservice/db/blob/ReaderLocks.h"

namespace ostrel::platform::data::local::dataservice::db::blob {

// A read of stored rows streamed over many short actions: from before its first chunk until its end it holds its
// keys as a reader (ReaderLocks), so that no write of any process deletes the rows it reads, and it writes nothing.
// Between its chunks it holds no connection and no transaction. It counts as running work of the database, so that
// closing the catalog waits for it, and its actions are taken while the catalog closes.
class HeldRead {
public:
    // A read holding the keys; nullptr while a writer holds one of them to delete its rows.
    static std::unique_ptr<HeldRead> of(CatalogDatabase& database, const std::vector<ReaderLocks::Key>& keys);

    ~HeldRead() { end(); }
    HeldRead(const HeldRead&) = delete;
    HeldRead& operator=(const HeldRead&) = delete;

    // Runs one action of the read.
    template <class T>
    T run(const common::db::Action<T>& action);

    // Lets go of the keys; `retired`: the read found its rows retired by a write, which go once no reader holds them
    // (collected on a thread of their own). Nothing once ended.
    void end(bool retired = false) noexcept;

private:
    explicit HeldRead(CatalogDatabase& database);

    std::shared_ptr<CatalogDatabase> database_;
    std::vector<std::unique_ptr<ReaderLocks::Hold>> holds_;
    bool entered_ = false;
};

template <class T>
T HeldRead::run(const common::db::Action<T>& action) {
    const common::db::DatabaseHandle::ForEnteredWork entered(database_->db());
    return database_->run<T>(action);
}

}  // namespace ostrel::platform::data::local::dataservice::db::blob
