/*
 * Checks the text form of subscription ids, a prefix built from catalog, layer and group, then a
 * slash and the consumer id. What of() builds, parse() must read back to an equal id. A text with
 * the wrong number of pieces counts as a subscription that does not exist, while a broken part is
 * a failed requirement.
 */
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
    EXPECT_EQ(StreamSubscriptionId::parse("p/c//"), StreamSubscriptionId("p", "c"));  // empty pieces at the end drop
}

TEST(StreamSubscriptionIdTest, MalformedTextsNameNoSubscription) {
    // After empty pieces at the end are dropped, exactly two must remain. "x/" leaves one; "a//b"
    // has three, because an empty piece in the middle counts.
    for (const std::string text : {"abc", "a/b/c", "x/", "", "a//b"}) {
        EXPECT_EQ(failure<NoSuchElementException>([&] { StreamSubscriptionId::parse(text); }),
                  "Subscription " + text + " does not exist")
            << text;
    }
    // "/x" does split into two pieces, so it gets past the count and fails on its empty prefix,
    // with the other exception type.
    EXPECT_EQ(failure<std::invalid_argument>([] { StreamSubscriptionId::parse("/x"); }), "requirement failed");
    EXPECT_EQ(failure<std::invalid_argument>([] {
                  StreamSubscriptionId::of(GroupKey{"c", "l", "g"}, "");
              }),
              "requirement failed");
    // With a slash in the consumer id the text would split into three pieces, and parse could not
    // read it back.
    EXPECT_EQ(failure<std::invalid_argument>([] {
                  StreamSubscriptionId::of(GroupKey{"c", "l", "g"}, "a/b");
              }),
              "requirement failed: Consumer id 'a/b' may not contain '/'");
}

// Ids are written as the components are, so that a client can paste them into a URL unchanged.
TEST(StreamSubscriptionIdTest, PrefixesHoldTheComponentsAsTheyAre) {
    // Hyphens inside a part are not escaped, so a prefix cannot be split back into catalog, layer
    // and group.
    EXPECT_EQ(StreamSubscriptionId::prefixOf({"demo-cat", "my-stream", "my-group"}),
              "subscription-demo-cat-my-stream-my-group");
    EXPECT_EQ(StreamSubscriptionId::of({"demo-cat", "my-stream", "my-group"}, "c1").text(),
              "subscription-demo-cat-my-stream-my-group/c1");
}

}  // namespace
