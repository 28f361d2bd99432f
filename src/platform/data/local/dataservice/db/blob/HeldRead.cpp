#include "platform/data/local/dataservice/db/blob/HeldRead.h"

#include "platform/data/local/dataservice/db/blob/RetiredRows.h"

namespace ostrel::platform::data::local::dataservice::db::blob {

HeldRead::HeldRead(CatalogDatabase& database) : database_(database.shared_from_this()) {}

std::unique_ptr<HeldRead> HeldRead::of(CatalogDatabase& database, const std::vector<ReaderLocks::Key>& keys) {
    std::unique_ptr<HeldRead> read(new HeldRead(database));
    if (!database.db().enter()) {
        throw common::db::engine::DatabaseClosedException("Catalog database is closed: " +
                                                          database.db().settings().description);
    }
    read->entered_ = true;
    for (const auto& key : keys) {
        auto hold = database.retired().locks().share(key);
        if (!hold) return nullptr;
        read->holds_.push_back(std::move(hold));
    }
    return read;
}

void HeldRead::end(bool retired) noexcept {
    const bool held = !holds_.empty();
    holds_.clear();
    if (held && retired) database_->retired().collectAside();
    if (entered_) {
        entered_ = false;
        database_->db().leave();
    }
}

}  // namespace ostrel::platform::data::local::dataservice::db::blob
