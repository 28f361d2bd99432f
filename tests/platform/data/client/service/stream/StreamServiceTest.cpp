// The stream client and the stream source against the scripted platform on the manual clock: the requests on the
// wire, the node check, polling, pacing, commits, lost subscriptions, checkpoints and shutdown.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "../../pipeline/PipelineFixture.h"
#include "platform/data/client/service/stream/DefaultStreamService.h"
#include "platform/data/client/service/stream/StreamSourceStage.h"

namespace ostrel::platform::data::client::service::stream {
namespace {

using support::RecordedRequest;
using support::Reply;
using testing::queryParam;

// The API and the node are two path prefixes on one fake server. Subscribe is scripted under the
// first, while consume, commit and unsubscribe are scripted under the second, so a request built
// on the wrong base misses its route.
const std::string Api = "/stream/v2";
const std::string Node = "/node";

// Makes one message per (partition, offset) pair. The index names just the metadata partition, so
// {{0, 4}, {0, 9}} gives "p0" and "p1", both on stream partition 0.
std::string messagesJson(const std::vector<std::pair<int, int>>& offsets) {
    std::string out = R"({"messages":[)";
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        if (i) out += ",";
        out += R"({"metaData":{"partition":"p)" + std::to_string(i) + R"(","data":"YWJj"},"offset":{"partition":)" +
               std::to_string(offsets[i].first) + R"(,"offset":)" + std::to_string(offsets[i].second) + "}}";
    }
    return out + "]}";
}

struct StreamServiceTest : testing::PipelineFixture {
    std::shared_ptr<DefaultStreamService> service;
    std::string nodeBase;
    // Guards events and consumeTimes, which the scripted handlers write while a test may be
    // reading them.
    std::mutex mutex;
    std::vector<std::string> events;  // "subscribe", "consume", "commit <body>", "unsubscribe" in order
    std::vector<base::runtime::SteadyTime> consumeTimes;

    // The base SetUp has to come first, because the lines after it use the fake server, the
    // handler and the context. The lookup answer sends the client back to the same fake server for
    // the stream API.
    void SetUp() override {
        PipelineFixture::SetUp();
        fake.on("GET", "/lookup/v1/resources/zri:ostrel:data:::demo/apis",
                Reply::json("[{\"api\":\"stream\",\"version\":\"v2\",\"baseURL\":\"" + fake.url() + Api +
                            "\",\"parameters\":{}}]"));
        // The deleter does nothing because the fixture keeps ownership of the handler; an ordinary
        // shared pointer would delete it a second time.
        std::shared_ptr<HttpHandler> h(handler.get(), [](HttpHandler*) {});
        service = std::make_shared<DefaultStreamService>(h, settings(), ctx, logs.logger);
        // Ends in "/" on purpose: the routes match only if the client joins "/node/" and
        // "/layers/..." with a single slash.
        nodeBase = fake.url() + Node + "/";
        answerSubscribe(Reply::json(R"({"nodeBaseURL":")" + nodeBase + R"(","subscriptionId":"sub1"})"));
        fake.on("PUT", Node + "/layers/l1/offsets", [this](const RecordedRequest& r) {
            note("commit " + r.body);
            return Reply::json("{}");
        });
        fake.on("DELETE", Node + "/layers/l1/subscribe", [this](const RecordedRequest&) {
            note("unsubscribe");
            return Reply::json("");
        });
    }

    // Clears the event list alone; consumeTimes and the answer counters of the routes carry on.
    void clearEvents() {
        std::lock_guard lock(mutex);
        events.clear();
    }
    void note(std::string e) {
        std::lock_guard lock(mutex);
        events.push_back(std::move(e));
    }
    // Returns a copy taken under the lock, so a test can walk through it while handlers go on
    // appending.
    std::vector<std::string> seen() {
        std::lock_guard lock(mutex);
        return events;
    }

