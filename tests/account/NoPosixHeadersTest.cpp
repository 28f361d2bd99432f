#include <gtest/gtest.h>

#include "support/IncludeScan.h"

namespace {

// The sign-in layer reaches the system through src/base only.
TEST(NoPosixHeadersTest, TheSignInLayerIncludesNone) {
    const auto root = support::sourceTree() / "account";
    ASSERT_TRUE(std::filesystem::is_directory(root)) << root;
    std::string found;
    for (const auto& include : support::includesBelow(root)) {
        if (!include.quoted && support::isPosixHeader(include.target)) {
            found += "\n  " + include.file.generic_string() + ":" + std::to_string(include.line) + " <" +
                     include.target + ">";
        }
    }
    EXPECT_TRUE(found.empty()) << "POSIX headers in the sign-in layer:" << found;
}

}  // namespace
