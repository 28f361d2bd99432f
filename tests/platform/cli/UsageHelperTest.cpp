#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/UsageHelper.h"

namespace {

using ostrel::platform::cli::UsageHelper;

TEST(UsageHelper, EditDistance) {
    struct Case {
        std::string a, b;
        std::size_t distance;
    };
    for (const auto& c : std::vector<Case>{{"", "", 0},
                                           {"", "abc", 3},
                                           {"catalog", "catalog", 0},
                                           {"catalgo", "catalog", 2},
                                           {"catlog", "catalog", 1},
                                           {"kitten", "sitting", 3},
                                           {"schema", "scheme", 1}}) {
        EXPECT_EQ(UsageHelper::editDistance(c.a, c.b), c.distance) << c.a << " / " << c.b;
        EXPECT_EQ(UsageHelper::editDistance(c.b, c.a), c.distance) << c.b << " / " << c.a;
    }
}

TEST(UsageHelper, SimilarCommandOnlyForLikelyTypos) {
    const std::vector<std::string> names{"api", "app", "catalog", "credentials", "local", "map", "pipeline", "project"};
    struct Case {
        std::string typed;
        std::optional<std::string> suggestion;
    };
    for (const auto& c : std::vector<Case>{
             {"catalgo", "catalog"},
             {"pipline", "pipeline"},
             {"projcet", "project"},
             {"locla", "local"},
             {"cred", "credentials"},  // the beginning of a name
             {"apx", "api"},           // ties: the first in order
             {"zzzzzz", std::nullopt},
             {"x", std::nullopt},
             {"", std::nullopt},
         }) {
        EXPECT_EQ(UsageHelper::findSimilarCommand(c.typed, names), c.suggestion) << c.typed;
    }
    EXPECT_EQ(UsageHelper::findSimilarCommand("abc", {}), std::nullopt);
}

}  // namespace