    void answerSubscribe(Reply reply) {
        answerSubscribe([reply](int) { return reply; });
    }
    // Passes the zero-based number of the call to replies. The counter is shared through a pointer
    // so that copies of the handler count together, and scripting the route again starts a new
    // count at 0.
    void answerSubscribe(std::function<Reply(int)> replies) {
        auto n = std::make_shared<std::atomic<int>>(0);
        fake.on("POST", Api + "/layers/l1/subscribe", [this, replies, n](const RecordedRequest&) {
            note("subscribe");
            return replies((*n)++);
        });
    }
    // Answers the consume calls in order; the last answer repeats.
    void answerConsume(std::vector<Reply> replies) {
        // The list must not be empty, since the index is clamped to its last element: with three
        // answers the fourth call has i = 3 and gets min(3, 2) = 2.
        auto n = std::make_shared<std::atomic<std::size_t>>(0);
        fake.on("GET", Node + "/layers/l1/partitions", [this, replies, n](const RecordedRequest&) {
            note("consume");
            {
                // A block of its own, after note() has returned: note() takes the same mutex,
                // which is not recursive, so calling it in here would deadlock.
                std::lock_guard lock(mutex);
                consumeTimes.push_back(clock->now());
            }
            auto i = (*n)++;
            return replies[std::min(i, replies.size() - 1)];
        });
    }

    // For calls that should succeed. Those that should fail go through failure(), which reads the
    // error of the future instead of its value.
    template <class T>
    T await(base::runtime::Future<T> f) {
        return drive(std::move(f)).get();
    }

    // The future is passed on without a move because its error is read after the drive.
    template <class T>
    std::string failure(base::runtime::Future<T> f) {
        drive(f);
        return ExceptionUtils::getErrorDetails(f.error());
    }

    // Builds a stage whose consumer is in group g1 and waits one second between polls. With manual
    // false the stage commits what it has received; with true, commits come from checkpoint().
    StreamSourceStage stage(bool manual = false) {
        StreamConsumer consumer{"g1", "earliest", manual, "c1", std::chrono::seconds(1)};
        return StreamSourceStage(service, catalog, "l1", consumer, ctx, logs.logger);
    }
};

TEST_F(StreamServiceTest, RequestsOnTheWire) {
    answerConsume({Reply::json(messagesJson({{0, 1}, {1, 2}, {2, 3}}))});
    // The space in the consumer id shows the escaping: the query must carry c%201, while the log
    // line keeps the id as it was given.
    auto sub = await(service->subscribe(catalog, "l1", "g1", "earliest", "c 1"));
    EXPECT_EQ(sub.baseUrl, nodeBase);  // kept as received
    EXPECT_EQ(sub.subscriptionId, "sub1");
    EXPECT_EQ(await(service->consume(sub)).size(), 3u);
    await(service->commit(sub, CommitOffsets{{{0, 15}}}));
    await(service->commit(sub, CommitOffsets{}));  // nothing to commit: no request
    await(service->unsubscribe(sub));
    EXPECT_TRUE(logs.has("Subscribing(groupId=g1, consumerId=c 1) to l1 on zri:ostrel:data:::demo; tid="));

    std::vector<RecordedRequest> wire;
    for (auto& r : fake.requests()) {
        // Lookup requests are left out so that the count covers stream calls alone: subscribe,
        // consume, commit and unsubscribe make 4, and a request for the empty commit would make it
        // 5.
        if (r.path.rfind("/lookup/", 0) != 0) wire.push_back(r);
    }
    ASSERT_EQ(wire.size(), 4u);
    EXPECT_EQ(wire[0].method, "POST");
    EXPECT_EQ(wire[0].path, Api + "/layers/l1/subscribe");
    // The comparison stops before dscid, whose value is not checked. Were it absent, find would
    // give npos and substr would keep the whole query.
    EXPECT_EQ(wire[0].query.substr(0, wire[0].query.find("&dscid=")), "mode=parallel&consumerId=c%201");
    EXPECT_EQ(wire[0].body, R"({"kafkaConsumerProperties":{"group.id":"g1","auto.offset.reset":"earliest"}})");
    EXPECT_EQ(wire[0].header("Accept"), "application/json");
    // Entry i - 1 belongs to wire[i], because wire[0] is the subscribe checked above.
    const char* methods[] = {"GET", "PUT", "DELETE"};
    const std::string paths[] = {Node + "/layers/l1/partitions", Node + "/layers/l1/offsets",
                                 Node + "/layers/l1/subscribe"};
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(wire[i].method, methods[i - 1]);
        EXPECT_EQ(wire[i].path, paths[i - 1]);  // one trailing "/" of the node URL dropped
        EXPECT_EQ(wire[i].query.substr(0, wire[i].query.find("&dscid=")), "subscriptionId=sub1&mode=parallel");
        EXPECT_NE(wire[i].header("Accept"), "application/json");  // no Accept header of its own
        EXPECT_EQ(wire[i].header("Authorization"), "Bearer secret-token");
    }
    EXPECT_EQ(wire[2].body, R"({"offsets":[{"partition":0,"offset":15}]})");
}

