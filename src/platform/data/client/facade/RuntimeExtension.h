#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "base/runtime/Runtime.h"

namespace ostrel::platform::data::client::facade {

// One instance of T per runtime: made on the first request and dropped by a task of the runtime's shutdown.
template <class T>
class RuntimeExtension {
public:
    // `make` runs under the registry's lock and gives the instance; when it throws, nothing is registered.
    template <class Make>
    static T& get(base::runtime::Runtime& system, int shutdownPhase, const std::string& taskName, Make make) {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        if (auto found = r.byRuntime.find(&system); found != r.byRuntime.end()) return *found->second;
        std::unique_ptr<T> instance = make();
        auto& out = *instance;
        r.byRuntime.emplace(&system, std::move(instance));
        const base::runtime::Runtime* key = &system;
        system.shutdownTasks().add(shutdownPhase, taskName, [key] {
            std::unique_ptr<T> dropped;
            {
                auto& reg = registry();
                std::lock_guard l(reg.mutex);
                if (auto it = reg.byRuntime.find(key); it != reg.byRuntime.end()) {
                    dropped = std::move(it->second);
                    reg.byRuntime.erase(it);
                }
            }
            dropped.reset();  // outside the lock
            return base::runtime::Future<base::runtime::Unit>::ready({});
        });
        return out;
    }

private:
    struct Registry {
        std::mutex mutex;
        std::map<const base::runtime::Runtime*, std::unique_ptr<T>> byRuntime;
    };
    static Registry& registry() {
        static Registry r;
        return r;
    }
};

}  // namespace ostrel::platform::data::client::facade
