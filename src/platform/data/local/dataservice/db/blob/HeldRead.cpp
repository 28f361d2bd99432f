/*
 * Keeps the rows of a streamed read held until it ends, and bounds how often and how long an open
 * looks for them. `of` enters the database as running work, then shares one key per run and per
 * part. `release` and `end` both go through `releaseHolds`, whose answer decides whether
 * `afterRead` runs for the rows.
 */
#include "platform/data/local/dataservice/db/blob/HeldRead.h"

#include <stdexcept>
#include <utility>

namespace ostrel::platform::data::local::dataservice::db::blob {

HeldRead::HeldRead(CatalogDatabase& database, HeldRows rows)
    : database_(database.shared_from_this()), rows_(std::move(rows)) {}

std::unique_ptr<HeldRead> HeldRead::of(CatalogDatabase& database, HeldRows rows) {
    std::unique_ptr<HeldRead> read(new HeldRead(database, std::move(rows)));
    if (!database.db().enter()) {
        throw common::db::engine::closedDatabase(database.db().settings());
    }
    // Set only once `enter` succeeded, so that `end` calls `leave` just for a read that entered.
    read->entered_ = true;
    auto& locks = database.retired().locks();
    std::vector<ReaderLocks::Key> keys;
    for (const auto& run : read->rows_.runs) keys.push_back(locks.ofRun(run));
    for (const auto& [layer, id] : read->rows_.parts) keys.push_back(locks.ofParts(layer, id));
    for (const auto& key : keys) {
        auto hold = locks.share(key);
        // Destroying `read` here runs `end`, which lets go of the keys already shared and leaves
        // the database.
        if (!hold) return nullptr;
        read->holds_.push_back(std::move(hold));
    }
    return read;
}

bool HeldRead::releaseHolds() noexcept {
    bool last = false;
    // `release` stands left of `||` so that it is called on each hold even after one has answered
    // true.
    for (auto& hold : holds_) last = hold->release() || last;
    // With no holds left a second call answers false, so `end` after `release` only leaves the
    // database.
    holds_.clear();
    return last;
}

void HeldRead::release(common::db::Connection& connection) noexcept {
    if (releaseHolds()) database_->retired().afterRead(rows_, &connection);
}

void HeldRead::end() noexcept {
    if (releaseHolds()) {
        // This work comes before `leave`, while the read still counts as running.
        const common::db::DatabaseHandle::ForEnteredWork entered(database_->db());
        database_->retired().afterRead(rows_);
    }
    if (entered_) {
        entered_ = false;
        database_->db().leave();
    }
}

// The deadline is fixed here once, so all looks of one open share it.
OpenLooks::OpenLooks(CatalogDatabase& database, std::string blob, std::string asked)
    : database_(database),
      blob_(std::move(blob)),
      asked_(asked.empty() ? "the blob " + blob_ : std::move(asked)),
      deadline_(database.profileConfig().settings().currentTime() + database.profileConfig().settings().lockDeadline) {}

void OpenLooks::bounded() const {
    const auto& settings = database_.profileConfig().settings();
    if (settings.currentTime() < deadline_) return;
    throw common::db::engine::DatabaseLockTimeoutException(
        "Catalog " + common::db::engine::catalogName(database_.db().settings()) + ": " + asked_ +
            " is still held by a write after " + std::to_string(settings.lockDeadline.count()) + " ms",
        0);
}

void OpenLooks::held() {
    // Meeting a writer breaks the streak: the next `gone` counts from 1 again.
    missing_.clear();
    sameMissing_ = 0;
    bounded();
    database_.profileConfig().settings().pause(database_.profileConfig().settings().retryPause);
}

void OpenLooks::gone(const std::vector<std::string>& named) {
    // Each look reads a snapshot of its own: rows that a write deleted are no longer named by the next one.
    constexpr int sameLooks = 3;
    // The same list in three successive calls counts 1, 2, 3 and throws; a different list on the
    // third call counts 1.
    sameMissing_ = named == missing_ ? sameMissing_ + 1 : 1;
    if (sameMissing_ >= sameLooks) lost();
    missing_ = named;
    bounded();
}

void OpenLooks::lost() const {
    throw std::runtime_error("The pieces of the blob " + blob_ + " are missing from the catalog file");
}

}  // namespace ostrel::platform::data::local::dataservice::db::blob
