// The service registry REST interfaces against the fake platform: the request line and headers of every operation,
// the resource name kept as one path segment, the multipart uploads byte for byte, and the answers read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/http/Connection.h"
#include "platform/cli/CliRecordSupport.h"
#include "platform/cli/aaa/WireCases.h"
#include "platform/cli/tav/api/ServiceApi.h"
#include "platform/cli/tav/internal/api/ServiceApi.h"
#include "platform/cli/tav/internal/api/ServiceUploadEncoder.h"
#include "support/FakePlatform.h"
#include "support/Pattern.h"
#include "support/TempDir.h"

namespace {

using namespace ostrel::platform::cli;
using Query = std::map<std::string, std::string>;
using PublicApi = tav::api::ServiceApi;
using InternalApi = tav::internal::api::ServiceApi;

// The clients below are built on this path, and checkWire receives it as well, so the request
// lines expected in the table start right after it.
const std::string base = "/location-service-registry/v1";
// The id must equal the "r-1" that the table's calls pass, because each row expects this exact
// header pair.
const std::pair<std::string, std::string> requestId{"X-Request-ID", "r-1"};

struct ServiceApiTest : ::testing::Test {
    // Four catch-all routes under the base path let an operation finish without its own setup. A
    // test that needs a particular answer registers the exact path with platform.on and relies on
    // that route winning over these prefixes.
    ServiceApiTest() {
        // The listings answer an empty list, the rest an empty object.
        for (const char* method : {"GET", "POST", "PUT", "DELETE"}) {
            platform.onPrefix(method, base, [](const support::RecordedRequest& request) {
                const std::string& path = request.path;
                // Only the end of the path is compared, so "/services/zri%3As/versions" counts as
                // a listing and "/services/zri%3As" does not. The size test has to come first: for
                // a shorter path the unsigned subtraction would wrap and compare would throw.
                for (const std::string listing : {"/services", "/linkable", "/versions"}) {
                    if (path.size() >= listing.size() &&
                        path.compare(path.size() - listing.size(), listing.size(), listing) == 0) {
                        // The method matters because a POST to "/services" creates one record, so
                        // its answer must be an object although the path ends like a listing.
                        return support::Reply::json(request.method == "GET" ? "[]" : "{}");
                    }
                }
                return support::Reply::json("{}");
            });
        }
    }
    // Requests pile up in its record until clearRecords is called, so a test that counts them must
    // clear between operations.
    support::FakePlatform platform;
    qev::test::TempDir dir;
};

// A row holds a title, the call, the expected request line, the expected body and the expected
// headers. The calls capture the client by reference, so they must run while this test body is
// still active.
TEST_F(ServiceApiTest, PublicOperations) {
    const apiclient::RestClient client = support::restClientOver(platform.url() + base);
    // An absent list, as opposed to an empty one. The row that passes it expects no query at all.
    const std::optional<std::vector<std::string>> noOwners;
    support::checkWire(platform, base,
                       {
                           {"getServices with an empty map sends no query",
                            [&] { PublicApi::getServices.withQuery(client, std::string("r-1"), Query{}); },
                            "GET /services",
                            "",
                            {requestId}},
                           {"getServices with a map sends it as it is",
                            [&] {
                                // The value is already percent-encoded and must go out untouched;
                                // encoding it again would turn "a%2Cb" into "a%252Cb".
                                PublicApi::getServices.withQuery(client, std::string("r-1"), Query{{"owner", "a%2Cb"}});
                            },
                            "GET /services?owner=a%2Cb",
                            "",
                            {requestId}},
                           {"getServices with owners sends one pair each",
                            [&] {
                                // The typed overload encodes the values itself: the space becomes
                                // %20, the colon %3A, and the key is repeated for each owner
                                // instead of joining them with a comma.
                                PublicApi::getServices(client, std::vector<std::string>{"o 1", "o:2"}, "r-1");
                            },
                            "GET /services?owner=o%201&owner=o%3A2",
                            "",
                            {requestId}},
                           {"getServices without owners",
                            [&] { PublicApi::getServices(client, noOwners, "r-1"); },
                            "GET /services",
                            "",
                            {requestId}},
                           {"getLinkableServices",
                            [&] { PublicApi::getLinkableServices(client, "r-1"); },
                            "GET /services/linkable",
                            "",
                            {requestId}},
                           {"getService encodes the colons",
                            [&] { PublicApi::getService(client, "zri:a:b::c:d", "r-1"); },
                            "GET /services/zri%3Aa%3Ab%3A%3Ac%3Ad",
                            "",
                            {requestId}},
                           {"getService keeps a slash and dots inside the segment",
                            [&] { PublicApi::getService(client, "../x/y z", "r-1"); },
                            "GET /services/..%2Fx%2Fy%20z",
                            "",
                            {requestId}},
                           {"getServiceVersions",
                            [&] { PublicApi::getServiceVersions(client, "zri:s", "r-1"); },
                            "GET /services/zri%3As/versions",
                            "",
                            {requestId}},
                           {"getServiceManifest",
                            [&] { PublicApi::getServiceManifest(client, "zri:s", "r-1"); },
                            "GET /services/zri%3As/manifest",
                            "",
                            {requestId}},
                           {"getServiceOpenApi",
                            [&] { PublicApi::getServiceOpenApi(client, "zri:s", "r-1"); },
                            "GET /services/zri%3As/openApi",
                            "",
                            {requestId}},
                       });
}

TEST_F(ServiceApiTest, AnswersAreRead) {
    const apiclient::RestClient client = support::restClientOver(platform.url() + base);
    // The second state is no known enumeration text. It must cost only that field, not the record
    // or the whole list.
    platform.on("GET", base + "/services",
                support::Reply::json(R"([{"name":"a","state":"Offline"},{"name":"b","state":"gone"}])"));
    platform.on("GET", base + "/services/s/manifest", support::Reply::text("name: x\n", 200));
    const auto services = PublicApi::getServices.withQuery(client, std::string("r"), Query{});
    // The fatal form stops the test here, since the lines below dereference the optional and index
    // into the list.
    ASSERT_TRUE(services);
    ASSERT_EQ(services->size(), 2u);
    EXPECT_EQ((*services)[0].state, tav::model::Service::StateEnum::OFFLINE);
    EXPECT_EQ((*services)[1].state, std::nullopt);
    // The manifest is handed back as plain text, with its final line break kept, and is not parsed
    // as JSON.
    EXPECT_EQ(PublicApi::getServiceManifest(client, "s", "r"), std::optional<std::string>("name: x\n"));
}

// A loopback connection that keeps the bytes of every streamed body it sends.
class SentBodies final : public base::http::Connection {
public:
    // Reading a body source uses it up, so the bytes are drained into a copy of the request and
    // that copy is sent with an ordinary body. The platform then receives the same bytes that were
    // recorded.
    base::http::Response execute(const base::http::Request& request) override {
        base::http::Request sent = request;
        if (sent.bodySource) {
            // A count of zero ends the stream. Appending by count keeps zero bytes inside the
            // content.
            char buffer[1024];
            while (const std::size_t got = sent.bodySource(buffer, sizeof buffer)) sent.body.append(buffer, got);
            sent.bodySource = nullptr;
            // The announced length must match what the source delivered; an unset length fails
            // too. The check is not fatal, so the request is still sent and the test goes on.
            EXPECT_EQ(sent.bodyLength, static_cast<std::int64_t>(sent.body.size()));
            sent.bodyLength.reset();
        }
        // Requests without a source are recorded as well, with the body they carry, so the last
        // entry belongs to the latest call.
        bodies.push_back(sent.body);
        return connection_.execute(sent);
    }
    std::vector<std::string> bodies;

private:
    base::http::HttpConnection connection_;
};

// Builds the expected bytes of one file part, from its boundary line to the line break after the
// content. The file name is the literal text "null" whatever the file is called. The closing
// boundary is left to the caller, as it comes once after the last part.
std::string filePart(const std::string& name, const std::string& content) {
    return "--18a1b2c3d4e\r\nContent-Disposition: form-data; name=\"" + name +
           "\"; filename=\"null\"\r\nContent-Type: application/octet-stream\r\nContent-Transfer-Encoding: "
           "binary\r\n\r\n" +
           content + "\r\n";
}

// The description travels as text with a declared charset and, unlike a file part, without a file
// name or transfer encoding.
std::string textPart(const std::string& text) {
    return "--18a1b2c3d4e\r\nContent-Disposition: form-data; name=\"versionDescription\"\r\nContent-Type: text/plain; "
           "charset=UTF-8\r\n\r\n" +
           text + "\r\n";
}

TEST_F(ServiceApiTest, UploadsAreMultipartBodies) {
    // Shared with the client, so the test can still look at the recorded bodies after each call.
    const auto sent = std::make_shared<SentBodies>();
    // A fixed boundary makes the whole body predictable, which allows comparing it byte for byte.
    const auto encoder = std::make_shared<tav::internal::api::ServiceUploadEncoder>(
        std::make_shared<apiclient::JsonEncoder>(), [] { return std::string("18a1b2c3d4e"); });
    const apiclient::RestClient client = support::restClientOver(platform.url() + base, sent, encoder);
    // The explicit length of 6 is needed because the text holds a zero byte; without it the string
    // would end after "a".
    const std::string binary("a\0\xff\xfe b", 6);
    const auto manifest = dir.write("manifest.yaml", binary);
    const auto spec = dir.write("openapi.json", "{}");
    const auto empty = dir.write("empty", "");
    platform.on("POST", base + "/services", support::Reply::json(R"({"zri":"zri:new","billingPolicyId":"bp"})"));

    // The empty description is deliberate: it must still produce a text part with no content, as
    // the expected body shows.
    const auto added = InternalApi::addService(client, manifest, spec, "r-1", "");
    ASSERT_TRUE(added);
    EXPECT_EQ(added->zri, std::optional<std::string>("zri:new"));
    auto requests = platform.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method + " " + requests[0].path, "POST " + base + "/services");
    EXPECT_EQ(requests[0].header("Content-Type"), "multipart/form-data; boundary=18a1b2c3d4e");
    EXPECT_EQ(requests[0].header("X-Request-ID"), "r-1");
    EXPECT_EQ(requests[0].header("Accept"), "application/json");
    EXPECT_EQ(sent->bodies.back(),
              filePart("manifest", binary) + filePart("openApi", "{}") + textPart("") + "--18a1b2c3d4e--\r\n");

