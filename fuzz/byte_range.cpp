// The two readers of the Range header: the HTTP server's (no value for anything it cannot read) and the local
// service's (std::invalid_argument, MalformedNumberException among them). They agree on what both read; a range
// that was read writes back to the same range; the bytes a range lets through a body written in blocks of any
// size are exactly the bytes it selects.
#include <algorithm>
#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "base/httpserver/RangeHeader.h"
#include "platform/data/local/common/server/utils/ByteRange.h"

namespace {

using base::httpserver::RequestedByteRange;
using ostrel::platform::data::local::common::server::utils::ByteRange;
using ostrel::platform::data::local::common::server::utils::RangeOutputStream;

// A bound that is absent leaves its side of the dash empty: first 5 without last gives "bytes=5-",
// and last 3 without first gives "bytes=-3", the suffix form.
std::string rangeText(const RequestedByteRange& range) {
    std::string text = "bytes=";
    if (range.first) text += std::to_string(*range.first);
    text += "-";
    if (range.last) text += std::to_string(*range.last);
    return text;
}

// The body bytes 0..size-1 (as their offsets modulo 251) written through the range in blocks.
void throughStream(const ByteRange& range, std::size_t size, std::uint8_t blockSeed) {
    std::string body(size, '\0');
    for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<char>(i % 251);
    std::string passed;
    RangeOutputStream stream(range, [&](const char* data, std::size_t length) { passed.append(data, length); });
    std::size_t at = 0;
    std::uint32_t state = blockSeed;
    while (at < size) {
        // The block sizes follow from the seed alone, so an input replays the same way. The
        // unsigned arithmetic wraps by design. The modulo gives 0 to 8, so empty writes occur too;
        // they leave `at` where it is and the next state draws a new size.
        state = state * 1103515245U + 12345U;
        const std::size_t block = std::min<std::size_t>(size - at, (state >> 16) % 9);
        // A one-byte block goes through either overload of write, chosen by the low bit of the
        // state, so both must keep the same offset.
        if (block == 1 && (state & 1)) {
            stream.write(body[at]);
        } else {
            stream.write(body.data(), at, block);
        }
        at += block;
    }
    // The start is clamped while still 64 bits signed, so a start far past the body becomes size
    // and selects nothing.
    const auto first = static_cast<std::size_t>(std::min<std::int64_t>(range.start(), static_cast<std::int64_t>(size)));
    std::size_t last = size;  // one past the last byte selected
    // The end of a range is inclusive. With size 10 and range 2-4, last becomes 5 and the expected
    // text is substr(2, 3). Comparing with size before adding 1 keeps the largest int64 end from
    // overflowing.
    if (range.end() && *range.end() < static_cast<std::int64_t>(size))
        last = static_cast<std::size_t>(*range.end() + 1);
    const std::string expected = first < last ? body.substr(first, last - first) : std::string();
    FUZZ_CHECK(passed == expected, "the range let " + std::to_string(passed.size()) + " bytes through, not " +
                                       std::to_string(expected.size()));
    // The stream counts the bytes it was offered, not those it let through.
    FUZZ_CHECK(stream.offset() == static_cast<std::int64_t>(size), "offset after the whole body");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qev::fuzz::InputReader input(qev::fuzz::asText(data, size));
    const auto bodySize = static_cast<std::size_t>(input.number<std::uint16_t>() % 4096);
    const auto blockSeed = input.byte();
    const auto offset = input.number<std::int64_t>();
    const auto text = input.rest();

    std::optional<RequestedByteRange> requested;
    try {
        requested = base::httpserver::parseByteRange(text);
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    if (requested) {
        // The right side is an optional, so a refusal of the rewritten text fails the check as
        // well.
        FUZZ_CHECK(base::httpserver::parseByteRange(rangeText(*requested)) == requested, "range writes back");
        if (const auto resolved = base::httpserver::resolveByteRange(*requested, bodySize)) {
            // With an empty body no pair can meet this, so resolveByteRange must then give no
            // value.
            FUZZ_CHECK(resolved->first <= resolved->second && resolved->second < bodySize, "resolved range");
            (void)base::httpserver::contentRange(resolved->first, resolved->second, bodySize);
        }
    }

    std::optional<ByteRange> local;
    try {
        local = ByteRange::apply(text);
    } catch (const std::invalid_argument&) {
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    if (!local) return 0;
    // The local reader may take less than the server but never more: a suffix range such as
    // "bytes=-3" has no first and must have been refused. The checks below dereference both
    // values.
    FUZZ_CHECK(requested && requested->first, "the local reader took a range the server refuses");
    FUZZ_CHECK(static_cast<std::uint64_t>(local->start()) == *requested->first, "the readers disagree on the start");
    // Presence is compared first, so last is only dereferenced when both ends exist.
    FUZZ_CHECK(local->end().has_value() == requested->last.has_value() &&
                   (!local->end() || static_cast<std::uint64_t>(*local->end()) == *requested->last),
               "the readers disagree on the end");
    try {
        // This text stands for a range already accepted, so even std::invalid_argument counts as a
        // failure here.
        FUZZ_CHECK(ByteRange::apply(rangeText(*requested)) == *local, "range writes back");
        throughStream(*local, bodySize, blockSeed);
        if (offset >= 0) {
            const ByteRange shifted = local->offsetBy(offset);
            FUZZ_CHECK(shifted.start() >= 0, "shifted start");
            (void)shifted.sliceOffsetContent(std::span<const char>());
        }
        // The results are dropped; the calls only have to return without throwing, for a negative
        // offset as well.
        for (const std::int64_t at : {std::int64_t{0}, local->start(), offset}) (void)local->contains(at);
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return 0;
}