TEST_F(StreamServiceTest, ANodeOnTheStreamHostAtAnotherPortGetsTheSignedRequests) {
    // The node the service assigns runs on the stream API's host, at a port of its own.
    support::FakePlatform node;
    // The second server needs its own routes, since SetUp scripted the node calls on the first
    // one.
    node.on("GET", Node + "/layers/l1/partitions", Reply::json(messagesJson({{0, 1}})));
    node.on("PUT", Node + "/layers/l1/offsets", Reply::json("{}"));
    node.on("DELETE", Node + "/layers/l1/subscribe", Reply::json(""));
    // With equal URLs the test would say nothing about a node at another port.
    ASSERT_NE(node.url(), fake.url());
    answerSubscribe(Reply::json(R"({"nodeBaseURL":")" + node.url() + Node + R"(","subscriptionId":"sub1"})"));
    auto sub = await(service->subscribe(catalog, "l1", "g1", "earliest", "c1"));
    EXPECT_EQ(await(service->consume(sub)).size(), 1u);
    await(service->commit(sub, CommitOffsets{{{0, 2}}}));
    await(service->unsubscribe(sub));
    const auto requests = node.requests();
    // Three, because the subscribe went to the API server and is not recorded here.
    ASSERT_EQ(requests.size(), 3u);
    for (const auto& request : requests) {
        EXPECT_EQ(request.header("Authorization"), "Bearer secret-token") << request.method << " " << request.path;
    }
    // Another host is no node of the stream API: the subscription is refused before anything reaches it.
    EXPECT_FALSE(DefaultStreamService::isTrustedNode("http://localhost:9/n", "http://127.0.0.1:8/stream/v2"));
}

TEST_F(StreamServiceTest, OnlySubscribeRetries412) {
    // Calls 0 to 4 answer 412 and call 5 succeeds, which makes the six subscribes counted below.
    answerSubscribe([this](int n) {
        return n < 5 ? Reply::json("{}", 412)
                     : Reply::json(R"({"nodeBaseURL":")" + nodeBase + R"(","subscriptionId":"s"})");
    });
    auto sub = await(service->subscribe(catalog, "l1", "g1", "earliest", "c1"));
    EXPECT_EQ(sub.subscriptionId, "s");
    // The single answer repeats, so a retry of consume would meet 412 again and push its count
    // above 1.
    answerConsume({Reply::json("{}", 412)});
    EXPECT_NE(failure(service->consume(sub)).find("412"), std::string::npos);
    auto e = seen();
    EXPECT_EQ(std::count(e.begin(), e.end(), "subscribe"), 6);
    EXPECT_EQ(std::count(e.begin(), e.end(), "consume"), 1);
}

