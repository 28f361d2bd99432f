// The schema bundle of a layer through the data client against the scripted platform: catalog configuration,
// schema record, "ds" variant, bundle file; the failure texts of every step, bounded waits on the run's clock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "../../../facade/FacadeFixture.h"
#include "base/config/ReferenceConfig.h"
#include "platform/data/client/converters/protobuf/schema/SchemaDownloader.h"
#include "platform/data/client/facade/DataClientExt.h"
#include "platform/data/client/settings/DataClientReference.h"

namespace ostrel::platform::data::client::converters::protobuf::schema {
namespace {

using support::RecordedRequest;
using support::Reply;

const std::string ConfigPath = "/config/v1/catalogs/zri:ostrel:data:::demo";
const std::string SchemaText = "zri:ostrel:schema:::com.example:roads:1.0.0";
const std::string SchemaPath = "/artifact/v1/schema/" + SchemaText;
const std::string ArtifactText = "zri:ostrel:artifact:::com.example:roads_ds:1.0.0";
const std::string BundleUrl = "/artifact/" + ArtifactText + "/roads_ds-1.0.0.zip";
// The url in the record lacks the version part: the file is asked for under "/artifact/v1"
// followed by that url.
const std::string FilePath = "/artifact/v1" + BundleUrl;

// An empty `schema` leaves the member out altogether, which makes a layer without a schema.
std::string layerDoc(const std::string& id, const std::string& schema) {
    return R"({"id":")" + id +
           R"(","layerType":"versioned","volume":{"volumeType":"durable"},"partitioning":{"scheme":"generic"},)"
           R"("name":"n","summary":"s","description":"d","contentType":"application/x-protobuf",)"
           R"("created":"2021-03-04T05:06:07Z")" +
           (schema.empty() ? "" : R"(,"schema":{"zri":")" + schema + R"("})") + "}";
}

std::string catalogDoc() {
    return R"({"version":3,"zri":"zri:ostrel:data:::demo","id":"demo","name":"N","summary":"S","description":"D",)"
           R"("created":"2021-03-04T05:06:07Z","layers":[)" +
           layerDoc("pb", SchemaText) + "," + layerDoc("plain", "") + "]}";
}

std::string schemaDoc(const std::string& variants) {
    return R"({"artifacts":[],"schema":{"artifactId":"roads","created":"2021-03-04T05:06:07Z",)"
           R"("groupId":"com.example","zri":")" +
           SchemaText +
           R"(","name":"roads","summary":"","updated":"2021-03-04T05:06:07Z","version":"1.0.0"},"variants":)" +
           variants + "}";
}

// "ds" comes second, so it must be found by its id and not by its place.
std::string dsVariants(const std::string& url) {
    return R"([{"id":"doc","url":"/artifact/x/doc.zip"},{"id":"ds","url":")" + url + R"("}])";
}

struct SchemaDownloaderTest : testing::FacadeFixture {
    std::unique_ptr<facade::DataClientExt> ext;
    // The length is given because the text holds a zero byte: 12 bytes stand before it, and a
    // plain C string would end there. The comparisons thus cover all 14 bytes of binary content.
    const std::string bundle = std::string("PK\x03\x04 bundle \0\xff", 14);

    // These replies let a download of layer "pb" succeed; tests replace one by calling fake.on
    // again for the same path.
    void SetUp() override {
        FacadeFixture::SetUp();
        fake.on("GET", ConfigPath, Reply::json(catalogDoc()));
        fake.on("GET", SchemaPath, Reply::json(schemaDoc(dsVariants(BundleUrl))));
        fake.on("GET", FilePath, Reply::text(bundle, 200, "application/zip"));
    }
    void TearDown() override {
        // The client was built on the fixture's runtime, services and logger, so it is dropped
        // before the base tear-down.
        ext.reset();
        FacadeFixture::TearDown();
    }

    // Builds a new client from the reference configuration with `application` laid over it; an
    // empty text leaves the defaults. The fixture owns the client, so a further call destroys the
    // previous one and a reference kept from it dangles.
    facade::DataClientExt& client(const std::string& application = "") {
        registerDataClientReference();
        // The data client's reference is registered before load, and the whole configuration is
        // resolved before its section is cut out, so that substitutions can reach values outside
        // the section.
        auto section = base::config::Config::parseString(application)
                           .withFallback(base::config::ReferenceConfig::load())
                           .resolve()
                           .getConfig("ostrel.platform.data-client");
        ext = std::make_unique<facade::DataClientExt>(section, runtime, services.asInternalSettings, logs.logger);
        return *ext;
    }

