// The publish interface against the fake platform on the manual clock: start checks, grouped metadata uploads, the
// close and poll schedule with its deadline, cancellation of failed publications, weighted stream groups with
// compression, feature-write checks, and the blocking layer's checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <boost/json.hpp>
#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "FacadeFixture.h"
#include "base/runtime/WaitClaim.h"
#include "base/text/Base64.h"
#include "platform/data/client/DataClientException.h"
#include "platform/data/client/facade/PublishApi.h"
#include "platform/data/client/facade/stddsl/PublishApi.h"
#include "platform/data/client/service/ingest/IngestionService.h"
#include "platform/data/client/service/publish/PublishService.h"
#include "platform/data/client/utils/GZip.h"
#include "support/Polling.h"

namespace ostrel::platform::data::client::facade {
namespace {

using support::RecordedRequest;
using support::Reply;
using namespace std::chrono_literals;

using testing::layer;

// The order matters: a test cuts the list down to its first two layers and relies on these being
// ver and vol. The layers str and strz differ in compression alone, so they show its effect side
// by side.
model::CatalogConfiguration configuration() {
    return model::CatalogConfiguration{
        .id = "demo",
        .zri = zri::ZRI::fromString("zri:ostrel:data:::demo"),
        .layers = {layer("ver", model::VersionedLayerType{}), layer("vol", model::VolatileLayerType{}),
                   layer("str", model::StreamLayerType{}), layer("strz", model::StreamLayerType{}, true),
                   layer("im", model::InteractiveMapLayerType{})}};
}

// The id has to match the pub-1 in the scripted paths, because the client takes it from the answer
// to the opening request. The message ends up in the failure text of publications that end badly.
std::string publicationJson(const std::string& state, const std::string& message = "m") {
    return R"({"id":"pub-1","details":{"state":")" + state + R"(","message":")" + message +
           R"(","started":1,"modified":2,"expires":3},"layerIds":["ver"],"catalogId":"demo","catalogVersion":4})";
}

CommitPartition commit(std::string partition, std::string layer) {
    return CommitPartition{std::move(partition), std::move(layer), "h", {}, {}, {}, {}, {}, {}, {}};
}

// The payload is a run of the letter x, so its size is exact and its encoded form predictable. The
// trailing underscore avoids the C++ keyword.
StreamPublishPartition inline_(std::string partition, std::string layer, std::size_t bytes) {
    return StreamPublishPartition{
        std::move(partition), std::move(layer), std::vector<std::byte>(bytes, std::byte{'x'}), {}, {}, {}, {}, {}};
}

// A null pointer means that the future did not fail, so tests can compare success and failure as
// texts in one assertion.
std::string textOf(const std::exception_ptr& e) {
    if (!e) return "no failure";
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        return x.what();
    }
    return "unknown";
}

// The real publish client, to which every call goes on unless a subclass takes it.
class ForwardingPublishService : public service::publish::PublishService {
public:
    explicit ForwardingPublishService(std::shared_ptr<service::publish::PublishService> real)
        : real_(std::move(real)) {}
    Future<std::string> openPublication(const zri::ZRI& zri, const HandlerSettings& s,
                                        const std::vector<std::string>& layerIds,
                                        const std::vector<model::VersionDependency>& deps) override {
        return real_->openPublication(zri, s, layerIds, deps);
    }
    Future<model::Publication> getPublication(const zri::ZRI& zri, const HandlerSettings& s,
                                              const std::string& id) override {
        return real_->getPublication(zri, s, id);
    }
    Future<Unit> closePublication(const zri::ZRI& zri, const HandlerSettings& s, const std::string& id) override {
        return real_->closePublication(zri, s, id);
    }
    Future<Unit> cancelPublication(const zri::ZRI& zri, const HandlerSettings& s, const std::string& id) override {
        return real_->cancelPublication(zri, s, id);
    }
    Future<Unit> uploadPublicationMetadata(const zri::ZRI& zri, const HandlerSettings& s, const std::string& layer,
                                           const std::string& id,
                                           const std::vector<model::PublishPartition>& partitions) override {
        return real_->uploadPublicationMetadata(zri, s, layer, id, partitions);
    }

protected:
    std::shared_ptr<service::publish::PublishService> real_;
};

// The real publish client, with the clock's time of every status read recorded as the read starts, and the most
// metadata uploads in flight at once.
class StatusReadTimes final : public ForwardingPublishService {
public:
    StatusReadTimes(std::shared_ptr<service::publish::PublishService> real, std::shared_ptr<base::runtime::Clock> clock)
        : ForwardingPublishService(std::move(real)), clock_(std::move(clock)) {}
    Future<model::Publication> getPublication(const zri::ZRI& zri, const HandlerSettings& s,
                                              const std::string& id) override {
        {
            // The time is taken before the request goes out, so it marks the start of the read and
            // not its answer. The lock ends before the real call, so a slow read does not block
            // the accessors or other reads.
            std::lock_guard lock(mutex_);
            times_.push_back(clock_->now());
        }
        return real_->getPublication(zri, s, id);
    }
    Future<Unit> uploadPublicationMetadata(const zri::ZRI& zri, const HandlerSettings& s, const std::string& layer,
                                           const std::string& id,
                                           const std::vector<model::PublishPartition>& partitions) override {
        {
            std::lock_guard lock(mutex_);
            // Raising the count and comparing it with the maximum happen under one lock, so two
            // uploads starting together cannot both miss the higher value. The count rises before
            // the real call, so no upload travels uncounted.
            mostInFlight_ = std::max(mostInFlight_, ++inFlight_);
        }
        auto done = real_->uploadPublicationMetadata(zri, s, layer, id, partitions);
        // The callback holds a plain pointer to this recorder, so the recorder must outlive every
        // upload it has passed on. The tests keep it in a local variable until the publication is
        // done.
        done.onComplete([this](const Future<Unit>&) {
            std::lock_guard lock(mutex_);
            --inFlight_;
        });
        return done;
    }
    int mostInFlight() const {
        std::lock_guard lock(mutex_);
        return mostInFlight_;
    }
    std::vector<base::runtime::SteadyTime> times() const {
        std::lock_guard lock(mutex_);
        return times_;
    }

private:
    std::shared_ptr<base::runtime::Clock> clock_;
    mutable std::mutex mutex_;
    std::vector<base::runtime::SteadyTime> times_;
    int inFlight_ = 0;
    int mostInFlight_ = 0;
};

