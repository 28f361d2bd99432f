#include <gtest/gtest.h>

#include "support/IncludeScan.h"

namespace {

// The command line reaches the system through src/base only.
TEST(NoPosixHeadersTest, TheCommandLineIncludesNone) {
    const auto root = support::sourceTree() / "platform" / "cli";
    ASSERT_TRUE(std::filesystem::is_directory(root)) << root;
    const std::string found = support::posixIncludesBelow(root);
    EXPECT_TRUE(found.empty()) << "POSIX headers in the command line:" << found;
}

}  // namespace
