// Gzip payloads from the platform as the data client inflates them: decompression never gives more than its cap,
// refuses only with GZipIOException, and the unforced form never fails; what compress writes inflates back.
#include <string>

#include "FuzzSupport.h"
#include "platform/data/client/utils/GZip.h"

using ostrel::platform::data::client::GZip;
using ostrel::platform::data::client::GZipIOException;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qev::fuzz::InputReader input(qev::fuzz::asText(data, size));
    const std::size_t cap = 1 + input.number<std::uint16_t>() % 8192;
    const auto rest = input.rest();
    const GZip::Bytes bytes(reinterpret_cast<const std::byte*>(rest.data()),
                            reinterpret_cast<const std::byte*>(rest.data()) + rest.size());
    try {
        auto out = GZip::decompress(bytes, cap);
        FUZZ_CHECK(out.size() <= cap, "more than the cap");
    } catch (const GZipIOException&) {
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    try {
        auto out = GZip::decompressIfNecessary(bytes, false, cap);
        FUZZ_CHECK(out.size() <= std::max(cap, bytes.size()), "more than the cap");
        if (!GZip::looksCompressed(bytes)) FUZZ_CHECK(out == bytes, "plain data changed");
        FUZZ_CHECK(GZip::decompress(GZip::compress(bytes), bytes.size() + 1) == bytes, "round trip");
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return 0;
}
