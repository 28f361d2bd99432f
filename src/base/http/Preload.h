#pragma once

namespace base::http {

// Maps the HTTP client's library and sets up its shared connection cache on a thread of its own, so that a run
// sure to make requests soon does not wait for that at its first one. Returns at once; the first request waits
// for a load still under way, and a load that failed is tried again by it. Only the first call starts a thread,
// which the process end waits for.
void preloadClient();

}  // namespace base::http
