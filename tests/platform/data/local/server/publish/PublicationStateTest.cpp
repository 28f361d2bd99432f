/*
 * Checks which moves a publication accepts in each state, and the exact text of each refusal.
 * Submitted work waits in a queue that the test drains with `jobs.runAll()`, so "submitted" is a
 * stable state that can be examined before the outcome exists. The first two tests go through the
 * publish API, the second also using the metadata store directly to play a rival writer. The last
 * one builds the stateful publication objects itself, to look at completion and finish times that
 * the API does not show.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/dataservice/server/publish/PublishImplementationWithState.h"
#include "platform/data/local/dataservice/server/publish/VolatilePublishImplementation.h"
#include "platform/data/local/server/publish/PublishImplTestSupport.h"

namespace {

using namespace ostrel::platform::data::local;
using namespace ostrel::platform::data::local::publishtest;
using dataservice::server::publish::PublishImplementationWithState;
using dataservice::server::publish::PublishJobs;
using dataservice::server::publish::VolatilePublishImplementation;
using NotFound = common::NoSuchElementException;
using Invalid = std::invalid_argument;

using PublicationStateTest = PublishFixture;

// Both prefixes end just before the name of the current state, which each check appends, as in
// toSubmitted + "succeeded".
const std::string toSubmitted =
    "requirement failed: Cannot move publication to state State(submitted,Publication "
    "submitted) from ";
const std::string toCancelled =
    "requirement failed: Cannot move publication to state State(cancelled,Publication "
    "cancelled) from ";

TEST_F(PublicationStateTest, SubmitAndCancelInEveryState) {
    const auto id = openPub({"ver"});
    api.uploadPartitions("cat", "ver", id, partitions({"a"}), std::nullopt);
    api.submitPublication("cat", id, std::nullopt);
    // A second submit while the job runs starts no second job.
    api.submitPublication("cat", id, std::nullopt);
    EXPECT_EQ(stateOf(id), "submitted");
    EXPECT_EQ(failure<Invalid>([&] { api.cancelPublication("cat", id, std::nullopt); }), toCancelled + "submitted");
    EXPECT_EQ(failure<Invalid>([&] { api.uploadPartitions("cat", "ver", id, partitions({"b"}), std::nullopt); }),
              "requirement failed: Cannot upload to publication: " + id + " in state: submitted");
    // Exactly one job although submit was called twice.
    EXPECT_EQ(jobs.runAll(), 1u);
    // The end of the job is seen by the next operation, whichever it is.
    EXPECT_EQ(failure<Invalid>([&] { api.submitPublication("cat", id, std::nullopt); }), toSubmitted + "succeeded");
    EXPECT_EQ(failure<Invalid>([&] { api.cancelPublication("cat", id, std::nullopt); }), toCancelled + "succeeded");
    EXPECT_EQ(failure<Invalid>([&] { api.uploadPartitions("cat", "ver", id, partitions({"b"}), std::nullopt); }),
              "requirement failed: Cannot upload to publication: " + id + " in state: succeeded");
    // The refused calls after the end queued nothing.
    EXPECT_EQ(jobs.runAll(), 0u);

    const auto cancelled = openPub({"ver"});
    api.cancelPublication("cat", cancelled, std::nullopt);
    // Cancelling twice is accepted, unlike cancelling after a submit.
    api.cancelPublication("cat", cancelled, std::nullopt);
    EXPECT_EQ(stateOf(cancelled), "cancelled");
    EXPECT_EQ(api.getPublication("cat", cancelled, std::nullopt).details->message, "Publication cancelled");
    EXPECT_EQ(failure<Invalid>([&] { api.submitPublication("cat", cancelled, std::nullopt); }),
              toSubmitted + "cancelled");
    EXPECT_EQ(jobs.runAll(), 0u);
}

TEST_F(PublicationStateTest, AReplacedVersionedPublicationFailsItsSubmit) {
    const auto id = openPub({"ver"});
    // Another writer opens the catalog's one open publication: this one's is discarded.
    metadata().initPublication({"ver"}, {});
    // The publication itself is still open, so the upload passes the state check and fails in the
    // store, where its token is gone. That is why the error is a NotFound and not an Invalid.
    EXPECT_EQ(failure<NotFound>([&] { api.uploadPartitions("cat", "ver", id, partitions({"a"}), std::nullopt); }),
              "Token " + id + " does not exist");
    // The submit is accepted; the missing token shows only when the job runs, and the error text
    // becomes the message of the "failed" status.
    api.submitPublication("cat", id, std::nullopt);
    jobs.runAll();
    const auto status = api.getPublication("cat", id, std::nullopt);
    EXPECT_EQ(status.details->state, "failed");
    EXPECT_EQ(status.details->message, "Token " + id + " does not exist");
    EXPECT_EQ(failure<Invalid>([&] { api.cancelPublication("cat", id, std::nullopt); }), toCancelled + "failed");

    // Cancelling a replaced one succeeds without effect.
    const auto replaced = openPub({"ver"});
    metadata().initPublication({"ver"}, {});
    api.cancelPublication("cat", replaced, std::nullopt);
    EXPECT_EQ(stateOf(replaced), "cancelled");
}

TEST_F(PublicationStateTest, CompletedMeansSucceededOrFailed) {
    auto jobsRegistry = std::make_shared<PublishJobs>(std::chrono::minutes(1), clock, &jobs);
    // Each call makes a separate publication with its own state, though all take the id "p" from
    // the wrapped implementation and share one job registry.
    const auto make = [&] {
        return std::make_shared<PublishImplementationWithState>(
            "cat", request({"vol"}), std::make_shared<VolatilePublishImplementation>("cat", "p", mount, clock), mount,
            jobsRegistry, clock);
    };
    const auto submitted = make();
    EXPECT_EQ(submitted->id(), "p");
    EXPECT_FALSE(submitted->allowsConcurrent());
    EXPECT_FALSE(submitted->isCompleted());
    submitted->submit();
    EXPECT_FALSE(submitted->isCompleted());
    // The finish time stays empty while the job is pending and is taken from the clock when it
    // ends. The manual clock stands still, so the check below can ask for equality.
    EXPECT_FALSE(submitted->finishedAt());
    jobs.runAll();
    EXPECT_TRUE(submitted->isCompleted());
    EXPECT_EQ(submitted->finishedAt(), clock->now());

    const auto cancelled = make();
    cancelled->cancel();
    // A cancelled publication has ended and has a finish time, yet does not count as completed.
    EXPECT_FALSE(cancelled->isCompleted());
    EXPECT_EQ(cancelled->finishedAt(), clock->now());
    // Two publications that do not allow concurrency cancel each other.
    EXPECT_TRUE(make()->cancelExisting(*cancelled));

    // A catalog that does not exist.
    EXPECT_EQ(failure<NotFound>([&] {
                  // The wrapped implementation names the existing "cat", so the error comes from
                  // the outer catalog name.
                  PublishImplementationWithState(
                      "nope", request({"vol"}),
                      std::make_shared<VolatilePublishImplementation>("cat", "q", mount, clock), mount, jobsRegistry,
                      clock);
              }),
              "nope does not exist");
}

}  // namespace
