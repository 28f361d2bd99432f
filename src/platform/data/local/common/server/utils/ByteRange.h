#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ostrel::platform::data::local::common::server::utils {

// One byte range of a body: `start` to `end` inclusive, or to the end of the body when `end` is absent. An `end`
// of start - 1 is an empty range.
class ByteRange {
public:
    // std::invalid_argument ("requirement failed: ...") when start < 0, end < -1 or end < start - 1.
    explicit ByteRange(std::int64_t start, std::optional<std::int64_t> end = std::nullopt);

    // Parses a Range value: "bytes=first-last" or "bytes=first-" only (lower-case unit, no blanks, one range).
    // std::invalid_argument "Invalid byte range header value: <value>" for any other form, the failed precondition
    // "Range end must be >= start" for last < first, MalformedNumberException for a number beyond 64 bits.
    static ByteRange apply(std::string_view source);

    std::int64_t start() const { return start_; }
    const std::optional<std::int64_t>& end() const { return end_; }

    bool contains(std::int64_t offset) const { return start_ <= offset && (!end_ || offset <= *end_); }
    // The range relative to a block of the body that begins at `bufferStart`.
    ByteRange offsetBy(std::int64_t bufferStart) const;
    // The bytes of a block that lie inside this range (relative to the block), as a view on the block.
    std::span<const char> sliceOffsetContent(std::span<const char> buffer) const;

    bool operator==(const ByteRange&) const = default;

private:
    std::int64_t start_;
    std::optional<std::int64_t> end_;
};

// Lets through, in order, exactly the body bytes inside a range while the whole body is written in blocks of any
// size; the other bytes are counted and dropped. Nothing is copied.
class RangeOutputStream {
public:
    using Underlying = std::function<void(const char* data, std::size_t length)>;

    RangeOutputStream(ByteRange range, Underlying underlying) : range_(range), underlying_(std::move(underlying)) {}

    void write(char b);
    void write(const char* b, std::size_t off, std::size_t len);

    // Body bytes seen so far.
    std::int64_t offset() const { return offset_; }
    // Whether every byte of the range has gone by.
    bool passed() const { return range_.end() && offset_ > *range_.end(); }

private:
    ByteRange range_;
    Underlying underlying_;
    std::int64_t offset_ = 0;
};

}  // namespace ostrel::platform::data::local::common::server::utils
