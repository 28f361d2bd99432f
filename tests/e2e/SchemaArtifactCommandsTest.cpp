// The "schema" and hidden "artifact" commands of the shipped binary against the fake artifact service: requests,
// outputs, downloads into the current folder, and the refusals with their exit codes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/E2eHome.h"
#include "support/FakeAccountService.h"
#include "support/QevRunner.h"
#include "support/TempDir.h"

namespace schema_artifact_commands_test {

namespace {

namespace fs = std::filesystem;
using qev::test::QevRunner;
using qev::test::RunResult;
using qev::test::TempDir;
using ::testing::HasSubstr;
using ::testing::Not;

// Runs the real binary against a fake artifact service and checks printed text, recorded requests
// and the files it leaves on disk. SetUp stubs a chain that a download follows: the API lookup
// gives the base URL, the schema answer names a variant's file in a bundle, and the bundle path
// serves the bytes. The tests then run commands through qev() in a work folder kept apart from the
// home folder, so downloads do not mix with the configuration.
const std::string SCHEMA = "zri:ostrel:schema:::g:weather:1.0.0";
const std::string SCHEMA_PATH = "/artifact/v1/schema/zri%3Aostrel%3Aschema%3A%3A%3Ag%3Aweather%3A1.0.0";
const std::string BUNDLE = "zri:ostrel:artifact:::g:weather_ds:1.0.0";
const std::string BUNDLE_PATH = "/artifact/v1/artifact/zri%3Aostrel%3Aartifact%3A%3A%3Ag%3Aweather_ds%3A1.0.0";

// A file that cannot be opened reads as an empty string, so a download that never happened fails
// the comparison with "zip bytes" instead of throwing.
std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class SchemaArtifactCommandsE2e : public ::testing::Test {
protected:
    void SetUp() override {
        support::FakePlatform& fake = service_.platform();
        const std::string url = fake.url();
        fake.on("GET", "/lookup/v1/platform/apis/artifact/v1",
                support::Reply::json(R"([{"api":"artifact","version":"v1","baseURL":")" + url + R"(/artifact/v1"}])"));
        fake.on("GET", "/artifact/v1/schema",
                support::Reply::json(R"({"items":[{"zri":")" + SCHEMA +
                                     R"(","name":"Weather","type":"json"}],"page":{"limit":10000}})"));
        // The variant's url holds the bundle ZRI with plain colons, while the file's stub below is
        // registered under the percent-encoded form.
        fake.on("GET", SCHEMA_PATH,
                support::Reply::json(R"({"schema":{"zri":")" + SCHEMA + R"(","name":"Weather"},"variants":[{"id":"ds","url":"/artifact/)" +
                                     BUNDLE + R"(/weather.zip"}]})"));
        fake.on("GET", BUNDLE_PATH + "/weather.zip", support::Reply::text("zip bytes", 200, "application/octet-stream"));
        config_ = qev::test::writeE2eHome(home_, service_, url);
        // The folder has to exist before a command starts in it and before fs::canonical resolves
        // it.
        fs::create_directories(work_.path());
    }

    RunResult qev(const std::vector<std::string>& args) const {
        QevRunner runner = QevRunner::fromEnvironment("QEV_BINARY");
        runner.isolatedIn(home_.path().string()).env("QEV_CONFIG", config_).workDir(work_.path().string());
        return runner.run(args);
    }

    support::FakeAccountService service_{"e2e-key", "e2e-secret"};
    TempDir home_;
    TempDir work_;
    std::string config_;
};

TEST_F(SchemaArtifactCommandsE2e, ListShowAndDownloadIntoTheCurrentFolder) {
    const auto list = qev({"schema", "list", "--json"});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    // Comparing parsed values ignores whitespace and member order. The service's "json" is
    // expected as "JSON", and its "page" member is not passed on.
    EXPECT_EQ(boost::json::parse(list.out),
              boost::json::parse(R"({"schemas":[{"zri":")" + SCHEMA + R"(","name":"Weather","type":"JSON"}]})"));
    const auto requests = service_.platform().requestsTo("GET", "/artifact/v1/schema");
    // Stops the test here unless exactly one request came, since the next lines index the first
    // element.
    ASSERT_EQ(requests.size(), 1u);
    // The command line gave neither limit nor offset, so these are the values sent by default.
    EXPECT_EQ(requests[0].query, "layerSchema=true&limit=10000&offset=0");
    EXPECT_THAT(requests[0].header("Authorization").value_or(""), HasSubstr("Bearer "));

    EXPECT_EQ(qev({"schema", "show", SCHEMA, "--quiet"}).out, "Weather\n");

    const auto get = qev({"schema", "get", SCHEMA, "--quiet"});
    ASSERT_EQ(get.exitCode, 0) << get.err;
    // The command prints a resolved path, so the expected one is made canonical too; a temporary
    // folder reached through a symbolic link would otherwise differ.
    const fs::path written = fs::canonical(work_.path()) / "weather.zip";
    EXPECT_EQ(get.out, written.string() + "\n");
    EXPECT_EQ(read(written), "zip bytes");

    // "sub" is relative to the work folder and the test does not create it: "artifact get" makes
    // do without it, whereas "schema get" refuses a missing folder in the test below.
    const auto artifactGet = qev({"artifact", "get", BUNDLE, "weather.zip", "--output", "sub"});
    ASSERT_EQ(artifactGet.exitCode, 0) << artifactGet.err;
    EXPECT_EQ(read(work_.path() / "sub" / "weather.zip"), "zip bytes");
    EXPECT_EQ(artifactGet.out, "Artifact has been downloaded to " +
                                   (fs::canonical(work_.path()) / "sub" / "weather.zip").string() + "\n");
}

TEST_F(SchemaArtifactCommandsE2e, RefusalsAndTheHiddenGroup) {
    // Hidden means left out of the help only; the test above runs "artifact get" successfully.
    EXPECT_THAT(qev({"--help"}).out, Not(HasSubstr("artifact")));
    EXPECT_THAT(qev({"--help"}).out, HasSubstr("schema"));
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    } cases[] = {
        {{"schema", "list", "--limit", "-3"}, 1, "Parameter --limit should be positive (found -3)"},
        {{"artifact", "list", "--limit=x"}, 1, "--limit"},
        {{"schema", "get", SCHEMA, "--output", "missing-folder"}, 1, "Given path: missing-folder is invalid"},
        {{"schema", "permission", "list", "zri:ostrel:pipeline:::p"}, 3, "Invalid ZRI service for requested schema"},
        {{"schema", "show"}, 1, ""},
    };
    // The label reads args[1], so a case needs at least two arguments. An empty message matches
    // any error text, which leaves just the exit code checked for "schema show".
    for (const auto& c : cases) {
        const auto result = qev(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.args[1] << ": " << result.err;
        EXPECT_THAT(result.err, HasSubstr(c.message));
    }
    // The negative limit is refused before the list request is sent, not by the service's answer.
    EXPECT_TRUE(service_.platform().requestsTo("GET", "/artifact/v1/schema").empty());
}

}  // namespace

}  // namespace schema_artifact_commands_test
