/*
 * Calls StreamApiImpl directly, without a server, and checks subscribing, consuming, committing,
 * leaving, expiry and the settings. The fixture writes small catalogs into a temporary folder and
 * gives the API their mount, so messages stored through the database layer come out of
 * consumeData. A typical test joins a group, stores messages, then consumes, commits and
 * unsubscribes with the id that join returned. Time comes from a clock moved by hand, so minutes
 * pass without waiting.
 */
#include <gtest/gtest.h>

#include "base/config/Config.h"
#include "base/runtime/Clock.h"
#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/common/server/ServerErrors.h"
#include "platform/data/local/dataservice/server/stream/StreamApiImpl.h"
#include "platform/data/local/server/stream/StreamCoreTestSupport.h"

namespace stream_api_impl_test {

namespace {

using namespace ostrel::platform::data::local::streamtest;
using ostrel::platform::data::local::common::NoSuchElementException;
using ostrel::platform::data::local::common::server::ConflictException;
using ostrel::platform::data::local::common::server::NotImplementedException;
using ostrel::platform::data::local::dataservice::server::stream::CommitOffsetsRequest;
using ostrel::platform::data::local::dataservice::server::stream::ConsumeDataResponse;
using ostrel::platform::data::local::dataservice::server::stream::GroupKey;
using ostrel::platform::data::local::dataservice::server::stream::KafkaConsumerProperties;
using ostrel::platform::data::local::dataservice::server::stream::SeekOffsetsRequest;
using ostrel::platform::data::local::dataservice::server::stream::StreamApiImpl;
using ostrel::platform::data::local::dataservice::server::stream::StreamOffset;
using ostrel::platform::data::local::dataservice::server::stream::SubscriptionProperties;

using Text = std::optional<std::string>;
const std::string Base = "http://127.0.0.1:8080";

// Properties that differ from the defaults by the group id alone, so that consumers joining one
// group agree on the rest; a group refuses a consumer whose properties differ.
SubscriptionProperties group(const std::string& groupId) {
    KafkaConsumerProperties properties;
    properties.groupId = groupId;
    return SubscriptionProperties{properties};
}

// Each test gets a fresh folder, clock and API, because googletest builds a new fixture object per
// test; group counts therefore start at 0.
struct StreamApiImplTest : ::testing::Test {
    void SetUp() override {
        catalogs.add("cat1", {{"str", Config::LayerType::Stream},
                              {"str2", Config::LayerType::Stream},
                              {"ver", Config::LayerType::Versioned}});
        // Together with the next catalog this makes an ambiguous name: aaa-bbb with ccc and aaa
        // with bbb-ccc both join to aaa-bbb-ccc.
        catalogs.add("aaa-bbb", {{"ccc", Config::LayerType::Stream}});
        catalogs.add("aaa", {{"bbb-ccc", Config::LayerType::Stream}});
        StreamApiImpl::Settings settings;
        // A consumer idle for more than 30 seconds loses its session, while the group left empty
        // is kept for 10 minutes more.
        settings.sessionTimeout = std::chrono::seconds(30);
        settings.groupRetention = std::chrono::minutes(10);
        settings.clock = clock;
        // Built last, as the mount is first used here and the catalogs have to be added before
        // that.
        api = std::make_unique<StreamApiImpl>(catalogs.mount(), settings);
    }

    // Joins in parallel mode without a subscription id, that is, as a new consumer; if no consumer
    // name is given, the API draws one.
    std::string join(const std::string& layer, const std::string& groupId, const Text& consumer = std::nullopt,
                     const std::string& catalog = "cat1") {
        return *api->subscribe(Base, catalog, layer, "parallel", std::nullopt, consumer, group(groupId)).subscriptionId;
    }
    std::vector<std::int64_t> storeIn(const std::string& layer, std::int32_t topicPartition, int count,
                                      const std::string& catalog = "cat1") {
        auto s = catalogs.stream(catalog);
        return store(s, layer, topicPartition, count);
    }
    static std::vector<std::int64_t> offsets(const ConsumeDataResponse& response) {
        std::vector<std::int64_t> out;
        for (const auto& m : response.messages) out.push_back(m.offset.offset);
        return out;
    }

