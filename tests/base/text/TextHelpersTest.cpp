#include <gtest/gtest.h>

#include <array>
#include <locale>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/Text.h"

namespace {

using namespace base::text;

TEST(TextHelpers, TrimsWhiteSpaceOrTheGivenCharacters) {
    struct Case {
        std::string_view text, trimmed;
    };
    const Case cases[] = {
        {"  a b \t", "a b"},        {"\r\n\v\fx\r\n", "x"},     {"", ""}, {" \t ", ""},
        {"\x01x\x01", "\x01x\x01"}, {"\xc2\xa0x", "\xc2\xa0x"},  // a UTF-8 no-break space is text, not a blank
    };
    for (const auto& c : cases) EXPECT_EQ(trim(c.text), c.trimmed) << c.text;
    EXPECT_EQ(trim(" \tvalue\n\t ", " \t"), "value\n");
    EXPECT_EQ(trim("//a/b//", "/"), "a/b");
    EXPECT_EQ(trim("abc", ""), "abc");
}

TEST(TextHelpers, BlankAndNonBlank) {
    EXPECT_TRUE(isBlank(""));
    EXPECT_TRUE(isBlank(" \t\r\n\f\v"));
    EXPECT_FALSE(isBlank(" x "));
    EXPECT_EQ(nonBlank(std::string("  id  ")), "id");
    EXPECT_EQ(nonBlank(std::optional<std::string>(" \t")), std::nullopt);
    EXPECT_EQ(nonBlank(std::optional<std::string>()), std::nullopt);
    EXPECT_EQ(nonBlank(static_cast<const char*>(nullptr)), std::nullopt);
    EXPECT_EQ(nonBlank(" profile "), "profile");
}

// Every byte maps as the classic locale maps it: only the 26 ASCII letters change.
TEST(TextHelpers, CaseOfEveryByteAsTheClassicLocale) {
    const auto& classic = std::use_facet<std::ctype<char>>(std::locale::classic());
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    std::string lower = all;
    std::string upper = all;
    classic.tolower(lower.data(), lower.data() + lower.size());
    classic.toupper(upper.data(), upper.data() + upper.size());
    EXPECT_EQ(toLower(all), lower);
    EXPECT_EQ(toUpper(all), upper);
}

TEST(TextHelpers, CaseOfAsciiLettersOnlyWhateverTheLocale) {
    // A global locale of the process must not change the result; the bytes of "É" stay as they are.
    const std::locale before = std::locale::global(std::locale::classic());
    EXPECT_EQ(toLower("HeLLo-\xc3\x89 1"), "hello-\xc3\x89 1");
    EXPECT_EQ(toUpper("get \xc3\xa9"), "GET \xc3\xa9");
    EXPECT_TRUE(equalsIgnoreCase("Content-Type", "content-TYPE"));
    EXPECT_FALSE(equalsIgnoreCase("Content-Type", "Content-Typ"));
    EXPECT_FALSE(equalsIgnoreCase("\xc3\xa9", "\xc3\x89"));
    EXPECT_TRUE(startsWithIgnoreCase("Application/JSON; charset=utf-8", "application/json"));
    EXPECT_FALSE(startsWithIgnoreCase("app", "application"));
    EXPECT_TRUE(startsWithIgnoreCase("x", ""));
    std::locale::global(before);
}

TEST(TextHelpers, SplitKeepsEveryPieceAndJoinPutsThemBack) {
    struct Case {
        std::string_view text;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"a,b", {"a", "b"}}, {"a,,b,", {"a", "", "b", ""}}, {"", {""}}, {",", {"", ""}}, {"abc", {"abc"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(split(c.text, ','), c.pieces) << c.text;
        EXPECT_EQ(join(c.pieces, ","), c.text) << c.text;
    }
    EXPECT_EQ(join(std::vector<std::string_view>{"x", "y", "z"}, ", "), "x, y, z");
    EXPECT_EQ(join(std::array<const char*, 2>{"p", "q"}, "&"), "p&q");
    EXPECT_EQ(join(std::vector<std::string>{}, ", "), "");
}

}  // namespace
