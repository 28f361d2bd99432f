// Base64 texts under every rule set: a text is decoded or refused with Base64Exception only, a refusal names a place
// inside the text, and what is decoded encodes back to a text that decodes to the same bytes under the same rules.
#include "base/text/Base64.h"

#include <string>

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace base::text;
    qev::fuzz::InputReader input(qev::fuzz::asText(data, size));
    const std::uint8_t choice = input.byte();
    const Base64Rules rules{.alphabet = choice & 1 ? Base64Alphabet::URL_SAFE : Base64Alphabet::STANDARD,
                            .fill = static_cast<Base64Fill>((choice >> 1) % 3),
                            .lineBreaks = (choice & 8) != 0,
                            .zeroUnusedBits = (choice & 16) != 0};
    const std::string_view text = input.rest();
    std::string bytes;
    try {
        bytes = base64Decode<std::string>(text, rules);
    } catch (const Base64Exception& e) {
        FUZZ_CHECK(e.index() <= text.size(), "a refusal past the end of the text");
        return 0;
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    FUZZ_CHECK(bytes.size() <= text.size() / 4 * 3 + 2, "more bytes than the text holds");
    const std::string encoded = base64Encode(bytes, rules.alphabet);
    try {
        FUZZ_CHECK(base64Decode<std::string>(encoded, rules) == bytes, "encoded bytes decode differently: " + encoded);
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return 0;
}
