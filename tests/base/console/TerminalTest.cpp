/*
 * Checks when console output may carry styles and how styles are taken out of finished text.
 * stylesAllowed gets the terminal state and both settings as arguments, so its table needs neither
 * a real terminal nor a changed environment.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/console/Terminal.h"

namespace {

using base::console::stylesAllowed;
using base::console::withoutStyles;

TEST(StylesAllowed, OnlyOnATerminalWithoutNoColorOrADumbTerminal) {
    struct Case {
        bool terminal;
        std::optional<std::string> noColor;
        std::optional<std::string> term;
        bool styled;
    };
    // nullopt stands for an unset variable, which differs from an empty one. The match on "dumb"
    // is case-sensitive, so "DUMB" still allows styles.
    const Case cases[] = {
        {true, std::nullopt, std::nullopt, true},
        {true, std::nullopt, "xterm-256color", true},
        {false, std::nullopt, "xterm-256color", false},
        {true, "1", "xterm", false},
        {true, "0", std::nullopt, false},  // any non-empty value
        {true, "", "xterm", true},         // an empty NO_COLOR counts as unset
        {true, std::nullopt, "dumb", false},
        {true, std::nullopt, "DUMB", true},
        {false, "", "dumb", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stylesAllowed(c.terminal, c.noColor, c.term), c.styled)
            << c.terminal << " NO_COLOR=" << c.noColor.value_or("<unset>") << " TERM=" << c.term.value_or("<unset>");
    }
}

TEST(WithoutStyles, RemovesSelectGraphicRenditionSequencesOnly) {
    EXPECT_EQ(withoutStyles("\x1b[90mzri:local:data:::\x1b[0mx"), "zri:local:data:::x");
    // Neighbouring sequences and one with several parameters, such as 1;31, are removed whole,
    // while the blanks around them stay.
    EXPECT_EQ(withoutStyles("\x1b[1m\x1b[33mWARNING: \x1b[0mtext \x1b[1;31mbold red\x1b[22m"),
              "WARNING: text bold red");
    // Other control sequences, a lone escape and an unfinished sequence stay as they are.
    EXPECT_EQ(withoutStyles("a\x1b[2Jb"), "a\x1b[2Jb");
    EXPECT_EQ(withoutStyles("end\x1b"), "end\x1b");
    // Without its final m the sequence is incomplete, so nothing is cut.
    EXPECT_EQ(withoutStyles("cut\x1b[3"), "cut\x1b[3");
    EXPECT_EQ(withoutStyles(""), "");
}

}  // namespace