// The real ingest client, with the clock's time of every upload recorded as it starts.
class UploadTimes final : public service::ingest::IngestionService {
public:
    UploadTimes(std::shared_ptr<service::ingest::IngestionService> real, std::shared_ptr<base::runtime::Clock> clock)
        : real_(std::move(real)), clock_(std::move(clock)) {}
    Future<Unit> uploadPartitions(const zri::ZRI& zri, const HandlerSettings& s, const std::string& layer,
                                  const std::vector<model::PublishPartition>& partitions) override {
        {
            // As with the status reads, the time belongs to the start of the upload, and the lock
            // is given up before the request is made.
            std::lock_guard lock(mutex_);
            times_.push_back(clock_->now());
        }
        return real_->uploadPartitions(zri, s, layer, partitions);
    }
    std::vector<base::runtime::SteadyTime> times() const {
        std::lock_guard lock(mutex_);
        return times_;
    }

private:
    std::shared_ptr<service::ingest::IngestionService> real_;
    std::shared_ptr<base::runtime::Clock> clock_;
    mutable std::mutex mutex_;
    std::vector<base::runtime::SteadyTime> times_;
};

// The real publish client, whose metadata uploads are left to the thread that asks for them, as a request to a
// service of this process is (a claim of that thread): the upload runs only when that thread drives it before it
// blocks, or when the claim is handed on. Records on which thread the claims ran and whether one was handed on.
class ClaimedUploads final : public ForwardingPublishService {
public:
    using ForwardingPublishService::ForwardingPublishService;
    Future<Unit> uploadPublicationMetadata(const zri::ZRI& zri, const HandlerSettings& s, const std::string& layer,
                                           const std::string& id,
                                           const std::vector<model::PublishPartition>& partitions) override {
        // The arguments are references and the upload runs later, possibly on another thread, so
        // the closure copies them. It also holds its own share of the real service and so does not
        // reach through this object for it.
        auto claim = std::make_shared<Claim>(
            *this, [=, real = real_] { return real->uploadPublicationMetadata(zri, s, layer, id, partitions); });
        {
            std::lock_guard lock(mutex_);
            claims_.push_back(claim);
        }
        // A thread has a single slot for its claim. Whatever sits there is released before the new
        // claim takes its place, as otherwise the older upload would lose the thread that should
        // drive it.
        base::runtime::releaseClaimOfThisThread();
        base::runtime::claimOfThisThread() = claim;
        // The future is returned with nothing started. It completes when run has carried out the
        // upload, so a caller that blocks on it without driving its claim would wait in vain.
        return claim->answer.future();
    }
    // The threads the claims ran on that were not handed on, and how many were.
    std::pair<std::vector<std::thread::id>, int> outcome() const {
        std::lock_guard lock(mutex_);
        return {ranOn_, handedOn_};
    }
    // Hands on every claim still waiting for its thread.
    void releaseAll() {
        // The list is copied under the lock and released outside it. Releasing runs the claims,
        // and these take the same non-recursive mutex, so doing it under the lock would deadlock.
        std::vector<std::shared_ptr<base::runtime::WaitClaim>> claims;
        {
            std::lock_guard lock(mutex_);
            claims = claims_;
        }
        for (auto& claim : claims) claim->release();
    }

private:
    struct Claim final : base::runtime::WaitClaim {
        Claim(ClaimedUploads& owner, std::function<Future<Unit>()> upload) : owner(owner), upload(std::move(upload)) {}
        // The arguments are ignored: the upload is run whatever the thread is about to wait for
        // and however long it means to wait.
        void beforeWait(const void*, const std::function<bool()>&, const std::function<void(std::function<void()>)>&,
                        std::optional<std::chrono::steady_clock::time_point>) override {
            run(false);
        }
        void alsoServes(const void*) override {}
        void runHere() override { run(false); }
        void release() override { run(true); }
        void run(bool handedOn) {
            // The first caller takes the claim and later ones return at once. The upload thus runs
            // once at most, and releasing a claim that its thread has already driven changes
            // neither of the records.
            if (taken.exchange(true)) return;
            {
                // The record is made before the upload starts and in its own scope, so the mutex
                // is free while the upload blocks.
                std::lock_guard lock(owner.mutex_);
                if (handedOn) {
                    ++owner.handedOn_;
                } else {
                    owner.ranOn_.push_back(std::this_thread::get_id());
                }
            }
            try {
                // The wait is bounded, and whatever is thrown here goes into the answer. The
                // thread that drives the claim does not see the exception itself; the holder of
                // the future does.
                upload().get(std::chrono::seconds(60));
                answer.setValue(Unit{});
            } catch (...) {
                answer.setException(std::current_exception());
            }
        }
        // A plain reference, so the service must outlive its claims even though the thread's slot
        // can share ownership of them.
        ClaimedUploads& owner;
        std::function<Future<Unit>()> upload;
        std::atomic<bool> taken{false};
        base::runtime::Promise<Unit> answer;
    };

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<base::runtime::WaitClaim>> claims_;
    std::vector<std::thread::id> ranOn_;
    int handedOn_ = 0;
};

