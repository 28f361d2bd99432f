/*
 * Exercises the publish API from opening to retention: version checks, layer mixes, dependencies,
 * cancellation by later openings, concurrent callers and expiry. Most tests follow one path: open
 * a publication, upload partitions, submit, run the queued job by hand, then compare the status
 * with what the metadata store holds. The fixture supplies the catalogs, a job queue that runs
 * only on request and a clock that moves only when advanced, which makes intermediate states and
 * time limits exact. Refusals are checked twice over, by their text and by the state they must
 * leave untouched.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/common/server/ServerErrors.h"
#include "platform/data/local/server/publish/PublishImplTestSupport.h"

namespace {

using namespace ostrel::platform::data::local;
using namespace ostrel::platform::data::local::publishtest;
using NotFound = common::NoSuchElementException;
using Conflict = common::server::ConflictException;
using Invalid = std::invalid_argument;

using PublishApiImplTest = PublishFixture;

TEST_F(PublishApiImplTest, OpenUploadSubmitCommitsTheNextVersion) {
    const auto opened = api.initPublication("cat", request({"ver"}), std::nullopt);
    ASSERT_TRUE(opened.id && opened.details);
    EXPECT_EQ(opened.id->size(), 36u);
    EXPECT_EQ(opened.details->state, "initialized");
    EXPECT_EQ(opened.details->message, "Publication initialized");
    // The manual clock does not move during the test, so the start time can be compared exactly.
    const auto wallMillis =
        std::chrono::duration_cast<std::chrono::milliseconds>(clock->wallNow().time_since_epoch()).count();
    EXPECT_EQ(opened.details->started, wallMillis);
    EXPECT_EQ(opened.details->modified, opened.details->started);
    // One day, in milliseconds.
    EXPECT_EQ(opened.details->expires, opened.details->started + 86'400'000);
    EXPECT_EQ(opened.catalogId, "cat");
    EXPECT_EQ(opened.catalogVersion, -1);
    EXPECT_EQ(opened.layerIds, std::vector<std::string>{"ver"});
    EXPECT_FALSE(opened.versionDependencies);

    const auto& id = *opened.id;
    api.uploadPartitions("cat", "ver", id, partitions({"a", "b"}), std::nullopt);
    api.uploadPartitions("cat", "ver", id, partitions({"c"}), std::nullopt);
    // Two uploads have been accepted, but nothing is committed before the submit, so the catalog
    // still has no version at all.
    EXPECT_FALSE(metadata().latestVersion());
    api.submitPublication("cat", id, std::nullopt);
    EXPECT_EQ(stateOf(id), "submitted");
    EXPECT_EQ(jobs.runAll(), 1u);
    const auto done = api.getPublication("cat", id, std::nullopt);
    EXPECT_EQ(done.details->state, "succeeded");
    EXPECT_EQ(done.details->message, "Publication succeeded");
    EXPECT_EQ(metadata().latestVersion(), 0);
    EXPECT_EQ(partitionIds("ver", 0), (std::vector<std::string>{"a", "b", "c"}));

    // The next publication builds on version 0 and commits version 1.
    const auto next = api.initPublication("cat", request({"ver"}, 0), std::nullopt);
    // The status reports the version the publication was opened on: -1 above, for a catalog
    // without versions, and 0 here.
    EXPECT_EQ(next.catalogVersion, 0);
    api.uploadPartitions("cat", "ver", *next.id, partitions({"d"}), std::nullopt);
    api.submitPublication("cat", *next.id, std::nullopt);
    jobs.runAll();
    EXPECT_EQ(stateOf(*next.id), "succeeded");
    EXPECT_EQ(metadata().latestVersion(), 1);
    // Only "d" was uploaded to the second publication; the partitions of version 0 carry over into
    // version 1.
    EXPECT_EQ(partitionIds("ver", 1), (std::vector<std::string>{"a", "b", "c", "d"}));
    // The earlier status keeps the version it was opened on.
    EXPECT_EQ(api.getPublication("cat", id, std::nullopt).catalogVersion, -1);
}

TEST_F(PublishApiImplTest, SubmitRunsOnTheSharedBackgroundPool) {
    // Built without the fixture's clock and job queue, so the submit runs on real threads and the
    // test has to poll for its end.
    PublishApiImpl pooled{mount};
    const auto id = *pooled.initPublication("cat", request({"ver"}), std::nullopt).id;
    pooled.uploadPartitions("cat", "ver", id, partitions({"a"}), std::nullopt);
    pooled.submitPublication("cat", id, std::nullopt);
    std::string state = "submitted";
    // The count bounds the polling: if the job never ends, the loop stops with "submitted" and the
    // check below fails instead of hanging.
    for (int i = 0; i < 10'000'000 && state == "submitted"; ++i) {
        state = pooled.getPublication("cat", id, std::nullopt).details->state;
        std::this_thread::yield();
    }
    EXPECT_EQ(state, "succeeded");
    EXPECT_EQ(partitionIds("ver", 0), std::vector<std::string>{"a"});
}

TEST_F(PublishApiImplTest, ACatalogVersionOtherThanTheLatestIsRefused) {
    // No version yet: only -1 (or none) is the latest.
    EXPECT_EQ(failure<Conflict>([&] { api.initPublication("cat", request({"ver"}, 0), std::nullopt); }),
              "Catalog version 0 is not the latest version -1 of catalog cat");
    // An explicit -1 is accepted while the catalog has no version.
    const auto first = *api.initPublication("cat", request({"ver"}, -1), std::nullopt).id;
    api.uploadPartitions("cat", "ver", first, partitions({"a"}), std::nullopt);
    api.submitPublication("cat", first, std::nullopt);
    jobs.runAll();
    ASSERT_EQ(metadata().latestVersion(), 0);

    const auto open = openPub({"ver"});
    // With version 0 as the latest, the values cover one behind, one ahead and one far ahead: the
    // base has to match exactly, not merely exist or be newer.
    for (const std::int64_t stale : {-1, 1, 7}) {
        SCOPED_TRACE(stale);
        // Counted afresh in each round, so a refusal that left an entry behind is reported for the
        // value that caused it.
        const auto before = api.publicationEntries();
        EXPECT_EQ(failure<Conflict>([&] { api.initPublication("cat", request({"ver"}, stale), std::nullopt); }),
                  "Catalog version " + std::to_string(stale) + " is not the latest version 0 of catalog cat");
        // Refused before registration: the open publication is not cancelled, nothing is kept.
        EXPECT_EQ(stateOf(open), "initialized");
        EXPECT_EQ(api.publicationEntries(), before);
    }
    EXPECT_EQ(api.initPublication("cat", request({"ver"}, 0), std::nullopt).details->state, "initialized");
}

TEST_F(PublishApiImplTest, VersionedAndVolatileLayersShareOnePublication) {
    const auto id = openPub({"ver", "vol"});
    api.uploadPartitions("cat", "vol", id, partitions({"v1"}), std::nullopt);
    api.uploadPartitions("cat", "ver", id, partitions({"p1"}), std::nullopt);
    // Volatile partitions are visible at once, versioned ones after the commit.
    EXPECT_EQ(partitionIds("vol", std::nullopt), std::vector<std::string>{"v1"});
    // The volatile partition is already readable while the catalog still has no version.
    EXPECT_FALSE(metadata().latestVersion());
    api.submitPublication("cat", id, std::nullopt);
    jobs.runAll();
    EXPECT_EQ(stateOf(id), "succeeded");
    EXPECT_EQ(partitionIds("ver", 0), std::vector<std::string>{"p1"});
}

TEST_F(PublishApiImplTest, VolatileAndStreamUploadsStayWhenCancelled) {
    const auto vol = openPub({"ver", "vol"});
    api.uploadPartitions("cat", "vol", vol, partitions({"v1", "v2"}), std::nullopt);
    api.uploadPartitions("cat", "ver", vol, partitions({"p1"}), std::nullopt);
    // Cancelling drops the pending versioned part, so "p1" reaches no version, but does not undo
    // volatile partitions that were stored on upload.
    api.cancelPublication("cat", vol, std::nullopt);
    EXPECT_EQ(stateOf(vol), "cancelled");
    EXPECT_EQ(partitionIds("vol", std::nullopt), (std::vector<std::string>{"v1", "v2"}));
    EXPECT_FALSE(metadata().latestVersion());

    const auto str = openPub({"str"});
    api.uploadPartitions("cat", "str", str, messages({"m1", "m2"}), std::nullopt);
    // Messages are in the stream as soon as the upload returns, which leaves nothing for the
    // cancel to take back.
    EXPECT_EQ(streamMessages("str"), 2u);
    api.cancelPublication("cat", str, std::nullopt);
    EXPECT_EQ(streamMessages("str"), 2u);
}

TEST_F(PublishApiImplTest, OpeningAVersionedOrVolatilePublicationCancelsTheOpenOnes) {
    const auto first = openPub({"ver"});
    const auto stream = openPub({"str"});
    const auto elsewhere = openPub({"ver"}, "other");
    // A different versioned layer is enough to cancel the first publication: the rule works per
    // catalog, not per layer.
    const auto second = openPub({"ver2"});
    EXPECT_EQ(stateOf(first), "cancelled");
    EXPECT_EQ(stateOf(second), "initialized");
    // A volatile publication likewise displaces an open versioned one.
    const auto third = openPub({"vol"});
    EXPECT_EQ(stateOf(second), "cancelled");
    EXPECT_EQ(stateOf(third), "initialized");
    // Stream publications and other catalogs' publications are left alone.
    EXPECT_EQ(stateOf(stream), "initialized");
    EXPECT_EQ(stateOf(elsewhere, "other"), "initialized");
    EXPECT_EQ(failure<Invalid>([&] { api.uploadPartitions("cat", "ver", first, partitions({"a"}), std::nullopt); }),
              "requirement failed: Cannot upload to publication: " + first + " in state: cancelled");
}

// A status read of a publication whose submit job runs waits for the job's end, up to the service's bound on the
// clock, then answers the state as it is: the outcome once the job ended, "submitted" while it still runs.
TEST_F(PublishApiImplTest, AStatusReadWaitsForTheRunningSubmitUpToItsBound) {
    // Shares the fixture's clock and job queue but waits up to 100 ms of manual time on a status
    // read.
    PublishApiImpl waiting{mount, std::chrono::minutes(10), clock, &jobs, std::chrono::milliseconds(100)};
    // Reads the status on a second thread, runs `meanwhile` once that read is waiting, and returns
    // the state it got. The state is used only after the join, so the two threads never touch it
    // at the same time.
    const auto readWhile = [&](const std::string& id, const std::function<void()>& meanwhile) {
        std::string state;
        std::thread reader([&] { state = waiting.getPublication("cat", id, std::nullopt).details->state; });
        // Blocks until the reader waits on the clock. Without it `meanwhile` could finish first,
        // and the read would find the job ended or the time already moved, testing no wait at all.
        clock->awaitWaiters(1);
        meanwhile();
        reader.join();
        return state;
    };

    // No wait where no job runs: an open publication answers at once.
    const auto open = *waiting.initPublication("cat", request({"ver2"}), std::nullopt).id;
    EXPECT_EQ(waiting.getPublication("cat", open, std::nullopt).details->state, "initialized");

    const auto ended = *waiting.initPublication("cat", request({"ver"}), std::nullopt).id;
    waiting.uploadPartitions("cat", "ver", ended, partitions({"a"}), std::nullopt);
    waiting.submitPublication("cat", ended, std::nullopt);
    // The clock is not advanced here, so it is the end of the job that releases the reader.
    EXPECT_EQ(readWhile(ended, [&] { EXPECT_EQ(jobs.runAll(), 1u); }), "succeeded");
    EXPECT_EQ(partitionIds("ver", 0), std::vector<std::string>{"a"});

    // The base is 0 because the publication above has just committed that version.
    const auto running = *waiting.initPublication("cat", request({"ver"}, 0), std::nullopt).id;
    waiting.uploadPartitions("cat", "ver", running, partitions({"b"}), std::nullopt);
    waiting.submitPublication("cat", running, std::nullopt);
    // The job stays queued while the clock moves by exactly the bound, so the read gives up and
    // reports the state as it stands.
    EXPECT_EQ(readWhile(running, [&] { clock->advance(std::chrono::milliseconds(100)); }), "submitted");
    // No wait where no job runs: a finished publication answers at once.
    EXPECT_EQ(waiting.getPublication("cat", ended, std::nullopt).details->state, "succeeded");
    // Both reads have returned and the one above did not wait, so nobody is left on the clock.
    EXPECT_EQ(clock->waiters(), 0u);
    // A read that timed out does not disturb the job, which still runs and succeeds.
    jobs.runAll();
    EXPECT_EQ(waiting.getPublication("cat", running, std::nullopt).details->state, "succeeded");
}

TEST_F(PublishApiImplTest, StreamPublicationsCoexist) {
    const auto versioned = openPub({"ver"});
    const auto s1 = openPub({"str"});
    // Shares layer "str" with the first stream publication, so the two coexist even on a common
    // layer.
    const auto s2 = openPub({"str", "str2"});
    api.uploadPartitions("cat", "str", s1, messages({"m1"}), std::nullopt);
    api.uploadPartitions("cat", "str2", s2, messages({"m2"}), std::nullopt);
    // The versioned publication was opened first and also survives: opening stream publications
    // cancels nothing.
    for (const auto& id : {versioned, s1, s2}) EXPECT_EQ(stateOf(id), "initialized");
    EXPECT_EQ(streamMessages("str"), 1u);
    EXPECT_EQ(streamMessages("str2"), 1u);
}

TEST_F(PublishApiImplTest, OpeningWhileASubmitRunsIsRefusedAndLeavesNothing) {
    const auto first = openPub({"ver"});
    api.uploadPartitions("cat", "ver", first, partitions({"a"}), std::nullopt);
    api.submitPublication("cat", first, std::nullopt);
    // Taken after the submit, so that the comparison below shows the refused opening registered no
    // entry.
    const auto entries = api.publicationEntries();
    // An opening first has to cancel the publication in its way. A submitted one cannot be
    // cancelled, so the caller gets that refusal as the error of the opening.
    EXPECT_EQ(failure<Invalid>([&] { openPub({"ver"}); }),
              "requirement failed: Cannot move publication to state State(cancelled,Publication cancelled) from "
              "submitted");
    EXPECT_EQ(api.publicationEntries(), entries);
    jobs.runAll();
    EXPECT_EQ(stateOf(first), "succeeded");
    EXPECT_EQ(partitionIds("ver", 0), std::vector<std::string>{"a"});
    // A completed publication no longer stands in the way.
    EXPECT_EQ(stateOf(openPub({"ver"})), "initialized");
}

TEST_F(PublishApiImplTest, DependenciesAreStoredOnceAndConflictsRefused) {
    // Takes the ZRI first for readability at the call sites; the struct itself starts with the
    // direct flag.
    const auto dep = [](const std::string& zri, std::int64_t version, bool direct) {
        return VersionDependency{direct, zri, version};
    };
    const std::string a = "zri:local:data:::a";
    const std::string b = "zri:local:data:::b";
    // Four entries, three of them distinct: the first and third are equal, while the two for b
    // differ in the direct flag.
    const std::vector<VersionDependency> sent = {dep(a, 3, true), dep(b, 1, true), dep(a, 3, true), dep(b, 1, false)};
    const auto opened = api.initPublication("cat", request({"ver"}, std::nullopt, sent), std::nullopt);
    // The status echoes them as sent.
    EXPECT_EQ(opened.versionDependencies, sent);
    api.uploadPartitions("cat", "ver", *opened.id, partitions({"a"}), std::nullopt);
    api.submitPublication("cat", *opened.id, std::nullopt);
    jobs.runAll();
    ASSERT_EQ(stateOf(*opened.id), "succeeded");
    const auto versions = metadata().listVersions(std::nullopt, std::nullopt);
    ASSERT_EQ(versions.size(), 1u);
    // Duplicates are dropped by comparing the flag too, so both entries for b are kept and 3
    // remain of 4.
    EXPECT_EQ(versions[0].dependencies.size(), 3u);
    // The stored entries carry the version they were committed with, here 0.
    for (const auto& stored : versions[0].dependencies) EXPECT_EQ(stored.baseVersion, 0);

    const auto open = openPub({"ver"});
    // Returns a callable holding its own copy of the list, since the temporary passed in is gone
    // by the time the call is made.
    const auto refused = [&](std::vector<VersionDependency> dependencies) {
        return [this, dependencies] {
            api.initPublication("cat", request({"ver"}, std::nullopt, dependencies), std::nullopt);
        };
    };
    // Versions are compared per ZRI whatever the direct flag. For a the list gives 3, 5 and 3,
    // reported as "3, 5" without the repeat; b appears with one version and is not mentioned.
    EXPECT_EQ(failure<Invalid>(refused({dep(a, 3, true), dep(b, 1, true), dep(a, 5, false), dep(a, 3, false)})),
              "requirement failed: Dependency zri:local:data:::a has been specified several times with different "
              "versions: 3, 5");
    // A missing field is reported as NotFound, whereas contradictory or unparsable values are
    // Invalid.
    EXPECT_EQ(failure<NotFound>(refused({VersionDependency{true, std::nullopt, 1}})), "Version dependency without zri");
    EXPECT_EQ(failure<NotFound>(refused({VersionDependency{std::nullopt, a, 1}})), "Version dependency without direct");
    EXPECT_THROW(refused({dep("not a zri", 1, true)})(), Invalid);
    // Refused before registration: the open publication is not cancelled.
    EXPECT_EQ(stateOf(open), "initialized");
}

TEST_F(PublishApiImplTest, RequestsThatCannotOpenAPublication) {
    // The optional keeps an absent layer list apart from an empty one; both must give the same
    // error.
    struct Case {
        std::optional<std::vector<std::string>> layers;
        std::string text;
    };
    // Ids that match no layer are dropped before the check, so a list of unknown ids fails like an
    // empty one; "Ver" shows that case matters. The object store layer gets one text when alone
    // and another when listed together with a versioned layer.
    const std::vector<Case> cases = {
        {std::nullopt, "requirement failed: Cannot initialize a publication with no layers"},
        {std::vector<std::string>{}, "requirement failed: Cannot initialize a publication with no layers"},
        {std::vector<std::string>{"nope", "Ver"}, "requirement failed: Cannot initialize a publication with no layers"},
        {std::vector<std::string>{"ver", "idx"}, "requirement failed: Index layers are not supported"},
        {std::vector<std::string>{"str", "ver"}, "requirement failed: Incompatible layer types used for a publication"},
        {std::vector<std::string>{"str", "vol"}, "requirement failed: Incompatible layer types used for a publication"},
        {std::vector<std::string>{"obj"}, "requirement failed: Incompatible layer types used for a publication"},
        {std::vector<std::string>{"obj", "ver"}, "Unsupported layer type [objectstore] in publication"},
    };
    // Stays open throughout the table to show that no refused request cancels it.
    const auto open = openPub({"ver"});
    for (const auto& c : cases) {
        Publication body;
        body.layerIds = c.layers;
        EXPECT_EQ(failure<Invalid>([&] { api.initPublication("cat", body, std::nullopt); }), c.text);
    }
    EXPECT_EQ(stateOf(open), "initialized");
    EXPECT_EQ(failure<NotFound>([&] { api.initPublication("nope", request({"ver"}), std::nullopt); }),
              "nope does not exist");
    // An id that names no layer is dropped; the status echoes the request.
    const auto opened = api.initPublication("cat", request({"ver", "nope", "ver"}), std::nullopt);
    EXPECT_EQ(opened.layerIds, (std::vector<std::string>{"ver", "nope", "ver"}));
    // An id that was dropped at opening and a real layer that was not requested are refused with
    // the same text on upload.
    EXPECT_EQ(failure<Invalid>([&] { api.uploadPartitions("cat", "nope", *opened.id, partitions({"a"}), {}); }),
              "Invalid layer [nope] for publication [" + *opened.id + "]");
    EXPECT_EQ(failure<Invalid>([&] { api.uploadPartitions("cat", "vol", *opened.id, partitions({"a"}), {}); }),
              "Invalid layer [vol] for publication [" + *opened.id + "]");
}

TEST_F(PublishApiImplTest, APublicationIsFoundOnlyUnderItsOwnCatalog) {
    const auto id = openPub({"ver"});
    // Each entry takes the catalog and the publication id, so that one loop can put all four
    // operations through the same wrong pairs.
    const std::vector<std::pair<std::string, std::function<void(const std::string&, const std::string&)>>> calls = {
        {"get", [&](const std::string& c, const std::string& p) { api.getPublication(c, p, std::nullopt); }},
        {"submit", [&](const std::string& c, const std::string& p) { api.submitPublication(c, p, std::nullopt); }},
        {"cancel", [&](const std::string& c, const std::string& p) { api.cancelPublication(c, p, std::nullopt); }},
        {"upload", [&](const std::string& c,
                       const std::string& p) { api.uploadPartitions(c, "ver", p, partitions({"a"}), std::nullopt); }},
    };
    for (const auto& entry : calls) {
        SCOPED_TRACE(entry.first);
        const auto& call = entry.second;
        // "other" is an existing catalog and "nope" is not, yet both give the same answer about
        // the publication id; the catalog itself is not reported as missing.
        for (const std::string catalog : {"other", "nope"}) {
            EXPECT_EQ(failure<NotFound>([&] { call(catalog, id); }), "Publication id " + id + " does not exist");
        }
        EXPECT_EQ(failure<NotFound>([&] { call("cat", "unknown-id"); }), "Publication id unknown-id does not exist");
    }
    // Nothing happened to it.
    EXPECT_EQ(stateOf(id), "initialized");
}

TEST_F(PublishApiImplTest, ConcurrentUploadsAndOpeningsKeepEveryWrite) {
    const auto id = openPub({"ver", "vol"});
    constexpr int threads = 8;
    constexpr int batches = 10;
    std::vector<std::string> streams(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int b = 0; b < batches; ++b) {
                // The name is unique for each thread and batch, so a lost write lowers the counts
                // checked below instead of being hidden by an overwrite.
                const auto name = "p" + std::to_string(t) + "-" + std::to_string(b);
                // Even batches go to "ver" and odd ones to "vol", which gives 5 of each per
                // thread.
                api.uploadPartitions("cat", b % 2 ? "vol" : "ver", id, partitions({name}), std::nullopt);
                api.getPublication("cat", id, std::nullopt);
            }
            // Each thread writes its own element of a vector sized beforehand, so the ids need no
            // lock.
            streams[t] = openPub({"str"});
            api.uploadPartitions("cat", "str", streams[t], messages({"m"}), std::nullopt);
        });
    }
    // All uploads have to be over before the submit, because a submitted publication refuses
    // further ones.
    for (auto& worker : workers) worker.join();
    api.submitPublication("cat", id, std::nullopt);
    jobs.runAll();
    EXPECT_EQ(stateOf(id), "succeeded");
    // 8 threads times 10 batches, halved between the two layers, makes 40 partitions in each.
    EXPECT_EQ(partitionIds("ver", 0).size(), std::size_t{threads * batches / 2});
    EXPECT_EQ(partitionIds("vol", std::nullopt).size(), std::size_t{threads * batches / 2});
    // Stream publications neither cancel nor get cancelled.
    for (const auto& stream : streams) EXPECT_EQ(stateOf(stream), "initialized");
    EXPECT_EQ(streamMessages("str"), std::size_t{threads});
}

TEST_F(PublishApiImplTest, ConcurrentVersionedOpeningsLeaveOneUsablePublication) {
    constexpr int threads = 8;
    std::vector<std::string> ids(threads);
    std::vector<std::thread> workers;
    // The openings race, and each cancels whichever versioned publication it finds open.
    for (int t = 0; t < threads; ++t) workers.emplace_back([&, t] { ids[t] = openPub({"ver"}); });
    for (auto& worker : workers) worker.join();
    // Whatever the order, the one left open owns the catalog's open store publication and can be committed.
    std::vector<std::string> open;
    // States are read after the join, when no opening can change them any more.
    for (const auto& id : ids) {
        if (stateOf(id) == "initialized") open.push_back(id);
    }
    // Zero would mean that two openings cancelled each other; more than one, that an opening
    // missed an open rival.
    ASSERT_EQ(open.size(), 1u);
    api.uploadPartitions("cat", "ver", open[0], partitions({"p"}), std::nullopt);
    api.submitPublication("cat", open[0], std::nullopt);
    jobs.runAll();
    EXPECT_EQ(stateOf(open[0]), "succeeded");
    EXPECT_EQ(partitionIds("ver", 0).size(), 1u);
}

TEST_F(PublishApiImplTest, FinishedPublicationsAreForgottenAfterTheRetention) {
    const auto succeeded = openPub({"ver"});
    // Submitting without an upload is allowed and succeeds.
    api.submitPublication("cat", succeeded, std::nullopt);
    jobs.runAll();
    const auto cancelled = openPub({"str"});
    api.cancelPublication("cat", cancelled, std::nullopt);
    // Opened after the first one succeeded and submitted next, but its job is held in the queue
    // until later in the test.
    const auto running = openPub({"ver"});
    api.submitPublication("cat", running, std::nullopt);
    const auto open = openPub({"str2"});
    // One entry for each fate: succeeded, cancelled, submitted and still open.
    EXPECT_EQ(api.publicationEntries(), 4u);

    // One minute short of the retention, the two finished publications can still be queried.
    clock->advance(std::chrono::minutes(9));
    EXPECT_EQ(api.publicationEntries(), 4u);
    EXPECT_EQ(stateOf(succeeded), "succeeded");
    clock->advance(std::chrono::minutes(1));
    // At exactly ten minutes the two finished entries are gone, and the open and submitted ones
    // remain.
    EXPECT_EQ(api.publicationEntries(), 2u);
    for (const auto& gone : {succeeded, cancelled}) {
        EXPECT_EQ(failure<NotFound>([&] { api.getPublication("cat", gone, std::nullopt); }),
                  "Publication id " + gone + " does not exist");
    }
    // Open and running ones stay, whatever their age; a job that ends starts the retention of its publication.
    clock->advance(std::chrono::hours(5));
    EXPECT_EQ(stateOf(open), "initialized");
    EXPECT_EQ(stateOf(running), "submitted");
    // The job ends more than five hours after its submit, and the status can still be read: age is
    // counted from the end of the job.
    jobs.runAll();
    EXPECT_EQ(stateOf(running), "succeeded");
    clock->advance(std::chrono::minutes(10));
    EXPECT_EQ(failure<NotFound>([&] { api.getPublication("cat", running, std::nullopt); }),
              "Publication id " + running + " does not exist");
    // What remains is the open stream publication, 5 hours and 20 minutes old and so still short
    // of its one-day expiry.
    EXPECT_EQ(api.publicationEntries(), 1u);
}

TEST_F(PublishApiImplTest, PublicationsLeftOpenAreCancelledAtTheirExpiry) {
    const auto versioned = openPub({"ver"});
    const auto stream = openPub({"str"});
    api.uploadPartitions("cat", "ver", versioned, partitions({"a"}), std::nullopt);
    // Stops one millisecond before the day is over, so the next step tests the exact boundary.
    clock->advance(std::chrono::hours(24) - std::chrono::milliseconds(1));
    EXPECT_EQ(stateOf(versioned), "initialized");
    clock->advance(std::chrono::milliseconds(1));
    // Expiry cancels the two publications but does not remove them, so both still count and answer
    // with their state.
    EXPECT_EQ(api.publicationEntries(), 2u);
    EXPECT_EQ(stateOf(versioned), "cancelled");
    EXPECT_EQ(stateOf(stream), "cancelled");
    // The catalog's open publication is discarded with it.
    EXPECT_EQ(failure<NotFound>([&] { metadata().submitPublication(versioned); }),
              "Token " + versioned + " does not exist");
    // The retention runs from the cancellation at expiry, so ten more minutes clear both entries.
    clock->advance(std::chrono::minutes(10));
    EXPECT_EQ(api.publicationEntries(), 0u);
}

}  // namespace
