// The artifact client against the scripted platform: both requests on the wire, the status judgements, the schema
// record, path values from outside kept to one segment, and the split of a variant url.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../pipeline/PipelineFixture.h"
#include "base/json/JsonRecords.h"
#include "platform/data/client/http/HttpUtils.h"
#include "platform/data/client/service/artifact/ArtifactEndpoints.h"
#include "platform/data/client/service/artifact/DefaultArtifactService.h"

namespace ostrel::platform::data::client::service::artifact {
namespace {

using support::RecordedRequest;
using support::Reply;

const std::string SchemaText = "zri:ostrel:schema:::com.example:example_v1:1.0.0";
const std::string ArtifactText = "zri:ostrel:artifact:::com.example:example_v1_ds:1.0.0";

std::string schemaDoc(const std::string& variants) {
    return R"({"artifacts":[{"artifactId":"example_v1_ds","created":"2021-03-04T05:06:07Z","groupId":"com.example",)"
           R"("zri":")" +
           ArtifactText +
           R"(","updated":"2021-03-05T05:06:07+01:00","version":"1.0.0","extra":1}],)"
           R"("schema":{"artifactId":"example_v1","created":"2021-03-04T05:06:07Z","groupId":"com.example",)"
           R"("zri":")" +
           SchemaText +
           R"(","name":"Example","summary":"S","updated":"2021-03-04T05:06:07Z","version":"1.0.0"},)"
           R"("variants":)" +
           variants + R"(,"schemaValidationResults":[]})";
}

struct DefaultArtifactServiceTest : testing::PipelineFixture {
    std::shared_ptr<DefaultArtifactService> service;
    zri::ZRI schemaZri = zri::ZRI::fromString(SchemaText);
    zri::ZRI artifactZri = zri::ZRI::fromString(ArtifactText);
    std::string schemaPath = "/artifact/v1/schema/" + SchemaText;
    std::string filePath = "/artifact/v1/artifact/" + ArtifactText + "/example_v1-1.0.0.zip";

    void SetUp() override {
        PipelineFixture::SetUp();
        fake.serveApiLookup({{"artifact", "v1"}});
        std::shared_ptr<HttpHandler> h(handler.get(), [](HttpHandler*) {});
        service = std::make_shared<DefaultArtifactService>(h, ctx);
    }
    void TearDown() override {
        service.reset();
        PipelineFixture::TearDown();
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

    // The failure's message and whether it is retriable; "no failure" when the call succeeds.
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

TEST(ArtifactEndpointsTest, RecordsOfBothCalls) {
    const auto schemaZri = zri::ZRI::fromString(SchemaText);
    const GetSchema schema(schemaZri);
    EXPECT_EQ(schema.path(), "/schema/zri:ostrel:schema:::com.example:example_v1:1.0.0");
    EXPECT_EQ(schema.method(), "GET");
    EXPECT_TRUE(schema.query().empty());
    EXPECT_EQ(schema.acceptHeader(), (HttpHeader{"Accept", "application/json"}));
    EXPECT_TRUE(schema.headers().empty());
    EXPECT_FALSE(schema.httpEntity());
    EXPECT_TRUE(schema.acceptableNonSuccessStatusCodes().empty());
    EXPECT_EQ(schema.retriableHttpStatusCodes(), HttpUtils::RetriableHttpStatusCodes());
    EXPECT_TRUE(schema.forceStrict());
    EXPECT_FALSE(schema.isStreamingRequest());
    EXPECT_EQ(&schema.apiType(), &ApiType::ArtifactApiType);
    EXPECT_TRUE(ApiType::ArtifactApiType.isPlatformService());
    EXPECT_EQ(schema.toString(), "GetSchema(" + SchemaText + ")");

    const GetArtifactFile file(zri::ZRI::fromString(SchemaText), "example_v1-1.0.0.zip");
    EXPECT_EQ(file.path(), "/artifact/zri:ostrel:schema:::com.example:example_v1:1.0.0/example_v1-1.0.0.zip");
    EXPECT_EQ(file.acceptHeader(), (HttpHeader{"Accept", ""}));
    EXPECT_TRUE(file.query().empty());
    EXPECT_TRUE(file.forceStrict());
    EXPECT_EQ(&file.apiType(), &ApiType::ArtifactApiType);
    EXPECT_EQ(file.toString(), "GetArtifactFile(" + SchemaText + ",example_v1-1.0.0.zip)");
}

TEST_F(DefaultArtifactServiceTest, SchemaRecordIsReadFromAnAnswerOf200) {
    fake.on("GET", schemaPath, Reply::json(schemaDoc(R"([{"id":"doc","url":"/d"},{"id":"ds","url":"/u/v"}])")));
    const auto details = await(service->schema(schemaZri, settings()));
    ASSERT_EQ(details.artifacts.size(), 1u);
    EXPECT_EQ(details.artifacts[0].zri, artifactZri);
    EXPECT_EQ(details.artifacts[0].version, "1.0.0");
    EXPECT_EQ(details.schema.zri, schemaZri);
    EXPECT_EQ(details.schema.name, "Example");
    ASSERT_EQ(details.variants.size(), 2u);
    EXPECT_EQ(details.variants[1], (model::internal::Variant{"ds", "/u/v"}));

    const auto sent = apiRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_EQ(sent[0].path, schemaPath);
    EXPECT_EQ(sent[0].header("Accept"), "application/json");
    EXPECT_FALSE(testing::queryParam(sent[0].query, "dscid").empty());
    EXPECT_EQ(sent[0].header("Authorization"), "Bearer secret-token");

    // No variants: a record without any (the caller then finds no downloadable form).
    fake.on("GET", schemaPath, Reply::json(schemaDoc("[]")));
    EXPECT_TRUE(await(service->schema(schemaZri, settings())).variants.empty());
    // Nothing is cached: every call is a request.
    EXPECT_EQ(fake.count("GET", schemaPath), 2u);
}

TEST_F(DefaultArtifactServiceTest, ArtifactFileIsTheWholeBodyOfAnAnswerOf200) {
    const std::string bytes("PK\x03\x04\0\xff binary", 13);
    fake.on("GET", filePath, Reply::text(bytes, 200, "application/octet-stream"));
    const auto body = await(service->artifactFile(artifactZri, "example_v1-1.0.0.zip", settings()));
    EXPECT_TRUE(body->isStrict());
    EXPECT_EQ(base::runtime::toString(body->readAll()), bytes);
    const auto sent = apiRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].path, filePath);
    // The Accept header names no media range: it goes out as "Accept:", which the test server does not list.
    EXPECT_EQ(sent[0].header("Accept").value_or(""), "");