TEST_F(StreamServiceTest, BadAnswersFail) {
    // A repeated key has to fail the parse rather than let either value win. The error must say
    // "duplicate", which tells this failure apart from a refusal of the node URL.
    answerSubscribe(Reply::json(R"({"nodeBaseURL":"u","nodeBaseURL":"v","subscriptionId":"s"})"));
    EXPECT_NE(failure(service->subscribe(catalog, "l1", "g1", "earliest", "c1")).find("duplicate"), std::string::npos);
    answerSubscribe(Reply::json("null"));
    EXPECT_NE(failure(service->subscribe(catalog, "l1", "g1", "earliest", "c1")).find("malformed"), std::string::npos);

    // Built by hand, so the consume cases do not depend on the subscribe answers scripted above.
    StreamSubscription sub{catalog, "l1", nodeBase, "sub1"};
    answerConsume({Reply::json("not json")});
    EXPECT_NE(failure(service->consume(sub)), "");
    // The body is a valid message list; the content type is the one thing wrong with it.
    answerConsume({Reply::text(messagesJson({{0, 1}}), 200, "text/plain")});
    EXPECT_NE(failure(service->consume(sub)).find("text/plain"), std::string::npos);
    // The offset object names its partition but has no offset number.
    answerConsume({Reply::json(R"({"messages":[{"metaData":{},"offset":{"partition":1}}]})")});
    EXPECT_NE(failure(service->consume(sub)).find("offset"), std::string::npos);
    answerConsume({Reply::json("{}", 404)});
    // Keeps the future itself, because isSubscriptionLost takes the error object and failure()
    // would leave just its text.
    auto lost = service->consume(sub);
    drive(lost);
    EXPECT_TRUE(StreamSourceStage::isSubscriptionLost(lost.error()));
}

TEST_F(StreamServiceTest, NodeOutsideThePlatformIsRefused) {
    // The first URL below reuses the port of the fake server, so a matching port must not make up
    // for a different host.
    const std::string port = std::to_string(fake.port());
    const std::vector<std::string> nodes = {"http://attacker.example:" + port + "/n", "https://attacker.example/n",
                                            "ftp://127.0.0.1/n", "not a url"};
    for (const auto& node : nodes) {
        answerSubscribe(Reply::json(R"({"nodeBaseURL":")" + node + R"(","subscriptionId":"s"})"));
        // Looking for this text shows that the service turned the node down itself, and that the
        // failure is not merely a connection error.
        EXPECT_NE(failure(service->subscribe(catalog, "l1", "g1", "earliest", "c1")).find("Refusing the stream node"),
                  std::string::npos)
            << node;
    }
    EXPECT_TRUE(DefaultStreamService::isTrustedNode("https://s.example:8443/n", "https://s.example/stream/v2"));
    EXPECT_FALSE(DefaultStreamService::isTrustedNode("http://s.example/n", "http://s.example/stream/v2"));
    EXPECT_TRUE(DefaultStreamService::isTrustedNode("http://127.0.0.1:9/n", "http://127.0.0.1:8/stream/v2"));
}

TEST_F(StreamServiceTest, SubscribesOnFirstDemandBuffersAndPaces) {
    // An empty poll, a batch of three, then empty answers for any later poll.
    answerConsume({Reply::json(R"({"messages":[]})"), Reply::json(messagesJson({{0, 4}, {0, 9}, {3, 2}})),
                   Reply::json(R"({"messages":[]})")});
    auto run = stage().run();
    EXPECT_TRUE(seen().empty());  // running the stage calls nothing
    // This call has to outlast the poll delay on the manual clock, so it runs through blocking().
    // Messages that are already buffered are taken with a plain next() further down.
    auto first = blocking([&] { return run.messages->next(); });
    ASSERT_TRUE(first);
    EXPECT_EQ(first->offset, (StreamMessageOffset{0, 4}));
    drive(run.control);
    // One subscribe, an empty poll, one second later the batch; its commit was started before the first emit.
    auto e = seen();
    // Stops the test here if events are missing, since the lines below index into the list.
    ASSERT_GE(e.size(), 3u);
    EXPECT_EQ(e[0], "subscribe");
    EXPECT_EQ(e[1], "consume");
    EXPECT_EQ(e[2], "consume");
    {
        std::lock_guard lock(mutex);
        ASSERT_EQ(consumeTimes.size(), 2u);
        EXPECT_GE(consumeTimes[1] - consumeTimes[0], std::chrono::seconds(1));
    }
    // The highest offset of each partition is committed: partition 0 delivered 4 and 9, so 9
    // stands for both.
    EXPECT_TRUE(logs.has("Commit offsets {0: 9, 3: 2}"));
    // The next two come from the buffer without a call.
    EXPECT_EQ(run.messages->next()->offset, (StreamMessageOffset{0, 9}));
    EXPECT_EQ(run.messages->next()->offset, (StreamMessageOffset{3, 2}));
    // The commit was started before the first emit; its request may still be on its way.
    for (long i = 0; i < 50'000'000 && seen().size() < 4; ++i) std::this_thread::yield();
    e = seen();
    EXPECT_EQ(std::count(e.begin(), e.end(), "consume"), 2);
    EXPECT_EQ(
        std::count(e.begin(), e.end(), R"(commit {"offsets":[{"partition":0,"offset":9},{"partition":3,"offset":2}]})"),
        1);
    await(run.control.get()->shutdown());
}

