// jemalloc's settings, read before the first allocation; MALLOC_CONF in the environment still overrides them.
//
// Two arenas instead of four per core: each arena keeps the large blocks freed in it (transfer buffers of megabytes)
// for seconds before returning them, so that a long transfer whose threads run on many arenas grew by a few of them
// in each; with two, the threads reuse each other's, and the threads' own caches still take the small blocks.
//
// No eager return of large free runs: by default a run of free pages that reaches 8 MiB once its neighbours are
// merged in goes back to the system at once. A transfer frees its chunks of a megabyte in the order it took them,
// so the runs reached that size all the time and the next chunks faulted their pages in again (a third of the time
// of the thread that reads an upload's source). Free runs now age out like any other, in seconds.
//
// Free memory ages out only when the arena allocates again, unless background threads do it: a server turns them on
// when it starts, and hands back the memory of a large request at once (base/runtime/FreeMemory.h).
#include <cstddef>
#include <cstdint>

extern "C" {
extern const char* malloc_conf;
const char* malloc_conf = "narenas:2,oversize_threshold:0";
int mallctl(const char* name, void* oldp, std::size_t* oldlenp, void* newp, std::size_t newlen);
}

namespace {

// The option reaches the arenas made after start-up; the first arena exists before it is read, and takes it here
// unless MALLOC_CONF chose a threshold.
__attribute__((constructor)) void keepLargeFreeRuns() {
    std::size_t threshold = 0;
    std::size_t length = sizeof threshold;
    if (mallctl("opt.oversize_threshold", &threshold, &length, nullptr, 0) != 0 || threshold != 0) return;
    std::size_t never = SIZE_MAX;
    (void)mallctl("arena.0.oversize_threshold", nullptr, nullptr, &never, sizeof never);
}

}  // namespace
