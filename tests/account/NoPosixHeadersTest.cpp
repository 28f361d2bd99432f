#include <gtest/gtest.h>

#include "support/IncludeScan.h"

namespace {

// The sign-in layer reaches the system through src/base only.
TEST(AccountNoPosixHeadersTest, TheSignInLayerIncludesNone) {
    const auto root = support::sourceTree() / "account";
    ASSERT_TRUE(std::filesystem::is_directory(root)) << root;
    const std::string found = support::posixIncludesBelow(root);
    EXPECT_TRUE(found.empty()) << "POSIX headers in the sign-in layer:" << found;
}

}  // namespace
