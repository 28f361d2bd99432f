/*
 * Takes a Range value through two steps: parseByteRange checks its syntax without knowing the
 * body, and resolveByteRange then fits the result to a body size. contentRange formats the
 * resulting positions for the answer.
 */
#include "base/httpserver/RangeHeader.h"

#include <charconv>

namespace base::httpserver {

namespace {

std::optional<std::uint64_t> number(std::string_view digits) {
    if (digits.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars stops at the first character that is no digit and still reports success, so the
    // end pointer must be checked too; that refuses the "2-3" left over from "1-2-3".
    if (result.ec != std::errc() || result.ptr != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<RequestedByteRange> parseByteRange(std::string_view value) {
    constexpr std::string_view UNIT = "bytes=";
    if (!value.starts_with(UNIT)) {
        return std::nullopt;
    }
    value.remove_prefix(UNIT.size());
    const auto dash = value.find('-');
    if (dash == std::string_view::npos) {
        return std::nullopt;
    }
    const auto firstText = value.substr(0, dash);
    const auto lastText = value.substr(dash + 1);
    // Refuses blanks, signs and the comma of a list before any number is read.
    for (const char c : value) {
        if (c != '-' && (c < '0' || c > '9')) {
            return std::nullopt;
        }
    }
    RequestedByteRange range;
    if (firstText.empty()) {
        // In a suffix range `last` holds a count, so "bytes=-500" leaves `first` unset. "bytes=-"
        // fails here, as its count is empty.
        range.last = number(lastText);
        return range.last ? std::optional(range) : std::nullopt;
    }
    range.first = number(firstText);
    if (!range.first) {
        return std::nullopt;
    }
    if (!lastText.empty()) {
        range.last = number(lastText);
        if (!range.last || *range.last < *range.first) {
            return std::nullopt;
        }
    }
    return range;
}

std::optional<std::pair<std::uint64_t, std::uint64_t>> resolveByteRange(const RequestedByteRange& range,
                                                                        std::uint64_t size) {
    // Also keeps `size - 1` below from wrapping around.
    if (size == 0) {
        return std::nullopt;
    }
    if (range.suffix()) {
        const std::uint64_t count = range.last.value_or(0);
        if (count == 0) {
            return std::nullopt;
        }
        // With 1000 bytes, a suffix of 300 gives 700 to 999; one of 5000 gives the whole body, 0
        // to 999.
        return std::pair{count >= size ? 0 : size - count, size - 1};
    }
    if (*range.first >= size) {
        return std::nullopt;
    }
    // An end beyond the body is cut to its last byte: 200 to 5000 of 1000 bytes gives 200 to 999.
    // `first` is below `size` here, so the cut cannot put the end before the start.
    const std::uint64_t last = range.last ? std::min(*range.last, size - 1) : size - 1;
    return std::pair{*range.first, last};
}

std::string contentRange(std::uint64_t first, std::uint64_t last, std::optional<std::uint64_t> size) {
    return "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" +
           (size ? std::to_string(*size) : std::string("*"));
}

}  // namespace base::httpserver
