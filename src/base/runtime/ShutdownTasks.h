#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "base/runtime/Future.h"

namespace base::runtime {

// Tasks that run when a runtime ends: phase by phase in ascending order, the tasks of one phase
// together; a phase starts when every task of the one before has completed (or failed). The run
// is bounded by one overall time-out.
class ShutdownTasks {
public:
    // Phases of a run, in order: first stop taking work, then close connections, then release.
    enum Phase : int { BeforeServiceUnbind = 100, ServiceStop = 200, CloseConnections = 300, BeforeTerminate = 400 };

    using ShutdownTask = std::function<Future<Unit>()>;

    void add(int phase, std::string name, ShutdownTask task);

    struct Outcome {
        bool completed = true;              // every task ended within the time-out
        std::vector<std::string> failures;  // "name: message" of each failed or late task
    };

    // Runs every task once (a second run finds none) within `timeout` on `clock`.
    Outcome run(Nanos timeout, Clock& clock);

private:
    struct Named {
        std::string name;
        ShutdownTask task;
    };
    std::mutex mutex_;
    std::map<int, std::vector<Named>> phases_;
};

}  // namespace base::runtime