    // This resets the platform's record only. The recorded bodies keep growing, which is why they
    // are read with back().
    platform.clearRecords();
    // An empty file still yields a complete part with headers, and the non-ASCII letter checks
    // that the body length is counted in bytes.
    InternalApi::updateService(client, "zri:a:b", empty, spec, "r-2", "fixes ü");
    requests = platform.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method + " " + requests[0].path, "PUT " + base + "/services/zri%3Aa%3Ab");
    EXPECT_EQ(sent->bodies.back(),
              filePart("manifest", "") + filePart("openApi", "{}") + textPart("fixes ü") + "--18a1b2c3d4e--\r\n");

    platform.clearRecords();
    // The slash must arrive as %2F, or the name would split into two path segments and address
    // something else.
    InternalApi::deleteService(client, "zri:a/b", "r-3");
    requests = platform.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method + " " + requests[0].path, "DELETE " + base + "/services/zri%3Aa%2Fb");
    EXPECT_EQ(requests[0].header("X-Request-ID"), "r-3");
    EXPECT_EQ(sent->bodies.back(), "");
}

TEST(ServiceUploadEncoderTest, TheBoundaryIsOneThatNoPartHolds) {
    qev::test::TempDir dir;
    // The content contains "--first", so the first candidate would look like a part delimiter
    // inside the file. The encoder has to reject it and ask for another.
    const auto manifest = dir.write("manifest.yaml", "first\r\n--first");
    const std::vector<std::string> candidates{"first", "second"};
    std::size_t next = 0;
    // Each request for a boundary takes the next candidate. Asking a third time would throw from
    // at(), so the supplier also limits the number of attempts.
    const tav::internal::api::ServiceUploadEncoder encoder(std::make_shared<apiclient::JsonEncoder>(),
                                                           [&] { return candidates.at(next++); });
    apiclient::FormBody form;
    form.parts.push_back(apiclient::FormPart{"manifest", "", manifest});
    base::http::Request request;
    encoder.encode(form, request);
    EXPECT_EQ(request.headers.get("Content-Type").value_or(""), "multipart/form-data; boundary=second");
    // By default the boundary is random.
    base::http::Request other;
    // Without a supplier the boundary is expected to be 32 lower-case hexadecimal digits.
    tav::internal::api::ServiceUploadEncoder(std::make_shared<apiclient::JsonEncoder>()).encode(form, other);
    EXPECT_THAT(other.headers.get("Content-Type").value_or(""), qev::test::MatchesPattern(".*boundary=[0-9a-f]{32}"));
}

}  // namespace
