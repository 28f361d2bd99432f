// The query client against the scripted platform: repeated partition parameters, whole pages, judgements.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../../pipeline/PipelineFixture.h"
#include "platform/data/client/service/query/DefaultQueryService.h"

namespace ostrel::platform::data::client::service::query {
namespace {

using support::RecordedRequest;
using support::Reply;

struct QueryServiceTest : testing::PipelineFixture {
    std::shared_ptr<DefaultQueryService> service;
    const std::string base = "/query/v1";
    void SetUp() override {
        PipelineFixture::SetUp();
        std::shared_ptr<HttpHandler> h(handler.get(), [](HttpHandler*) {});
        service = std::make_shared<DefaultQueryService>(h, ctx);
    }
    // The request's own query, without the request id.
    std::string ownQuery(std::size_t i) {
        std::vector<RecordedRequest> api;
        for (auto& r : fake.requests()) {
            if (r.path.rfind("/lookup/", 0) != 0) api.push_back(r);
        }
        const auto& q = api.at(i).query;
        auto d = q.rfind("dscid=");
        return q.substr(0, d == 0 ? 0 : d - 1);
    }
    template <class T>
    T await(base::runtime::Future<T> f) {
        return drive(std::move(f)).get();
    }
};

const std::string Page =
    R"({"partitions":[{"version":7,"partition":"b","layer":"L1","dataHandle":"h","crc":"c","timestamp":3}],)"
    R"("next":"http://127.0.0.1:1/never"})";

TEST_F(QueryServiceTest, EveryIdIsOneParameterInOrder) {
    fake.on("GET", base + "/layers/L1/partitions", Reply::json(Page));
    fake.on("GET", base + "/layers/L1/changes", Reply::json(R"({"partitions":[]})"));
    using model::AdditionalField;
    auto got = await(service->getPartitionsById(catalog, 7, "L1", {"b", "a", "b"},
                                                model::VersionedLayerContext::DEFAULT, {}, settings()));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].crc, std::optional<std::string>("c"));
    EXPECT_FALSE(got[0].timestamp.has_value());
    EXPECT_TRUE(await(service->getChangesById(catalog, 1, 2, "L1", {}, model::VersionedLayerContext::SUPER,
                                              {AdditionalField::Checksum, AdditionalField::Crc}, settings()))
                    .empty());
    await(service->getVolatileChangesById(catalog, 9, "L1", {"x"}, {}, settings()));
    EXPECT_EQ(ownQuery(0), "version=7&context=default&partition=b&partition=a&partition=b");
    EXPECT_EQ(ownQuery(1), "startVersion=1&endVersion=2&layer=L1&context=super&additionalFields=checksum%2Ccrc");
    EXPECT_EQ(ownQuery(2), "sinceTime=9&layer=L1&partition=x");
    EXPECT_EQ(fake.requests().size(), 4u) << "one lookup and three requests; the next link is never followed";
}

TEST_F(QueryServiceTest, OtherSuccessStatusesAndOtherContentFail) {
    fake.on("GET", base + "/layers/L1/changes", Reply::json("", 204));
    fake.on("GET", base + "/layers/L1/partitions", Reply::text(Page, 200));
    auto f = service->getVolatileChangesById(catalog, 1, "L1", {}, {}, settings());
    drive(f);
    try {
        f.get();
        FAIL();
    } catch (const DataClientNonRetriableException& e) {
        EXPECT_STREQ(e.what(),
                     "get changes by ids request failed with unexpected status code 204 No Content. Status Code: 204 "
                     "No Content, Body: ");
    }
    auto g = service->getPartitionsById(catalog, 1, "L1", {"a"}, model::VersionedLayerContext::DEFAULT, {}, settings());
    drive(g);
    try {
        g.get();
        FAIL();
    } catch (const DataClientException& e) {
        EXPECT_STREQ(e.what(), "The request's Content-Type 'text/plain' is not supported. Expected: application/json");
    }
}

}  // namespace
}  // namespace ostrel::platform::data::client::service::query
