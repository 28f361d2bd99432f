#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/text/Base64.h"

namespace {

using base::text::Base64Alphabet;
using base::text::Base64Exception;
using base::text::Base64Fill;
using base::text::Base64Rules;
using Kind = Base64Exception::Kind;

TEST(Base64, EncodesInBothAlphabetsWithAndWithoutFill) {
    struct Case {
        std::string bytes;
        Base64Alphabet alphabet;
        bool pad;
        std::string text;
    };
    const Case cases[] = {
        {"", Base64Alphabet::STANDARD, true, ""},
        {"f", Base64Alphabet::STANDARD, true, "Zg=="},
        {"fo", Base64Alphabet::STANDARD, true, "Zm8="},
        {"foo", Base64Alphabet::STANDARD, true, "Zm9v"},
        {"\xfb\xff\xfe\x01", Base64Alphabet::STANDARD, true, "+//+AQ=="},
        {"\xfb\xff\xfe\x01", Base64Alphabet::URL_SAFE, false, "-__-AQ"},
        {"fo", Base64Alphabet::URL_SAFE, true, "Zm8="},
    };
    for (const auto& c : cases) EXPECT_EQ(base::text::base64Encode(c.bytes, c.alphabet, c.pad), c.text) << c.text;
}

// Each text under each rule set: the bytes it decodes to, or the kind and place of its refusal.
TEST(Base64, DecodesUnderEachRuleSet) {
    const Base64Rules required{};
    const Base64Rules strict{.zeroUnusedBits = true};
    const Base64Rules optional{.fill = Base64Fill::OPTIONAL};
    const Base64Rules ignored{.fill = Base64Fill::IGNORED, .lineBreaks = true};
    const Base64Rules urlSafe{.alphabet = Base64Alphabet::URL_SAFE, .fill = Base64Fill::OPTIONAL};
    struct Case {
        const char* name;
        Base64Rules rules;
        std::string text;
        std::optional<std::string> bytes;  // none: refused
        Kind kind = Kind::ILLEGAL_CHARACTER;
        std::size_t index = 0;
    };
    const Case cases[] = {
        {"whole units", required, "Zm9vYg==", "foob"},
        {"one fill", required, "Zm8=", "fo"},
        {"nothing", required, "", ""},
        {"missing fill is not a whole unit", required, "Zm8", {}, Kind::INCOMPLETE_UNIT, 3},
        {"a third fill", required, "Z===", {}, Kind::ILLEGAL_CHARACTER, 1},
        {"fill alone", required, "====", {}, Kind::ILLEGAL_CHARACTER, 0},
        {"a fill inside", required, "Zm=v", {}, Kind::ILLEGAL_CHARACTER, 2},
        {"a line break", required, "Zm8=\n", {}, Kind::INCOMPLETE_UNIT, 5},
        {"URL-safe characters in the standard alphabet", required, "ab-_", {}, Kind::ILLEGAL_CHARACTER, 2},
        {"left-over bits are taken", required, "YR==", "a"},
        {"left-over bits are refused", strict, "YR==", {}, Kind::UNUSED_BITS, 2},
        {"clean left-over bits", strict, "YQ==", "a"},
        {"fill may be missing", optional, "Zm8", "fo"},
        {"fill that completes", optional, "Zg==", "f"},
        {"fill that does not complete", optional, "Zg=", {}, Kind::INCOMPLETE_FILL, 2},
        {"fill after a whole unit", optional, "Zm9v=", {}, Kind::INCOMPLETE_FILL, 4},
        {"too much fill", optional, "Zg===", {}, Kind::INCOMPLETE_FILL, 2},
        {"one character past a unit", optional, "Z", {}, Kind::INCOMPLETE_UNIT, 1},
        {"line breaks passed over", ignored, "Zm9v\r\nYg==\n", "foob"},
        {"any fill", ignored, "Zm8===", "fo"},
        {"a character after the fill", ignored, "Zg=v", {}, Kind::CHARACTER_AFTER_FILL, 3},
        {"a blank", ignored, "Zm 9v", {}, Kind::ILLEGAL_CHARACTER, 2},
        {"one character past a unit, fill or not", ignored, "Zm9vY=", {}, Kind::INCOMPLETE_UNIT, 6},
        {"the URL-safe alphabet", urlSafe, "-__-AQ", "\xfb\xff\xfe\x01"},
        {"standard characters in the URL-safe alphabet", urlSafe, "+//+AQ", {}, Kind::ILLEGAL_CHARACTER, 0},
    };
    for (const auto& c : cases) {
        if (c.bytes) {
            EXPECT_EQ(base::text::base64Decode<std::string>(c.text, c.rules), *c.bytes) << c.name;
            continue;
        }
        try {
            base::text::base64Decode<std::string>(c.text, c.rules);
            ADD_FAILURE() << c.name << ": decoded";
        } catch (const Base64Exception& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.name;
            EXPECT_EQ(e.index(), c.index) << c.name;
        }
    }
}

TEST(Base64, RefusalsNameTheirCauseAndDecodeIntoEveryByteContainer) {
    const Base64Rules optional{.fill = Base64Fill::OPTIONAL};
    const std::pair<const char*, const char*> refusals[] = {
        {"ab-_", "Illegal base64 character 2d"},
        {"Z", "Input byte array has wrong 4-byte ending unit"},
        {"Zg=", "Input byte array has incorrect ending byte at 2"},
    };
    for (const auto& [text, message] : refusals) {
        try {
            base::text::base64Decode<std::string>(text, optional);
            ADD_FAILURE() << text;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
    EXPECT_EQ(base::text::base64Decode<std::vector<std::byte>>("/w==", {}), std::vector<std::byte>{std::byte{0xff}});
    EXPECT_EQ(base::text::base64Decode<std::vector<unsigned char>>("AAE=", {}), (std::vector<unsigned char>{0, 1}));
}

}  // namespace
