#pragma once

#include <boost/describe.hpp>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <variant>

#include "base/text/EnumText.h"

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

// A byte range of a remote resource. Creating a Range or an Offset with a negative start, or a Range whose start
// is past its end, fails with std::invalid_argument "requirement failed".
class ByteRange {
public:
    ByteRange(AllBytes v = {}) : value_(v) {}
    ByteRange(Offset v) : value_(v) {}
    ByteRange(Range v) : value_(v) {}

    static ByteRange all() { return AllBytes{}; }
    static ByteRange fromOffset(std::int64_t start) { return Offset(start); }
    static ByteRange fromRange(std::int64_t start, std::int64_t end) { return Range(start, end); }
    // Whether the range stands for the whole content: AllBytes, or an Offset at 0.
    static bool containsAllBytes(const ByteRange& range);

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
    std::size_t hash() const;
    bool operator==(const ByteRange&) const = default;

private:
    std::variant<AllBytes, Offset, Range> value_;
};

// The optional fields of a partition that a metadata query may ask for; the text is the platform's field name and
// the text form the constant's name.
enum class AdditionalField { Checksum, Crc, DataSize, CompressedDataSize };
BOOST_DESCRIBE_ENUM(AdditionalField, Checksum, Crc, DataSize, CompressedDataSize)
constexpr auto enumWireTexts(AdditionalField) {
    return base::text::wireTextsInOrder<AdditionalField>({"checksum", "crc", "dataSize", "compressedDataSize"});
}

struct AdditionalFields {
    static const std::set<AdditionalField> All;
    // The value of the query parameter `additionalFields`: the texts of the chosen fields in the order dataSize,
    // compressedDataSize, checksum, crc, joined by ","; none for an empty set (no parameter is sent).
    static std::optional<std::string> queryValue(const std::set<AdditionalField>& fields);
};

}  // namespace ostrel::platform::data::client::model
