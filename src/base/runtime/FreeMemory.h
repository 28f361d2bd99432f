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

}  // namespace base::runtime
