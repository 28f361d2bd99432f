// The publish client against the fake platform: exact paths and bodies, the one accepted status of each
// operation, and publication answers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../pipeline/PipelineFixture.h"
#include "platform/data/client/service/publish/PublishServiceImpl.h"

namespace ostrel::platform::data::client::service::publish {
namespace {

using support::RecordedRequest;
using support::Reply;

const std::string kCatalog = "zri:ostrel:data:::demo";

std::string publicationJson(const std::string& extra = "") {
    return R"({"id":"pub-1","details":{"state":"initialized","message":"m","started":1,"modified":2,"expires":3},)"
           R"("layerIds":["a"],"catalogId":"demo","catalogVersion":4)" +
           extra + "}";
}

struct PublishServiceTest : testing::PipelineFixture {
    std::shared_ptr<PublishServiceImpl> service;
    std::string publishBase = "/publish/v2/catalogs/" + kCatalog;
    std::string ingestBase = "/ingest/v1/catalogs/" + kCatalog;

    void SetUp() override {
        PipelineFixture::SetUp();
        fake.on("GET", "/lookup/v1/resources/" + kCatalog + "/apis",
                Reply::json(R"([{"api":"publish","version":"v2","baseURL":")" + fake.url() + publishBase +
                            R"(","parameters":{}},{"api":"ingest","version":"v1","baseURL":")" + fake.url() +
                            ingestBase + R"(","parameters":{}}])"));
        std::shared_ptr<HttpHandler> h(handler.get(), [](HttpHandler*) {});
        service = std::make_shared<PublishServiceImpl>(h, ctx);
    }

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

std::vector<model::PublishPartition> twoKinds() {
    model::CommitPartitionImpl commit{"p1", "other-layer", "h1", {}, {}, {}, {}, {}, {}, {}};
    model::StreamPublishPartition stream{"p2", "L", {std::byte{'a'}, std::byte{'b'}}, "c", "r", 9, 5, 7};
    return {commit, stream};
}

const std::string kTwoKindsBody =
    R"({"partitions":[{"partition":"p1","dataHandle":"h1"},)"
    R"({"partition":"p2","checksum":"c","crc":"r","compressedDataSize":5,"dataSize":9,"data":"YWI=","timestamp":7}]})";

TEST_F(PublishServiceTest, OpenReadCloseCancelSendExactRequests) {
    fake.on("POST", publishBase + "/publications", Reply::json(publicationJson()));
    fake.on("GET", publishBase + "/publications/pub-1",
            Reply::json(publicationJson(R"(,"versionDependencies":[{"zri":"zri:ostrel:data:::dep","version":3,)"
                                        R"("direct":true}],"unknown":1)")));
    fake.on("PUT", publishBase + "/publications/pub-1", Reply::json("", 204));
    fake.on("DELETE", publishBase + "/publications/pub-1", Reply::json("", 204));

    const model::VersionDependency dep{zri::ZRI::fromString("zri:ostrel:data:::dep"), 3, true};
    EXPECT_EQ(await(service->openPublication(catalog, settings(), {"a", "b"}, {dep})), "pub-1");
    EXPECT_EQ(await(service->openPublication(catalog, settings(), {}, {})), "pub-1");
    const auto p = await(service->getPublication(catalog, settings(), "pub-1"));
    EXPECT_EQ(p.catalogVersion, 4);
    EXPECT_EQ(p.details.state, "initialized");
    ASSERT_TRUE(p.versionDependencies);
    EXPECT_EQ(p.versionDependencies->at(0), dep);
    await(service->closePublication(catalog, settings(), "pub-1"));
    await(service->cancelPublication(catalog, settings(), "pub-1"));

    const auto requests = apiRequests();
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[0].body,
              R"({"layerIds":["a","b"],"versionDependencies":[{"zri":"zri:ostrel:data:::dep","version":3,)"
              R"("direct":true}]})");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    EXPECT_EQ(requests[1].body, R"({"layerIds":[],"versionDependencies":[]})");
    EXPECT_EQ(requests[3].method, "PUT");
    EXPECT_EQ(requests[4].method, "DELETE");
    for (const auto& r : requests) EXPECT_EQ(r.header("Accept"), "application/json");
}

