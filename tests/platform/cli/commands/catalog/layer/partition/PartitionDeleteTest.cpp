// Partition delete in process against the fake platform's configuration and index APIs, on a clock that records
// the waits between the status polls instead of sleeping.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/cli/commands/catalog/CatalogCommandFixture.h"
#include "platform/cli/commands/catalog/layer/partition/LayerPartitionDelete.h"

namespace partition_delete_test {

namespace {

using namespace qev::test::catalogcommands;
using ostrel::platform::cli::ClientConfigurationMode;
using ostrel::platform::cli::commands::catalog::layer::partition::LayerPartitionDelete;
using qev::test::CommandRun;
using ::testing::HasSubstr;

const std::string kIndex = "/index/v1/layers/idx";
// Ends in the delete id that the accepted DELETE returns in SetUp, so polls reach this route only
// if the command takes the id from that reply.
const std::string kStatus = kIndex + "/deleteRequest/d-1";
const std::string kWait = LayerPartitionDelete::WAIT_MESSAGE;

const std::string kLayers =
    R"([{"id":"idx","name":"I","summary":"s","description":"d","layerType":"index","partitioning":{"scheme":"generic"},)"
    R"("volume":{"volumeType":"durable"},"indexProperties":{"ttl":"7.days","indexDefinitions":[{"name":"k",)"
    R"("type":"string"}]},"created":"2021-03-04T05:06:07Z"},)"
    R"({"id":"ver","name":"V","summary":"s","description":"d","layerType":"versioned",)"
    R"("partitioning":{"scheme":"generic"},"volume":{"volumeType":"durable"},"created":"2021-03-04T05:06:07Z"}])";

// Builds the body of one status poll. The id in the body may differ from the d-1 of the polled
// path, which lets a test tell which of the two a message quotes. The texts go into the JSON
// without escaping, so they must hold no quotes or backslashes.
std::string status(const std::string& state, int count = 0, const std::string& id = "d-1",
                   const std::string& message = "m") {
    return R"({"deleteId":")" + id + R"(","state":")" + state + R"(","message":")" + message + R"(","count":)" +
           std::to_string(count) + "}";
}

class PartitionDelete : public CatalogCommandFixture {
protected:
    void SetUp() override {
        CatalogCommandFixture::SetUp();
        const std::string all = platform().apiListing(
            {{"config", "v1"}, {"metadata", "v1"}, {"query", "v1"}, {"index", "v1"}, {"publish", "v2"}});
        platform().onPrefix("GET", "/lookup/v1/resources/",
                            [all](const support::RecordedRequest&) { return support::Reply::json(all); });
        catalogExists(true);
        platform().on("GET", CATALOG_PATH, support::Reply::json(catalogDocument(ZRI, "c1", 3, kLayers)));
        // Accepts the deletion under an id without giving its outcome, which is why the command
        // goes on to poll kStatus. RefusalsAndFailures replaces this answer for a while and then
        // puts it back.
        platform().on("DELETE", kIndex, support::Reply::json(R"({"deleteId":"d-1"})", 202));
    }

    // Answers the status polls with `states` in turn, the last one from then on.
    void states(std::vector<std::string> answers) {
        // The counter and its mutex sit behind shared pointers so that the handler, whose call
        // operator is const, can still advance them, and so that copies of the handler share one
        // count.
        auto served = std::make_shared<std::size_t>(0);
        auto mutex = std::make_shared<std::mutex>();
        platform().on("GET", kStatus, [answers, served, mutex](const support::RecordedRequest&) {
            std::lock_guard lock(*mutex);
            // Takes the next answer or, past the end, the last one: three answers serve five polls
            // as 0, 1, 2, 2, 2. The list must not be empty, because size() - 1 would then wrap
            // around.
            const std::size_t n = (*served)++;
            return support::Reply::json(answers[n < answers.size() ? n : answers.size() - 1]);
        });
    }

