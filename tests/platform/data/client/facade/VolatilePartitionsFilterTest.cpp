// Volatile partition filters: combination, the builder's results and the reduction to request terms.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/data/client/facade/VolatilePartitionsFilter.h"

namespace ostrel::platform::data::client::facade {
namespace {

using F = VolatilePartitionsFilter;
using Terms = VolatilePartitionsFilter::Terms;
using Ids = std::set<std::string>;

// and_ is not symmetric for the empty filter: on the left it vanishes, on the right it stays as a
// member, so since(5), ids and empty give three members. Members keep the order of the calls.
TEST(VolatilePartitionsFilterTest, CombinationKeepsItsMembersInOrder) {
    const F ids = F::byIds({"a"});
    const F since = F::since(5);
    EXPECT_EQ(F::empty().and_(ids), ids) << "the empty filter gives the other itself";
    EXPECT_EQ(since.and_(ids).toString(), "AndFilter([SinceFilter(5), IdsFilter([a])])");
    EXPECT_EQ(since.and_(ids).and_(F::empty()).toString(), "AndFilter([SinceFilter(5), IdsFilter([a]), EmptyFilter])");
    // The right operand is itself a combination, and its members are taken over one by one onto a
    // single level. Reduction depends on this, as toParameters refuses a combination inside
    // another.
    EXPECT_EQ(since.and_(ids.and_(F::since(7))).toString(),
              "AndFilter([SinceFilter(5), IdsFilter([a]), SinceFilter(7)])")
        << "two combinations join flat";
    EXPECT_EQ(F::empty().toString(), "EmptyFilter");
}

TEST(VolatilePartitionsFilterTest, BuilderResults) {
    EXPECT_EQ(F::Builder().build(), F::empty());
    // With a time stamp set, the builder puts it first and fills the place of absent ids with the
    // empty filter. With ids alone it builds no combination.
    EXPECT_EQ(F::Builder().withSinceTimestamp(9).build().toString(), "AndFilter([SinceFilter(9), EmptyFilter])");
    EXPECT_EQ(F::Builder().withIds({"b", "a"}).build(), F::byIds({"a", "b"}));
    EXPECT_EQ(F::Builder().withIds({"x"}).withSinceTimestamp(1).withSinceTimestamp(2).build().toString(),
              "AndFilter([SinceFilter(2), IdsFilter([x])])")
        << "a second time stamp replaces the first";
    Ids callers = {"p"};
    F::Builder b;
    b.withIds(callers);
    callers.insert("q");
    EXPECT_EQ(b.build(), F::byIds({"p"})) << "the builder keeps its own copy of the ids";
}

// Reduction folds the members into one id set and one time stamp. Id sets intersect and the
// greater time stamp wins whatever its position, so 9 with 3 and 3 with 9 both give 9.
TEST(VolatilePartitionsFilterTest, ReductionTable) {
    struct Case {
        const char* name;
        F filter;
        // nullopt means no condition of that kind, while a present but empty id set is the result
        // of disjoint ids; the two must stay distinct.
        Terms terms;
    };
    const Case cases[] = {
        {"empty", F::empty(), {}},
        {"since", F::since(4), {std::nullopt, 4}},
        {"ids", F::byIds({"a", "b"}), {Ids{"a", "b"}, std::nullopt}},
        {"two since, later wins", F::since(9).and_(F::since(3)), {std::nullopt, 9}},
        {"two since, other order", F::since(3).and_(F::since(9)), {std::nullopt, 9}},
        {"ids intersect", F::byIds({"a", "b"}).and_(F::byIds({"b", "c"})), {Ids{"b"}, std::nullopt}},
        {"disjoint ids give an empty set", F::byIds({"a"}).and_(F::byIds({"b"})), {Ids{}, std::nullopt}},
        {"ids and since", F::byIds({"a"}).and_(F::since(2)), {Ids{"a"}, 2}},
        {"since and ids", F::since(2).and_(F::byIds({"a"})), {Ids{"a"}, 2}},
        {"with empty", F::since(2).and_(F::empty()).and_(F::byIds({"a"})), {Ids{"a"}, 2}},
        {"and without members", F(AndFilter{}), {}},
    };
    for (const auto& c : cases) EXPECT_EQ(F::toParameters(c.filter), c.terms) << c.name;
}

TEST(VolatilePartitionsFilterTest, NestedCombinationIsRefused) {
    // and_ would flatten this, so the inner combination is built by hand.
    const F nested(AndFilter{{F::since(1), F(AndFilter{{F::byIds({"a"})}})}});
    try {
        F::toParameters(nested);
        // Reached only when nothing is thrown; without it, a reduction that accepts the nesting
        // would pass unnoticed.
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Unknown filter class AndFilter");
    }
}

}  // namespace
}  // namespace ostrel::platform::data::client::facade
