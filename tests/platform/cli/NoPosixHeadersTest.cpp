#include <gtest/gtest.h>

#include "support/IncludeScan.h"

namespace {

// The command line reaches the system through src/base only.
TEST(NoPosixHeadersTest, TheCommandLineIncludesNone) {
    const auto root = support::sourceTree() / "platform" / "cli";
    ASSERT_TRUE(std::filesystem::is_directory(root)) << root;
    std::string found;
    for (const auto& include : support::includesBelow(root)) {
        if (!include.quoted && support::isPosixHeader(include.target)) {
            found += "\n  " + include.file.generic_string() + ":" + std::to_string(include.line) + " <" +
                     include.target + ">";
        }
    }
    EXPECT_TRUE(found.empty()) << "POSIX headers in the command line:" << found;
}

}  // namespace