    fake.on("GET", filePath, Reply::text("", 200, "application/octet-stream"));
    EXPECT_TRUE(await(service->artifactFile(artifactZri, "example_v1-1.0.0.zip", settings()))->readAll().empty());
}

TEST_F(DefaultArtifactServiceTest, SuccessesOtherThan200FailWithTheCallsOwnText) {
    fake.on("GET", schemaPath, Reply::text("", 204, "application/json"));
    EXPECT_EQ(failure(service->schema(schemaZri, settings())),
              "get schema request failed with unexpected status code 204 No Content. Status Code: 204 No Content, "
              "Body: ");
    fake.on("GET", filePath, Reply::text("partial", 203, "text/plain"));
    auto file = service->artifactFile(artifactZri, "example_v1-1.0.0.zip", settings());
    EXPECT_EQ(failure(file),
              "get artifact file request failed with unexpected status code 203 Non-Authoritative Information. Status "
              "Code: 203 Non-Authoritative Information, Body: partial");
    EXPECT_THROW(std::rethrow_exception(file.error()), DataClientNonRetriableException);
    // One request each: a success is never retried.
    EXPECT_EQ(fake.count("GET", schemaPath), 1u);
    EXPECT_EQ(fake.count("GET", filePath), 1u);
}

TEST_F(DefaultArtifactServiceTest, OtherStatusesFailInThePipeline) {
    fake.on("GET", schemaPath, Reply::json(R"({"error":"none"})", 404));
    const auto notFound = failure(service->schema(schemaZri, settings()));
    EXPECT_EQ(notFound.find("get schema request failed"), std::string::npos) << notFound;
    EXPECT_NE(notFound.find("404"), std::string::npos) << notFound;
    EXPECT_EQ(fake.count("GET", schemaPath), 1u);

    // 503 is retried until the retry policy's deadline; virtual time goes from one pause between attempts to the
    // next, never to an attempt's time-out.
    fake.on("GET", filePath, Reply::json("busy", 503));
    const auto busy = failure(
        driveTimers(service->artifactFile(artifactZri, "example_v1-1.0.0.zip", settings()), std::chrono::minutes(1)));
    EXPECT_NE(busy.find("503"), std::string::npos) << busy;
    EXPECT_GE(fake.count("GET", filePath), 2u);  // retried, however many attempts fit before the deadline
}

