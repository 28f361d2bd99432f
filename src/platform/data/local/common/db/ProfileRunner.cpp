/*
 * Supplies the untemplated parts of the retry loop: the notes that a thread's work records into,
 * the notice of a long lock wait, and the failure thrown once the deadline has passed. The retry
 * predicate calls giveUp or noticeLockWait between attempts. The notes pointer is kept per thread,
 * while the notice is shared by the process under a mutex.
 */
#include "platform/data/local/common/db/ProfileRunner.h"

#include <SQLiteCpp/Exception.h>

#include <mutex>

namespace ostrel::platform::data::local::common::db {

namespace {

struct LockWaitNotice {
    std::mutex mutex;
    std::function<void(const std::string&)> notice;
    bool told = false;
};

LockWaitNotice& lockWaitNotice() {
    static LockWaitNotice state;
    return state;
}

thread_local ProfileRunner::ActionNotes* currentNotes = nullptr;

}  // namespace

ProfileRunner::ActionNotes* ProfileRunner::workNotes() {
    return currentNotes;
}

// Built inside the work, so each attempt starts with cleared notes. Null notes leave the pointer
// alone, and an inner action keeps recording into the outer one's.
ProfileRunner::NotedWork::NotedWork(ActionNotes* notes) : notes_(notes), previous_(currentNotes) {
    if (notes_ == nullptr) return;
    notes_->clear();
    currentNotes = notes_;
}

ProfileRunner::NotedWork::~NotedWork() {
    if (notes_ != nullptr) currentNotes = previous_;
}

void ProfileRunner::setLockWaitNotice(std::function<void(const std::string& file)> notice) {
    auto& state = lockWaitNotice();
    std::lock_guard lock(state.mutex);
    state.notice = std::move(notice);
    state.told = false;
}

void ProfileRunner::noticeLockWait() const {
    // Tables of an in-memory database are locked by the process's own connections only.
    if (db_.settings().memory) return;
    auto& state = lockWaitNotice();
    // Held while the notice runs, so the notice must not call setLockWaitNotice.
    std::lock_guard lock(state.mutex);
    if (state.told || !state.notice) return;
    state.told = true;
    try {
        state.notice(db_.settings().filename);
    } catch (...) {
        // A notice that cannot be shown does not stop the wait.
    }
}

void ProfileRunner::giveUp(const std::exception_ptr& failure, int attempts) const {
    std::string cause;
    int code = 0;
    try {
        std::rethrow_exception(failure);
    } catch (const SQLite::Exception& e) {
        cause = e.what();
        code = e.getExtendedErrorCode();
    } catch (const std::exception& e) {
        cause = e.what();
    } catch (...) {
    }
    const auto limit = profileConfig_->settings().lockDeadline.count();
    try {
        // Rethrown so that it is the current exception when throw_with_nested captures it.
        std::rethrow_exception(failure);
    } catch (...) {
        std::throw_with_nested(engine::DatabaseLockTimeoutException(
            "Catalog " + engine::catalogName(db_.settings()) + ": database still busy or locked after " +
                std::to_string(attempts) + " attempts within " + std::to_string(limit) + " ms: " + cause,
            code));
    }
}

}  // namespace ostrel::platform::data::local::common::db
