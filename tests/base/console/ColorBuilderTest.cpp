/*
 * Holds fixed the exact bytes that a chain of ColorBuilder calls collects.
 */
#include <gtest/gtest.h>

#include "base/console/ColorBuilder.h"

using base::console::ColorBuilder;

TEST(ColorBuilder, AppendsCodesAndText) {
    auto text = ColorBuilder()
                    .green()
                    .text("ok")
                    .reset()
                    .text(" ")
                    .red()
                    .text("no")
                    .reset()
                    .yellow()
                    .text("?")
                    .brightBlack()
                    .text("-")
                    .reset()
                    .toString();
    // No colour is closed implicitly: brightBlack straight after yellow just adds its own code,
    // and only reset writes \x1b[0m.
    EXPECT_EQ(text, "\x1b[32mok\x1b[0m \x1b[31mno\x1b[0m\x1b[33m?\x1b[90m-\x1b[0m");
}

TEST(ColorBuilder, DisabledGivesPlainText) {
    // With false, the colour and reset calls add nothing, but the chain still works.
    EXPECT_EQ(ColorBuilder(false).green().text("ok").reset().text(" ").red().text("no").reset().toString(), "ok no");
}
