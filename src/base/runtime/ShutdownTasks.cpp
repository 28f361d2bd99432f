/*
 * Starts all tasks of a phase, then waits for their futures in turn against one deadline; failures
 * are collected and do not stop the run, but a late task keeps later phases from starting.
 */
#include "base/runtime/ShutdownTasks.h"

#include "base/runtime/FailureText.h"

namespace base::runtime {

void ShutdownTasks::add(int phase, std::string name, ShutdownTask task) {
    std::lock_guard lock(mutex_);
    phases_[phase].push_back({std::move(name), std::move(task)});
}

ShutdownTasks::Outcome ShutdownTasks::run(Nanos timeout, Clock& clock) {
    std::map<int, std::vector<Named>> phases;
    {
        std::lock_guard lock(mutex_);
        // Taking the phases out lets tasks call add() without a deadlock; what they add waits for
        // another run.
        phases.swap(phases_);
    }
    Outcome outcome;
    auto deadline = clock.now() + timeout;
    for (auto& [phase, tasks] : phases) {
        std::vector<std::pair<std::string, Future<Unit>>> running;
        for (auto& t : tasks) {
            try {
                running.emplace_back(t.name, t.task());
            } catch (...) {
                running.emplace_back(t.name, Future<Unit>::failed(std::current_exception()));
            }
        }
        for (auto& [name, f] : running) {
            // With a 10 s time-out, a first wait of 7 s leaves 3 s for the next.
            auto left = deadline - clock.now();
            try {
                f.get(std::max(left, Nanos::zero()), clock);
            } catch (const TimeoutException&) {
                // A ready future means the task itself failed with a TimeoutException, which is
                // not lateness.
                if (!f.isReady()) {
                    outcome.completed = false;
                    outcome.failures.push_back(name + ": did not end in time");
                    continue;
                }
                outcome.failures.push_back(name + ": " + failureText(f.error()));
            } catch (...) {
                outcome.failures.push_back(name + ": " + failureText(std::current_exception()));
            }
        }
        if (!outcome.completed) break;
    }
    return outcome;
}

}  // namespace base::runtime