    // Makes a new client for each call, so no configuration cached by an earlier one is used.
    std::string download(const std::string& layer) {
        return base::runtime::toString(SchemaDownloader::download(catalog, layer, Settings{}, client()));
    }

    std::string failure(const std::string& layer) {
        try {
            download(layer);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "no failure";
    }

    // Leaves out the configuration request, so the result shows the schema and file requests in
    // the order recorded.
    std::vector<std::string> artifactPaths() {
        std::vector<std::string> out;
        for (const auto& r : fake.requests()) {
            if (r.path.rfind("/artifact/", 0) == 0) out.push_back(r.path);
        }
        return out;
    }
};

TEST_F(SchemaDownloaderTest, TheLayersBundleFromItsSchemasDsVariant) {
    // One client serves both downloads; the helper download() would make a second, and the single
    // configuration request counted at the end depends on the shared cache.
    auto& c = client();
    EXPECT_EQ(base::runtime::toString(SchemaDownloader::download(catalog, "pb", Settings{}, c)), bundle);
    EXPECT_EQ(artifactPaths(), (std::vector<std::string>{SchemaPath, FilePath}));
    const auto file = fake.requestsTo("GET", FilePath);
    ASSERT_EQ(file.size(), 1u);
    EXPECT_EQ(file[0].header("Accept").value_or(""), "");  // "Accept:" with no media range
    EXPECT_EQ(fake.requestsTo("GET", SchemaPath).at(0).header("Accept"), "application/json");

    // Nothing is kept here: the next download asks for the record and the file again (the configuration comes from
    // the data client's cache).
    EXPECT_EQ(base::runtime::toString(SchemaDownloader::download(catalog, "pb", Settings{}, c)), bundle);
    EXPECT_EQ(fake.count("GET", SchemaPath), 2u);
    EXPECT_EQ(fake.count("GET", FilePath), 2u);
    EXPECT_EQ(fake.count("GET", ConfigPath), 1u);
}

TEST_F(SchemaDownloaderTest, EveryStepsFailureText) {
    struct Case {
        std::string layer;
        std::string variants;  // empty: the fixture's record
        std::string message;
    };
    const std::string badArtifact = "zri:ostrel:artifact:::com.example:roads_ds";
    const std::string noVersion = "zri:ostrel:artifact:::com.example:roads_ds:latest";
    // The variant id is matched by letter case, and the url must be /artifact/, a resource name
    // and a file name from its very start: a missing slash or an added v1 is refused.
    const std::vector<Case> cases = {
        {"nope", "", "Could not find layer nope"},
        {"plain", "", "Data cannot be decoded because no schema is present for layer plain"},
        {"pb", R"([{"id":"doc","url":"/a/b/c"}])", "Artifact with schema ds variant not found"},
        {"pb", "[]", "Artifact with schema ds variant not found"},
        {"pb", R"([{"id":"DS","url":")" + BundleUrl + R"("}])", "Artifact with schema ds variant not found"},
        {"pb", dsVariants("artifact/" + ArtifactText + "/f.zip"),
         "Could not find valid zri and file in artifact/" + ArtifactText + "/f.zip"},
        {"pb", dsVariants("/artifact/v1/" + ArtifactText + "/f.zip"),
         "Could not find valid zri and file in /artifact/v1/" + ArtifactText + "/f.zip"},
        {"pb", dsVariants("/artifact/" + badArtifact + "/f.zip"),
         "Schema artifact " + badArtifact + " doesn't follow expected format <groupId>:<artifactId>:<version>"},
        {"pb", dsVariants("/artifact/" + noVersion + "/f.zip"),
         "Schema artifact " + noVersion + " doesn't follow expected format <groupId>:<artifactId>:<version>"},
    };
    for (const auto& c : cases) {
        // A reply stays in force for the cases after it. The two cases without variants come
        // first, while the fixture's record still stands.
        if (!c.variants.empty()) fake.on("GET", SchemaPath, Reply::json(schemaDoc(c.variants)));
        fake.clearRecords();
        EXPECT_EQ(failure(c.layer), c.message) << c.layer << " " << c.variants;
        // A refused artifact is never asked for.
        EXPECT_EQ(fake.count("GET", FilePath), 0u);
        for (const auto& path : artifactPaths()) EXPECT_EQ(path, SchemaPath);
    }

    // The url's third segment must be a resource name; the artifact service's errors reach the caller as they are.
    fake.on("GET", SchemaPath, Reply::json(schemaDoc(dsVariants("/artifact/no-name/f.zip"))));
    EXPECT_THROW(download("pb"), std::invalid_argument);
    // 204 is a success status but brings no record, so it is refused; the text ends after "Body: "
    // because the body is empty.
    fake.on("GET", SchemaPath, Reply::text("", 204, "application/json"));
    EXPECT_EQ(failure("pb"),
              "get schema request failed with unexpected status code 204 No Content. Status Code: 204 No Content, "
              "Body: ");
}

TEST_F(SchemaDownloaderTest, ArtifactVersionsNeedADigitOrAStar) {
    const auto check = [](const std::string& resource) {
        try {
            SchemaDownloader::validateArtifactZri(zri::ZRI::fromString("zri:ostrel:artifact:::" + resource));
            return true;
        } catch (const std::invalid_argument&) {
            return false;
        }
    };
    // The version is the third piece and needs a digit or a star: v1-SNAPSHOT passes, latest does
    // not. The artifact piece may be empty, as in g::1. A trailing colon adds no piece, so g:a:1:
    // passes, but the fourth piece of g:a:1:2 is refused.
    struct Case {
        std::string resource;
        bool accepted;
    } cases[] = {
        {"g:a:1.0.0", true},   {"g:a:2", true},  {"g:a:*", true}, {"g:a:v1-SNAPSHOT", true},
        {"g::1", true},        {"g:a:1:", true}, {"g:a", false},  {"g:a:1:2", false},
        {"g:a:latest", false}, {"g:a:", false},  {"a", false},
    };
    for (const auto& c : cases) EXPECT_EQ(check(c.resource), c.accepted) << c.resource;
}

// The artifact's name and file name come from the server's url: each travels as one encoded path segment.
TEST_F(SchemaDownloaderTest, UrlPiecesCannotChangeTheRequestPath) {
    fake.on("GET", SchemaPath, Reply::json(schemaDoc(dsVariants("/artifact/" + ArtifactText + "/x?y#z%2F..zip"))));
    // Answers whatever path comes of the file name, so that the path can be examined afterwards.
    fake.onPrefix("GET", "/artifact/v1/artifact/", [](const RecordedRequest&) { return Reply::text("b", 200, "x/y"); });
    EXPECT_EQ(download("pb"), "b");
    // ? becomes %3F and # becomes %23, so neither starts a query or fragment. The % is encoded
    // too, turning %2F into %252F, so decoding once gives back the text of the url and no extra
    // slash.
    EXPECT_EQ(artifactPaths().back(), "/artifact/v1/artifact/" + ArtifactText + "/x%3Fy%23z%252F..zip");

    // Dots are not changed by percent-encoding, so a file name of ".." would still mean the parent
    // path. It is refused before a file request: the last path is the schema's.
    fake.on("GET", SchemaPath, Reply::json(schemaDoc(dsVariants("/artifact/" + ArtifactText + "/.."))));
    EXPECT_THROW(download("pb"), std::invalid_argument);
    EXPECT_EQ(artifactPaths().back(), SchemaPath);
}

// Each remote step waits at most four minutes of the run's clock (the best-effort policy's attempts last longer).
TEST_F(SchemaDownloaderTest, AStalledStepTimesOutAfterFourMinutes) {
    std::promise<void> release;
    // Shared, so the handler can hold its own copy and wait again if it is called again.
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> arrived{false};
    fake.on("GET", SchemaPath, [&, released](const RecordedRequest&) {
        arrived = true;
        released.wait();
        return Reply::json(schemaDoc(dsVariants(BundleUrl)));
    });
    auto& c = client("ostrel.platform.data-client.retry-policy.type = best-effort");
    // Runs on another thread because this one has to move the clock while the download waits.
    auto result = std::async(std::launch::async, [&] { SchemaDownloader::download(catalog, "pb", Settings{}, c); });
    while (!arrived) std::this_thread::yield();
    // The scheduler (the attempt's timer) and the downloader wait on the clock; one step passes four minutes but
    // not the attempt's five.
    clock->awaitWaiters(2);
    clock->advance(SchemaDownloader::waitTime + std::chrono::seconds(1));
    EXPECT_THROW(result.get(), base::runtime::TimeoutException);
    // The reply is let go only after the timeout was seen, so it cannot complete the step first.
    release.set_value();
}

}  // namespace
}  // namespace ostrel::platform::data::client::converters::protobuf::schema
