// The request lines of the artifact and schema interfaces against the fake platform: paths with encoded resource
// names, queries, headers and bodies.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/CliRecordSupport.h"
#include "platform/cli/artifact/api/ArtifactsApi.h"
#include "platform/cli/artifact/api/SchemasApi.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"

namespace {

using namespace ostrel::platform::cli;
using namespace ostrel::platform::cli::artifact;
using api::ArtifactsApi;
using api::SchemasApi;
using RestClient = ostrel::platform::cli::apiclient::RestClient;

const std::string ZRI = "zri:ostrel:artifact:::g:a:1.0/x";
const std::string ENCODED = "zri%3Aostrel%3Aartifact%3A%3A%3Ag%3Aa%3A1.0%2Fx";

class ArtifactServiceApi : public ::testing::Test {
protected:
    ArtifactServiceApi() {
        for (const char* method : {"GET", "PUT", "POST", "DELETE"}) {
            fake_.onPrefix(method, "/artifact/v1/", [](const support::RecordedRequest&) {
                return support::Reply::json("{}");
            });
        }
    }

    // "METHOD path?query" of the one request the call made, with its Accept and Content-Type headers and body (as
    // JSON, whose keys come in no fixed order, when the expected text is JSON).
    std::string sent(const std::function<void(const RestClient&)>& call, const std::string& expected) {
        fake_.clearRecords();
        call(client_);
        const auto requests = fake_.requests();
        if (requests.size() != 1) return "requests: " + std::to_string(requests.size());
        const auto& r = requests[0];
        std::string body = r.body;
        const auto at = expected.find(" | {");
        if (!body.empty() && at != std::string::npos &&
            boost::json::parse(body) == boost::json::parse(expected.substr(at + 3))) {
            body = expected.substr(at + 3);
        }
        return r.method + " " + r.path + (r.query.empty() ? "" : "?" + r.query) + " | " +
               r.header("Accept").value_or("-") + " | " + r.header("Content-Type").value_or("-") +
               (body.empty() ? "" : " | " + body);
    }

