// The data client's index service, unchanged, against the local index API: the looked-up base address of the
// catalog's index API is the local service's.
#include <gtest/gtest.h>

#include "IndexTestSupport.h"
#include "platform/data/client/service/index/DefaultIndexService.h"
#include "platform/data/local/server/LocalClientFixture.h"

namespace {

using namespace ostrel::platform::data::client::testing;
namespace client = ostrel::platform::data::client;
namespace model = ostrel::platform::data::client::model;
using client::service::index::DefaultIndexService;
using client::service::index::IndexingPartitionList;
using ostrel::platform::data::local::indextest::rowId;

// Service and client share one process. `local` is a plain member, so its port can be asked for in
// SetUp, while `service` is made there from the base fixture's handler and context.
struct LocalIndexClientTest : ostrel::platform::data::local::servertest::LocalClientFixture {
    ostrel::platform::data::local::indextest::IndexService local;
    std::shared_ptr<DefaultIndexService> service;

    void SetUp() override {
        LocalClientFixture::SetUp();
        // The address names the catalog cat1, although the configuration below has the id "demo";
        // the part id "cat1:idx:index::" in the test shows where the rows end up.
        lookupAt("index", "v1", local.url() + "/index/v1/catalogs/cat1");
        using model::IndexDefinition;
        using model::IndexType;
        // This layer is built by hand, so its field names, types and tile level 4 must be kept
        // equal to what IndexService writes for "idx".
        model::Layer layer;
        layer.id = "idx";
        layer.layerType = model::IndexLayerType(
            {IndexDefinition("f", IndexType::Bool), IndexDefinition("n", IndexType::Int),
             IndexDefinition("s", IndexType::String), IndexDefinition("t", IndexType::OstrelTile, std::nullopt, 4)});
        const model::CatalogConfiguration configuration{.id = "demo", .zri = catalog, .layers = {layer}};
        service = std::make_shared<DefaultIndexService>(sharedHandler(), configuration, ctx);
    }

    void TearDown() override {
        // The client was made from the base fixture's handler and context, so it is let go before
        // that fixture is torn down.
        service.reset();
        LocalClientFixture::TearDown();
    }

    // Drains the whole row source into a vector. Without a filter and a part it yields all rows of
    // "idx"; a part is one of the ids that getParts returns.
    std::vector<model::IndexPartition> query(const std::optional<std::string>& rsql,
                                             const std::optional<std::string>& part = std::nullopt) {
        auto source = await(service->query(catalog, "idx", rsql, settings(), part));
        std::vector<model::IndexPartition> out;
        while (auto row = source->next()) out.push_back(*row);
        return out;
    }
};

// Row 3, for example, is partition "p3" with the handle rowId(3) and the single index field n = 3.
model::IndexingPartition row(int n) {
    model::IndexingPartition p;
    p.partition = "p" + std::to_string(n);
    p.layer = "idx";
    p.dataHandle = rowId(n);
    p.fields = model::IndexFields{{"n", model::IntIndexValue{n}}};
    return p;
}

TEST_F(LocalIndexClientTest, RowsWrittenQueriedSplitAndDeleted) {
    auto full = row(1);
    full.fields = model::IndexFields{{"f", model::BooleanIndexValue{true}},
                                     {"n", model::IntIndexValue{-7}},
                                     {"s", model::StringIndexValue{"x y"}},
                                     {"t", model::OstrelTileIndexValue{257}}};
    full.metadata = model::IndexMetadata{{"k", "v"}};
    full.checksum = "0a0b";
    full.crc = "c1";
    full.dataSize = 10;
    // Without index fields this row can match no condition on n, which is why it outlives the
    // deletion below.
    auto bare = row(2);
    bare.fields.reset();
    await(service->index(catalog, "idx", std::make_shared<IndexingPartitionList>(std::vector{full, bare, row(3)}),
                         settings()));

    const auto rows = query(std::nullopt);
    ASSERT_EQ(rows.size(), 3u);
    // Keyed by handle, so that the checks do not depend on the order in which the query returns
    // the rows.
    std::map<std::string, model::IndexPartition> byHandle;
    for (const auto& r : rows) byHandle.emplace(r.dataHandle, r);
    const auto& read = byHandle.at(rowId(1));
    EXPECT_EQ(read.fields, full.fields);
    EXPECT_EQ(read.metadata, full.metadata);
    EXPECT_EQ(read.checksum, "0a0b");
    EXPECT_EQ(read.crc, "c1");
    EXPECT_EQ(read.dataSize, 10);
    // The service's manual clock is not moved in this test, so both rows bear the same time.
    EXPECT_EQ(read.timestamp, byHandle.at(rowId(2)).timestamp);
    EXPECT_EQ(query(std::string("s==\"x y\"")).size(), 1u);

    const auto parts = await(service->getParts(catalog, "idx", 3, settings()));
    ASSERT_EQ(parts.parts, std::vector<std::string>{"cat1:idx:index::"});
    // Of the values of n, -7 (row 1) and 3 (row 3) are below 5, and row 2 has none: two rows.
    EXPECT_EQ(query(std::string("n=lt=5"), parts.parts[0]).size(), 2u);

    // The deletion only queues a job and returns its id. The job waits in the held executor, so
    // "Processing" is certain until runAll and "Succeeded" after it, with no waiting or polling.
    const auto deleteId = await(service->deleteIndexes(catalog, "idx", "n=lt=5", settings()));
    EXPECT_EQ(await(service->deleteIndexesStatus(catalog, "idx", deleteId, settings())).state, "Processing");
    local.jobs().runAll();
    const auto done = await(service->deleteIndexesStatus(catalog, "idx", deleteId, settings()));
    EXPECT_EQ(done.state, "Succeeded");
    EXPECT_EQ(done.count, 2);
    // The size is asserted first because the next line indexes the result, which must not be
    // empty.
    ASSERT_EQ(query(std::nullopt).size(), 1u);
    EXPECT_EQ(query(std::nullopt)[0].dataHandle, rowId(2));
}

}  // namespace
