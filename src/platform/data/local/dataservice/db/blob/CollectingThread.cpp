#include "platform/data/local/dataservice/db/blob/CollectingThread.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace ostrel::platform::data::local::dataservice::db::blob {

namespace {

thread_local bool collectingHere = false;

// Waits for the end of a thread that has marked its end or was told to end. One that is the calling thread (the
// catalog goes on it: its last holder let go there) ends by itself.
void awaitEnd(std::thread ending) {
    if (!ending.joinable()) return;
    if (ending.get_id() == std::this_thread::get_id()) {
        ending.detach();
    } else {
        ending.join();
    }
}

}  // namespace

CollectingThread::CollectingThread(common::db::DatabaseHandle& handle, std::function<Rep()> now, Work work)
    : handle_(handle), now_(std::move(now)), work_(std::move(work)) {}

bool CollectingThread::onThisThread() {
    return collectingHere;
}

void CollectingThread::wake() noexcept {
    std::thread ended;
    bool unstarted = false;
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        if (running_) {
            again_ = true;
            changed_.notify_all();
            return;
        }
        // Counted as running work, so that the handle's close is finished once it ends.
        if (!handle_.enter()) return;
        // One that ran before has marked its end, but may still be letting go of the handle, which may end the
        // handle's close and run what follows it (a stop of this thread, say): it is joined without the lock.
        ended = std::move(thread_);
        running_ = true;
        again_ = false;
        try {
            thread_ = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            running_ = false;
            unstarted = true;
        }
    }
    if (unstarted) handle_.leave();
    awaitEnd(std::move(ended));
}

void CollectingThread::run() noexcept {
    collectingHere = true;
    bool entered = true;
    // The end is marked in the hold of the lock that decides it, so that a wake that comes after the decision finds
    // the thread ended and starts another.
    std::unique_lock lock(mutex_, std::defer_lock);
    for (;;) {
        const auto next = work_();
        lock.lock();
        if (stopping_) break;
        if (std::exchange(again_, false)) {
            lock.unlock();
            continue;
        }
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
        // Entered under the lock, so that a close that refuses it ends the thread in this hold.
        if (!handle_.enter()) break;
        entered = true;
        lock.unlock();
    }
    running_ = false;
    changed_.notify_all();
    lock.unlock();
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
    awaitEnd(std::move(ending));
}

}  // namespace ostrel::platform::data::local::dataservice::db::blob
