#pragma once

namespace qev::test {

// A build under AddressSanitizer or ThreadSanitizer: its allocator keeps freed memory aside for a while and its
// binaries link every library the code calls, so figures of memory and of mapped libraries are not the product's.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool Sanitized = true;
#elif defined(__has_feature)
inline constexpr bool Sanitized = __has_feature(address_sanitizer) || __has_feature(thread_sanitizer);
#else
inline constexpr bool Sanitized = false;
#endif

}  // namespace qev::test
