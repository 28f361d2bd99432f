/*
 * Checks that outputFormatByValue finds a format by its name in any letter case and answers
 * nullopt, not a default, for unknown or empty text.
 */
#include "platform/cli/OutputFormat.h"

#include <gtest/gtest.h>

using namespace ostrel::platform::cli;

TEST(OutputFormat, ByValueIgnoresCaseAndRefusesOthers) {
    EXPECT_EQ(outputFormatByValue("JSON"), OutputFormat::JSON);
    EXPECT_EQ(outputFormatByValue("quiet"), OutputFormat::QUIET);
    EXPECT_EQ(outputFormatByValue("Verbose"), OutputFormat::VERBOSE);
    EXPECT_EQ(outputFormatByValue("csv"), OutputFormat::CSV);
    EXPECT_EQ(outputFormatByValue("yaml"), std::nullopt);
    EXPECT_EQ(outputFormatByValue(""), std::nullopt);
}
