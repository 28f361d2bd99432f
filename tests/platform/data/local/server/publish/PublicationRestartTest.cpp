// Publication outcomes across a restart of the service: a new publish service over the same catalog files answers
// every id the old one issued with its true outcome.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/dataservice/db/FolderDsMount.h"
#include "platform/data/local/dataservice/db/publication/PublicationStateApi.h"
#include "platform/data/local/server/publish/PublishImplTestSupport.h"

namespace {

using namespace ostrel::platform::data::local;
using namespace ostrel::platform::data::local::publishtest;
using dataservice::db::publication::PublicationStateApi;

// The catalog "cat" (layers "ver", "vol" and "str") in a folder, and a publish service over it that the test
// can replace by a new one, as a restart does; jobs of the old service never run again.
struct PublicationRestart : ::testing::Test {
    void SetUp() override {
        restart();
        auto catalog = mount->put("cat");
        std::vector<Config::Layer> layers;
        for (const auto& [id, type] : {std::pair<std::string, Config::LayerType>{"ver", Config::LayerType::Versioned},
                                       {"vol", Config::LayerType::Volatile},
                                       {"str", Config::LayerType::Stream}}) {
            Config::LayerFields fields;
            fields.id = id;
            fields.name = id;
            fields.contentType = "application/octet-stream";
            fields.layerType = type;
            layers.emplace_back(fields);
        }
        dataservice::db::config::ConfigApi(*catalog).initializeConfiguration(
            Config::CatalogInfo{"cat", "s", "d", std::nullopt}, layers);
    }

    void restart() {
        jobs = std::make_unique<GatedExecutor>();
        mount = std::make_shared<dataservice::db::FolderDsMount>(folder.path());
        api = std::make_unique<PublishApiImpl>(mount, std::chrono::minutes(10), clock, jobs.get());
    }

    std::string open(const std::vector<std::string>& layers) {
        Publication request;
        request.layerIds = layers;
        return *api->initPublication("cat", request, std::nullopt).id;
    }
    Publication get(const std::string& id) { return api->getPublication("cat", id, std::nullopt); }
    // Partitions whose blobs layer "ver" holds.
    Partitions partitions(const std::vector<std::string>& ids) {
        for (const auto& id : ids) {
            dataservice::db::blob::BlobApi(*mount->apply("cat")).put("ver", "h-" + id, common::db::Bytes(1));
        }
        return PublishFixture::handlesOf(ids);
    }

    localdb_test::TempFolder folder;
    std::shared_ptr<base::runtime::ManualClock> clock = std::make_shared<base::runtime::ManualClock>();
    std::vector<std::unique_ptr<GatedExecutor>> stopped;
    std::unique_ptr<GatedExecutor> jobs;
    std::shared_ptr<dataservice::db::FolderDsMount> mount;
    std::unique_ptr<PublishApiImpl> api;
};

TEST_F(PublicationRestart, EveryIssuedIdAnswersItsTrueOutcome) {
    // Committed before the restart.
    const auto committed = open({"ver"});
    api->uploadPartitions("cat", "ver", committed, Partitions{}, std::nullopt);
    api->submitPublication("cat", committed, std::nullopt);
    jobs->runAll();
    ASSERT_EQ(get(committed).details->state, "succeeded");
    const auto cancelled = open({"str"});
    api->cancelPublication("cat", cancelled, std::nullopt);
    const auto leftOpen = open({"str"});
    // Acknowledged, but the service stopped before its commit ran.
    const auto acknowledged = open({"ver"});
    api->uploadPartitions("cat", "ver", acknowledged, partitions({"a"}), std::nullopt);
    api->submitPublication("cat", acknowledged, std::nullopt);
    stopped.push_back(std::move(jobs));

    restart();
    struct Case {
        std::string id;
        std::string state;
        std::string message;
    };
    const std::vector<Case> cases{
        {committed, "succeeded", "Publication succeeded"},
        {acknowledged, "failed", PublicationStateApi::Interrupted},
        {cancelled, "cancelled", "Publication cancelled"},
        {leftOpen, "failed", PublicationStateApi::Interrupted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state + " " + c.message);
        for (int look = 0; look < 2; ++look) {
            const auto answer = get(c.id);
            EXPECT_EQ(answer.id, c.id);
            EXPECT_EQ(answer.catalogId, "cat");
            ASSERT_TRUE(answer.details);
            EXPECT_EQ(answer.details->state, c.state);
            EXPECT_EQ(answer.details->message, c.message);
        }
    }
    EXPECT_EQ(get(committed).layerIds, std::vector<std::string>{"ver"});
    EXPECT_EQ(get(committed).catalogVersion, -1);
    // Only the committed version exists, and the version left open is gone with its partitions.
    dataservice::db::metadata::MetadataApi metadata(*mount->apply("cat"));
    EXPECT_EQ(metadata.latestVersion(), 0);
    EXPECT_TRUE(metadata.getPartitions("ver", 0).empty());
    const auto next = open({"ver"});
    api->uploadPartitions("cat", "ver", next, partitions({"b"}), std::nullopt);
    api->submitPublication("cat", next, std::nullopt);
    jobs->runAll();
    EXPECT_EQ(get(next).details->state, "succeeded");
    EXPECT_EQ(metadata.latestVersion(), 1);

    // Volatile data are stored as they are uploaded: a submit cut off by the restart had nothing left to commit.
    const auto volatileOnly = open({"vol"});
    api->uploadPartitions("cat", "vol", volatileOnly, partitions({"v"}), std::nullopt);
    api->submitPublication("cat", volatileOnly, std::nullopt);
    stopped.push_back(std::move(jobs));
    restart();
    EXPECT_EQ(get(volatileOnly).details->state, "succeeded");

    // Moves of an ended publication are refused as the state machine refuses them; an unknown id is not found.
    EXPECT_EQ(failure<std::invalid_argument>([&] { api->submitPublication("cat", acknowledged, std::nullopt); }),
              "requirement failed: Cannot move publication to state State(submitted,Publication submitted) from "
              "failed");
    api->cancelPublication("cat", cancelled, std::nullopt);
    EXPECT_EQ(failure<std::invalid_argument>(
                  [&] { api->uploadPartitions("cat", "ver", committed, partitions({"c"}), std::nullopt); }),
              "requirement failed: Cannot upload to publication: " + committed + " in state: succeeded");
    const std::string unknown = "00000000-0000-0000-0000-000000000000";
    EXPECT_EQ(failure<common::NoSuchElementException>([&] { get(unknown); }),
              "Publication id " + unknown + " does not exist");

    // Stored outcomes are forgotten with the same retention as the ones in memory.
    clock->advance(std::chrono::minutes(11));
    restart();
    EXPECT_THROW(get(committed), common::NoSuchElementException);
    EXPECT_THROW(get(acknowledged), common::NoSuchElementException);
}

}  // namespace
