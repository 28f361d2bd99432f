#pragma once

namespace base::runtime {

// The allocator keeps the memory freed in it for reuse and hands it back to the system only as it ages, and only
// when it allocates again: a server that took a large request and then idles would keep that memory for good.
// Both do nothing when the program runs on the C library's allocator.

// Hands back every page that the allocator keeps free, at once.
void returnFreeMemory();

// From now on, free memory goes back to the system as it ages (within seconds), also while the program idles.
// For a program that lives long, such as a server; idempotent.
void returnFreeMemoryWhileIdle();

// Keeps the large free runs of the first arena, as the program's allocator settings (src/allocator) do for every
// later one, unless MALLOC_CONF chose a threshold: by default a run that reaches 8 MiB goes back to the system at
// once, and the next transfer chunks fault their pages in again. Once for the process; the first thread pool calls
// it.
void keepLargeFreeRuns();

}  // namespace base::runtime
