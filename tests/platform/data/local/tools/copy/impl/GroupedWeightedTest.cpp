/*
 * Checks a stage that packs elements pulled from an upstream into groups, closing a group once it
 * holds n elements or its summed weight reaches maxWeight. ScriptedUpstream feeds the stage from a
 * fixed list and records how far it was read and whether it was cancelled, byValue builds a stage
 * in which each number is its own weight, and drain reads groups until the end. The sources handed
 * out point back into their ScriptedUpstream, so each test declares the upstream before the groups
 * and keeps it in place while they are used.
 */
#include "platform/data/local/dataservice/tools/copy/impl/GroupedWeighted.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace ostrel::platform::data::local::dataservice::tools::copy::impl {
namespace {

using Groups = std::vector<std::vector<std::int64_t>>;

// Upstream of weights given one at a time, counting pulls and cancellations; fails after `failAfter` elements.
struct ScriptedUpstream {
    std::vector<std::int64_t> elements;
    std::optional<std::size_t> failAfter;
    std::size_t pulled = 0;
    bool cancelled = false;

    // Both callbacks capture this, so the struct must not be moved or destroyed while the returned
    // source is in use.
    ElementSourcePtr<std::int64_t> source() {
        return elementSource<std::int64_t>(
            [this]() -> std::optional<std::int64_t> {
                // Checked before the end of the list, so failAfter equal to the list size fails
                // instead of ending. The count does not move on a failure, so a further pull
                // throws again.
                if (failAfter && pulled == *failAfter) throw std::runtime_error("upstream broke");
                if (pulled == elements.size()) return std::nullopt;
                // Only delivered elements are counted; neither the end nor a failure adds to
                // pulled.
                return elements[pulled++];
            },
            [this] { cancelled = true; });
    }
};

// Returns the groups not yet read, which lets a test take some with next() first and drain the
// rest.
Groups drain(ElementSource<std::vector<std::int64_t>>& groups) {
    Groups all;
    while (auto group = groups.next()) all.push_back(*group);
    return all;
}

GroupedWeighted<std::int64_t> byValue(std::int32_t n, std::int64_t maxWeight) {
    return GroupedWeighted<std::int64_t>(n, maxWeight, [](const std::int64_t& weight) { return weight; });
}

struct GroupingCase {
    std::string name;
    std::int32_t n;
    std::int64_t maxWeight;
    std::vector<std::int64_t> weights;
    Groups expected;
};

class GroupedWeightedCases : public ::testing::TestWithParam<GroupingCase> {};

TEST_P(GroupedWeightedCases, GroupsByCountAndWeight) {
    const auto& c = GetParam();
    ScriptedUpstream upstream{c.weights};
    auto groups = byValue(c.n, c.maxWeight).apply(upstream.source());
    EXPECT_EQ(drain(*groups), c.expected);
    EXPECT_FALSE(groups->next().has_value());  // stays ended
}

// The weight bound is a threshold that closes a group, not a cap: 40 + 40 = 80 stays open under
// 100, and the third 40 joins before the group closes at 120. A sum of exactly 100, as in 60 + 40,
// closes too. Weights of zero or below bring the bound no nearer, so {0, 0, -5, 0, 0} splits by
// count alone. In the last case 10 - INT64_MIN does not fit in 64 bits, so a budget counted down
// by plain subtraction would overflow.
INSTANTIATE_TEST_SUITE_P(
    Table, GroupedWeightedCases,
    ::testing::Values(
        GroupingCase{"CountOfOne", 1, 100, {1, 2, 3}, {{1}, {2}, {3}}},
        GroupingCase{"EmptyUpstream", 3, 100, {}, {}},
        GroupingCase{"ThirdElementClosesByWeight", 10, 100, {40, 40, 40}, {{40, 40, 40}}},
        GroupingCase{"HeavyFirstElementAlone", 10, 100, {150, 10}, {{150}, {10}}},
        GroupingCase{"HeavyElementEndsTheGroupItJoins", 10, 100, {10, 150, 5}, {{10, 150}, {5}}},
        GroupingCase{"ExactWeightCloses", 10, 100, {60, 40, 1}, {{60, 40}, {1}}},
        GroupingCase{"CountThenLastPartialOnCompletion", 2, 1000, {1, 2, 3, 4, 5}, {{1, 2}, {3, 4}, {5}}},
        GroupingCase{"ZeroAndNegativeWeightsGroupByCount", 2, 1, {0, 0, -5, 0, 0}, {{0, 0}, {-5, 0}, {0}}},
        GroupingCase{"BothBoundsOneGroup", 2, 10, {5, 5, 1}, {{5, 5}, {1}}},
        GroupingCase{"ExtremeWeightsDoNotOverflow", 2, 10, {INT64_MIN, 20, INT64_MAX}, {{INT64_MIN, 20}, {INT64_MAX}}}),
    [](const auto& info) { return info.param.name; });

TEST(GroupedWeightedTest, ConstructionChecksCountThenWeight) {
    const auto message = [](std::int32_t n, std::int64_t maxWeight) {
        try {
            // The stage is discarded at once; only what the constructor throws matters here.
            byValue(n, maxWeight);
        } catch (const std::invalid_argument& e) {
            return std::string(e.what());
        }
        return std::string("no failure");
    };
    EXPECT_EQ(message(0, 10), "requirement failed: n must be greater than 0");
    // Both arguments are out of range here, so the message shows which check comes first.
    EXPECT_EQ(message(-1, 0), "requirement failed: n must be greater than 0");
    EXPECT_EQ(message(1, 0), "requirement failed: maxWeight must be greater than 0");
    EXPECT_EQ(message(1, -7), "requirement failed: maxWeight must be greater than 0");
    EXPECT_EQ(message(1, 1), "no failure");
}

// 150 alone passes the bound of 100, so the first group must be handed over without looking ahead.
// 10 + 20 = 30 meets neither bound, so the second group closes only because the upstream ends, and
// that last pull leaves pulled at 3.
TEST(GroupedWeightedTest, PullsOnlyWhatOneGroupNeeds) {
    ScriptedUpstream upstream{{150, 10, 20}};
    auto groups = byValue(10, 100).apply(upstream.source());
    ASSERT_EQ(groups->next(), std::vector<std::int64_t>{150});
    EXPECT_EQ(upstream.pulled, 1u);  // the second element waits for the next demand
    ASSERT_EQ(groups->next(), (std::vector<std::int64_t>{10, 20}));
    EXPECT_EQ(upstream.pulled, 3u);
}

// Five elements with n = 2 form groups of 2, 2 and 1. Weighing an element again when a group
// closes or a new one opens would push the count above 5.
TEST(GroupedWeightedTest, CostIsAskedOncePerElement) {
    int calls = 0;
    GroupedWeighted<std::int64_t> stage(2, 100, [&](const std::int64_t& weight) {
        ++calls;
        return weight;
    });
    ScriptedUpstream upstream{{1, 2, 3, 4, 5}};
    auto groups = stage.apply(upstream.source());
    drain(*groups);
    EXPECT_EQ(calls, 5);
}

// Elements 1 and 2 sit in an open group of at most 5 when the third pull fails. The failure must
// come out instead of the partial group {1, 2}, and asking again must give the same failure, not
// an end of stream.
TEST(GroupedWeightedTest, UpstreamFailureDropsTheOpenGroupAndFailsAgain) {
    ScriptedUpstream upstream{{1, 2, 3}, 2};
    auto groups = byValue(5, 100).apply(upstream.source());
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            groups->next();
            FAIL() << "no failure";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "upstream broke");
        }
    }
    EXPECT_EQ(upstream.pulled, 2u);
}

