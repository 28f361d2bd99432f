// The data client's artifact service, unchanged, against the local artifact and schema APIs as a real peer: the
// schema record, the split of its "ds" url, and file names that need encoding reaching the local files intact.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "base/sys/Platform.h"
#include "platform/data/client/service/artifact/DefaultArtifactService.h"
#include "platform/data/local/dataservice/server/artifact/ArtifactsApiServlet.h"
#include "platform/data/local/dataservice/server/schema/SchemasApiServlet.h"
#include "platform/data/local/server/LocalClientFixture.h"
#include "platform/data/local/server/ServerTestSupport.h"

namespace ostrel::platform::data::client::service::artifact {
namespace {

namespace local = ostrel::platform::data::local;

struct ArtifactDataClientTest : local::servertest::LocalClientFixture {
    std::unique_ptr<local::servertest::LocalService> server;
    std::shared_ptr<DefaultArtifactService> service;
    std::filesystem::path versionFolder;

    void SetUp() override {
        LocalClientFixture::SetUp();
        server = std::make_unique<local::servertest::LocalService>(std::vector<local::dataservice::server::LocalApi>{
            local::dataservice::server::artifact::ArtifactsApiServlet::api(),
            local::dataservice::server::schema::SchemasApiServlet::api()});
        const auto base = "http://127.0.0.1:" + std::to_string(server->service().port()) + "/artifact/v1";
        lookupAt("artifact", "v1", base);
        fake.on(
            "GET", "/lookup/v1/platform/apis",
            support::Reply::json(R"([{"api":"artifact","version":"v1","baseURL":")" + base + R"(","parameters":{}}])"));
        versionFolder = server->folder() / "catalogs" / "artifacts" / "com" / "example" / "roads_ds" / "1.0.0";
        std::filesystem::create_directories(versionFolder);
        service = std::make_shared<DefaultArtifactService>(sharedHandler(), ctx);
    }
    void TearDown() override {
        service.reset();
        LocalClientFixture::TearDown();
        server.reset();
    }

    void writeFile(const std::string& name, const std::string& content) {
        std::ofstream(versionFolder / name, std::ios::binary) << content;
    }
};

TEST_F(ArtifactDataClientTest, SchemaRecordAndBundleFromTheLocalArtifactFolder) {
    const std::string bundle("PK\x03\x04 local bundle \0\xfe", 20);
    writeFile("roads_ds-1.0.0.zip", bundle);

    const auto details =
        await(service->schema(zri::ZRI::fromString("zri:local:schema:::com.example:roads:1.0.0"), settings()));
    EXPECT_EQ(details.schema.artifactId, "roads");
    EXPECT_EQ(details.schema.version, "1.0.0");
    const auto variant = dsVariant(details);
    ASSERT_TRUE(variant);
    const auto location = splitVariantUrl(variant->url);
    ASSERT_TRUE(location) << variant->url;
    EXPECT_EQ(location->zri.toString(), "zri:local:artifact:::com.example:roads_ds:1.0.0");
    EXPECT_EQ(location->fileName, "roads_ds-1.0.0.zip");

    const auto body = await(service->artifactFile(location->zri, location->fileName, settings()));
    EXPECT_EQ(base::runtime::toString(body->readAll()), bundle);
}

// Characters that would start a query or a fragment, or escape, travel encoded and reach the peer as they are.
TEST_F(ArtifactDataClientTest, EncodedFileNamesReachTheLocalFile) {
    const auto artifact = zri::ZRI::fromString("zri:local:artifact:::com.example:roads_ds:1.0.0");
    // Windows file names cannot hold "?".
    for (const std::string name :
         {::base::sys::WINDOWS ? "odd #1;&.zip" : "odd #1?.zip", "per%2Fcent.zip", "blank name.zip"}) {
        writeFile(name, "content of " + name);
        const auto body = await(service->artifactFile(artifact, name, settings()));
        EXPECT_EQ(base::runtime::toString(body->readAll()), "content of " + name);
    }
    // A file that is not there: the pipeline's failure, not the artifact client's text.
    auto absent = service->artifactFile(artifact, "absent.zip", settings());
    drive(absent);
    ASSERT_TRUE(absent.error());
    try {
        std::rethrow_exception(absent.error());
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()).find("get artifact file request"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace ostrel::platform::data::client::service::artifact
