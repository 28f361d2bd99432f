#include "platform/data/local/common/db/ReadSnapshot.h"

namespace ostrel::platform::data::local::common::db {

ReadSnapshot::ReadSnapshot(std::shared_ptr<DatabaseHandle> db) : db_(std::move(db)) {
    if (!db_->enter()) {
        throw engine::DatabaseClosedException("Catalog database is closed: " + db_->settings().description);
    }
    try {
        connection_ = db_->acquire(db_->settings().busyTimeout);
        // The first read on the connection fixes the snapshot that every later read sees.
        connection_->execute("BEGIN");
    } catch (...) {
        release(std::current_exception());
        throw;
    }
}

void ReadSnapshot::release(const std::exception_ptr& failure) {
    if (!db_) return;
    if (connection_) db_->giveBack(std::move(connection_), failure);
    db_->leave();
    db_.reset();
}

}  // namespace ostrel::platform::data::local::common::db