TEST(GroupedWeightedTest, CancelCancelsUpstreamAndDropsTheGroup) {
    ScriptedUpstream upstream{{1, 2, 3, 4, 5}};
    auto groups = byValue(2, 100).apply(upstream.source());
    ASSERT_TRUE(groups->next());
    groups->cancel();
    EXPECT_TRUE(upstream.cancelled);
    // Elements 3, 4 and 5 are still unread, so the end seen here comes from the cancellation and
    // not from an exhausted upstream.
    EXPECT_FALSE(groups->next().has_value());
}

// The two runs of one stage are read in turn, so a count, weight or buffer kept in the stage
// itself would mix the elements of both upstreams.
TEST(GroupedWeightedTest, EachMaterialisationHasFreshState) {
    const auto stage = byValue(2, 100);
    ScriptedUpstream first{{1, 2, 3}};
    ScriptedUpstream second{{4, 5, 6}};
    auto a = stage.apply(first.source());
    auto b = stage.apply(second.source());
    EXPECT_EQ(a->next(), (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(b->next(), (std::vector<std::int64_t>{4, 5}));
    EXPECT_EQ(drain(*a), (Groups{{3}}));
    EXPECT_EQ(drain(*b), (Groups{{6}}));
}

TEST(GroupedWeightedTest, PortNames) {
    EXPECT_EQ(GroupedWeighted<int>::inName, "GroupedWeighted.in");
    EXPECT_EQ(GroupedWeighted<int>::outName, "GroupedWeighted.out");
}

}  // namespace
}  // namespace ostrel::platform::data::local::dataservice::tools::copy::impl
