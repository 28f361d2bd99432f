#include "base/runtime/FreeMemory.h"

#include <cstddef>
#include <cstdint>
#include <mutex>

#ifndef _WIN32
// jemalloc's control entry, when the program is linked with it.
extern "C" int mallctl(const char* name, void* oldp, std::size_t* oldlenp, void* newp, std::size_t newlen)
    __attribute__((weak));
#endif

namespace base::runtime {

namespace {

// One call of jemalloc's control entry: reads the setting into `old` (of `*oldSize` bytes) and writes `value`, where
// given. False without jemalloc.
bool call(const char* name, void* old, std::size_t* oldSize, void* value, std::size_t size) {
#ifndef _WIN32
    return mallctl != nullptr && mallctl(name, old, oldSize, value, size) == 0;
#else
    (void)name;
    (void)old;
    (void)oldSize;
    (void)value;
    (void)size;
    return false;
#endif
}

bool control(const char* name, void* value, std::size_t size) {
    return call(name, nullptr, nullptr, value, size);
}

}  // namespace

void returnFreeMemory() {
    // 4096 (MALLCTL_ARENAS_ALL) names every arena.
    control("arena.4096.purge", nullptr, 0);
}

void returnFreeMemoryWhileIdle() {
    // Threads of the allocator's own then age the free memory out; without them only an allocation does.
    bool enable = true;
    control("background_thread", &enable, sizeof enable);
}

void keepLargeFreeRuns() {
    static std::once_flag once;
    std::call_once(once, [] {
        std::size_t threshold = 0;
        std::size_t length = sizeof threshold;
        if (!call("opt.oversize_threshold", &threshold, &length, nullptr, 0) || threshold != 0) return;
        std::size_t never = SIZE_MAX;
        control("arena.0.oversize_threshold", &never, sizeof never);
    });
}

}  // namespace base::runtime