struct PublishApiTest : testing::FacadeFixture {
    const std::string publish = "/publish/v2";
    const std::string ingest = "/ingest/v1";

    // Tests that replace a service put their replacement into services before they call this, so
    // that the interface is built with it.
    std::shared_ptr<PublishApiImpl> api(model::CatalogConfiguration c = configuration()) {
        return std::make_shared<PublishApiImpl>(services, demo(), std::move(c), Settings{});
    }

    // The requests to the data APIs (not the lookups).
    std::vector<RecordedRequest> apiRequests() { return fake.apiRequests(); }

    // The path is matched by any part of it, not as a whole. A search for POST on /publications
    // finds the opening request and also the metadata uploads, whose paths contain the same text.
    std::vector<RecordedRequest> requestsTo(const std::string& method, const std::string& pathPart) {
        std::vector<RecordedRequest> out;
        for (auto& r : apiRequests()) {
            if (r.method == method && r.path.find(pathPart) != std::string::npos) out.push_back(r);
        }
        return out;
    }

    template <class T>
    std::string failure(base::runtime::Future<T> f) {
        drive(f);
        return textOf(f.error());
    }

    // Answers the publication's status reads with `states` in turn (the last one from then on), recording the
    // clock's time of each read; each answer moves the clock on by `takes` first (a read that takes that long).
    std::shared_ptr<std::vector<base::runtime::SteadyTime>> scriptStates(std::vector<std::string> states,
                                                                         std::chrono::nanoseconds takes = {}) {
        // The list and its mutex are shared with the scripted answer, which stays with the fake
        // after this function has returned. The test reads the list through the returned pointer.
        auto times = std::make_shared<std::vector<base::runtime::SteadyTime>>();
        auto mutex = std::make_shared<std::mutex>();
        fake.on("GET", publish + "/publications/pub-1", [this, states, times, mutex, takes](const RecordedRequest&) {
            std::lock_guard lock(*mutex);
            times->push_back(clock->now());
            if (takes.count() > 0) clock->advance(takes);
            // The time was added above, so the size is the number of this read, counted from 1.
            // With two states, read 1 gives index 0, read 2 gives index 1, and read 3 gives min(3,
            // 2) - 1 = 1, the last state again. The list of states must not be empty.
            const auto& s = states[std::min(times->size(), states.size()) - 1];
            return Reply::json(publicationJson(s));
        });
        return times;
    }

    // These answers cover the opening and the closing only. Status reads, uploads and cancellation
    // are scripted by each test that expects them.
    void scriptOpenAndClose() {
        fake.on("POST", publish + "/publications", Reply::json(publicationJson("initialized")));
        fake.on("PUT", publish + "/publications/pub-1", Reply::json("", 204));
    }

    // The partition ids of each metadata upload, in arrival order, with the upload's path.
    std::vector<std::pair<std::string, std::size_t>> uploads(const std::string& method, const std::string& part) {
        // Pairs the path of each matching request with the length of its partitions array. The
        // body must be a JSON object with that member, otherwise the parse throws and the test
        // fails.
        std::vector<std::pair<std::string, std::size_t>> out;
        for (auto& r : requestsTo(method, part)) {
            auto body = boost::json::parse(r.body).as_object();
            out.emplace_back(r.path, body.at("partitions").as_array().size());
        }
        return out;
    }
};

// The thread that uploads the groups and then waits for them drives the upload it was left itself: the group is
// uploaded, on that thread, without the claim being handed on (nothing else would take it from a blocked thread).
TEST_F(PublishApiTest, AGroupUploadLeftToItsThreadIsDrivenThereBeforeTheThreadWaits) {
    scriptOpenAndClose();
    scriptStates({"succeeded"});
    fake.on("POST", publish + "/layers/ver/publications/pub-1/partitions", Reply::json("", 204));
    // The wrapper goes around the real client, so the upload still reaches the fake once its claim
    // is run. It is installed before the interface is made.
    auto claimed = std::make_shared<ClaimedUploads>(services.publishService);
    services.publishService = claimed;
    std::mutex mutex;
    std::vector<std::thread::id> pulledOn;
    // The thread that pulls the partitions is the one that uploads their groups.
    struct Recorded final : CommitPartitionSource {
        CommitPartitionList list;
        std::mutex& mutex;
        std::vector<std::thread::id>& on;
        Recorded(std::vector<CommitPartition> partitions, std::mutex& mutex, std::vector<std::thread::id>& on)
            : list(std::move(partitions)), mutex(mutex), on(on) {}
        // Each pull is recorded before it is passed on, the final one that finds the end included.
        // The last entry is therefore the thread that was running when the input ran out.
        Pull pull(std::optional<base::runtime::SteadyTime> deadline, std::optional<CommitPartition>& out) override {
            {
                std::lock_guard lock(mutex);
                on.push_back(std::this_thread::get_id());
            }
            return list.pull(deadline, out);
        }
    };
    auto source = std::make_shared<Recorded>(std::vector<CommitPartition>{commit("a", "ver"), commit("b", "ver")},
                                             mutex, pulledOn);
    auto done = drive(api()->publishBatch2(1, std::vector<std::string>{"ver"}, {}, source));
    // A thread left blocked by the fault is let go, so that the run ends.
    claimed->releaseAll();
    EXPECT_EQ(textOf(done.error()), "no failure");
    const auto [ranOn, handedOn] = claimed->outcome();
    // The release above found the claim already taken and so left this at 0. A thread that had
    // blocked without driving its upload would have been freed by that release and counted here.
    EXPECT_EQ(handedOn, 0);
    // Both partitions belong to one layer and fit one group, so there is one upload and one claim.
    ASSERT_EQ(ranOn.size(), 1u);
    std::lock_guard lock(mutex);
    ASSERT_FALSE(pulledOn.empty());
    // The thread of the last pull is compared, because the group is sent when the input ends and
    // earlier pulls need not have run on the same thread.
    EXPECT_EQ(ranOn.front(), pulledOn.back());
    EXPECT_EQ(
        uploads("POST", "/layers/ver/publications/pub-1/partitions"),
        (std::vector<std::pair<std::string, std::size_t>>{{publish + "/layers/ver/publications/pub-1/partitions", 2}}));
}

