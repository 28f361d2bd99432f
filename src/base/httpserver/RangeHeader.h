#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace base::httpserver {

// One byte range of a Range header: "bytes=first-last", "bytes=first-" or the suffix "bytes=-count". The server
// never cuts answers by itself; handlers read the header and answer 206 themselves.
struct RequestedByteRange {
    std::optional<std::uint64_t> first;  // absent for a suffix range
    std::optional<std::uint64_t> last;   // the last byte (inclusive), or the count of a suffix range
    bool suffix() const { return !first.has_value(); }
    bool operator==(const RequestedByteRange&) const = default;
};

// Reads a Range value holding one range in the "bytes" unit (exact lower case, no blanks); no value for anything
// else: other units, lists of ranges, last before first, numbers beyond 64 bits.
std::optional<RequestedByteRange> parseByteRange(std::string_view value);

// The first and last byte (inclusive) that a range selects from a body of `size` bytes; no value when it selects
// nothing (a start at or beyond the end, an empty suffix).
std::optional<std::pair<std::uint64_t, std::uint64_t>> resolveByteRange(const RequestedByteRange& range,
                                                                        std::uint64_t size);

// "bytes first-last/size", or "bytes first-last/*" when the size is not known.
std::string contentRange(std::uint64_t first, std::uint64_t last, std::optional<std::uint64_t> size);

}  // namespace base::httpserver
