#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>

#include "base/text/PercentEncoding.h"
#include "base/text/Text.h"
#include "base/text/Utf8.h"

namespace {

TEST(PercentEncoding, KeepsOnlyLettersDigitsAndTheKeptSet) {
    struct Case {
        std::string text, kept, encoded;
    };
    const Case cases[] = {
        {"abc-._~XYZ09", "-._~", "abc-._~XYZ09"},
        {"a/b c", "-._~", "a%2Fb%20c"},
        {"a*b~c", "-_.*", "a*b%7Ec"},
        {"\xc3\xa9", "-._~", "%C3%A9"},
        {"", "-._~", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(base::text::percentEncode(c.text, c.kept), c.encoded) << c.text;
}

TEST(PercentEncoding, FormEncodingTurnsBlanksIntoPlus) {
    EXPECT_EQ(base::text::formEncode("a b  c"), "a+b++c");
    EXPECT_EQ(base::text::formEncode(" x~*"), "+x%7E*");
    EXPECT_EQ(base::text::formEncode(""), "");
}

TEST(PercentEncoding, StrictDecodingRefusesBrokenEscapes) {
    EXPECT_EQ(base::text::percentDecodeStrict("a%2Fb%c3%A9"), "a/b\xc3\xa9");
    EXPECT_EQ(base::text::percentDecodeStrict("a+b"), "a+b");
    EXPECT_EQ(base::text::percentDecodeStrict("a+b%2B", true), "a b+");
    for (const char* broken : {"%", "%4", "%zz", "a%2"})
        EXPECT_EQ(base::text::percentDecodeStrict(broken), std::nullopt) << broken;
    EXPECT_EQ(base::text::hexDigitValue('f'), 15);
    EXPECT_EQ(base::text::hexDigitValue('G'), -1);
}

TEST(Text, DigitsAndTheirValue) {
    const std::pair<const char*, std::optional<std::int64_t>> cases[] = {{"0", 0},
                                                                         {"007", 7},
                                                                         {"9223372036854775807", INT64_MAX},
                                                                         {"9223372036854775808", std::nullopt},
                                                                         {"", std::nullopt},
                                                                         {"-1", std::nullopt},
                                                                         {"+1", std::nullopt},
                                                                         {" 1", std::nullopt},
                                                                         {"1e3", std::nullopt}};
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(base::text::digitsToLong(text), value) << text;
        EXPECT_EQ(base::text::isDigits(text), value.has_value() || std::string(text) == "9223372036854775808") << text;
    }
}

TEST(Utf8, EncodesEachLengthClass) {
    const std::pair<std::uint32_t, std::string> cases[] = {
        {0x41, "A"}, {0xE9, "\xc3\xa9"}, {0x20AC, "\xe2\x82\xac"}, {0x1F600, "\xf0\x9f\x98\x80"}};
    for (const auto& [cp, text] : cases) {
        std::string out;
        base::text::appendUtf8(out, cp);
        EXPECT_EQ(out, text) << cp;
        EXPECT_TRUE(base::text::isValidUtf8(out)) << cp;
    }
    // A lone continuation byte, an overlong slash, a surrogate, beyond U+10FFFF, a cut sequence.
    for (const char* broken : {"\x80", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "ok\xe2\x82"})
        EXPECT_FALSE(base::text::isValidUtf8(broken)) << broken;
}

TEST(UtcMillisText, WritesTheInstantTruncatedToTheMillisecond) {
    using namespace std::chrono;
    const std::pair<sys_time<microseconds>, std::string> cases[] = {
        {sys_days{1970y / 1 / 1}, "1970-01-01T00:00:00.000Z"},
        {sys_days{2024y / 5 / 6} + 7h + 8min + 9s + 10999us, "2024-05-06T07:08:09.010Z"},
        {sys_days{1999y / 12 / 31} + 23h + 59min + 59s + 999999us, "1999-12-31T23:59:59.999Z"},
        {sys_days{1969y / 12 / 31} + 23h + 59min + 59s + 500ms, "1969-12-31T23:59:59.500Z"},  // before the epoch
        {sys_days{2000y / 2 / 29} + 12h, "2000-02-29T12:00:00.000Z"},
    };
    for (const auto& [instant, text] : cases)
        EXPECT_EQ(base::text::utcMillisText(time_point_cast<system_clock::duration>(instant)), text);
}

}  // namespace
