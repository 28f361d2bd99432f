/*
 * Checks the width arithmetic for aligned console text, where bytes, code points and visible
 * characters all differ.
 */
#include <gtest/gtest.h>

#include "base/console/Padding.h"

using namespace base::console;

TEST(Padding, CountsCodePointsAndSkipsEscapeCodes) {
    struct Case {
        std::string text;
        std::size_t codePoints;
        std::size_t shown;
    };
    // In the bold row the two codes take 4 and 5 code points and the word 4, which gives 13, of
    // which 4 are shown.
    for (const auto& c : std::vector<Case>{
             {"", 0, 0},
             {"abc", 3, 3},
             {"Zürich", 6, 6},
             {"日本", 2, 2},
             {"└─ x", 4, 4},
             {"\x1b[1mbold\x1b[22m", 13, 4},
             {"\x1b[90mzri:a:\x1b[0mb", 16, 7},
         }) {
        EXPECT_EQ(codePointLength(c.text), c.codePoints) << c.text;
        EXPECT_EQ(displayLength(c.text), c.shown) << c.text;
    }
}

TEST(Padding, PadsToWidthAndNeverCuts) {
    struct Case {
        std::string text;
        std::size_t width;
        std::string right;
        std::string left;
    };
    // Width is measured as shown: the styled "ab" counts as 2, so width 3 adds one blank, placed
    // outside the codes. Text already at or over the width comes back unchanged.
    for (const auto& c : std::vector<Case>{
             {"", 0, "", ""},
             {"", 3, "   ", "   "},
             {"ab", 4, "ab  ", "  ab"},
             {"abcd", 4, "abcd", "abcd"},
             {"abcdef", 2, "abcdef", "abcdef"},
             {"Zürich", 8, "Zürich  ", "  Zürich"},
             {"\x1b[1mab\x1b[22m", 3, "\x1b[1mab\x1b[22m ", " \x1b[1mab\x1b[22m"},
         }) {
        EXPECT_EQ(padRight(c.text, c.width), c.right) << c.text;
        EXPECT_EQ(padLeft(c.text, c.width), c.left) << c.text;
    }
}

TEST(Padding, FirstCodePoints) {
    // The result is three bytes long, as ü takes two; cutting by bytes would split it.
    EXPECT_EQ(firstCodePoints("Zürich", 2), "Zü");
    EXPECT_EQ(firstCodePoints("abc", 5), "abc");
    EXPECT_EQ(firstCodePoints("abc", 0), "");
}