TEST_F(PublishApiTest, StartChecksRaiseAtTheCallBeforeAnyRequest) {
    struct Case {
        std::optional<std::vector<std::string>> layers;
        std::vector<model::VersionDependency> dependencies;
        std::string message;
    };
    const auto dep = [](std::int64_t v) {
        return model::VersionDependency{zri::ZRI::fromString("zri:ostrel:data:::other"), v, false};
    };
    // The first row puts a valid dependency ahead of the bad one, so the check must go through the
    // whole list. The row with vol and str shows that one unsuitable layer refuses the batch even
    // beside a suitable one.
    const std::vector<Case> cases = {
        {std::vector<std::string>{"ver"},
         {dep(3), dep(-1)},
         "requirement failed: Dependency version must be non-negative, dependency: zri:ostrel:data:::other, version: "
         "-1"},
        {std::nullopt, {}, "a list of layer IDs is mandatory to start batch upload"},
        {std::vector<std::string>{"ver", "nope"}, {}, "layer nope does not exist in catalog zri:ostrel:data:::demo"},
        {std::vector<std::string>{"vol", "str"}, {}, "batch upload can be used for versioned and volatile layers only"},
        {std::vector<std::string>{"im"}, {}, "batch upload can be used for versioned and volatile layers only"},
    };
    auto p = api();
    for (const auto& c : cases) {
        try {
            // The result is not driven, because the refusal must come out of the call itself. A
            // failure that travelled in the future would reach the next line and be reported
            // there.
            p->publishBatch2(1, c.layers, c.dependencies,
                             std::make_shared<CommitPartitionList>(std::vector<CommitPartition>{commit("a", "ver")}));
            ADD_FAILURE() << "no failure for " << c.message;
        } catch (const std::exception& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
    EXPECT_TRUE(apiRequests().empty());
}

TEST_F(PublishApiTest, AnEmptyStreamOpensClosesAndWaitsForTheEndState) {
    scriptOpenAndClose();
    auto reads = scriptStates({"submitted", "succeeded"});
    // An empty layer list and an absent base version are both accepted, in contrast to an absent
    // layer list, which the start checks refuse.
    auto done = drive(api()->publishBatch2(std::nullopt, std::vector<std::string>{}, {},
                                           std::make_shared<CommitPartitionList>(std::vector<CommitPartition>{})));
    EXPECT_EQ(textOf(done.error()), "no failure");
    auto opened = requestsTo("POST", "/publications");
    // The search also matches metadata uploads, so a size of 1 shows both that the publication was
    // opened once and that no empty group was uploaded.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(boost::json::parse(opened[0].body).as_object().at("layerIds").as_array().size(), 0u);
    EXPECT_EQ(requestsTo("PUT", "/publications/pub-1").size(), 1u);
    // The first read finds submitted and the second succeeded. The wait stops there, without
    // another read to confirm it.
    EXPECT_EQ(reads->size(), 2u);
    EXPECT_TRUE(requestsTo("DELETE", "/publications/pub-1").empty());
}

TEST_F(PublishApiTest, GroupsHoldOneLayerAndAtMostTheGroupSize) {
    scriptOpenAndClose();
    scriptStates({"succeeded"});
    fake.onPrefix("POST", publish + "/layers/", [](const RecordedRequest&) { return Reply::json("", 204); });
    std::vector<CommitPartition> partitions;
    // The loop makes 25001 partitions for ver and, at i = 0, 10000 and 20000, one each for vol.
    // The stray ones must not cut the ver group short: it still fills to 25000 and leaves 1 over,
    // while the 3 for vol share one upload.
    for (int i = 0; i < 25001; ++i) {
        partitions.push_back(commit("p" + std::to_string(i), "ver"));
        if (i % 10000 == 0) partitions.push_back(commit("q" + std::to_string(i), "vol"));
    }
    auto done = drive(api()->publishBatch2(7, std::vector<std::string>{"ver", "vol"}, {},
                                           std::make_shared<CommitPartitionList>(std::move(partitions))));
    EXPECT_EQ(textOf(done.error()), "no failure");
    // Uploads may arrive in any order, so the sizes are kept as a multiset for each path.
    std::map<std::string, std::multiset<std::size_t>> sizes;
    for (const auto& [path, n] : uploads("POST", "/layers/")) sizes[path].insert(n);
    EXPECT_EQ(sizes[publish + "/layers/ver/publications/pub-1/partitions"], (std::multiset<std::size_t>{25000, 1}));
    EXPECT_EQ(sizes[publish + "/layers/vol/publications/pub-1/partitions"], (std::multiset<std::size_t>{3}));
    EXPECT_EQ(sizes.size(), 2u);
}

TEST_F(PublishApiTest, AtMostTenGroupsOfALayerAreInFlight) {
    scriptOpenAndClose();
    scriptStates({"succeeded"});
    // Each upload is held until a second one has arrived (or 5 s have passed), so uploads that travel one at a time
    // show as one in flight however slowly the groups are made.
    struct Gate {
        std::mutex mutex;
        std::condition_variable cv;
        int arrived = 0;
    };
    auto gate = std::make_shared<Gate>();
    fake.onPrefix("POST", publish + "/layers/", [gate](const RecordedRequest&) {
        std::unique_lock lock(gate->mutex);
        ++gate->arrived;
        gate->cv.notify_all();
        // The count of arrivals does not go down, so once two have come every later upload passes
        // without waiting. The limit of 5 s is real time and ends the test with a failed count
        // instead of a hang.
        gate->cv.wait_for(lock, std::chrono::seconds(5), [&] { return gate->arrived >= 2; });
        return Reply::json("", 204);
    });
    auto recorder = std::make_shared<StatusReadTimes>(services.publishService, clock);
    services.publishService = recorder;
    std::vector<CommitPartition> partitions;
    // This makes 300000 partitions, which are twelve full groups of 25000, two more than may
    // travel at once.
    for (int i = 0; i < 12 * 25000; ++i) partitions.push_back(commit(std::to_string(i), "ver"));
    auto done = drive(api()->publishBatch2(1, std::vector<std::string>{"ver"}, {},
                                           std::make_shared<CommitPartitionList>(std::move(partitions))));
    EXPECT_EQ(textOf(done.error()), "no failure");
    EXPECT_EQ(requestsTo("POST", "/layers/ver/publications/pub-1/partitions").size(), 12u);
    EXPECT_LE(recorder->mostInFlight(), 10);
    // The lower bound is needed as well: a client that sent its groups one after the other would
    // meet the upper bound trivially.
    EXPECT_GE(recorder->mostInFlight(), 2);
}

TEST_F(PublishApiTest, StatusReadsFollowTheScheduleFromTheStartOfEachRead) {
    scriptOpenAndClose();
    // Every read takes 300 ms of virtual time at the platform and none on its way there and back: the clock moves on
    // only inside a read and to the next read's timer, however long a loaded machine takes for the hops between.
    constexpr auto readTime = 300ms;
    scriptStates({"submitted", "submitted", "submitted", "submitted", "submitted", "succeeded"}, readTime);
    auto recorder = std::make_shared<StatusReadTimes>(services.publishService, clock);
    services.publishService = recorder;
    auto f = driveTimers(api()->completeBatch(model::BatchToken{"pub-1"}), 20s);
    EXPECT_EQ(textOf(f.error()), "no failure");
    const auto reads = recorder->times();
    ASSERT_EQ(reads.size(), 6u);
    // Each gap runs from the start of one read to the start of the next: 100 ms, 1 s, 10 s, then 15 s, with the
    // read's own time inside it (the first read outlasts its interval, so the next one follows it at once).
    const std::vector<std::chrono::milliseconds> expected = {readTime, 1s, 10s, 15s, 15s};
    // The reads start at 0, 0.3, 1.3, 11.3, 26.3 and 41.3 s. Were the intervals counted from the
    // end of a read, the second gap would be 1.3 s and not 1 s.
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(reads[i + 1] - reads[i], expected[i]) << i;
}

TEST_F(PublishApiTest, APublicationThatNeverEndsTimesOutAndIsCancelled) {
    services.settings.commitPollTimeout = FiniteDuration(1, TimeUnit::Minutes);
    scriptOpenAndClose();
    // The single state is repeated for every read, so the publication stays submitted until the
    // deadline ends the wait.
    scriptStates({"submitted"});
    fake.on("DELETE", publish + "/publications/pub-1", Reply::json("", 204));
    auto recorder = std::make_shared<StatusReadTimes>(services.publishService, clock);
    services.publishService = recorder;
    auto done = driveTimers(api()->publishBatch2(1, std::vector<std::string>{"ver"}, {},
                                                 std::make_shared<CommitPartitionList>(std::vector<CommitPartition>{})),
                            20s);
    ASSERT_TRUE(done.error());
    EXPECT_THROW(std::rethrow_exception(done.error()), base::runtime::TimeoutException);
    const std::string message = textOf(done.error());
    EXPECT_NE(message.find("publication with id `pub-1` to catalog zri:ostrel:data:::demo did not reach an end state"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("last state submitted"), std::string::npos) << message;
    // 100 ms, 1 s, 10 s, 15 s, 15 s, 15 s: the seventh read would start past the minute; one more read for the
    // cancellation.
    const auto reads = recorder->times();
    // The polls start at 0, 0.1, 1.1, 11.1, 26.1, 41.1 and 56.1 s, and the next would come at 71.1
    // s, beyond the 60 s. These are the seven, and the cancellation adds its own read before the
    // DELETE.
    ASSERT_EQ(reads.size(), 7u + 1u);
    EXPECT_LE(reads[6] - reads[0], 60s);
    EXPECT_EQ(requestsTo("DELETE", "/publications/pub-1").size(), 1u);
}

TEST_F(PublishApiTest, RetriableReadFailuresStopAtTheDeadline) {
    services.settings.commitPollTimeout = FiniteDuration(1, TimeUnit::Minutes);
    scriptOpenAndClose();
    // The status 503 counts as retriable, so single failures do not end the wait. They go on until
    // the minute is over, and the time-out then carries the last of them in its text.
    fake.on("GET", publish + "/publications/pub-1", Reply::json("{}", 503));
    auto done = driveTimers(api()->completeBatch(model::BatchToken{"pub-1"}), 1min);
    ASSERT_TRUE(done.error());
    EXPECT_THROW(std::rethrow_exception(done.error()), base::runtime::TimeoutException);
    EXPECT_NE(textOf(done.error()).find("last failure: "), std::string::npos) << textOf(done.error());
    // Only a lower bound is checked, as it is enough to show that a failed read was tried again.
    EXPECT_GE(requestsTo("GET", "/publications/pub-1").size(), 2u);

    // A retriable failure followed by the end state completes the wait.
    auto reads = std::make_shared<std::atomic<int>>(0);
    fake.on("GET", publish + "/publications/pub-1", [reads](const RecordedRequest&) {
        // The increment comes first, so read 1 gets the 503 and read 2 the end state. The final
        // count of 2 shows one retry and no read after the success.
        return ++*reads == 1 ? Reply::json("{}", 503) : Reply::json(publicationJson("succeeded"));
    });
    auto recovered = driveTimers(api()->completeBatch(model::BatchToken{"pub-1"}), 1min);
    EXPECT_EQ(textOf(recovered.error()), "no failure");
    EXPECT_EQ(reads->load(), 2);
}

TEST_F(PublishApiTest, EndStatesFailedOrCancelledFailWithTheStateAndAreNotCancelledAgain) {
    for (const std::string state : {"cancelled", "failed"}) {
        // The records are cleared in each round, so the search for DELETE below sees the requests
        // of the current state alone.
        fake.clearRecords();
        scriptOpenAndClose();
        scriptStates({state});
        auto done = drive(api()->publishBatch2(1, std::vector<std::string>{"ver"}, {},
                                               std::make_shared<CommitPartitionList>(std::vector<CommitPartition>{})));
        EXPECT_EQ(textOf(done.error()),
                  "publication with id `pub-1` to catalog zri:ostrel:data:::demo failed with "
                  "end state " +
                      state + ", and with message m");
        EXPECT_THROW(std::rethrow_exception(done.error()), DataClientException);
        // The publication has already ended at the platform, so there is nothing left to cancel.
        // This differs from the time-out, where it is still open and is cancelled.
        EXPECT_TRUE(requestsTo("DELETE", "/publications/pub-1").empty()) << state;
    }
}

TEST_F(PublishApiTest, AFailedCancellationKeepsTheUploadFailure) {
    scriptOpenAndClose();
    scriptStates({"initialized"});
    fake.onPrefix("POST", publish + "/layers/", [](const RecordedRequest&) { return Reply::json("{}", 400); });
    // The cancellation is refused with the same status as the upload, so the status alone would
    // not tell the two apart. The request named in the failure text does: it must be the upload
    // with its layer, publication and group size.
    fake.on("DELETE", publish + "/publications/pub-1", Reply::json("{}", 400));
    auto done = drive(
        api()->publishBatch2(1, std::vector<std::string>{"ver"}, {},
                             std::make_shared<CommitPartitionList>(std::vector<CommitPartition>{commit("a", "ver")})));
    EXPECT_NE(textOf(done.error()).find("UploadPublicationPartitions(ver,pub-1,1 partitions)"), std::string::npos)
        << textOf(done.error());
    EXPECT_NE(textOf(done.error()).find("status=400"), std::string::npos) << textOf(done.error());
    EXPECT_EQ(requestsTo("DELETE", "/publications/pub-1").size(), 1u);
    // After a failed upload the publication is cancelled without being closed first, so a partial
    // set of partitions is not submitted.
    EXPECT_TRUE(requestsTo("PUT", "/publications/pub-1").empty());
}

TEST_F(PublishApiTest, MoreLayersThanTheCatalogHasFailTheUploadAndCancel) {
    scriptOpenAndClose();
    scriptStates({"initialized"});
    fake.onPrefix("POST", publish + "/layers/", [](const RecordedRequest&) { return Reply::json("", 204); });
    fake.on("DELETE", publish + "/publications/pub-1", Reply::json("", 204));
    model::CatalogConfiguration two = configuration();
    // This leaves ver and vol. The limit follows the catalog's number of layers and not the list
    // given at the start, which names one: the third distinct layer in the stream, x, is the one
    // that exceeds it.
    two.layers.resize(2);
    auto done = drive(api(two)->publishBatch2(1, std::vector<std::string>{"ver"}, {},
                                              std::make_shared<CommitPartitionList>(std::vector<CommitPartition>{
                                                  commit("a", "ver"), commit("b", "vol"), commit("c", "x")})));
    EXPECT_NE(textOf(done.error()).find("more than 2 layers"), std::string::npos) << textOf(done.error());
    EXPECT_EQ(requestsTo("DELETE", "/publications/pub-1").size(), 1u);
}

TEST_F(PublishApiTest, StreamGroupsAreWeighedByPayloadAndId) {
    struct Case {
        std::string name;
        std::vector<PublishPartition> elements;
        std::vector<std::size_t> groups;
    };
    std::vector<PublishPartition> handles;
    // The number is padded to nine digits, so each id has 10 characters and each element weighs
    // exactly 500 + 10 = 510.
    for (int i = 0; i < 17648; ++i)
        handles.push_back(commit("p" + std::string(9 - std::to_string(i).size(), '0') + std::to_string(i), "str"));
    // A payload counts twice, so one of this size weighs about two thirds of the limit. Two of
    // them come to four thirds and cannot share a request.
    const std::size_t third = static_cast<std::size_t>(PublishApiImpl::max_request_size / 3);
    // An element over the limit is still sent, in a group of its own: 5000000 bytes weigh 2 *
    // 5000000 + 500 + 3 = 10000503. For the handles, 17647 * 510 = 8999970 still fits, and one
    // more would make 9000480, so the last element starts a second group.
    const std::vector<Case> cases = {
        {"heavier than the limit alone", {inline_("big", "str", 5000000), inline_("s", "str", 10)}, {1, 1}},
        {"two thirds each", {inline_("a", "str", third), inline_("b", "str", third)}, {1, 1}},
        {"510 each", handles, {17647, 1}},
    };
    for (const auto& c : cases) {
        fake.clearRecords();
        fake.on("POST", ingest + "/layers/str/partitions", Reply::json("{}", 200));
        auto done = drive(api()->publish(std::make_shared<PublishPartitionList>(c.elements)));
        EXPECT_EQ(textOf(done.error()), "no failure") << c.name;
        std::vector<std::size_t> sizes;
        for (const auto& [path, n] : uploads("POST", "/layers/str/partitions")) sizes.push_back(n);
        // Groups can arrive in any order, so the sizes are sorted from large to small, the order
        // in which the expected lists are written.
        std::sort(sizes.begin(), sizes.end(), std::greater<>());
        EXPECT_EQ(sizes, c.groups) << c.name;
    }
    // The payload counts twice, the id by its length, and 500 is added for each element: 14 + 500
    // + 3 = 517. A commit partition carries no payload, so the next line has just 500 + 10.
    EXPECT_EQ(PublishApiImpl::metadataSizeCalculation(inline_("abc", "str", 7)), 2 * 7 + 500 + 3);
    EXPECT_EQ(PublishApiImpl::metadataSizeCalculation(commit("abcdefghij", "str")), 510);
}

TEST_F(PublishApiTest, CompressedLayersGetGzipDataAndKeepTheGivenSizes) {
    fake.on("POST", ingest + "/layers/strz/partitions", Reply::json("{}", 200));
    fake.on("POST", ingest + "/layers/str/partitions", Reply::json("{}", 200));
    // Element a brings its plain size and b its compressed size, so each shows one value that was
    // given and one that was not. The third goes to the layer without compression as the
    // counterpart.
    auto a = inline_("a", "strz", 1000);
    a.dataSize = 1000;
    auto b = inline_("b", "strz", 10);
    b.compressedDataSize = 77;
    auto c = inline_("c", "str", 3);
    auto done = drive(api()->publish(std::make_shared<PublishPartitionList>(std::vector<PublishPartition>{a, b, c})));
    EXPECT_EQ(textOf(done.error()), "no failure");
    auto zipped = requestsTo("POST", "/layers/strz/partitions");
    ASSERT_EQ(zipped.size(), 1u);
    auto list = boost::json::parse(zipped[0].body).as_object().at("partitions").as_array();
    ASSERT_EQ(list.size(), 2u);
    const auto data = base::text::base64Decode<std::vector<std::byte>>(
        std::string(list[0].as_object().at("data").as_string()), base::text::Base64Rules{});
    // The JSON carries the payload in Base64, so it is decoded before it is unpacked. The test
    // compares the content after unpacking and does not depend on the exact compressed bytes.
    EXPECT_EQ(GZip::decompress(data), a.data);
    EXPECT_EQ(list[0].as_object().at("dataSize").as_int64(), 1000);
    // No compressed size was given for a, so it is filled in with the length of the compressed
    // data.
    EXPECT_EQ(list[0].as_object().at("compressedDataSize").as_int64(), static_cast<std::int64_t>(data.size()));
    // A given compressed size is kept and not replaced by the measured one. The missing plain size
    // on the next line stays missing, so compression does not invent it.
    EXPECT_EQ(list[1].as_object().at("compressedDataSize").as_int64(), 77);
    EXPECT_FALSE(list[1].as_object().contains("dataSize"));
    auto plain = requestsTo("POST", "/layers/str/partitions");
    ASSERT_EQ(plain.size(), 1u);
    // This is the Base64 form of three letters x, so the payload went out as it was, without
    // compression.
    EXPECT_EQ(boost::json::parse(plain[0].body).as_object().at("partitions").as_array()[0].as_object().at("data"),
              "eHh4");
}

// Gives element i once the clock reaches `first + i * gap`, where `first` is the time of the first pull; records
// when each element was handed out.
class PacedSource final : public PublishPartitionSource {
public:
    PacedSource(std::shared_ptr<base::runtime::Clock> clock, std::vector<PublishPartition> elements,
                std::chrono::nanoseconds gap)
        : clock_(std::move(clock)), elements_(std::move(elements)), gap_(gap) {}

    Pull pull(std::optional<base::runtime::SteadyTime> deadline, std::optional<PublishPartition>& out) override {
        // The waitable's mutex guards all the state of the source and is also the lock that the
        // clock waits with, so a move of the clock cannot slip in between the reading of the time
        // and the wait.
        std::unique_lock lock(waitable_->mutex);
        // The schedule starts at the first pull and not at construction, so time spent on setting
        // up the publish does not make the elements late.
        if (!first_) first_ = clock_->now();
        if (next_ >= elements_.size()) return Pull::Ended;
        // With a gap of 2 s, elements 0, 1 and 2 fall due 0, 2 and 4 s after the first pull. The
        // end of the input has no due time and is reported at once by the line above.
        const auto due = *first_ + gap_ * static_cast<long>(next_);
        const auto until = deadline && *deadline < due ? *deadline : due;
        // The predicate is constantly false, so it is the time that ends the wait, at the deadline
        // or at the due time, whichever is earlier.
        clock_->waitUntil(lock, waitable_, until, [] { return false; });
        // Being woken before the due time means that the caller's deadline came first. The
        // position has not moved, so the next pull offers the same element and nothing is lost.
        if (clock_->now() < due) return Pull::TimedOut;
        out = elements_[next_++];
        handedOut_.push_back(clock_->now());
        return Pull::Element;
    }

    std::vector<base::runtime::SteadyTime> handedOut() const {
        std::lock_guard lock(waitable_->mutex);
        return handedOut_;
    }

private:
    std::shared_ptr<base::runtime::Clock> clock_;
    std::vector<PublishPartition> elements_;
    std::chrono::nanoseconds gap_;
    std::optional<base::runtime::SteadyTime> first_;
    std::size_t next_ = 0;
    std::vector<base::runtime::SteadyTime> handedOut_;
    // The waitable is held by shared pointer because the clock is handed it along with the lock.
    // The accessor for the recorded times locks the same mutex.
    std::shared_ptr<base::runtime::Waitable> waitable_ = std::make_shared<base::runtime::Waitable>();
};

TEST_F(PublishApiTest, SlowElementsAreSentWithinTheWindow) {
    fake.on("POST", ingest + "/layers/str/partitions", Reply::json("{}", 200));
    auto recorder = std::make_shared<UploadTimes>(services.ingestionService, clock);
    services.ingestionService = recorder;
    auto source = std::make_shared<PacedSource>(
        timers, std::vector<PublishPartition>{inline_("a", "str", 1), inline_("b", "str", 1), inline_("c", "str", 1)},
        2s);
    // The upload waits in the source's pull for the next element or the end of its window. Virtual time goes from one
    // such wait's deadline to the next, and stands still while the upload works between two waits: however slow the
    // machine, no time passes that the upload did not wait for.
    auto done = driveTimers(api()->publish(source), 2s);
    EXPECT_EQ(textOf(done.error()), "no failure");
    const auto times = recorder->times();
    const auto handedOut = source->handedOut();
    ASSERT_EQ(times.size(), 3u);
    ASSERT_EQ(handedOut.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // Each waits out its window, except the last, which leaves when the input ends.
        EXPECT_GE(times[i], i < 2 ? handedOut[i] + 1s : handedOut[i]) << i;
        EXPECT_LE(times[i], handedOut[i] + 1s + 500ms) << i;
    }
    for (const auto& [path, n] : uploads("POST", "/layers/str/partitions")) EXPECT_EQ(n, 1u);
}

TEST_F(PublishApiTest, AStreamElementOfAnUnknownLayerFailsThePublish) {
    auto done = drive(
        api()->publish(std::make_shared<PublishPartitionList>(std::vector<PublishPartition>{inline_("a", "gone", 1)})));
    // This failure comes through the future, because the layer is looked up as the elements are
    // read and not when publish is called. Nothing has been sent by then.
    EXPECT_EQ(textOf(done.error()), "layer doesn't exist");
    EXPECT_TRUE(apiRequests().empty());
}

TEST_F(PublishApiTest, FeatureWritesCheckTheLayerBeforeAnyRequest) {
    auto p = api();
    struct Case {
        std::string layer;
        std::string message;
    };
    // An empty message means that the wording is left open for that row. The refusal itself is
    // still required and must be an invalid_argument, as any other type escapes the handler below
    // and fails the test.
    const std::vector<Case> cases = {
        {"ver", "requirement failed: layer type must be InteractiveMap"},
        {"nope", "layer nope is not defined in catalog zri:ostrel:data:::demo"},
        {"Bad Id", ""},
        {std::string(52, 'a'), ""},
    };
    for (const auto& c : cases) {
        // Each of the four layer names goes through all three writing operations, so twelve calls
        // must be refused, with the same text for the same layer whichever operation it is.
        for (int op = 0; op < 3; ++op) {
            try {
                if (op == 0) p->putFeatureCollection(c.layer, geojson::FeatureCollection{});
                if (op == 1) p->postFeatureModifications(c.layer, geojson::FeatureModificationList{}, true);
                if (op == 2) p->deleteFeatures(c.layer, {"f1"}, std::nullopt);
                // Reaching this line means that the call returned, so a failure carried by the
                // returned future would not count: the check has to raise in the call.
                ADD_FAILURE() << c.layer << " " << op;
            } catch (const std::invalid_argument& e) {
                if (!c.message.empty()) {
                    EXPECT_EQ(e.what(), c.message) << op;
                }
            }
        }
    }
    EXPECT_TRUE(apiRequests().empty());
}

TEST_F(PublishApiTest, TheBlockingLayerChecksItsArgumentsAndForwards) {
    // The variable's name does not disturb the std:: names below. A name in front of :: is looked
    // up among namespaces, types and templates, so the variable is passed over there and is found
    // only where std stands alone.
    stddsl::PublishApi std(api());
    const auto message = [](auto&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
        return std::string("no failure");
    };
    // The bound is 0 itself: -1 is refused here, and 0 is accepted and sent further down.
    EXPECT_EQ(message([&] { std.setMinimumVersion(-1); }), "requirement failed: version must not be less than 0");
    EXPECT_EQ(message([&] {
                  std.publishBatch2(1, std::vector<std::string>{"ver"}, {}, std::shared_ptr<CommitPartitionSource>());
              }),
              "requirement failed: partitions cannot be null");
    EXPECT_EQ(message([&] { std.publishIndex("idx", std::shared_ptr<CommitPartitionSource>()); }),
              "requirement failed: partitions cannot be null");
    // This text is the one that the wrapped interface raises in its own start checks, so it shows
    // that the call was passed on and that the exception comes through unchanged.
    EXPECT_EQ(message([&] { std.publishBatch2(std::nullopt, std::nullopt, {}, std::vector<CommitPartition>{}); }),
              "a list of layer IDs is mandatory to start batch upload");
    EXPECT_TRUE(apiRequests().empty());

    fake.onPrefix("POST", "/metadata/v1/", [](const RecordedRequest&) { return Reply::json("", 204); });
    // From here on the calls do real work and return when it is finished, so they run inside the
    // fixture's helper. The refusals above raise before there is anything to wait for and are
    // called directly.
    blocking([&] {
        std.setMinimumVersion(0);
        return 0;
    });
    auto set = requestsTo("POST", "/metadata/v1/versions/minimum");
    ASSERT_EQ(set.size(), 1u);

    scriptOpenAndClose();
    scriptStates({"submitted", "succeeded"});
    fake.onPrefix("POST", publish + "/layers/", [](const RecordedRequest&) { return Reply::json("", 204); });
    blocking([&] {
        // Here the partitions are given as a plain list and not as a source. The base version is
        // absent again, so the blocking form accepts the same arguments as the one it wraps.
        std.publishBatch2(std::nullopt, std::vector<std::string>{"ver"}, {},
                          std::vector<CommitPartition>{commit("a", "ver")});
        return 0;
    });
    EXPECT_EQ(requestsTo("POST", "/layers/ver/publications/pub-1/partitions").size(), 1u);
}

}  // namespace
}  // namespace ostrel::platform::data::client::facade
