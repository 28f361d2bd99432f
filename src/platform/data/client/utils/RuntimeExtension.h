#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "base/runtime/Runtime.h"

namespace ostrel::platform::data::client {

// One instance of T per runtime, owned by a Holder (a unique or a shared pointer): made on the first request and
// dropped by a task of the runtime's shutdown, outside the registry's lock.
template <class T, class Holder = std::unique_ptr<T>>
class RuntimeExtension {
    struct NoDrop {
        void operator()(Holder&) const {}
    };

public:
    // `make` runs under the registry's lock and gives the holder; when it throws, nothing is registered. `drop` runs
    // on the holder the shutdown task takes out, when there is one, before it is released.
    template <class Make, class Drop = NoDrop>
    static T& get(base::runtime::Runtime& system, int shutdownPhase, const std::string& taskName, Make make,
                  Drop drop = {}) {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        return *slot(system, shutdownPhase, taskName, make, drop);
    }

    // The same for a shared holder: a copy of it, taken under the lock.
    template <class Make, class Drop = NoDrop>
    static Holder share(base::runtime::Runtime& system, int shutdownPhase, const std::string& taskName, Make make,
                        Drop drop = {}) {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        return slot(system, shutdownPhase, taskName, make, drop);
    }

private:
    struct Registry {
        std::mutex mutex;
        std::map<const base::runtime::Runtime*, Holder> byRuntime;
    };
    static Registry& registry() {
        static Registry r;
        return r;
    }

    // The runtime's holder, made and registered with its shutdown task on the first request; under the lock.
    template <class Make, class Drop>
    static Holder& slot(base::runtime::Runtime& system, int shutdownPhase, const std::string& taskName, Make& make,
                        const Drop& drop) {
        auto& r = registry();
        if (auto found = r.byRuntime.find(&system); found != r.byRuntime.end()) return found->second;
        Holder instance = make();
        auto& out = r.byRuntime.emplace(&system, std::move(instance)).first->second;
        const base::runtime::Runtime* key = &system;
        system.shutdownTasks().add(shutdownPhase, taskName, [key, drop] {
            Holder dropped;
            {
                auto& reg = registry();
                std::lock_guard l(reg.mutex);
                if (auto it = reg.byRuntime.find(key); it != reg.byRuntime.end()) {
                    dropped = std::move(it->second);
                    reg.byRuntime.erase(it);
                }
            }
            if (dropped) drop(dropped);
            dropped.reset();  // outside the lock
            return base::runtime::Future<base::runtime::Unit>::ready({});
        });
        return out;
    }
};

}  // namespace ostrel::platform::data::client