TEST_F(PublishServiceTest, EachOperationAcceptsOnlyItsOwnStatus) {
    fake.on("POST", publishBase + "/publications", Reply::json(publicationJson(), 201));
    fake.on("PUT", publishBase + "/publications/pub-1", Reply::json("{}", 200));
    fake.on("DELETE", publishBase + "/publications/pub-1", Reply::json("{}", 200));
    fake.on("GET", publishBase + "/publications/pub-1", Reply::json(publicationJson(), 202));
    fake.on("POST", publishBase + "/layers/L/publications/pub-1/partitions", Reply::json("ok", 200));

    EXPECT_EQ(failure(service->openPublication(catalog, settings(), {"a"}, {})),
              "Open publication request failed with unexpected status 201 Created. Status Code: 201 Created, Body: " +
                  publicationJson());
    EXPECT_EQ(failure(service->closePublication(catalog, settings(), "pub-1")),
              "Close publication request failed with unexpected status 200 OK. Status Code: 200 OK, Body: {}");
    EXPECT_EQ(failure(service->cancelPublication(catalog, settings(), "pub-1")),
              "Cancel publication request failed with unexpected status 200 OK. Status Code: 200 OK, Body: {}");
    EXPECT_EQ(failure(service->getPublication(catalog, settings(), "pub-1"))
                  .rfind("Get publication request failed with unexpected status 202 Accepted.", 0),
              0u);
    EXPECT_EQ(failure(service->uploadPublicationMetadata(catalog, settings(), "L", "pub-1", twoKinds())),
              "Upload publication metadata request failed with unexpected status 200 OK. Status Code: 200 OK, "
              "Body: ok");
}

TEST_F(PublishServiceTest, UploadSendsBothKindsInOrderAndAnEmptyListSendsNothing) {
    fake.on("POST", publishBase + "/layers/L/publications/pub-1/partitions", Reply::json("", 204));
    await(service->uploadPublicationMetadata(catalog, settings(), "L", "pub-1", {}));
    EXPECT_TRUE(apiRequests().empty());

    model::StreamPublishPartition empty{"p3", "L", {}, {}, {}, {}, {}, {}};
    auto partitions = twoKinds();
    partitions.push_back(empty);
    await(service->uploadPublicationMetadata(catalog, settings(), "L", "pub-1", partitions));
    const auto requests = apiRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body,
              kTwoKindsBody.substr(0, kTwoKindsBody.size() - 2) + R"(,{"partition":"p3","data":""}]})");
}

TEST_F(PublishServiceTest, PublicationAnswersThatDoNotDecodeFail) {
    struct Case {
        std::string body;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {R"({"id":"x","details":{"state":"s","message":"m","started":1,"modified":2,"expires":3},"layerIds":[],)"
         R"("catalogId":"c"})",
         "catalogVersion"},
        {R"({"id":"x","layerIds":[],"catalogId":"c","catalogVersion":1})", "details"},
        {"not json", "not json"},
    };
    for (const auto& c : cases) {
        fake.on("GET", publishBase + "/publications/x", Reply::json(c.body));
        const auto text = failure(service->getPublication(catalog, settings(), "x"));
        EXPECT_NE(text, "no failure") << c.body;
        EXPECT_TRUE(text.find(c.expected) != std::string::npos || c.expected == "not json") << text;
    }
    EXPECT_FALSE(PublishServiceImpl::readPublication(publicationJson()).versionDependencies);
}

TEST_F(PublishServiceTest, IdsArePutIntoThePathAsOneSegment) {
    fake.on("GET", publishBase + "/publications/a%2Fb", Reply::json(publicationJson()));
    EXPECT_EQ(await(service->getPublication(catalog, settings(), "a/b")).id, "pub-1");
    EXPECT_THROW(service->getPublication(catalog, settings(), ".."), std::invalid_argument);
}

}  // namespace
}  // namespace ostrel::platform::data::client::service::publish
