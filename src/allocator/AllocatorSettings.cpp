// jemalloc's settings, read before the first allocation; MALLOC_CONF in the environment still overrides them.
//
// Two arenas instead of four per core: each arena keeps the large blocks freed in it (transfer buffers of megabytes)
// for seconds before returning them, so that a long transfer whose threads run on many arenas grew by a few of them
// in each; with two, the threads reuse each other's, and the threads' own caches still take the small blocks.
extern "C" {
extern const char* malloc_conf;
const char* malloc_conf = "narenas:2";
}
