#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace ostrel::platform::data::client::model {

// The whole resource.
struct AllBytes {
    bool operator==(const AllBytes&) const = default;
};
// The bytes from `start` to the end.
struct Offset {
    std::int64_t start = 0;
    explicit Offset(std::int64_t s);
    bool operator==(const Offset&) const = default;
};
// The bytes from `start` to `end`, both inclusive.
struct Range {
    std::int64_t start = 0;
    std::int64_t end = 0;
    Range(std::int64_t s, std::int64_t e);
    bool operator==(const Range&) const = default;
};

// A byte range of a remote resource.
class ByteRange {
public:
    ByteRange(AllBytes v = {}) : value_(v) {}
    ByteRange(Offset v) : value_(v) {}
    ByteRange(Range v) : value_(v) {}

    // The range without its first `n` bytes; nothing when a Range has no byte left.
    std::optional<ByteRange> dropBytes(std::int64_t n) const;
    // The first byte the range asks for (0 for AllBytes).
    std::int64_t start() const;
    // The inclusive last byte, when the range has one.
    std::optional<std::int64_t> end() const;
    bool isAllBytes() const { return std::holds_alternative<AllBytes>(value_); }
    // "bytes=s-e" / "bytes=s-"; nothing for AllBytes.
    std::optional<std::string> headerValue() const;
    // "AllBytes", "Offset(5)", "Range(1,9)".
    std::string toString() const;

    const std::variant<AllBytes, Offset, Range>& value() const { return value_; }
    bool operator==(const ByteRange&) const = default;

private:
    std::variant<AllBytes, Offset, Range> value_;
};

}  // namespace ostrel::platform::data::client::model
