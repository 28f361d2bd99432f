// The data client's own stream service, unchanged, against the local stream API: the lookup points the stream API
// at the local service's catalog.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/http/HttpClient.h"
#include "platform/data/client/DataClientException.h"
#include "platform/data/client/service/stream/DefaultStreamService.h"
#include "platform/data/local/server/LocalClientFixture.h"
#include "platform/data/local/server/stream/StreamServiceTestSupport.h"

namespace ostrel::platform::data::client::service::stream {
namespace {

namespace local = ostrel::platform::data::local;

// Each test gets its own server and its own client service. Messages go into the server's store
// directly and come back through the client, so a passing test has exercised both ends.
struct StreamDataClientTest : local::servertest::LocalClientFixture {
    std::unique_ptr<local::streamtest::StreamService> server;
    std::shared_ptr<DefaultStreamService> service;
    zri::ZRI name = zri::ZRI::fromString("zri:local:data:::cat");

    void SetUp() override {
        LocalClientFixture::SetUp();
        // The server has to run before the lookup is set, because its URL carries a port that is
        // known only then.
        server = std::make_unique<local::streamtest::StreamService>();
        // The URL given here is the one that later turns up as the subscription's baseUrl.
        lookupAt("stream", "v2", server->url() + "/stream/v2/catalogs/cat", name.toString());
        service = std::make_shared<DefaultStreamService>(sharedHandler(), settings(), ctx);
    }
    void TearDown() override {
        // The service goes first, while the fixture parts it was built from and the server it
        // talks to still exist; the server goes last.
        service.reset();
        LocalClientFixture::TearDown();
        server.reset();
    }

    // Consumes until a call hands out nothing; the offsets received per topic partition, committed as they come.
    std::map<std::int32_t, std::set<std::int64_t>> drain(const StreamSubscription& subscription) {
        std::map<std::int32_t, std::set<std::int64_t>> received;
        // The bound ends the loop even if every call keeps handing out messages; normally the
        // first empty answer ends it.
        for (int call = 0; call < 20; ++call) {
            const auto messages = await(service->consume(subscription));
            if (messages.empty()) break;
            // A set per partition: an offset received twice within one drain counts once.
            for (const auto& message : messages) received[message.offset.partition].insert(message.offset.offset);
            // Committing before the next call moves the group past this batch, which is what lets
            // a later call come back empty.
            await(service->commit(subscription, highestOffsets(messages)));
        }
        return received;
    }
};

// Drops the partition numbers so that the result can be compared with what store returned. This
// relies on offsets that differ between the partitions of a layer.
std::set<std::int64_t> all(const std::map<std::int32_t, std::set<std::int64_t>>& received) {
    std::set<std::int64_t> out;
    for (const auto& [partition, offsets] : received) out.insert(offsets.begin(), offsets.end());
    return out;
}

TEST_F(StreamDataClientTest, SubscribeConsumeCommitUnsubscribe) {
    std::set<std::int64_t> stored;
    // Two messages in each of three partitions, the first and the last of the sixteen among them,
    // make six offsets.
    for (std::int32_t p : {0, 7, 15}) {
        for (const auto offset : server->store("str", p, 2)) stored.insert(offset);
    }
    const auto subscription = await(service->subscribe(name, "str", "g", "earliest", "c1"));
    EXPECT_EQ(subscription.subscriptionId, "subscription-cat-str-g/c1");
    EXPECT_EQ(subscription.baseUrl, server->url() + "/stream/v2/catalogs/cat");

    const auto messages = await(service->consume(subscription));
    // Must hold before front() is called, which an empty vector does not allow. Equal sizes also
    // show that the six offsets are distinct across partitions, since stored is a set.
    ASSERT_EQ(messages.size(), stored.size());
    const auto& first = messages.front();
    EXPECT_EQ(first.metaData.data, "eA==");
    EXPECT_EQ(first.metaData.timestamp, 1'700'000'000'000);
    // The metadata names its partition by a text key, while the offset holds the topic partition's
    // number; the table gives the key that belongs to a number.
    EXPECT_EQ(first.metaData.partition, local::streamtest::keyOfTopicPartition()[first.offset.partition]);
    std::set<std::int64_t> received;
    for (const auto& message : messages) received.insert(message.offset.offset);
    EXPECT_EQ(received, stored);

    await(service->commit(subscription, highestOffsets(messages)));
    EXPECT_TRUE(await(service->consume(subscription)).empty());
    await(service->unsubscribe(subscription));
    // An unsubscribed id is an error, not an empty answer. The base class is expected, so the test
    // does not fix the exact type.
    EXPECT_THROW(await(service->consume(subscription)), std::exception);

    // The group keeps its commits: a new consumer receives only what came after them.
    const auto later = server->store("str", 7, 1);
    const auto again = await(service->subscribe(name, "str", "g", "earliest", "c2"));
    // "earliest" applies only where the group has no commit: c2 does not see the first six
    // messages again, just the one stored later.
    EXPECT_EQ(all(drain(again)), std::set<std::int64_t>(later.begin(), later.end()));
    await(service->unsubscribe(again));
}

TEST_F(StreamDataClientTest, TwoConsumersShareTheTopicPartitions) {
    const auto c1 = await(service->subscribe(name, "str", "g", "earliest", "c1"));
    std::set<std::int64_t> stored;
    for (std::int32_t p = 0; p < 16; ++p) {
        for (const auto offset : server->store("str", p, 1)) stored.insert(offset);
    }
    // As the only consumer of its group, c1 receives the messages of all sixteen partitions, and
    // drain commits them.
    EXPECT_EQ(all(drain(c1)), stored);

    // A second consumer joins; once the first has committed, it gives up partitions to the second.
    const auto c2 = await(service->subscribe(name, "str", "g", "earliest", "c2"));
    // Empty because the drain above committed everything and nothing has been stored since.
    EXPECT_TRUE(await(service->consume(c1)).empty());
    std::set<std::int64_t> more;
    for (std::int32_t p = 0; p < 16; ++p) {
        for (const auto offset : server->store("str", p, 1)) more.insert(offset);
    }
    const auto toSecond = drain(c2);
    const auto toFirst = drain(c1);
    // A second turn for c2 picks up whatever became available to it only after c1 had its turn.
    const auto again = drain(c2);
    EXPECT_FALSE(toSecond.empty());
    EXPECT_FALSE(toFirst.empty());
    std::set<std::int64_t> received;
    std::size_t count = 0;
    for (const auto* part : {&toSecond, &toFirst, &again}) {
        for (const auto& [partition, offsets] : *part) {
            received.insert(offsets.begin(), offsets.end());
            // The union hides repeats, the sum does not: if one of the sixteen messages reached
            // two drains, received would still hold 16 offsets but count would be 17.
            count += offsets.size();
        }
    }
    EXPECT_EQ(received, more);
    EXPECT_EQ(count, more.size()) << "a message was handed out twice";
    // No topic partition went to both consumers.
    for (const auto& [partition, offsets] : toSecond) EXPECT_FALSE(toFirst.contains(partition)) << partition;

    // A consumer of another group, starting at the newest message, receives only what comes after it.
    const auto latest = await(service->subscribe(name, "str", "h", "latest", "l1"));
    // Group "h" has no commits, so "latest" decides, and the 32 messages stored so far are passed
    // over.
    EXPECT_TRUE(await(service->consume(latest)).empty());
    const auto last = server->store("str", 2, 1);
    EXPECT_EQ(all(drain(latest)), std::set<std::int64_t>(last.begin(), last.end()));
}

}  // namespace
}  // namespace ostrel::platform::data::client::service::stream
