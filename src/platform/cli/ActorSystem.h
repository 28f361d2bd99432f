#pragma once

#include <cstddef>

#include "base/config/ConfigLoader.h"
#include "base/runtime/Runtime.h"

namespace ostrel::platform::cli {

class ExecutionContext;

// The data client's asynchronous runtime of a run ("qev"), with the configuration overrides the command line
// wrote for it.
class ActorSystem {
public:
    // The blob upload threads of a local run: the most small uploads it has in flight.
    static constexpr std::size_t LOCAL_BLOB_UPLOAD_THREADS = 128;

    ActorSystem(base::runtime::Runtime& runtime, base::config::ConfigOverrides overrides)
        : runtime_(runtime), overrides_(std::move(overrides)) {}

    base::runtime::Runtime& runtime() const { return runtime_; }
    const base::config::ConfigOverrides& overrides() const { return overrides_; }

    // What the command line writes into the data client's configuration before the runtime starts.
    static base::config::ConfigOverrides dataClientOverrides(ExecutionContext& context);

    // The run's runtime: the overrides go to the data client settings, the runtime is created and its
    // termination (bounded) becomes a teardown task of the context. Local modes need the local data service,
    // which is asked for first.
    static std::shared_ptr<ActorSystem> create(ExecutionContext& context);

private:
    base::runtime::Runtime& runtime_;
    base::config::ConfigOverrides overrides_;
};

}  // namespace ostrel::platform::cli
