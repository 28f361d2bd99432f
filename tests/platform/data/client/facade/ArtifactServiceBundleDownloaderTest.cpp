// The schema bundles of the catalog copy tool against the scripted platform: a schema's "ds" artifact resolved and
// downloaded whole, the failure texts, and file names that could not be written safely into an artifact folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FacadeFixture.h"
#include "base/config/ReferenceConfig.h"
#include "platform/data/client/facade/ArtifactServiceBundleDownloader.h"
#include "platform/data/client/facade/DataClientExt.h"
#include "platform/data/client/settings/DataClientReference.h"

namespace ostrel::platform::data::client::facade {
namespace {

using support::Reply;

// Finds and fetches a schema's bundle in two steps. resolveArtifact reads the schema document,
// picks the variant with id "ds" and splits its url into an artifact ZRI and a file name;
// downloadArtifact then requests that file and returns its bytes. The tests vary the variants in
// the scripted document and check the result or the failure text. Both steps run through the
// DataClientExt that the fixture builds from the reference configuration.
const std::string SchemaText = "zri:ostrel:schema:::com.example:roads:1.0.0";
const std::string SchemaPath = "/artifact/v1/schema/" + SchemaText;
const std::string ArtifactText = "zri:ostrel:artifact:::com.example:roads_ds:1.0.0";

// variants is inserted as raw JSON and must be a complete array, "[]" included.
std::string schemaDoc(const std::string& variants) {
    return R"({"artifacts":[],"schema":{"artifactId":"roads","created":"2021-03-04T05:06:07Z",)"
           R"("groupId":"com.example","zri":")" +
           SchemaText +
           R"(","name":"roads","summary":"","updated":"2021-03-04T05:06:07Z","version":"1.0.0"},"variants":)" +
           variants + "}";
}

// The "doc" variant comes first, so picking by position instead of by id would return the wrong
// file. The url is not escaped, so a backslash sequence in it is decoded when the document is
// parsed.
std::string dsAt(const std::string& url) {
    return R"([{"id":"doc","url":"/artifact/x/doc.zip"},{"id":"ds","url":")" + url + R"("}])";
}

struct ArtifactServiceBundleDownloaderTest : testing::FacadeFixture {
    std::unique_ptr<DataClientExt> ext;
    zri::ZRI schema = zri::ZRI::fromString(SchemaText);

    void SetUp() override {
        FacadeFixture::SetUp();
        // Registration comes before load(), because the section requested next has to be among the
        // loaded reference settings.
        registerDataClientReference();
        auto section = base::config::ReferenceConfig::load().resolve().getConfig("ostrel.platform.data-client");
        ext = std::make_unique<DataClientExt>(section, runtime, services.asInternalSettings, logs.logger);
    }
    void TearDown() override {
        // The client was built on the fixture's runtime and services, so it goes before the base
        // class tears them down.
        ext.reset();
        FacadeFixture::TearDown();
    }

    std::string resolveFailure() {
        try {
            ArtifactServiceBundleDownloader::resolveArtifact(schema, *ext, Settings{});
        } catch (const std::exception& e) {
            return e.what();
        }
        return "no failure";
    }
};