TEST_F(DefaultArtifactServiceTest, BodiesThatAreNoSchemaRecordFailTheCall) {
    const std::vector<std::string> bodies = {
        "not json",
        "[]",
        R"({"artifacts":[],"variants":[]})",
        schemaDoc(R"([{"id":"ds"}])"),  // a variant without url
        R"({"artifacts":[],"variants":[],"schema":{"artifactId":"a","created":"2021-03-04T05:06:07","groupId":"g",)"
        R"("zri":"zri:ostrel:schema:::g:a:1","name":"n","summary":"s","updated":"2021-03-04T05:06:07Z",)"
        R"("version":"1"}})",  // a date-time without offset
    };
    for (const auto& body : bodies) {
        fake.on("GET", schemaPath, Reply::json(body));
        EXPECT_NE(failure(service->schema(schemaZri, settings())), "no failure") << body;
    }
}

// Resource names and file names come from a server's answer: each stays one segment of the path.
TEST_F(DefaultArtifactServiceTest, PathValuesAreEncodedSegments) {
    fake.onPrefix("GET", "/artifact/v1/", [](const RecordedRequest&) { return Reply::text("x", 200, "text/plain"); });
    const auto odd = zri::ZRI::fromString("zri:ostrel:artifact:::g/../x?y#z%:a:1");
    struct Case {
        std::string fileName;
        std::string path;
    } cases[] = {
        {"a/../../b.zip", "/artifact/v1/artifact/zri:ostrel:artifact:::g%2F..%2Fx%3Fy%23z%25:a:1/a%2F..%2F..%2Fb.zip"},
        {"f?q=1#h", "/artifact/v1/artifact/zri:ostrel:artifact:::g%2F..%2Fx%3Fy%23z%25:a:1/f%3Fq%3D1%23h"},
        {"with blank%2F.zip",
         "/artifact/v1/artifact/zri:ostrel:artifact:::g%2F..%2Fx%3Fy%23z%25:a:1/with%20blank%252F.zip"},
    };
    for (const auto& c : cases) {
        fake.clearRecords();
        await(service->artifactFile(odd, c.fileName, settings()));
        const auto sent = apiRequests();
        ASSERT_EQ(sent.size(), 1u) << c.fileName;
        EXPECT_EQ(sent[0].path, c.path) << c.fileName;
        EXPECT_TRUE(sent[0].query.rfind("dscid=", 0) == 0) << sent[0].query;
    }
    fake.clearRecords();
    failure(service->schema(odd, settings()));  // the text answer is no schema record
    EXPECT_EQ(apiRequests().at(0).path, "/artifact/v1/schema/zri:ostrel:artifact:::g%2F..%2Fx%3Fy%23z%25:a:1");
    for (const char* refused : {"..", ".", ""}) {
        EXPECT_THROW(service->artifactFile(artifactZri, refused, settings()), std::invalid_argument) << refused;
    }
}

TEST(VariantUrlTest, TheDsVariantAndTheSplitOfItsUrl) {
    using model::internal::Variant;
    auto details = model::internal::SchemaDetails::unmarshalSchemaDetails(schemaDoc("[]"));
    EXPECT_FALSE(dsVariant(details));
    details.variants = {Variant{"doc", "/a"}, Variant{"DS", "/b"}, Variant{"ds ", "/c"}};
    EXPECT_FALSE(dsVariant(details));
    details.variants.push_back(Variant{"ds", "/first"});
    details.variants.push_back(Variant{"ds", "/second"});
    EXPECT_EQ(dsVariant(details)->url, "/first");

    struct Case {
        std::string url;
        std::optional<ArtifactFileLocation> expected;
    };
    const auto artifact = zri::ZRI::fromString(ArtifactText);
    const std::vector<Case> cases = {
        {"/artifact/" + ArtifactText + "/example_v1-1.0.0.zip", ArtifactFileLocation{artifact, "example_v1-1.0.0.zip"}},
        {"/artifact/" + ArtifactText + "/f.zip//", ArtifactFileLocation{artifact, "f.zip"}},  // empty ends dropped
        {"x/y/" + ArtifactText + "/f.zip", ArtifactFileLocation{artifact, "f.zip"}},  // the first two not looked at
        {"//" + ArtifactText + "/f.zip", ArtifactFileLocation{artifact, "f.zip"}},
        {"artifact/" + ArtifactText + "/f.zip", std::nullopt},      // three segments
        {"/artifact/v1/" + ArtifactText + "/f.zip", std::nullopt},  // five
        {"/artifact/" + ArtifactText + "//f.zip", std::nullopt},
        {"", std::nullopt},
        {"////", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(splitVariantUrl(c.url), c.expected) << c.url;
    EXPECT_THROW(splitVariantUrl("/artifact/not-a-name/f.zip"), std::invalid_argument);
}

}  // namespace
}  // namespace ostrel::platform::data::client::service::artifact
