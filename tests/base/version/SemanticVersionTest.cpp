#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "base/version/SemanticVersion.h"

namespace {

using base::version::SemanticVersion;

TEST(SemanticVersion, ParsesStrictlyAndWritesTheSameText) {
    for (const char* text : {"17.2.9", "1.0.0-rc.1", "2.0.0+build.7", "1.0.0-alpha-1.x.0+20130313144700", "0.0.0"}) {
        EXPECT_EQ(SemanticVersion::parse(text).toString(), text);
    }
    for (const char* text : {"1.0", "v1.0.0", " 1.0.0", "1.0.0 ", "01.0.0", "1.0.0-01", "1.0.0-", "1.0.0+", "1..0",
                             "1.0.0-a..b", "1.0.0-a_b", "", "1.2.3.4", "99999999999999999999.0.0"}) {
        EXPECT_FALSE(SemanticVersion::tryParse(text)) << text;
    }
    EXPECT_THROW(SemanticVersion::parse("2.0"), base::version::SemanticVersionException);
}

TEST(SemanticVersion, OrdersByPrecedence) {
    // Ascending, each strictly above the one before (the Semantic Versioning 2.0.0 example chain and more).
    const std::vector<const char*> ascending = {"1.0.0-alpha",  "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta",
                                                "1.0.0-beta.2", "1.0.0-beta.11", "1.0.0-rc.1",       "1.0.0",
                                                "1.0.1",        "1.2.0",         "1.10.0",           "2.0.0-beta",
                                                "2.0.0",        "2.1.0",         "3.0.0-beta"};
    for (std::size_t i = 1; i < ascending.size(); ++i) {
        EXPECT_LT(SemanticVersion::parse(ascending[i - 1]), SemanticVersion::parse(ascending[i]))
            << ascending[i - 1] << " < " << ascending[i];
    }
    EXPECT_EQ(SemanticVersion::parse("1.0.0+a"), SemanticVersion::parse("1.0.0+b"));
    EXPECT_GT(SemanticVersion::parse("3.0.0-beta"), SemanticVersion::parse("2.1.0"));
}

}  // namespace
