#include "platform/data/local/common/server/utils/ByteRange.h"

#include <algorithm>
#include <stdexcept>

#include "base/text/Text.h"
#include "platform/data/local/common/server/ServerErrors.h"

namespace ostrel::platform::data::local::common::server::utils {

namespace {

std::int64_t number(std::string_view digits) {
    const auto value = base::text::digitsToLong(digits);
    if (!value) throw MalformedNumberException("For input string: \"" + std::string(digits) + "\"");
    return *value;
}

}  // namespace

ByteRange::ByteRange(std::int64_t start, std::optional<std::int64_t> end) : start_(start), end_(end) {
    require(start >= 0, "Range start can't be negative: " + std::to_string(start));
    if (end) {
        require(*end >= -1, "Range end can't be less than -1: " + std::to_string(*end));
        require(*end >= start - 1, "Range end must be >= start - 1");
    }
}

ByteRange ByteRange::apply(std::string_view source) {
    constexpr std::string_view UNIT = "bytes=";
    const auto invalid = [&] {
        return std::invalid_argument("Invalid byte range header value: " + std::string(source));
    };
    if (!source.starts_with(UNIT)) throw invalid();
    const auto rest = source.substr(UNIT.size());
    const auto dash = rest.find('-');
    if (dash == std::string_view::npos) throw invalid();
    const auto first = rest.substr(0, dash);
    const auto last = rest.substr(dash + 1);
    if (!base::text::isDigits(first) || (!last.empty() && !base::text::isDigits(last))) throw invalid();
    if (last.empty()) return ByteRange(number(first));
    const auto end = number(last);
    const auto start = number(first);
    require(end >= start, "Range end must be >= start");
    return ByteRange(start, end);
}

ByteRange ByteRange::offsetBy(std::int64_t bufferStart) const {
    const std::int64_t start = std::max<std::int64_t>(start_ - bufferStart, 0);
    if (!end_) return ByteRange(start);
    return ByteRange(start, std::max<std::int64_t>(*end_ - bufferStart, -1));
}

std::span<const char> ByteRange::sliceOffsetContent(std::span<const char> buffer) const {
    std::int64_t limit = static_cast<std::int64_t>(buffer.size());
    // end_ + 1 only below the block's size: an end of INT64_MAX has no successor.
    if (end_ && *end_ < limit) limit = *end_ + 1;
    const std::int64_t position = std::min(limit, start_);
    return buffer.subspan(static_cast<std::size_t>(position), static_cast<std::size_t>(limit - position));
}

void RangeOutputStream::write(char b) {
    if (range_.contains(offset_)) underlying_(&b, 1);
    ++offset_;
}

void RangeOutputStream::write(const char* b, std::size_t off, std::size_t len) {
    const auto inside = range_.offsetBy(offset_).sliceOffsetContent(std::span<const char>(b + off, len));
    if (!inside.empty()) underlying_(inside.data(), inside.size());
    offset_ += static_cast<std::int64_t>(len);
}

}  // namespace ostrel::platform::data::local::common::server::utils