TEST_F(StreamServiceTest, ManualModeNeverCommitsByItself) {
    answerConsume({Reply::json(messagesJson({{0, 1}}))});
    auto run = stage(true).run();
    EXPECT_TRUE(blocking([&] { return run.messages->next(); }));
    // Asked for after the first message, because it is the first demand that subscribes and lets
    // the control future complete.
    auto control = run.control.get();
    await(control->shutdown());
    // rfind with start 0 matches at the beginning only, so npos means that the event is no commit.
    // The loop runs after shutdown and would catch a commit made there too.
    for (auto& e : seen()) EXPECT_EQ(e.rfind("commit", 0), std::string::npos) << e;
}

TEST_F(StreamServiceTest, ConsumeNotFoundResubscribes) {
    answerConsume({Reply::json("{}", 404), Reply::json(messagesJson({{0, 1}}))});
    auto run = stage().run();
    auto m = blocking([&] { return run.messages->next(); });
    ASSERT_TRUE(m);
    auto e = seen();
    // Four events exist by now, because the message came from the second consume. Anything later
    // is left out: this stage commits by itself, and that request may or may not have arrived.
    EXPECT_EQ(std::vector<std::string>(e.begin(), e.begin() + 4),
              (std::vector<std::string>{"subscribe", "consume", "subscribe", "consume"}));
    EXPECT_TRUE(logs.has("Subscription is lost, refreshing subscription; sourceId="));
    await(run.control.get()->shutdown());
}