    support::FakePlatform fake_;
    RestClient client_ = support::restClientOver(fake_.url() + "/artifact/v1");
};

TEST_F(ArtifactServiceApi, RequestLines) {
    const std::string json = "application/json";
    const struct {
        std::string label;
        std::function<void(const RestClient&)> call;
        std::string expected;
    } cases[] = {
        {"an artifact, its name as one segment",
         [](const RestClient& c) { ArtifactsApi::getArtifact(c, ZRI); },
         "GET /artifact/v1/artifact/" + ENCODED + " | " + json + " | -"},
        {"a listing by its query map",
         [](const RestClient& c) {
             const std::map<std::string, std::string> query = {{"limit", "10000"}, {"offset", "0"}};
             ArtifactsApi::listArtifacts.withQuery(c, query);
         },
         "GET /artifact/v1/artifact?limit=10000&offset=0 | " + json + " | -"},
        {"a listing by its query class: only the keys set, values encoded",
         [](const RestClient& c) {
             api::ListArtifactsQueryParams query;
             query.limit(1).groupId("my group");
             ArtifactsApi::listArtifacts.withQuery(c, query);
         },
         "GET /artifact/v1/artifact?groupId=my%20group&limit=1 | " + json + " | -"},
        {"a listing by its parameters, a 64-bit offset",
         [](const RestClient& c) {
             ArtifactsApi::listArtifacts(c, {}, std::string("name"), {}, {}, std::string("my group"), {},
                                         std::int64_t{5000000000}, 3);
         },
         "GET /artifact/v1/artifact?sort=name&groupId=my%20group&offset=5000000000&limit=3 | " + json + " | -"},
        {"a deletion without force sends no query",
         [](const RestClient& c) { ArtifactsApi::deleteArtifact(c, ZRI, std::nullopt); },
         "DELETE /artifact/v1/artifact/" + ENCODED + " | " + json + " | -"},
        {"a file deletion",
         [](const RestClient& c) { ArtifactsApi::deleteArtifactFile(c, ZRI, "a b.zip"); },
         "DELETE /artifact/v1/artifact/" + ENCODED + "/a%20b.zip | " + json + " | -"},
        {"a registration without user",
         [](const RestClient& c) { ArtifactsApi::registerArtifact(c, "g", "a", model::RegisterArtifactRequest{}); },
         "PUT /artifact/v1/artifact/register/g/a | " + json + " | " + json + R"( | {"userId":null})"},
        {"a schema", [](const RestClient& c) { SchemasApi::getSchema(c, "zri:ostrel:schema:::g:a:1"); },
         "GET /artifact/v1/schema/zri%3Aostrel%3Aschema%3A%3A%3Ag%3Aa%3A1 | " + json + " | -"},
        {"a schema listing by its query map",
         [](const RestClient& c) {
             api::ListSchemasQueryParams query;
             query.type("a b").layerSchema(false).limit(10000).offset(20000);
             SchemasApi::listSchemas.withQuery(c, query);
         },
         "GET /artifact/v1/schema?layerSchema=false&limit=10000&offset=20000&type=a%20b | " + json + " | -"},
        {"a schema deletion sends its force",
         [](const RestClient& c) { SchemasApi::deleteSchema(c, "zri:s", false); },
         "DELETE /artifact/v1/schema/zri%3As?force=false | " + json + " | -"},
        {"a schema permission change",
         [](const RestClient& c) {
             model::UpdatePermissionRequest request;
             request.permissions = std::vector{model::UpdatePermissionRequest::PermissionsEnum::READ};
             request.permitted = true;
             request.principal = model::Principal{"u1", model::Principal::TypeEnum::USER};
             SchemasApi::updateSchemaPermission(c, "zri:s", request);
         },
         "POST /artifact/v1/schema/zri%3As/permission | " + json + " | " + json +
             R"( | {"permissions":["READ"],"permitted":true,"principal":{"token":"u1","type":"User"}})"},
        {"a schema made linkable for a realm",
         [](const RestClient& c) {
             SchemasApi::makeSchemaLinkable(c, "zri:s", model::MakeSchemaLinkableRequest{{}, "zri:r"});
         },
         "POST /artifact/v1/schema/zri%3As/linkable | " + json + " | " + json +
             R"( | {"project":null,"realmZri":"zri:r"})"},
        {"a path value encoded as a form value, blanks as %20",
         [](const RestClient& c) { SchemasApi::getSchemaDocument(c, "a b+c/d~e*f", "doc.md"); },
         "GET /artifact/v1/schema/a%20b%2Bc%2Fd%7Ee*f/doc/doc.md | " + json + " | -"},
        {"a schema unlinked from a project",
         [](const RestClient& c) { SchemasApi::unlinkSchemaFromProject(c, "zri:s", "zri:p/q"); },
         "DELETE /artifact/v1/schema/zri%3As/links/zri%3Ap%2Fq | " + json + " | -"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sent(c.call, c.expected), c.expected) << c.label;
    }
}

TEST_F(ArtifactServiceApi, UploadsAndDownloadsStreamTheFile) {
    qev::test::TempDir dir;
    const auto upload = dir.path() / "lib.zip";
    {
        std::ofstream(upload, std::ios::binary) << "zip-bytes";
    }
    fake_.on("GET", "/artifact/v1/artifact/" + ENCODED + "/lib.zip", support::Reply::text("downloaded", 200,
                                                                                         "application/octet-stream"));
    ArtifactsApi::putArtifactFile(client_, ZRI, "lib.zip", upload);
    const auto put = fake_.requestsTo("PUT", "/artifact/v1/artifact/" + ENCODED + "/lib.zip");
    ASSERT_EQ(put.size(), 1u);
    EXPECT_EQ(put[0].body, "zip-bytes");
    EXPECT_EQ(put[0].header("Content-Type"), "application/octet-stream");

    const RestClient downloads = support::restClientOver(fake_.url() + "/artifact/v1");
    const auto target = dir.path() / "out.zip";
    api::ArtifactsDownloadApi::getArtifactFile.download(downloads, target, ZRI, "lib.zip");
    std::ifstream in(target, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "downloaded");
    const auto get = fake_.requestsTo("GET", "/artifact/v1/artifact/" + ENCODED + "/lib.zip");
    ASSERT_EQ(get.size(), 1u);
    EXPECT_EQ(get[0].header("Accept"), "application/octet-stream, application/json");
    EXPECT_EQ(get[0].header("Authorization"), "Bearer the-token");
}

}  // namespace
