#include "platform/data/local/dataservice/db/blob/CollectingThread.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace ostrel::platform::data::local::dataservice::db::blob {

namespace {

thread_local bool collectingHere = false;

}  // namespace

CollectingThread::CollectingThread(common::db::DatabaseHandle& handle, std::function<Rep()> now, Work work)
    : handle_(handle), now_(std::move(now)), work_(std::move(work)) {}

bool CollectingThread::onThisThread() {
    return collectingHere;
}

void CollectingThread::wake() noexcept {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    if (running_) {
        again_ = true;
        changed_.notify_all();
        return;
    }
    // Counted as running work, so that the handle's close is finished once it ends.
    if (!handle_.enter()) return;
    // One that ran before has ended (it is not running): it is joined at once.
    if (thread_.joinable()) thread_.join();
    running_ = true;
    again_ = false;
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        running_ = false;
        handle_.leave();
    }
}

void CollectingThread::run() noexcept {
    collectingHere = true;
    bool entered = true;
    for (;;) {
        const auto next = work_();
        std::unique_lock lock(mutex_);
        if (stopping_) break;
        if (std::exchange(again_, false)) continue;
        if (!next) break;
        waiting_ = true;
        changed_.notify_all();
        lock.unlock();
        handle_.leave();
        entered = false;
        lock.lock();
        for (;;) {
            const auto left = std::chrono::steady_clock::duration(*next - now_());
            if (stopping_ || again_ || left.count() <= 0) break;
            changed_.wait_for(lock, std::min<std::chrono::steady_clock::duration>(left, std::chrono::seconds(1)),
                              [&] { return stopping_ || again_; });
        }
        waiting_ = false;
        again_ = false;
        if (stopping_) break;
        lock.unlock();
        if (!handle_.enter()) break;
        entered = true;
    }
    {
        std::lock_guard lock(mutex_);
        running_ = false;
        changed_.notify_all();
    }
    if (entered) handle_.leave();
}

void CollectingThread::settle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !running_ || (waiting_ && !again_); });
}

void CollectingThread::stop() noexcept {
    std::thread ending;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        changed_.notify_all();
        ending = std::move(thread_);
    }
    if (!ending.joinable()) return;
    // The catalog goes on this thread (its last holder let go there): it ends by itself.
    if (ending.get_id() == std::this_thread::get_id()) {
        ending.detach();
    } else {
        ending.join();
    }
}

}  // namespace ostrel::platform::data::local::dataservice::db::blob
