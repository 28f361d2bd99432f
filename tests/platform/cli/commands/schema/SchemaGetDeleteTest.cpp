// "schema get" and "schema delete" in process against the fake artifact service.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "SchemaCommandsFixture.h"
#include "support/Quoted.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace qev::test::schema;
using qev::test::CommandRun;
using ::testing::HasSubstr;

const std::string SCHEMA = "zri:ostrel:schema:::g:weather:1.0.0";
const std::string SCHEMA_PATH = ARTIFACT + "/schema/zri%3Aostrel%3Aschema%3A%3A%3Ag%3Aweather%3A1.0.0";
const std::string BUNDLE = "zri:ostrel:artifact:::g:weather_ds:1.0.0";
const std::string BUNDLE_PATH = ARTIFACT + "/artifact/zri%3Aostrel%3Aartifact%3A%3A%3Ag%3Aweather_ds%3A1.0.0";

std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class SchemaGet : public SchemaCommandsFixture {
protected:
    void variants(const std::string& list) {
        platform().on("GET", SCHEMA_PATH, support::Reply::json(R"({"schema":{"zri":")" + SCHEMA + R"("},"variants":)" + list + "}"));
    }
    qev::test::TempDir out_;
};

TEST_F(SchemaGet, DownloadsTheDataStoreBundleInEveryFormat) {
    variants(R"([{"id":"doc","url":"https://d"},{"id":"DS","url":"/artifact/)" + BUNDLE + R"(/weather.zip"}])");
    platform().on("GET", BUNDLE_PATH + "/weather.zip", support::Reply::text("zip-1", 200, "application/octet-stream"));
    const fs::path target = out_.path() / "weather.zip";
    const auto verbose = run({"schema", "get", SCHEMA, "--output", out_.path().string()});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    EXPECT_EQ(verbose.out, "Schema package was successfully downloaded to " + target.string() + "\n");
    EXPECT_EQ(read(target), "zip-1");

    // A second run replaces the file.
    platform().on("GET", BUNDLE_PATH + "/weather.zip", support::Reply::text("zip-2", 200, "application/octet-stream"));
    EXPECT_EQ(run({"schema", "get", SCHEMA, "--output=" + out_.path().string(), "--quiet"}).out, target.string() + "\n");
    EXPECT_EQ(read(target), "zip-2");
    EXPECT_EQ(boost::json::parse(run({"schema", "get", SCHEMA, "--output", out_.path().string(), "--json"}).out),
              boost::json::parse(R"({"absolutePath":)" + qev::test::quoted(target.string()) + "}"));
    EXPECT_EQ(std::distance(fs::directory_iterator(out_.path()), fs::directory_iterator()), 1);
}

TEST_F(SchemaGet, RefusesWhatItCannotWriteSafely) {
    const struct {
        std::string variants;
        std::string message;
    } cases[] = {
        {"[]", "Can't get data store bundle variant"},
        {R"([{"id":"doc","url":"/artifact/a/b"}])", "Can't get data store bundle variant"},
        {R"([{"id":"ds","url":"/artifact/only-a-name"}])", "names no artifact file"},
        {R"([{"id":"ds"}])", "names no artifact file"},
        {R"([{"id":"ds","url":"/artifact/)" + BUNDLE + R"(/..\\evil.zip"}])", "which is not a plain file name"},
        {R"([{"id":"ds","url":"/artifact/)" + BUNDLE + R"(/.."}])", "which is not a plain file name"},
        {R"([{"id":"ds","url":"/artifact/)" + BUNDLE + R"(/c:evil"}])", "which is not a plain file name"},
        {R"([{"id":"ds","url":"/artifact/)" + BUNDLE + R"(/a\u0007b"}])", "which is not a plain file name"},
    };
    for (const auto& c : cases) {
        platform().clearRecords();
        variants(c.variants);
        const auto result = run({"schema", "get", SCHEMA, "--output", out_.path().string()});
        EXPECT_EQ(result.exitCode, 3) << c.variants;
        EXPECT_THAT(result.err, HasSubstr(c.message)) << c.variants;
        EXPECT_EQ(platform().apiRequests().size(), 1u) << "only the schema was asked for: " << c.variants;
    }
    platform().clearRecords();
    platform().on("GET", SCHEMA_PATH, support::Reply::json(""));
    EXPECT_THAT(run({"schema", "get", SCHEMA, "--output", out_.path().string()}).err,
                HasSubstr("Can't get data store bundle variant"));
    EXPECT_TRUE(fs::is_empty(out_.path()));

    const auto missing = run({"schema", "get", SCHEMA, "--output", (out_.path() / "nowhere").string()});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_THAT(missing.err, HasSubstr("is invalid"));
}

TEST_F(SchemaGet, AFailedDownloadLeavesNoFile) {
    variants(R"([{"id":"ds","url":"/artifact/)" + BUNDLE + R"(/weather.zip"}])");
    platform().on("GET", BUNDLE_PATH + "/weather.zip", support::Reply::json(R"({"title":"gone"})", 404));
    const auto result = run({"schema", "get", SCHEMA, "--output", out_.path().string()});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_THAT(result.err, HasSubstr("404"));
    EXPECT_TRUE(fs::is_empty(out_.path()));
}

class SchemaDelete : public SchemaCommandsFixture {};

TEST_F(SchemaDelete, ForceAndTheMessageOfTheAnswer) {
    const struct {
        std::vector<std::string> flags;
        std::string answer;
        std::string query;
        std::string out;
    } cases[] = {
        {{}, R"({"responseType":"single","schema":{"version":"1.0.0"}})", "force=false",
         "Schema " + zriText(SCHEMA) + " has been removed\n"},
        {{"--force"}, R"({"responseType":"multiple","items":[{"schema":{"version":"1.0.0"}},{"schema":{"version":"1.1.0"}}]})",
         "force=true", "Versions 1.0.0, 1.1.0 of schema " + zriText(SCHEMA) + " has been removed\n"},
        {{}, R"({"responseType":"unknown"})", "force=false", "Schema " + zriText(SCHEMA) + " has been removed\n"},
        {{}, R"({"responseType":"multiple"})", "force=false", "Schema " + zriText(SCHEMA) + " has been removed\n"},
        {{}, "", "force=false", "Schema " + zriText(SCHEMA) + " has been removed\n"},
        {{"--quiet", "--force"}, R"({"responseType":"single"})", "force=true", ""},
    };
    for (const auto& c : cases) {
        platform().clearRecords();
        platform().on("DELETE", SCHEMA_PATH, support::Reply::json(c.answer));
        std::vector<std::string> args = {"schema", "delete", SCHEMA};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        const auto result = run(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, c.out) << c.answer;
        const auto requests = platform().requestsTo("DELETE", SCHEMA_PATH);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].query, c.query);
    }
    platform().on("DELETE", SCHEMA_PATH, support::Reply::json(R"({"title":"linked"})", 409));
    const auto refused = run({"schema", "delete", SCHEMA});
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_EQ(refused.out, "");
}

}  // namespace