    // Declared before api and thus destroyed after it, so the folder is still there while the API
    // goes away.
    Catalogs catalogs;
    std::shared_ptr<base::runtime::ManualClock> clock = std::make_shared<base::runtime::ManualClock>();
    std::unique_ptr<StreamApiImpl> api;
};

// An id is the word subscription, the catalog, the layer and the group joined by hyphens, then a
// slash and the consumer.
TEST_F(StreamApiImplTest, SubscribeNamesTheGroupAndTheConsumer) {
    const auto answer = api->subscribe(Base, "cat1", "str", "parallel", std::nullopt, "c1", group("g"));
    EXPECT_EQ(answer.subscriptionId, "subscription-cat1-str-g/c1");
    EXPECT_EQ(answer.nodeBaseURL, Base + "/stream/v2/catalogs/cat1");

    const auto drawn = join("str", "g");
    // The prefix has 24 characters and the drawn consumer name 36, so the whole id has 60. The
    // name is not known beforehand, hence the check of length and prefix.
    ASSERT_EQ(drawn.size(), std::string("subscription-cat1-str-g/").size() + 36) << drawn;
    EXPECT_EQ(drawn.rfind("subscription-cat1-str-g/", 0), 0u);
    EXPECT_EQ(api->findGroup(GroupKey{"cat1", "str", "g"})->consumerIds().size(), 2u);

    // Coming back with the id confirms it and adds nobody.
    const auto again = api->subscribe(Base, "cat1", "str", "parallel", *answer.subscriptionId, "ignored", group("g"));
    EXPECT_EQ(again.subscriptionId, answer.subscriptionId);
    EXPECT_EQ(api->findGroup(GroupKey{"cat1", "str", "g"})->consumerIds().size(), 2u);
    // An id whose group does not exist is refused, although the properties name the existing group
    // g: the lookup goes by the id.
    EXPECT_EQ(failure<NoSuchElementException>([&] {
                  api->subscribe(Base, "cat1", "str", "parallel", "subscription-cat1-str-none/c", std::nullopt,
                                 group("g"));
              }),
              "Subscription subscription-cat1-str-none/c does not exist");

    // The same consumer id twice is refused, and the first registration stays.
    EXPECT_EQ(failure<std::invalid_argument>([&] { join("str", "g", "c1"); }),
              "assertion failed: Attempt to overwrite consumer: c1.");
    EXPECT_EQ(api->findGroup(GroupKey{"cat1", "str", "g"})->consumerIds().size(), 2u);
}

TEST_F(StreamApiImplTest, SubscribeRefusals) {
    // The mode is compared exactly, so Parallel with a capital gets the same refusal as serial or
    // a missing mode. The properties are empty here too, yet the answer is about the mode, so the
    // mode is checked first.
    for (const Text& mode : {Text(), Text("serial"), Text("Parallel")}) {
        EXPECT_EQ(failure<NotImplementedException>([&] {
                      api->subscribe(Base, "cat1", "str", mode, std::nullopt, std::nullopt, SubscriptionProperties{});
                  }),
                  "serial mode is not supported.");
    }
    // The second id names no existing group, yet the complaint is about the properties: they are
    // checked before the id is looked up.
    for (const Text& id : {Text(), Text("subscription-cat1-str-g/c")}) {
        EXPECT_EQ(failure<std::invalid_argument>([&] {
                      api->subscribe(Base, "cat1", "str", "parallel", id, std::nullopt, SubscriptionProperties{});
                  }),
                  "Kafka consumer properties not specified.");
    }
    EXPECT_EQ(failure<NoSuchElementException>([&] { join("str", "g", std::nullopt, "nocat"); }),
              "nocat does not exist");
    EXPECT_EQ(failure<NoSuchElementException>([&] { join("nolayer", "g"); }), "Layer not found: [nolayer]");
    EXPECT_EQ(failure<std::invalid_argument>([&] { join("ver", "g"); }),
              "requirement failed: Layer ver is not a stream layer");
    EXPECT_EQ(failure<std::invalid_argument>([&] { join("str", "a/b"); }),
              "requirement failed: groupName 'a/b' may not contain '/'");
    EXPECT_EQ(failure<std::invalid_argument>([&] { join("str", ""); }),
              "requirement failed: Empty groupName is not allowed");
    // An empty consumer name is refused rather than treated as a missing one, for which a name
    // would be drawn.
    EXPECT_EQ(failure<std::invalid_argument>([&] { join("str", "g", ""); }), "requirement failed");
    EXPECT_THROW(api->subscribe(Base, "cat1", "str", "parallel", std::nullopt, std::nullopt,
                                SubscriptionProperties{KafkaConsumerProperties{}}),
                 NoSuchElementException);
    EXPECT_EQ(api->groupCount(), 0u);  // none of the refusals left a group
}

TEST_F(StreamApiImplTest, MalformedAndForeignSubscriptionIds) {
    const auto id = join("str", "g", "c1");
    // No slash, two slashes, and an empty consumer part: these texts are answered like an unknown
    // id. An empty group part, as in /x below, is an invalid argument instead.
    for (const std::string text : {"abc", "a/b/c", "x/"}) {
        EXPECT_EQ(failure<NoSuchElementException>([&] { api->consumeData("cat1", "str", text); }),
                  "Subscription " + text + " does not exist");
    }
    EXPECT_EQ(failure<std::invalid_argument>([&] { api->consumeData("cat1", "str", "/x"); }), "requirement failed");
    EXPECT_THROW(api->consumeData("cat1", "str", std::nullopt), NoSuchElementException);

    // The id names its catalog and layer: on another layer's path it names no subscription.
    EXPECT_EQ(failure<NoSuchElementException>([&] { api->consumeData("cat1", "str2", id); }),
              "Subscription " + id + " does not exist");
    EXPECT_EQ(failure<NoSuchElementException>(
                  [&] { api->commitOffsets("cat1", "str2", CommitOffsetsRequest{std::vector<StreamOffset>{}}, id); }),
              "Subscription " + id + " does not exist");
    EXPECT_EQ(failure<NoSuchElementException>([&] { api->deleteSubscription("cat1", "str2", id); }),
              "Subscription " + id + " does not exist");
    // The layer type is checked before the id: the id of str is unknown on ver too, but the answer
    // is about the layer.
    EXPECT_EQ(failure<std::invalid_argument>([&] { api->consumeData("cat1", "ver", id); }),
              "requirement failed: Layer ver is not a stream layer");
    EXPECT_EQ(failure<NoSuchElementException>([&] { api->consumeData("nocat", "str", id); }), "nocat does not exist");
    EXPECT_EQ(failure<NotImplementedException>([&] { api->seekToOffset("cat1", "str", SeekOffsetsRequest{}, id); }),
              "This feature is not supported by the Local Data API");
}

// Ids hold the catalog, layer and group as they are: a new group whose ids another catalog's or layer's group
// already has is refused, and an id is found only under its own catalog and layer.
TEST_F(StreamApiImplTest, GroupsWhoseIdsWouldMeetAreRefused) {
    // Occupies the id prefix subscription-aaa-bbb-ccc-g, which group g of layer bbb-ccc in catalog
    // aaa would get too.
    const auto first = join("ccc", "g", "c1", "aaa-bbb");
    EXPECT_EQ(first, "subscription-aaa-bbb-ccc-g/c1");
    EXPECT_EQ(failure<ConflictException>([&] { join("bbb-ccc", "g", "c1", "aaa"); }),
              "Consumer group g of layer bbb-ccc in catalog aaa would have the subscription ids of consumer group g "
              "of layer ccc in catalog aaa-bbb; choose another group id");
    EXPECT_EQ(api->groupCount(), 1u);
    const auto inFirst = storeIn("ccc", 1, 2, "aaa-bbb");
    EXPECT_EQ(offsets(api->consumeData("aaa-bbb", "ccc", first)), inFirst);
    // The id text would fit this path too, so the lookup must compare catalog and layer themselves
    // and not just the joined text.
    EXPECT_THROW(api->consumeData("aaa", "bbb-ccc", first), NoSuchElementException);
    // Another group id of that layer is free.
    EXPECT_EQ(join("bbb-ccc", "h", "c1", "aaa"), "subscription-aaa-bbb-ccc-h/c1");
}

TEST_F(StreamApiImplTest, ConsumeCommitAndUnsubscribeWithTwoConsumers) {
    // Both join before the first consume, so the 16 topic partitions are split into two quotas of
    // 8.
    const auto c1 = join("str", "g", "c1");
    const auto c2 = join("str", "g", "c2");
    const auto low = storeIn("str", 3, 2);    // quota of c1: 7..0
    const auto high = storeIn("str", 12, 2);  // quota of c2: 15..8

    const auto got1 = api->consumeData("cat1", "str", c1);
    EXPECT_EQ(offsets(got1), low);
    const auto got2 = api->consumeData("cat1", "str", c2);
    EXPECT_EQ(offsets(got2), high);

    // Another consumer's partition is refused, and so is a commit beyond what was consumed.
    EXPECT_EQ(failure<ConflictException>(
                  [&] { api->commitOffsets("cat1", "str", CommitOffsetsRequest{{{got2.messages[0].offset}}}, c1); }),
              "Topic partition 12 is not held by consumer c1");
    // low[1] is the last offset c1 was given in topic partition 3, so low[1] + 1 is one too far,
    // even for the holder.
    EXPECT_EQ(failure<std::invalid_argument>([&] {
                  api->commitOffsets("cat1", "str", CommitOffsetsRequest{{{StreamOffset{3, low[1] + 1}}}}, c1);
              }),
              "requirement failed: Trying to commit a larger offset than consumed.");
    // c1 does not hold 99 either, but the range is checked before the holder, hence the other text
    // and exception type.
    EXPECT_EQ(failure<std::invalid_argument>([&] {
                  api->commitOffsets("cat1", "str", CommitOffsetsRequest{{{StreamOffset{99, low[0]}}}}, c1);
              }),
              "requirement failed: Topic partition 99 is not within 0 to 15");
    api->commitOffsets("cat1", "str", CommitOffsetsRequest{{{got1.messages[0].offset}}}, c1);

    // c1 leaves with low[1] uncommitted: it reaches c2 once c2 takes topic partition 3.
    api->deleteSubscription("cat1", "str", c1);
    EXPECT_EQ(failure<NoSuchElementException>([&] { api->consumeData("cat1", "str", c1); }),
              "Subscription " + c1 + " does not exist");
    EXPECT_EQ(failure<NoSuchElementException>([&] { api->deleteSubscription("cat1", "str", c1); }),
              "Subscription " + c1 + " does not exist");
    // The last offset of c2 is committed here and low[0] was committed by c1, so low[1] is the one
    // stored message still open.
    api->commitOffsets("cat1", "str", CommitOffsetsRequest{{{got2.messages[1].offset}}}, c2);
    EXPECT_EQ(offsets(api->consumeData("cat1", "str", c2)), (std::vector<std::int64_t>{low[1]}));
    EXPECT_EQ(api->groupCount(), 1u);
}

TEST_F(StreamApiImplTest, IdleConsumersAndGroupsExpire) {
    const auto crashed = join("str", "g", "crashed");
    const auto stored = storeIn("str", 0, 2);
    // Consumed and not committed, so the messages count as unread for whoever takes topic
    // partition 0 next.
    EXPECT_EQ(offsets(api->consumeData("cat1", "str", crashed)), stored);
    const auto alive = join("str", "g", "alive");
    // Empty because crashed holds topic partition 0, where both messages are.
    EXPECT_TRUE(api->consumeData("cat1", "str", alive).messages.empty());

    // At 20 seconds alive consumes and so renews its session. At 31 seconds crashed has been idle
    // for 31, over the limit of 30, and alive for just 11.
    clock->advance(std::chrono::seconds(20));
    EXPECT_TRUE(api->consumeData("cat1", "str", alive).messages.empty());
    clock->advance(std::chrono::seconds(11));
    // The other's session has ended: its partitions are free and rewound, and this call takes them.
    EXPECT_EQ(offsets(api->consumeData("cat1", "str", alive)), stored);
    EXPECT_THROW(api->consumeData("cat1", "str", crashed), NoSuchElementException);

    join("str", "other", "c");
    api->deleteSubscription("cat1", "str", alive);
    clock->advance(std::chrono::minutes(9));
    EXPECT_EQ(api->groupCount(), 2u);  // "g" empty for 9 minutes; "other"'s consumer timed out at 30 s
    // Now g has been empty for 11 minutes and other for about 10 and a half, both past the
    // retention of 10.
    clock->advance(std::chrono::minutes(2));
    EXPECT_EQ(api->groupCount(), 0u);
    EXPECT_EQ(api->findGroup(GroupKey{"cat1", "str", "g"}), nullptr);
}

TEST(StreamApiSettingsTest, SettingsComeFromTheServiceConfiguration) {
    using ostrel::platform::data::local::dataservice::server::LocalDataServiceConfig;
    const auto defaults = StreamApiImpl::settingsFrom(nullptr);
    EXPECT_EQ(defaults.sessionTimeout, std::chrono::minutes(5));
    EXPECT_EQ(defaults.groupRetention, std::chrono::hours(1));
    EXPECT_EQ(defaults.maxBufferedMessages, 1024u);

    // Durations are written with their unit and the buffer size as a plain number. The three
    // values differ from the defaults, so one that was not read would show.
    const auto read =
        LocalDataServiceConfig::fromConfig(base::config::Config::parseString(R"(ostrel.platform.data-local {
  local-directory = "/data"
  stream-session-timeout = 45 seconds
  stream-group-retention = 2 hours
  stream-max-buffered-messages = 64
})"),
                                           LocalDataServiceConfig::Defaults::system());
    const auto settings = StreamApiImpl::settingsFrom(&read);
    EXPECT_EQ(settings.sessionTimeout, std::chrono::seconds(45));
    EXPECT_EQ(settings.groupRetention, std::chrono::hours(2));
    EXPECT_EQ(settings.maxBufferedMessages, 64u);

    // Zero seconds and a negative count are refused while the configuration is read, before
    // settingsFrom sees it; the streamed text names the failing entry.
    for (const std::string bad : {"stream-session-timeout = 0 seconds", "stream-max-buffered-messages = -1"}) {
        EXPECT_THROW(LocalDataServiceConfig::fromConfig(
                         base::config::Config::parseString(
                             "ostrel.platform.data-local {\n  local-directory = \"/d\"\n  " + bad + "\n}"),
                         LocalDataServiceConfig::Defaults::system()),
                     std::invalid_argument)
            << bad;
    }
}

}  // namespace

}  // namespace stream_api_impl_test
