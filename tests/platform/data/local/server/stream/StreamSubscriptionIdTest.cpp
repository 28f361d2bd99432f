#include <gtest/gtest.h>

#include <set>

#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/dataservice/server/stream/StreamSubscriptionId.h"
#include "platform/data/local/server/stream/StreamCoreTestSupport.h"

namespace {

using ostrel::platform::data::local::common::NoSuchElementException;
using ostrel::platform::data::local::dataservice::server::stream::GroupKey;
using ostrel::platform::data::local::dataservice::server::stream::StreamSubscriptionId;
using ostrel::platform::data::local::streamtest::failure;

TEST(StreamSubscriptionIdTest, TextIsPrefixSlashConsumer) {
    const auto id = StreamSubscriptionId::of(GroupKey{"cat", "lay", "g"}, "c1");
    EXPECT_EQ(id.prefix(), "subscription-cat-lay-g");
    EXPECT_EQ(id.consumerId(), "c1");
    EXPECT_EQ(id.text(), "subscription-cat-lay-g/c1");
    EXPECT_EQ(StreamSubscriptionId::parse(id.text()), id);
    EXPECT_EQ(id.groupKey(), (GroupKey{"cat", "lay", "g"}));
    EXPECT_EQ(StreamSubscriptionId::parse("p/c//"), StreamSubscriptionId("p", "c"));  // empty pieces at the end drop
}

TEST(StreamSubscriptionIdTest, MalformedTextsNameNoSubscription) {
    for (const std::string text : {"abc", "a/b/c", "x/", "", "a//b"}) {
        EXPECT_EQ(failure<NoSuchElementException>([&] { StreamSubscriptionId::parse(text); }),
                  "Subscription " + text + " does not exist")
            << text;
    }
    EXPECT_EQ(failure<std::invalid_argument>([] { StreamSubscriptionId::parse("/x"); }), "requirement failed");
    EXPECT_EQ(failure<std::invalid_argument>([] {
                  StreamSubscriptionId::of(GroupKey{"c", "l", "g"}, "");
              }),
              "requirement failed");
    EXPECT_EQ(failure<std::invalid_argument>([] {
                  StreamSubscriptionId::of(GroupKey{"c", "l", "g"}, "a/b");
              }),
              "requirement failed: Consumer id 'a/b' may not contain '/'");
}

TEST(StreamSubscriptionIdTest, GroupsWhoseTextsShareHyphensGetDifferentPrefixes) {
    const std::vector<GroupKey> keys = {{"a-b", "c", "g"},   {"a", "b-c", "g"}, {"a", "b", "c-g"},
                                        {"a%2Db", "c", "g"}, {"a", "b", "g/h"}, {"a%", "b", "%"}};
    std::set<std::string> prefixes;
    for (const auto& key : keys) {
        const auto prefix = StreamSubscriptionId::prefixOf(key);
        EXPECT_TRUE(prefixes.insert(prefix).second) << prefix;
        EXPECT_EQ(StreamSubscriptionId::groupKeyOf(prefix), key) << prefix;
        EXPECT_EQ(prefix.find('/'), std::string::npos) << prefix;
    }
    EXPECT_EQ(StreamSubscriptionId::prefixOf({"a-b", "c", "g"}), "subscription-a%2Db-c-g");
}

TEST(StreamSubscriptionIdTest, PrefixesThisServiceNeverWritesNameNoGroup) {
    for (const std::string prefix : {"subscription-a-b", "subscription-a-b-c-d", "subscription-a-b-%zz",
                                     "subscription-a-b-%2d", "subscription--b-c", "other-a-b-c", "subscription-"}) {
        EXPECT_EQ(StreamSubscriptionId::groupKeyOf(prefix), std::nullopt) << prefix;
    }
}

}  // namespace
