/*
 * Runs the data client's query service against the local query API over HTTP, to show that the two
 * agree on requests, answers and failures. The fixture starts the local service, registers its
 * address as the catalog's query API and builds the client service on top. The tests then call the
 * client's methods and check the partitions it decodes, or the exception it reports.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "QueryTestSupport.h"
#include "platform/data/client/DataClientException.h"
#include "platform/data/client/service/query/DefaultQueryService.h"
#include "platform/data/local/server/LocalClientFixture.h"

namespace {

using namespace ostrel::platform::data::client::testing;
namespace client = ostrel::platform::data::client;
namespace local = ostrel::platform::data::local;
using client::model::AdditionalField;
using client::model::VersionedLayerContext;

// The data client's query service, unchanged, against the local query API: the looked-up base address of the
// catalog's query API is the local service's.
struct LocalQueryClientTest : local::servertest::LocalClientFixture {
    // In this fixture "local" before "::" still means the namespace, while "local" before a dot
    // means this member.
    local::querytest::QueryService local;
    std::shared_ptr<client::service::query::DefaultQueryService> service;

    void SetUp() override {
        LocalClientFixture::SetUp();
        // The port is already known here, because the local service is a member and is built
        // before SetUp runs.
        lookupAt("query", "v1", local.url() + "/query/v1/catalogs/cat1");
        service = std::make_shared<client::service::query::DefaultQueryService>(sharedHandler(), ctx);
    }

    void TearDown() override {
        // The client service was built with the base fixture's handler and context, so it is
        // released before the base takes those down.
        service.reset();
        LocalClientFixture::TearDown();
    }

    // Sorts by the id as text, so "16" comes before "4" and "64", and the tests can rely on fixed
    // positions.
    static std::vector<client::model::Partition> byId(std::vector<client::model::Partition> partitions) {
        std::sort(partitions.begin(), partitions.end(),
                  [](const auto& a, const auto& b) { return a.partition < b.partition; });
        return partitions;
    }
};

TEST_F(LocalQueryClientTest, PartitionsAndChangesById) {
    const auto atZero =
        byId(await(service->getPartitionsById(catalog, 0, "tiles", {"4", "16", "none"}, VersionedLayerContext::DEFAULT,
                                              {AdditionalField::DataSize, AdditionalField::Crc}, settings())));
    // The unknown id "none" brings no entry and no failure.
    ASSERT_EQ(atZero.size(), 2u);
    EXPECT_EQ(atZero[0].partition, "16");
    EXPECT_EQ(atZero[0].dataHandle, "tiles-16-v0");
    EXPECT_EQ(atZero[0].dataSize, std::optional<std::int64_t>(100));
    EXPECT_EQ(atZero[0].crc, std::optional<std::string>("cafe"));
    // Tile 16 has a checksum in the store, but it was not among the fields asked for.
    EXPECT_FALSE(atZero[0].checksum.has_value());
    EXPECT_EQ(atZero[1].partition, "4");
    EXPECT_EQ(atZero[1].layer, "tiles");
    EXPECT_EQ(atZero[1].version, 0);

    const auto changes = byId(await(service->getChangesById(catalog, 0, 1, "tiles", {"16", "64", "4"},
                                                            VersionedLayerContext::DEFAULT, {}, settings())));
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].dataHandle, "tiles-16-v1");
    // The server sends the deletion of 64 with an empty handle, which the client has to show as a
    // deleted partition.
    EXPECT_TRUE(changes[1].isDeleted());

    const auto since = await(service->getVolatileChangesById(catalog, local::querytest::VolatileTime, "vtiles",
                                                             {"16", "1"}, {}, settings()));
    // Both partitions carry exactly the start time, so they count as changed.
    ASSERT_EQ(since.size(), 2u);
    EXPECT_EQ(since[0].version, -1);
}

TEST_F(LocalQueryClientTest, RefusalReachesTheCaller) {
    auto refused =
        service->getPartitionsById(catalog, 9, "tiles", {"4"}, VersionedLayerContext::DEFAULT, {}, settings());
    drive(refused);
    // This has to stop the test, since rethrowing a null exception pointer is undefined.
    ASSERT_TRUE(refused.error());
    try {
        std::rethrow_exception(refused.error());
    } catch (const client::DataClientException& failure) {
        // The server's own text has to survive somewhere in the client's message, whatever the
        // client puts around it.
        EXPECT_NE(std::string(failure.what()).find("Version 9 does not exist"), std::string::npos) << failure.what();
    } catch (...) {
        FAIL() << "another failure";
    }
}

}  // namespace
