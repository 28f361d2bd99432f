#pragma once

#include "base/runtime/Runtime.h"

namespace ostrel::platform::data::client {

// The executors of the data client: the runtime, its default executor and the pool for blocking input and
// output ("blocking-io-dispatcher"). Pull streams need no materializer, so the runtime stands for it.
struct ClientExecutionContext {
    base::runtime::Runtime* actorSystem = nullptr;

    base::runtime::Runtime& runtime() const { return *actorSystem; }
    base::runtime::Executor& executionContext() const { return actorSystem->defaultExecutor(); }
    base::runtime::Executor& ioExecutionContext() const { return actorSystem->blockingIo(); }
    base::runtime::Scheduler& scheduler() const { return actorSystem->scheduler(); }
    base::runtime::Clock& clock() const { return actorSystem->clock(); }

    static ClientExecutionContext apply(base::runtime::Runtime& runtime) { return ClientExecutionContext{&runtime}; }
    bool operator==(const ClientExecutionContext&) const = default;
};

}  // namespace ostrel::platform::data::client