TEST_F(StreamServiceTest, LostSubscriptionIsReportedNeverAnEndlessWait) {
    // A subscribe answered 404: the stream fails, and so does the control future.
    answerSubscribe(Reply::json("{}", 404));
    auto run = stage().run();
    std::string text;
    // The exception is caught inside the callback, where its details can be read. If nothing is
    // thrown, text stays empty and the searches below fail.
    blocking([&] {
        try {
            run.messages->next();
        } catch (const DataClientRetriableException& e) {
            text = ExceptionUtils::getErrorDetails(std::current_exception());
        }
        return 0;
    });
    EXPECT_NE(text.find("Failed to retrieve messages from layer l1 in catalog zri:ostrel:data:::demo, sourceId="),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Failed to refresh subscription"), std::string::npos) << text;
    drive(run.control);  // completes: failed, not left pending
    EXPECT_TRUE(run.control.error());
    auto e = seen();
    // A 404 on subscribe is final, unlike the 412 that subscribe retries.
    EXPECT_EQ(std::count(e.begin(), e.end(), "subscribe"), 1);

    // Consume lost after every subscribe: bounded.
    clearEvents();
    answerSubscribe(Reply::json(R"({"nodeBaseURL":")" + nodeBase + R"(","subscriptionId":"s"})"));
    answerConsume({Reply::json("{}", 404)});
    auto again = stage().run();
    EXPECT_ANY_THROW(blocking([&] { return again.messages->next(); }));
    e = seen();
    // With a limit of N there are N + 1 consumes: the first one and one after each renewed
    // subscription, the last loss ending the stream.
    EXPECT_EQ(std::count(e.begin(), e.end(), "consume"), StreamSourceStage::MaxConsecutiveLostSubscriptions + 1);
}

TEST_F(StreamServiceTest, CheckpointCommitsSnapshotAndRetriesOnce) {
    // Partition 2 arrives as 5, 9, 7, so committing the last offset instead of the highest would
    // give 7 and fail the test.
    answerConsume({Reply::json(messagesJson({{2, 5}, {2, 9}, {2, 7}, {0, 1}}))});
    auto run = stage(true).run();
    std::vector<std::shared_ptr<const StreamPartitionMessage>> got;
    for (int i = 0; i < 4; ++i) {
        got.push_back(
            StreamPartitionMessage::apply("l1", *blocking([&] { return run.messages->next(); }), false, false));
    }
    auto control = run.control.get();
    for (auto& p : got) control->acknowledge(*p);
    control->acknowledge(*got[0]);  // twice: one pair
    // Drops the subscribe and consume events, so the whole list can be compared with the single
    // commit.
    clearEvents();
    await(control->checkpoint());
    await(control->checkpoint());  // nothing new: no commit
    EXPECT_EQ(
        seen(),
        (std::vector<std::string>{R"(commit {"offsets":[{"partition":0,"offset":1},{"partition":2,"offset":9}]})"}));

    // A 500 keeps the pairs; a 404 re-subscribes once and commits again.
    control->acknowledge(*got[1]);
    fake.on("PUT", Node + "/layers/l1/offsets", Reply::json("{}", 400));
    EXPECT_NE(failure(control->checkpoint()), "");
    auto commits = std::make_shared<std::atomic<int>>(0);
    // The first commit finds the subscription gone and the second succeeds, which gives the order
    // commit, subscribe, commit.
    fake.on("PUT", Node + "/layers/l1/offsets", [this, commits](const RecordedRequest& r) {
        note("commit " + r.body);
        return (*commits)++ == 0 ? Reply::json("{}", 404) : Reply::json("{}");
    });
    clearEvents();
    // Nothing was acknowledged since the failed checkpoint, so the pair {2, 9} in these commits
    // must have been kept from it.
    await(control->checkpoint());
    auto e = seen();
    EXPECT_EQ(e, (std::vector<std::string>{R"(commit {"offsets":[{"partition":2,"offset":9}]})", "subscribe",
                                           R"(commit {"offsets":[{"partition":2,"offset":9}]})"}));
    await(control->shutdown());
}

TEST_F(StreamServiceTest, ShutdownOnceWithASharedFuture) {
    answerConsume({Reply::json(messagesJson({{0, 1}, {0, 2}}))});
    auto run = stage(true).run();
    ASSERT_TRUE(blocking([&] { return run.messages->next(); }));
    auto control = run.control.get();
    auto a = control->shutdown();
    // Called before the first shutdown has been awaited, so the second call has to join the one in
    // progress; a second unsubscribe would show in the count below.
    auto b = control->shutdown();
    await(a);
    EXPECT_TRUE(b.isReady());
    auto e = seen();
    EXPECT_EQ(std::count(e.begin(), e.end(), "unsubscribe"), 1);
    EXPECT_FALSE(run.messages->next());  // the buffered message is dropped, the stream completes
    EXPECT_NE(failure(control->checkpoint()).find("Subscription already shut down; sourceId="), std::string::npos);

    // An unsubscribe that fails still completes the shutdown.
    fake.on("DELETE", Node + "/layers/l1/subscribe", Reply::json("{}", 400));
    auto other = stage(true).run();
    // Pulling a message first makes the stage subscribe; without a subscription there would be
    // nothing to unsubscribe.
    ASSERT_TRUE(blocking([&] { return other.messages->next(); }));
    await(other.control.get()->shutdown());
    EXPECT_TRUE(logs.has("Error occurred during unsubscribe; sourceId="));
    EXPECT_FALSE(other.messages->next());
}

}  // namespace
}  // namespace ostrel::platform::data::client::service::stream
