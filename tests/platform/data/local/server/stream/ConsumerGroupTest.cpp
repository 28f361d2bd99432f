/*
 * Checks how a consumer group shares the 16 topic partitions of a stream layer, from the state of
 * one partition up to several threads consuming at once. A partition buffers fetched messages and
 * tracks three positions: next fetch, last consumed and last committed. Consumers join first, but
 * partitions change hands during consume calls: a call takes free partitions up to the consumer's
 * quota and gives up surplus ones whose consumed messages are committed. A consumer that leaves or
 * times out has its partitions rewound to the last commit, so the next holder receives the
 * uncommitted messages again. Time comes from a manual clock, which makes the session timeouts
 * repeatable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <thread>

#include "base/json/JsonWriter.h"
#include "base/runtime/Clock.h"
#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/common/server/ServerErrors.h"
#include "platform/data/local/dataservice/server/stream/ConsumerGroup.h"
#include "platform/data/local/server/stream/StreamCoreTestSupport.h"

namespace {

using namespace ostrel::platform::data::local::streamtest;
using ostrel::platform::data::local::common::server::ConflictException;
using ostrel::platform::data::local::common::server::NotImplementedException;
using ostrel::platform::data::local::dataservice::server::stream::CommitOffsetsRequest;
using ostrel::platform::data::local::dataservice::server::stream::ConsumeDataResponse;
using ostrel::platform::data::local::dataservice::server::stream::KafkaConsumerProperties;
using ostrel::platform::data::local::dataservice::server::stream::StreamOffset;
using ostrel::platform::data::local::dataservice::server::stream::TopicPartitionSubscription;

using Offsets = std::vector<std::int64_t>;
using Indexes = std::vector<std::int32_t>;

base::log::Logger logger() {
    return base::log::getLogger("StreamApiImpl");
}

// A message for which only the offset matters here; the other fields are fillers.
Stream::Partition at(std::int64_t offset) {
    return Stream::Partition("s", "k", std::nullopt, std::nullopt, std::nullopt, std::vector<std::byte>{}, std::nullopt,
                             {}, offset);
}

std::vector<Stream::Partition> at(std::initializer_list<std::int64_t> offsets) {
    std::vector<Stream::Partition> out;
    for (const auto offset : offsets) out.push_back(at(offset));
    return out;
}

Offsets offsetsOf(const std::vector<Stream::Partition>& messages) {
    Offsets out;
    for (const auto& m : messages) out.push_back(m.offset());
    return out;
}

// A held partition that has handed out `offsets`.
std::unique_ptr<TopicPartitionSubscription> consumed(std::initializer_list<std::int64_t> offsets) {
    // The partition has to be assigned first, since releasing an unassigned one throws.
    auto partition = std::make_unique<TopicPartitionSubscription>(3, logger());
    EXPECT_TRUE(partition->tryAssign());
    const auto messages = at(offsets);
    // The second argument is the next fetch position, one past the newest message: {5, 9, 12}
    // gives 13, an empty list gives 0.
    partition->addNewPartitions(messages, messages.empty() ? 0 : messages.back().offset() + 1);
    // Polling the exact count empties the buffer and moves the last consumed offset to the final
    // message, 12 for {5, 9, 12}; nothing is committed yet.
    EXPECT_EQ(partition->pollN(static_cast<std::int32_t>(messages.size())).size(), messages.size());
    return partition;
}

// Polling moves messages from the buffer to consumed. Of {4, 6, 9}, a count of 2 takes 4 and 6,
// leaves one buffered and sets the last consumed offset to 6; a zero or negative count takes
// nothing and leaves that offset at 0.
TEST(TopicPartitionSubscriptionTest, PollTakesAtMostCountInOrder) {
    const std::vector<std::pair<std::int32_t, Offsets>> cases = {{0, {}}, {-1, {}}, {2, {4, 6}}, {5, {4, 6, 9}}};
    for (const auto& [count, taken] : cases) {
        TopicPartitionSubscription partition(0, logger());
        partition.addNewPartitions(at({4, 6, 9}), 10);
        EXPECT_EQ(offsetsOf(partition.pollN(count)), taken) << count;
        EXPECT_EQ(partition.bufferSize(), 3 - taken.size()) << count;
        EXPECT_EQ(partition.lastConsumedOffset(), taken.empty() ? 0 : taken.back()) << count;
    }
}

// Keeps the rule that the committed offset does not exceed the consumed one and does not decrease.
// With 12 consumed, 13 throws and leaves the commit at 9, while 12 itself is accepted.
TEST(TopicPartitionSubscriptionTest, CommitsNeverPassWhatWasConsumedNorGoBack) {
    auto partition = consumed({5, 9, 12});
    partition->commitOffset(9);
    partition->commitOffset(4);  // below the last commit: accepted, changes nothing
    EXPECT_EQ(partition->lastCommittedOffset(), 9);
    EXPECT_EQ(failure<std::invalid_argument>([&] { partition->commitOffset(13); }),
              "requirement failed: Trying to commit a larger offset than consumed.");
    EXPECT_EQ(partition->lastCommittedOffset(), 9);
    partition->commitOffset(12);  // exactly the last consumed
    EXPECT_EQ(partition->lastCommittedOffset(), 12);
}

// `tryRelease` is the cooperative way out and succeeds once the commit has reached the consumed
// offset. `releaseAndReset` is the forced one, which rewinds to the commit. Both throw on a
// partition that is not assigned.
TEST(TopicPartitionSubscriptionTest, ReleaseOnlyAfterCommitAndResetRewindsToTheCommit) {
    auto fresh = consumed({});
    EXPECT_TRUE(fresh->tryRelease());  // 0 >= 0
    EXPECT_THROW(fresh->tryRelease(), std::runtime_error);
    EXPECT_THROW(fresh->releaseAndReset(), std::runtime_error);

    auto partition = consumed({5, 9, 12});
    partition->commitOffset(9);
    EXPECT_FALSE(partition->tryRelease());
    EXPECT_TRUE(partition->assigned());
    // Puts an unread message into the buffer, so that the reset has something to discard.
    partition->addNewPartitions(at({14}), 15);
    partition->releaseAndReset();
    EXPECT_FALSE(partition->assigned());
    EXPECT_TRUE(partition->bufferEmpty());
    // Commit 9 plus one. Offset 12, consumed but not committed, and the buffered 14 will therefore
    // be fetched again.
    EXPECT_EQ(partition->nextFetchOffset(), 10);
    EXPECT_EQ(partition->lastConsumedOffset(), 9);

    auto resetFresh = consumed({});
    resetFresh->releaseAndReset();
    EXPECT_EQ(resetFresh->nextFetchOffset(), 1);
    EXPECT_EQ(resetFresh->lastConsumedOffset(), 0);
}

TEST(TopicPartitionSubscriptionTest, AddKeepsOnlyMessagesAtOrAfterTheFetchPosition) {
    TopicPartitionSubscription partition(0, logger());
    // An empty batch still moves the fetch position, here to 7, which is why offset 3 is dropped
    // from the next batch and 7 is kept.
    partition.addNewPartitions({}, 7);
    partition.addNewPartitions(at({3, 7, 11}), 12);
    EXPECT_EQ(offsetsOf(partition.pollN(10)), (Offsets{7, 11}));
    EXPECT_EQ(partition.nextFetchOffset(), 12);
    // A lower position is ignored; going back would fetch messages a second time.
    partition.addNewPartitions({}, 5);
    EXPECT_EQ(partition.nextFetchOffset(), 12);

    // An explicit reset moves all three positions together: consumed and committed to 40, the next
    // fetch to 41.
    partition.resetToOffset(40);
    EXPECT_EQ(partition.nextFetchOffset(), 41);
    EXPECT_EQ(partition.lastConsumedOffset(), 40);
    EXPECT_EQ(partition.lastCommittedOffset(), 40);
}

// The partition of a key must be stable and lie within 0 to 15, whatever the sign of its hash.
TEST(SubscriptionGroupTest, TopicPartitionIsTheAbsoluteRemainderOfTheStringHash) {
    EXPECT_EQ(base::json::keyHash("abc"), 96354u);
    // The hash has to be taken as signed: -873700143 % 16 is -15, so the partition is 15, whereas
    // the same bits read as unsigned would give 1.
    EXPECT_EQ(static_cast<std::int32_t>(base::json::keyHash("tile-0")), -873700143);
    // 96354 = 16 * 6022 + 2 puts "abc" into partition 2. "Aa" and "BB" share the hash 2112, a
    // multiple of 16, and the empty key hashes to 0.
    const std::vector<std::pair<std::string, std::int32_t>> cases = {
        {"abc", 2}, {"tile-0", 15}, {"Aa", 0}, {"BB", 0}, {"", 0}};
    for (const auto& [key, index] : cases) EXPECT_EQ(SubscriptionGroup::topicPartitionOf(key), index) << key;
}

// A quota is 16 / n, and the remainder goes one each to the earliest joiners: for 6 consumers that
// is 2 with 4 left over, so 3, 3, 3, 3, 2, 2. From the 17th consumer on, the quota is 0.
TEST(SubscriptionGroupTest, QuotasFollowTheJoinOrder) {
    const std::vector<std::pair<std::size_t, Indexes>> cases = {
        {1, {16}},
        {2, {8, 8}},
        {3, {6, 5, 5}},
        {5, {4, 3, 3, 3, 3}},
        {6, {3, 3, 3, 3, 2, 2}},
        {17, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}}};
    for (const auto& [n, quotas] : cases) {
        Indexes got;
        for (std::size_t i = 0; i < n; ++i) got.push_back(SubscriptionGroup::quota(i, n));
        EXPECT_EQ(got, quotas) << n;
    }
}

// Joining compares these properties with the group's own, so a test has to pass the same values to
// the group and to `addConsumer`.
KafkaConsumerProperties properties_(const std::string& groupId, const std::string& reset = "earliest") {
    KafkaConsumerProperties p;
    p.groupId = groupId;
    p.autoOffsetReset = reset;
    return p;
}

// The groups of a test read the same stored layer, but each keeps its own positions, so a second
// group can read everything again.
struct GroupFixture : ::testing::Test {
    void SetUp() override { catalogs.add("cat1", {{"str", Config::LayerType::Stream}}); }

    // The session timeout is 30 seconds. `maxBuffered` is the fill level from which a partition is
    // left out of fetches.
    std::unique_ptr<SubscriptionGroup> group(KafkaConsumerProperties properties = properties_("g"),
                                             std::size_t maxBuffered = 1024) {
        auto s = stream();
        return std::make_unique<SubscriptionGroup>(
            "str", s, properties, SubscriptionGroup::Settings{std::chrono::seconds(30), maxBuffered, clock, logger()});
    }
    ds::stream::StreamApi stream() { return catalogs.stream("cat1"); }
    // For calls that must find the consumer: an empty result fails the test. Tests that expect an
    // unknown consumer call `consumeData` directly.
    ConsumeDataResponse consume(SubscriptionGroup& g, const std::string& consumer) {
        auto s = stream();
        auto response = g.consumeData(consumer, s);
        EXPECT_TRUE(response) << consumer;
        return response.value_or(ConsumeDataResponse{});
    }
    static Offsets offsets(const ConsumeDataResponse& response) {
        Offsets out;
        for (const auto& m : response.messages) out.push_back(m.offset.offset);
        return out;
    }
    // An empty response yields an empty list, which can be committed; a default-constructed
    // request carries no list at all and is refused.
    static CommitOffsetsRequest commitAll(const ConsumeDataResponse& response) {
        std::vector<StreamOffset> out;
        for (const auto& m : response.messages) out.push_back(m.offset);
        return CommitOffsetsRequest{out};
    }
    // Returns the offsets given to the stored messages, for comparison with what consumers
    // receive.
    std::vector<std::int64_t> storeIn(std::int32_t topicPartition, int count) {
        auto s = stream();
        return store(s, "str", topicPartition, count);
    }

    Catalogs catalogs;
    // Stands still until a test advances it, so sessions do not expire by themselves, however long
    // a test runs.
    std::shared_ptr<base::runtime::ManualClock> clock = std::make_shared<base::runtime::ManualClock>();
};

// Joining alone takes nothing; the first consume call collects the partitions from 15 down to 0.
// Messages follow that order too, so partition 15 comes first although its message was stored
// last.
TEST_F(GroupFixture, ASingleConsumerHoldsAllPartitionsHighestFirst) {
    const auto low = storeIn(0, 2);
    const auto high = storeIn(15, 1);
    auto g = group();
    g->addConsumer("c1", properties_("g"));
    const auto response = consume(*g, "c1");
    Indexes all;
    for (std::int32_t i = 15; i >= 0; --i) all.push_back(i);
    EXPECT_EQ(g->heldPartitions("c1"), all);
    ASSERT_EQ(response.messages.size(), 3u);
    EXPECT_EQ(response.messages[0].offset, (StreamOffset{15, high[0]}));
    EXPECT_EQ(response.messages[1].offset, (StreamOffset{0, low[0]}));
    EXPECT_EQ(response.messages[2].offset, (StreamOffset{0, low[1]}));
    EXPECT_EQ(response.messages[0].metaData.partition, keyOfTopicPartition()[15]);
    // Consumed messages are not handed to the same holder twice, even without a commit.
    EXPECT_TRUE(consume(*g, "c1").messages.empty());
}

TEST_F(GroupFixture, SharesOfAConsumeCallAreProportionalAndNearSixtyFour) {
    auto g = group();
    g->addConsumer("c1", properties_("g"));
    storeIn(2, 20);
    EXPECT_EQ(consume(*g, "c1").messages.size(), 20u);  // at most 64 buffered: all of them

    // 4 x 32 = 128 messages are buffered for a target of 64, so each partition gives half of its
    // buffer, 16.
    for (const std::int32_t p : {1, 4, 7, 9}) storeIn(p, 32);
    const auto response = consume(*g, "c1");
    ASSERT_EQ(response.messages.size(), 64u);
    std::map<std::int32_t, int> perPartition;
    for (const auto& m : response.messages) ++perPartition[m.offset.partition];
    EXPECT_EQ(perPartition, (std::map<std::int32_t, int>{{1, 16}, {4, 16}, {7, 16}, {9, 16}}));

    // Each share is rounded on its own: 4 x 32 and 20 buffered give 4 x 14 + 9.
    auto other = group(properties_("other"));
    // The new group starts at the earliest message and buffers all 148: 32 * 64 / 148 = 13.8
    // rounds to 14 and 20 * 64 / 148 = 8.6 to 9, so the total may pass 64 slightly.
    other->addConsumer("c1", properties_("other"));
    EXPECT_EQ(consume(*other, "c1").messages.size(), 65u);
}

TEST_F(GroupFixture, ReleaseIsCooperativeAndOnlyAfterCommits) {
    Indexes all;
    for (std::int32_t i = 15; i >= 0; --i) all.push_back(i);
    {
        // Nothing consumed, so nothing to commit: the first holder gives up the head of its list at once.
        auto g = group();
        g->addConsumer("c1", properties_("g"));
        consume(*g, "c1");
        g->addConsumer("c2", properties_("g"));
        consume(*g, "c2");
        EXPECT_TRUE(g->heldPartitions("c2").empty());
        // Two consumers make a quota of 8. This call by c1 frees 15 to 8, the head of its list;
        // until then c2 finds nothing to take.
        consume(*g, "c1");
        EXPECT_EQ(g->heldPartitions("c1"), (Indexes{7, 6, 5, 4, 3, 2, 1, 0}));
        consume(*g, "c2");
        EXPECT_EQ(g->heldPartitions("c2"), (Indexes{15, 14, 13, 12, 11, 10, 9, 8}));
    }

    for (std::int32_t p = 0; p < 16; ++p) storeIn(p, 1);
    auto g = group();
    g->addConsumer("c1", properties_("g"));
    const auto first = consume(*g, "c1");
    ASSERT_EQ(first.messages.size(), 16u);
    EXPECT_EQ(g->heldPartitions("c1"), all);

    g->addConsumer("c2", properties_("g"));
    EXPECT_TRUE(consume(*g, "c2").messages.empty());  // all 16 still held by c1
    EXPECT_TRUE(g->heldPartitions("c2").empty());
    consume(*g, "c1");  // nothing committed: c1 keeps everything, its list now in the reverse order
    EXPECT_EQ(g->heldPartitions("c1"), Indexes(all.rbegin(), all.rend()));
    EXPECT_TRUE(g->heldPartitions("c2").empty());

    // After the commit each partition can be released. The list now starts at 0, so this time 0 to
    // 7 are given up and 8 to 15 stay.
    ASSERT_TRUE(g->commitOffsets("c1", commitAll(first)));
    consume(*g, "c1");
    EXPECT_EQ(g->heldPartitions("c1"), (Indexes{8, 9, 10, 11, 12, 13, 14, 15}));
    consume(*g, "c2");
    EXPECT_EQ(g->heldPartitions("c2"), (Indexes{7, 6, 5, 4, 3, 2, 1, 0}));

    // The new holder continues after the committed position.
    const auto next = storeIn(3, 1);
    EXPECT_EQ(offsets(consume(*g, "c2")), next);
    EXPECT_TRUE(consume(*g, "c1").messages.empty());
}

// Delivery is at least once: leaving rewinds to the commit. Of three consumed messages the first
// is committed, so the next consumer gets the second and third again.
TEST_F(GroupFixture, UncommittedMessagesAreDeliveredAgainAfterTheHolderLeaves) {
    const auto stored = storeIn(5, 3);
    auto g = group();
    g->addConsumer("c1", properties_("g"));
    const auto first = consume(*g, "c1");
    ASSERT_EQ(offsets(first), stored);
    ASSERT_TRUE(g->commitOffsets("c1", CommitOffsetsRequest{std::vector<StreamOffset>{{5, stored[0]}}}));
    EXPECT_TRUE(g->removeConsumer("c1"));
    EXPECT_FALSE(g->removeConsumer("c1"));

    g->addConsumer("c2", properties_("g"));
    EXPECT_EQ(offsets(consume(*g, "c2")), (Offsets{stored[1], stored[2]}));
}

// "latest" is resolved when the group is built, not at the first consume, so messages stored
// between the two are still delivered.
TEST_F(GroupFixture, LatestStartsAfterTheNewestStoredMessage) {
    storeIn(3, 2);
    auto earliest = group(properties_("e"));
    auto latest = group(properties_("l", "latest"));
    const auto later = storeIn(3, 1);
    earliest->addConsumer("c", properties_("e"));
    latest->addConsumer("c", properties_("l", "latest"));
    EXPECT_EQ(consume(*earliest, "c").messages.size(), 3u);
    EXPECT_EQ(offsets(consume(*latest, "c")), later);

    // On an empty layer there is no newest message to start after, and the first ones stored later
    // must not be skipped.
    Catalogs empty;
    empty.add("cat1", {{"str", Config::LayerType::Stream}});
    auto s = empty.stream("cat1");
    SubscriptionGroup onEmpty("str", s, properties_("l", "latest"),
                              SubscriptionGroup::Settings{std::chrono::seconds(30), 1024, clock, logger()});
    const auto stored = store(s, "str", 3, 2);
    onEmpty.addConsumer("c", properties_("l", "latest"));
    // Calls the group directly because the fixture's `consume` would read from the other catalog.
    EXPECT_EQ(offsets(*onEmpty.consumeData("c", s)), stored);
}

// A refused join must leave the group as it was: c1 stays the one member and keeps its 16
// partitions. Unusable group ids are refused earlier, when the group is built.
TEST_F(GroupFixture, JoiningIsRefusedForOtherPropertiesAndTakenIds) {
    auto g = group();
    g->addConsumer("c1", properties_("g"));
    storeIn(0, 1);
    consume(*g, "c1");
    EXPECT_EQ(failure<std::invalid_argument>([&] { g->addConsumer("c2", properties_("g", "latest")); }),
              "requirement failed: Consumer properties must be the same within the same group-id");
    EXPECT_EQ(failure<std::invalid_argument>([&] { g->addConsumer("c1", properties_("g")); }),
              "assertion failed: Attempt to overwrite consumer: c1.");
    EXPECT_EQ(g->consumerIds(), (std::vector<std::string>{"c1"}));
    EXPECT_EQ(g->heldPartitions("c1").size(), 16u);

    EXPECT_THROW(group(properties_("")), std::invalid_argument);
    EXPECT_EQ(failure<std::invalid_argument>([&] { group(properties_("a/b")); }),
              "requirement failed: groupName 'a/b' may not contain '/'");
    EXPECT_THROW(group(KafkaConsumerProperties{}), ostrel::platform::data::local::common::NoSuchElementException);
}

TEST_F(GroupFixture, CommitsOnlyForHeldPartitionsInRangeAndUpToConsumed) {
    const auto stored = storeIn(4, 2);
    auto g = group();
    g->addConsumer("c1", properties_("g"));
    g->addConsumer("c2", properties_("g"));
    consume(*g, "c1");  // holds 7..0 (its quota of 8), including 4
    // A reference into the group, so the later checks see the current positions; `g` has to
    // outlive it.
    const auto& p4 = g->topicPartition(4);
    ASSERT_EQ(p4.lastConsumedOffset(), stored[1]);

    using Request = CommitOffsetsRequest;
    EXPECT_EQ(failure<ConflictException>([&] {
                  g->commitOffsets("c2", Request{{{{4, stored[0]}}}});
              }),
              "Topic partition 4 is not held by consumer c2");
    EXPECT_EQ(failure<std::invalid_argument>([&] {
                  // The valid offset for partition 4 comes first on purpose: the whole request is
                  // checked before any of it is applied, so the bad partition 99 also stops the
                  // commit for 4.
                  g->commitOffsets("c1", Request{{{{4, stored[0]}, {99, 1}}}});
              }),
              "requirement failed: Topic partition 99 is not within 0 to 15");
    EXPECT_EQ(failure<std::invalid_argument>([&] {
                  g->commitOffsets("c1", Request{{{{-1, 1}}}});
              }),
              "requirement failed: Topic partition -1 is not within 0 to 15");
    EXPECT_EQ(p4.lastCommittedOffset(), 0);  // a refused request commits nothing
    EXPECT_EQ(failure<std::invalid_argument>([&] {
                  g->commitOffsets("c1", Request{{{{4, stored[1] + 1}}}});
              }),
              "requirement failed: Trying to commit a larger offset than consumed.");
    // A request without a list throws, whereas an unknown consumer is reported by a plain false.
    EXPECT_THROW(g->commitOffsets("c1", Request{}), ostrel::platform::data::local::common::NoSuchElementException);
    EXPECT_FALSE(g->commitOffsets("nobody", Request{{{{4, stored[0]}}}}));

    EXPECT_TRUE(g->commitOffsets("c1", Request{{{{4, stored[1]}}}}));
    EXPECT_EQ(p4.lastCommittedOffset(), stored[1]);
    EXPECT_EQ(failure<NotImplementedException>([&] { g->seekToOffset("c1"); }),
              "This feature is not supported by the Local Data API");
}

// Of 17 consumers the first 16 have a quota of 1 and the last has 0. When one leaves, 16 remain
// and the last one's quota becomes 1.
TEST_F(GroupFixture, BeyondSixteenConsumersTheRestHoldNothingUntilOneLeaves) {
    storeIn(0, 1);
    auto g = group();
    for (int i = 0; i < 17; ++i) g->addConsumer("c" + std::to_string(i), properties_("g"));
    for (int i = 0; i < 17; ++i) consume(*g, "c" + std::to_string(i));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(g->heldPartitions("c" + std::to_string(i)).size(), 1u) << i;
    EXPECT_TRUE(g->heldPartitions("c16").empty());
    // The last holds nothing, so its call reads nothing.
    const auto before = g->topicPartition(0).nextFetchOffset();
    storeIn(0, 1);
    EXPECT_TRUE(consume(*g, "c16").messages.empty());
    EXPECT_EQ(g->topicPartition(0).nextFetchOffset(), before);

    // Copied before the removal, because c3 is no longer a member afterwards. Its partition is the
    // one that is free, so c16 has to end up with it.
    const auto freed = g->heldPartitions("c3");
    ASSERT_TRUE(g->removeConsumer("c3"));
    consume(*g, "c16");
    EXPECT_EQ(g->heldPartitions("c16"), freed);
}

// Expiry happens inside another member's consume call, and the same call can already take over the
// partitions and redeliver their messages.
TEST_F(GroupFixture, AnIdleConsumerLosesItsPartitionsAfterTheSessionTimeout) {
    const auto stored = storeIn(6, 2);
    auto g = group();
    g->addConsumer("crashed", properties_("g"));
    EXPECT_EQ(offsets(consume(*g, "crashed")), stored);  // consumed, never committed
    g->addConsumer("alive", properties_("g"));
    EXPECT_TRUE(consume(*g, "alive").messages.empty());

    // This call also renews the session of "alive", so at 31 seconds it has been idle for just 11
    // while "crashed" is past its 30.
    clock->advance(std::chrono::seconds(20));
    EXPECT_TRUE(consume(*g, "alive").messages.empty());  // within the session: still held by the other
    EXPECT_EQ(g->consumerIds().size(), 2u);
    clock->advance(std::chrono::seconds(11));
    EXPECT_EQ(offsets(consume(*g, "alive")), stored);  // redelivered from the last commit
    EXPECT_EQ(g->consumerIds(), (std::vector<std::string>{"alive"}));
    auto s = stream();
    // An expired consumer is unknown to the group and gets an empty result; it would have to join
    // again.
    EXPECT_FALSE(g->consumeData("crashed", s));

    // A group that still has a member does not count as idle, even for a duration of zero.
    EXPECT_FALSE(g->idleFor(std::chrono::seconds(0)));
    clock->advance(std::chrono::seconds(31));
    g->expireIdleConsumers();
    EXPECT_TRUE(g->consumerIds().empty());
    EXPECT_FALSE(g->idleFor(std::chrono::seconds(60)));
    // The clock has not moved since the expiry, so idle time counts from the last activity, 31
    // seconds ago: more than 1, less than 60.
    EXPECT_TRUE(g->idleFor(std::chrono::seconds(1)));
}

// A slow holder must not hold up the others, nor lose messages itself. With a limit of 4,
// partition 2 fills up and stays behind while b reads on in partition 9.
TEST_F(GroupFixture, FullBuffersAreSkippedByFetchesAndCatchUpLater) {
    auto g = group(properties_("g"), 4);
    g->addConsumer("a", properties_("g"));
    g->addConsumer("b", properties_("g"));
    consume(*g, "a");  // takes 7..0, topic partition 2 among them
    consume(*g, "b");  // takes 15..8, topic partition 9 among them
    // The storing order sets the scene, as offsets run through the whole layer: the first fetch
    // covers these 10 and 246 of the 300 fast messages, 256 in all, so the second slow batch lies
    // beyond it.
    auto slow = storeIn(2, 10);
    const auto fast = storeIn(9, 300);
    const auto slowLater = storeIn(2, 10);
    slow.insert(slow.end(), slowLater.begin(), slowLater.end());

    // b drains topic partition 9; partition 2, whose holder does not consume, is full after the first fetch and
    // left out of the later ones.
    Offsets received;
    // A call returns about 64 messages, so several are needed; the cap of 10 ends the loop if
    // messages fail to arrive.
    for (int call = 0; call < 10 && received.size() < fast.size(); ++call) {
        const auto got = offsets(consume(*g, "b"));
        received.insert(received.end(), got.begin(), got.end());
    }
    EXPECT_EQ(received, fast);
    // More than the limit of 4: the limit decides whether a partition joins a fetch, not how much
    // that fetch may add.
    EXPECT_EQ(g->topicPartition(2).bufferSize(), 10u);
    EXPECT_EQ(g->topicPartition(2).nextFetchOffset(), fast[245] + 1);  // where the first fetch ended

    // Once a consumes, partition 2 catches up from its own position.
    Offsets late;
    for (int call = 0; call < 10 && late.size() < slow.size(); ++call) {
        const auto got = offsets(consume(*g, "a"));
        late.insert(late.end(), got.begin(), got.end());
    }
    EXPECT_EQ(late, slow);
}

// Rebalancing runs while the threads consume. Each message arrives exactly once because a
// partition changes hands only when its consumed messages are committed and the clock, standing
// still, expires nobody.
TEST_F(GroupFixture, ConcurrentConsumersThatCommitReceiveEveryMessageOnce) {
    std::vector<std::int64_t> stored;
    for (std::int32_t p = 0; p < 16; ++p) {
        const auto some = storeIn(p, 40);
        stored.insert(stored.end(), some.begin(), some.end());
    }
    auto g = group();
    const int consumers = 4;
    for (int c = 0; c < consumers; ++c) g->addConsumer("c" + std::to_string(c), properties_("g"));
    std::mutex mutex;
    std::vector<std::int64_t> received;
    std::vector<std::thread> threads;
    for (int c = 0; c < consumers; ++c) {
        threads.emplace_back([&, c] {
            const auto id = "c" + std::to_string(c);
            auto s = stream();
            // The bound ends the thread if messages get lost; the test then fails in the
            // comparison instead of hanging.
            for (int call = 0; call < 2000; ++call) {
                {
                    // The lock covers `received` and is dropped before consuming, so that the
                    // group calls of different threads can really overlap.
                    std::lock_guard lock(mutex);
                    if (received.size() >= stored.size()) return;
                }
                const auto response = g->consumeData(id, s);
                if (!response) return;
                // Committing before the next consume call lets that call release surplus
                // partitions to the other threads.
                g->commitOffsets(id, commitAll(*response));
                std::lock_guard lock(mutex);
                for (const auto& m : response->messages) received.push_back(m.offset.offset);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    // The arrival order depends on the threads, so both lists are sorted; a lost or doubled
    // message still makes them differ.
    std::sort(received.begin(), received.end());
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(received, stored);
}

}  // namespace
