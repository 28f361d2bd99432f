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
//
// The first arena exists before the option is read: it takes it from base::runtime::keepLargeFreeRuns, which the
// first thread pool calls (a start that runs no pool, such as `qev --help`, never looks the setting up).
extern "C" {
extern const char* malloc_conf;
const char* malloc_conf = "narenas:2,oversize_threshold:0";
}