TEST_F(ArtifactServiceBundleDownloaderTest, ResolvesAndDownloadsTheDsArtifactWhole) {
    fake.on("GET", SchemaPath, Reply::json(schemaDoc(dsAt("/artifact/" + ArtifactText + "/roads_ds-1.0.0.zip"))));
    const auto location = ArtifactServiceBundleDownloader::resolveArtifact(schema, *ext, Settings{});
    EXPECT_EQ(location.zri, zri::ZRI::fromString(ArtifactText));
    EXPECT_EQ(location.fileName, "roads_ds-1.0.0.zip");

    const std::string filePath = "/artifact/v1/artifact/" + ArtifactText + "/roads_ds-1.0.0.zip";
    // A body of 300,000 bytes compared in full, so a download that stopped after a first part
    // would fail the test.
    const std::string bytes(300'000, '\x7f');
    fake.on("GET", filePath, Reply::text(bytes, 200, "application/zip"));
    EXPECT_EQ(base::runtime::toString(
                  ArtifactServiceBundleDownloader::downloadArtifact(location.zri, location.fileName, *ext, Settings{})),
              bytes);

    // An empty file is an empty byte array; the artifact's name is not validated here.
    const auto unversioned = zri::ZRI::fromString("zri:ostrel:artifact:::g:a");
    fake.on("GET", "/artifact/v1/artifact/zri:ostrel:artifact:::g:a/e.zip", Reply::text("", 200, "application/zip"));
    EXPECT_TRUE(ArtifactServiceBundleDownloader::downloadArtifact(unversioned, "e.zip", *ext, Settings{}).empty());
}

TEST_F(ArtifactServiceBundleDownloaderTest, FailureTexts) {
    struct Case {
        std::string variants;
        std::string message;
    };
    // The first two have no "ds" variant at all. The others have one whose url has the wrong
    // shape: one lacks the leading slash, the other has a segment too many before the ZRI.
    const std::vector<Case> cases = {
        {R"([{"id":"doc","url":"/a/b/c"}])", "Can't find ds variant in schema " + SchemaText},
        {"[]", "Can't find ds variant in schema " + SchemaText},
        {dsAt("artifact/" + ArtifactText + "/f.zip"),
         "Can't find valid zri and file in artifact/" + ArtifactText + "/f.zip"},
        {dsAt("/a/b/" + ArtifactText + "/f.zip"), "Can't find valid zri and file in /a/b/" + ArtifactText + "/f.zip"},
    };
    for (const auto& c : cases) {
        fake.on("GET", SchemaPath, Reply::json(schemaDoc(c.variants)));
        EXPECT_EQ(resolveFailure(), c.message) << c.variants;
    }
    // A 204 is a success in HTTP, yet it brings no schema and is refused. The body is empty, so
    // the message ends right after "Body: ".
    fake.on("GET", SchemaPath, Reply::text("", 204, "application/json"));
    EXPECT_EQ(resolveFailure(),
              "get schema request failed with unexpected status code 204 No Content. Status Code: 204 No Content, "
              "Body: ");
}

// The copy tool writes the file name into its artifact folder: only one plain path component is handed on.
TEST_F(ArtifactServiceBundleDownloaderTest, FileNamesThatAreNoSinglePathComponentAreRefused) {
    for (const std::string name : {"..", ".", "a\\\\b.zip", "c:d.zip", "bell\\u0007.zip", "tab\\t.zip"}) {
        const std::string url = "/artifact/" + ArtifactText + "/" + name;
        fake.on("GET", SchemaPath, Reply::json(schemaDoc(dsAt(url))));
        const auto message = resolveFailure();
        EXPECT_NE(message.find("is not a single path component"), std::string::npos) << name << ": " << message;
    }
    // "..zip" is fine because only the exact names "." and ".." are special. The name with %2F is
    // accepted too, although it would contain a slash if it were decoded.
    for (const std::string name : {"roads_ds-1.0.0.zip", "with blank.zip", "..zip", "x?y#z%2F.zip"}) {
        fake.on("GET", SchemaPath, Reply::json(schemaDoc(dsAt("/artifact/" + ArtifactText + "/" + name))));
        EXPECT_EQ(resolveFailure(), "no failure") << name;
    }

    // Calls the check directly, which also covers names that a url can't deliver as one segment,
    // such as "a/b". The string with the zero byte needs its explicit length 3; without it the
    // text would stop at "a" and be a valid name.
    struct Case {
        std::string name;
        bool single;
    } cases[] = {
        {"f.zip", true}, {"..zip", true}, {"", false},    {".", false},    {"..", false},
        {"a/b", false},  {"a\\b", false}, {"c:d", false}, {"\x7f", false}, {std::string("a\0b", 3), false},
        {"\n", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ArtifactServiceBundleDownloader::isSingleFileName(c.name), c.single) << c.name;
}

}  // namespace
}  // namespace ostrel::platform::data::client::facade