    CommandRun del(std::vector<std::string> extra, const std::string& layer = "idx") {
        std::vector<std::string> args{"catalog", "layer", "partition", "delete", ZRI, layer, "--filter=k==a"};
        args.insert(args.end(), extra.begin(), extra.end());
        return run(args);
    }
};

TEST_F(PartitionDelete, TheTimeOutSetsTheNumberOfPollsAndTheWaitsBetweenThem) {
    struct Case {
        std::string timeout;
        std::size_t polls;
        std::vector<long> waits;
    };
    // The waits are in seconds. The first poll comes before the first wait, and a wait is cut to
    // what is left: 15 polls, waits 10, polls again and waits 5. At 10 and 30 no time is left
    // after the last poll, so one wait fewer than the polls is recorded. A timeout of 0 does not
    // poll at all.
    const std::vector<Case> cases{{"0", 0, {}}, {"1", 1, {1}}, {"10", 1, {}}, {"15", 2, {10, 5}}, {"30", 3, {10, 10}}};
    states({status("Processing")});
    for (const auto& c : cases) {
        SCOPED_TRACE("timeout " + c.timeout);
        // Requests and waits stay recorded across the cases, so each case compares only what was
        // added after these counts.
        const std::size_t before = requestsTo("GET", kStatus).size();
        const std::size_t waitsBefore = longWaitsSeconds().size();
        const CommandRun r = del({"--timeout=" + c.timeout});
        // Running out of time is not an error for the command: it exits with 0 and reports the
        // request id.
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, kWait + "\nDelete partitions request d-1 takes longer than " + c.timeout +
                             " seconds. Please try again later with longer timeout\n");
        EXPECT_EQ(requestsTo("GET", kStatus).size() - before, c.polls);
        const auto waits = longWaitsSeconds();
        EXPECT_EQ(std::vector<long>(waits.begin() + static_cast<long>(waitsBefore), waits.end()), c.waits);
    }
    // The query goes to the platform unchanged.
    const auto deletes = requestsTo("DELETE", kIndex);
    ASSERT_FALSE(deletes.empty());
    // A search from the back limited to position 0 is a prefix test. The filter k==a must arrive
    // percent-encoded, and the closing & shows that another parameter follows it.
    EXPECT_EQ(deletes.front().query.rfind("deleteQuery=k%3D%3Da&", 0), 0u) << deletes.front().query;
}

TEST_F(PartitionDelete, EndStatesGiveTheirLines) {
    struct Case {
        std::vector<std::string> answers;
        std::string line;
        std::vector<long> waits;
    };
    // The count picks the wording, with 0, 1 and more each having a sentence of its own. The last
    // row needs three polls and so a default timeout above 20 seconds, since 20 allows only two.
    const std::vector<Case> cases{
        {{status("Succeeded", 2)}, "2 partitions have been successfully deleted", {}},
        {{status("Succeeded", 1)}, "1 partition has been successfully deleted", {}},
        {{status("Succeeded", 0)}, "No partitions have been deleted", {}},
        {{status("Scheduled"), status("Processing"), status("Succeeded", 7)},
         "7 partitions have been successfully deleted",
         {10, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Registers a fresh handler whose counter starts at 0, so that a case is not served from
        // where the one before it stopped.
        states(c.answers);
        const std::size_t waitsBefore = longWaitsSeconds().size();
        const CommandRun r = del({});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, kWait + "\n" + c.line + "\n");
        const auto waits = longWaitsSeconds();
        EXPECT_EQ(std::vector<long>(waits.begin() + static_cast<long>(waitsBefore), waits.end()), c.waits);
    }
}

TEST_F(PartitionDelete, AnExpiredRequestIsFollowedUntilTheTimeOutAndQuietOutputPrintsNothing) {
    // Expired is no end state for the command: a timeout of 20 gives two polls, both answered with
    // it, and the run then ends as a plain time-out with exit code 0.
    states({status("Expired")});
    const CommandRun expired = del({"--timeout=20"});
    EXPECT_EQ(expired.exitCode, 0) << expired.err;
    EXPECT_THAT(expired.out, HasSubstr("takes longer than 20 seconds"));
    EXPECT_EQ(requestsTo("GET", kStatus).size(), 2u);

    states({status("Succeeded", 3)});
    const CommandRun quiet = del({"--quiet"});
    EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.out, "");
}

TEST_F(PartitionDelete, RefusalsAndFailures) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    // Exit code 1 marks arguments refused by themselves, 3 a request that the catalog's layers
    // rule out. The ver layer exists but has the wrong type, while nope is not in the catalog at
    // all.
    const std::vector<Case> cases{
        {{"catalog", "layer", "partition", "delete", ZRI, "idx"}, 1, "--filter"},
        {{"catalog", "layer", "partition", "delete", ZRI, "idx", "--filter="}, 1, "--filter"},
        {{"catalog", "layer", "partition", "delete", ZRI, "idx", "--filter=a", "--timeout=-1"},
         1,
         "Parameter --timeout should be positive (found -1)"},
        {{"catalog", "layer", "partition", "delete", ZRI, "ver", "--filter=a"},
         3,
         "Partitions can be deleted only from the index layer"},
        {{"catalog", "layer", "partition", "delete", ZRI, "nope", "--filter=a"}, 3, "A layer nope does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const CommandRun r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
        EXPECT_THAT(r.err, HasSubstr(c.message));
    }
    // No delete request was made for any of them.
    EXPECT_TRUE(requestsTo("DELETE", kIndex).empty());

    // The records are not cleared in this test, so the check above has to come before this first
    // DELETE. With the deletion itself refused there is no id to follow, and no status poll may be
    // made.
    platform().on("DELETE", kIndex, support::Reply::json("no", 404));
    const CommandRun rejected = del({});
    EXPECT_EQ(rejected.exitCode, 3);
    EXPECT_THAT(rejected.err, HasSubstr("Failed to delete partition(s)"));
    EXPECT_TRUE(requestsTo("GET", kStatus).empty());

    platform().on("DELETE", kIndex, support::Reply::json(R"({"deleteId":"d-1"})", 202));
    // A deletion the service reports as failed fails the run; the message names the status's own id.
    states({status("Processing"), status("Failed", 0, "d-9", "bad query")});
    const CommandRun failed = del({});
    EXPECT_EQ(failed.exitCode, 3) << failed.out;
    // The waiting line is already out when the failure arrives, so standard output holds it alone
    // and the reason goes to the error output.
    EXPECT_EQ(failed.out, kWait + "\n");
    EXPECT_THAT(failed.err, HasSubstr("Delete request failed d-9\nbad query"));

    platform().on("GET", kStatus, support::Reply::json("", 404));
    // Counted here because the failed run above has polled the same path. One more poll is
    // expected: a 404 on the status ends the run at once instead of being retried.
    const std::size_t polled = requestsTo("GET", kStatus).size();
    const CommandRun noStatus = del({});
    EXPECT_EQ(noStatus.exitCode, 3);
    EXPECT_THAT(noStatus.err, HasSubstr("Failed to get delete status"));
    EXPECT_EQ(requestsTo("GET", kStatus).size() - polled, 1u);

    catalogExists(false);
    const CommandRun missing = del({});
    EXPECT_EQ(missing.exitCode, 4);
    EXPECT_THAT(missing.err, HasSubstr("does not exist"));
}

TEST(PartitionDeleteMode, LocalPollsStartAtATenthOfASecondAndTheCloudsKeepTheirInterval) {
    using std::chrono::milliseconds;
    struct Case {
        std::int64_t timeout;
        bool local;
        std::vector<milliseconds> waits;
    };
    // Local waits double from 100 ms, and the last is cut to fit: 100 + 200 + 400 leaves 300 of
    // the 1000 ms. The closing 0 in the row for 30 stands for a third poll with no time left after
    // it.
    const std::vector<Case> cases{
        {1, true, {milliseconds(100), milliseconds(200), milliseconds(400), milliseconds(300)}},
        {0, true, {}},
        {15, false, {milliseconds(10000), milliseconds(5000)}},
        {30, false, {milliseconds(10000), milliseconds(10000), milliseconds(0)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.timeout) + (c.local ? " local" : " cloud"));
        EXPECT_EQ(LayerPartitionDelete::pollWaits(c.timeout, c.local), c.waits);
    }
    // A long local deletion reaches the cloud's interval and keeps it.
    const auto waits = LayerPartitionDelete::pollWaits(3600, true);
    EXPECT_EQ(waits.front(), milliseconds(100));
    // The last wait is only the remainder, so the one before it shows whether the growth has
    // stopped at 10 seconds.
    EXPECT_EQ(waits[waits.size() - 2], milliseconds(10000));
    milliseconds total{0};
    for (const auto wait : waits) total += wait;
    EXPECT_EQ(total, std::chrono::seconds(3600));
}

TEST(PartitionDeleteMode, TheLocalTreeRunsOffline) {
    EXPECT_EQ(LayerPartitionDelete(true).getClientConfigurationMode(), ClientConfigurationMode::LOCAL_OFFLINE);
    EXPECT_EQ(LayerPartitionDelete(false).getClientConfigurationMode(), ClientConfigurationMode::FAST_WARM_UP);
}

}  // namespace

}  // namespace partition_delete_test
