#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/runtime/ThreadPool.h"

namespace ostrel::platform::cli::commands::org {

// Runs tasks on a fixed pool of THREAD_POOL_SIZE workers as they are submitted and gives their results in
// submission order. A failed task fails results() with the given message, the task's failure nested; the tasks not
// started by then are skipped. The pool is shut down and its workers joined before results() returns or fails, and
// when the object goes away (a failure while submitting), so no task outlives what it refers to.
template <class Result>
class OrderedTasks {
public:
    static constexpr std::size_t THREAD_POOL_SIZE = 20;

    explicit OrderedTasks(std::string failure)
        : failure_(std::move(failure)), pool_("qev-org", THREAD_POOL_SIZE, base::runtime::WorkerScheduling::Background) {}
    ~OrderedTasks() { stop(); }
    OrderedTasks(const OrderedTasks&) = delete;
    OrderedTasks& operator=(const OrderedTasks&) = delete;

    void submit(std::function<Result()> task) {
        auto promise = std::make_shared<std::promise<Result>>();
        pending_.push_back(promise->get_future());
        pool_.execute([promise, task = std::move(task), cancelled = cancelled_] {
            if (cancelled->load()) {
                promise->set_exception(std::make_exception_ptr(std::runtime_error("cancelled")));
                return;
            }
            try {
                promise->set_value(task());
            } catch (...) {
                promise->set_exception(std::current_exception());
            }
        });
    }

    std::vector<Result> results() {
        std::vector<Result> out;
        out.reserve(pending_.size());
        try {
            for (auto& result : pending_) out.push_back(result.get());
        } catch (...) {
            stop();
            std::throw_with_nested(std::runtime_error(failure_));
        }
        stop();
        return out;
    }

private:
    void stop() {
        if (stopped_) return;
        stopped_ = true;
        cancelled_->store(true);
        pool_.shutdown();
        pool_.join();
    }

    std::string failure_;
    std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
    bool stopped_ = false;
    std::vector<std::future<Result>> pending_;
    base::runtime::ThreadPool pool_;
};

}  // namespace ostrel::platform::cli::commands::org
