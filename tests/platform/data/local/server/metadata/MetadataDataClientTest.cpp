// The data client's own metadata service, unchanged, against the local metadata API: the lookup points the
// catalog's metadata API at the local service.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "MetadataTestSupport.h"
#include "platform/data/client/service/metadata/DefaultMetadataService.h"
#include "platform/data/local/server/LocalClientFixture.h"

namespace ostrel::platform::data::client::service::metadata {
namespace {

namespace local = ostrel::platform::data::local;
using local::metadatatest::T0;
using local::metadatatest::T1;
using local::metadatatest::T2;

// Drives the client's DefaultMetadataService against a local metadata API served from a test
// catalog, so that both sides must agree on paths, parameters and JSON. SetUp starts the API and
// points the lookup for "metadata" v1 at the catalog's URL; the client service then finds the API
// through that lookup. The expected handles, times and counts come from the catalog that the test
// support builds.
struct MetadataDataClientTest : local::servertest::LocalClientFixture {
    std::unique_ptr<local::metadatatest::MetadataService> local;
    std::shared_ptr<MetadataService> service;

    void SetUp() override {
        LocalClientFixture::SetUp();
        local = std::make_unique<local::metadatatest::MetadataService>();
        // The URL contains the address of the running service, so the service is started first,
        // and the lookup entry must be in place before the first client call.
        lookupAt("metadata", "v1", local->url() + "/metadata/v1/catalogs/mcat");
        service = std::make_shared<DefaultMetadataService>(sharedHandler(), ctx);
    }
    // The reverse of SetUp: the client service is released first, then the base fixture cleans up,
    // and the API it was talking to goes last.
    void TearDown() override {
        service.reset();
        LocalClientFixture::TearDown();
        local.reset();
    }

    // The listing's partitions, sorted by id (the service gives no order).
    static std::vector<model::Partition> all(const std::shared_ptr<model::PartitionSource>& source) {
        // Reads the source to its end, which next() signals with an empty result. The source is
        // used up afterwards, so a second look needs a new request.
        std::vector<model::Partition> out;
        while (auto p = source->next()) out.push_back(*p);
        std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.partition < b.partition; });
        return out;
    }
};

TEST_F(MetadataDataClientTest, VersionsLayerVersionsAndListings) {
    EXPECT_EQ(await(service->getLatestVersion(catalog, settings(), std::nullopt)), 2);
    EXPECT_EQ(await(service->getMinimumVersion(catalog, settings())), 0);

    // The start version is exclusive and the end inclusive: from -1 to 2 gives the versions 0, 1
    // and 2. Asking from 0 would leave out version 0.
    const auto versions = await(service->getVersions(catalog, settings(), -1, 2));
    ASSERT_EQ(versions.size(), 3u);
    EXPECT_EQ(versions[0].version, 0);
    EXPECT_EQ(versions[0].timestamp, T0);
    ASSERT_EQ(versions[0].dependencies.size(), 1u);
    EXPECT_EQ(versions[0].dependencies[0],
              (model::VersionDependency{zri::ZRI::fromString("zri:local:data:::dep"), 7, true}));
    EXPECT_EQ(versions[1].partitionCounts, (std::map<std::string, std::int64_t>{{"two", 1}, {"ver", 1}}));
    EXPECT_EQ(versions[2].timestamp, T2);

    const auto layers = await(service->getLayerVersions(catalog, settings(), 1));
    EXPECT_EQ(layers.version, 1);
    auto got = layers.layerVersions;
    // Sorted before comparing, so that the test doesn't depend on the order of the layers in the
    // answer.
    std::sort(got.begin(), got.end(), [](const auto& a, const auto& b) { return a.layer < b.layer; });
    EXPECT_EQ(got, (std::vector<model::LayerVersion>{{"two", 1, T1}, {"ver", 1, T1}}));

    const auto partitions =
        all(await(service->getPartitions(catalog, settings(), 0, "ver", model::VersionedLayerContext::DEFAULT,
                                         {model::AdditionalField::Checksum, model::AdditionalField::DataSize})));
    ASSERT_EQ(partitions.size(), 2u);
    EXPECT_EQ(partitions[0].partition, "p1");
    EXPECT_EQ(partitions[0].dataHandle, "h1");
    EXPECT_EQ(partitions[0].checksum, std::optional<std::string>(local::metadatatest::Checksum));
    EXPECT_EQ(partitions[0].dataSize, 10);
    // The catalog holds a crc for p1, but the request asked for checksum and data size only, so
    // the field must stay empty on the client's side.
    EXPECT_EQ(partitions[0].crc, std::nullopt);
    EXPECT_EQ(partitions[1].partition, "p2");

    // From 1 exclusive to 2 inclusive there is one change, the deletion of p2. On the wire it's an
    // entry with an empty data handle, and the client must read it as deleted.
    const auto changes = all(await(service->getChanges(catalog, settings(), 1, 2, "ver")));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(changes[0].isDeleted());
    EXPECT_EQ(changes[0].version, 2);

    // Volatile layers are asked by time instead of version. The entries have no version, which
    // shows as -1.
    const auto volatiles = all(await(service->getVolatileChanges(catalog, settings(), T2, "vol")));
    ASSERT_EQ(volatiles.size(), 1u);
    EXPECT_EQ(volatiles[0].partition, "b");
    EXPECT_EQ(volatiles[0].version, -1);
}

TEST_F(MetadataDataClientTest, PartsReadBackPartByPart) {
    const auto parts = await(service->getPartitionsParts(catalog, "ver", 4, settings())).parts;
    // Four parts were asked for and one came back: the number requested is an upper wish, and this
    // small layer isn't cut.
    ASSERT_EQ(parts.size(), 1u);
    const auto slice = all(await(
        service->getPartitions(catalog, settings(), 2, "ver", model::VersionedLayerContext::DEFAULT, {}, parts[0])));
    // At version 2, p2 is deleted, which leaves p1 with the handle "h1b" that version 1 gave it.
    ASSERT_EQ(slice.size(), 1u);
    EXPECT_EQ(slice[0].dataHandle, "h1b");
    const auto changeParts = await(service->getChangesParts(catalog, "two", 1, settings())).parts;
    // Both bounds after the last two colons are empty, so this one part covers the whole listing,
    // and reading it back below gives the single change.
    EXPECT_EQ(changeParts, std::vector<std::string>{"mcat:two:metadata-changes::"});
    EXPECT_EQ(all(await(service->getChanges(catalog, settings(), 0, 1, "two", model::VersionedLayerContext::DEFAULT, {},
                                            changeParts[0])))
                  .size(),
              1u);
}

}  // namespace
}  // namespace ostrel::platform::data::client::service::metadata
