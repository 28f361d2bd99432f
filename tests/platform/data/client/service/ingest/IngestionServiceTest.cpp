// The ingest client against the fake platform: the partition list goes to the ingest API, and only 200 is accepted.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../pipeline/PipelineFixture.h"
#include "platform/data/client/service/ingest/IngestionService.h"

namespace ostrel::platform::data::client::service::ingest {
namespace {

using support::RecordedRequest;
using support::Reply;

const std::string kCatalog = "zri:ostrel:data:::demo";

struct IngestionServiceTest : testing::PipelineFixture {
    std::shared_ptr<IngestionServiceImpl> ingestion;
    // The same path serves as the base URL announced by the lookup answer and as the prefix of the
    // routes registered below, so a request reaches those routes when the client builds on the
    // looked-up base.
    std::string ingestBase = "/ingest/v1/catalogs/" + kCatalog;

    void SetUp() override {
        PipelineFixture::SetUp();
        // The publish API is listed too, so a request that went there would show.
        fake.on("GET", "/lookup/v1/resources/" + kCatalog + "/apis",
                Reply::json(R"([{"api":"publish","version":"v2","baseURL":")" + fake.url() + "/publish/v2" +
                            R"(","parameters":{}},{"api":"ingest","version":"v1","baseURL":")" + fake.url() +
                            ingestBase + R"(","parameters":{}}])"));
        // The empty deleter leaves the handler with the fixture; an owning pointer here would
        // delete it a second time. The service must therefore not be used after the fixture is
        // gone.
        std::shared_ptr<HttpHandler> h(handler.get(), [](HttpHandler*) {});
        ingestion = std::make_shared<IngestionServiceImpl>(h, ctx);
    }

    // Drops the lookup calls, which are a side effect of resolving the base URL, so that counts
    // and indexes in the test refer to calls on the looked-up APIs.
    std::vector<RecordedRequest> apiRequests() {
        std::vector<RecordedRequest> out;
        for (auto& r : fake.requests()) {
            if (r.path.rfind("/lookup/", 0) != 0) out.push_back(r);
        }
        return out;
    }

    template <class T>
    T await(base::runtime::Future<T> f) {
        return drive(std::move(f)).get();
    }

    // Drives the future to its end and returns the text of the exception that get() throws. The
    // fixed text for success makes a missing failure show up in the comparison.
    template <class T>
    std::string failure(base::runtime::Future<T> f) {
        drive(f);
        try {
            f.get();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "no failure";
    }
};

// One partition of each kind. The bytes a and b appear in the expected body as the Base64 text
// YWI=, and 9, 5 and 7 as dataSize, compressedDataSize and timestamp. The layer names in the
// partitions do not reach the body.
std::vector<model::PublishPartition> twoKinds() {
    model::CommitPartitionImpl commit{"p1", "other-layer", "h1", {}, {}, {}, {}, {}, {}, {}};
    model::StreamPublishPartition stream{"p2", "L", {std::byte{'a'}, std::byte{'b'}}, "c", "r", 9, 5, 7};
    return {commit, stream};
}

const std::string kTwoKindsBody =
    R"({"partitions":[{"partition":"p1","dataHandle":"h1"},)"
    R"({"partition":"p2","checksum":"c","crc":"r","compressedDataSize":5,"dataSize":9,"data":"YWI=","timestamp":7}]})";

TEST_F(IngestionServiceTest, IngestionGoesToTheIngestApiAndAcceptsOnly200) {
    fake.on("POST", ingestBase + "/layers/s1/partitions", Reply::json("{}", 200));
    // An empty list completes successfully without a call, although the route is registered and
    // would answer.
    await(ingestion->uploadPartitions(catalog, settings(), "s1", {}));
    EXPECT_TRUE(apiRequests().empty());
    await(ingestion->uploadPartitions(catalog, settings(), "s1", twoKinds()));
    auto requests = apiRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, ingestBase + "/layers/s1/partitions");
    EXPECT_EQ(requests[0].body, kTwoKindsBody);

    // Registering the route again changes its answer. 204 is a success in HTTP terms, yet it must
    // fail here, and the empty body leaves nothing after "Body: ".
    fake.on("POST", ingestBase + "/layers/s1/partitions", Reply::json("", 204));
    EXPECT_EQ(failure(ingestion->uploadPartitions(catalog, settings(), "s1", twoKinds())),
              "Upload partitions request failed with unexpected status 204 No Content. Status Code: 204 No Content, "
              "Body: ");
}

}  // namespace
}  // namespace ostrel::platform::data::client::service::ingest
