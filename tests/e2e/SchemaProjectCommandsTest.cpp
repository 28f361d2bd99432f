// schema generate, package and put of the shipped binary: the wrapper distribution comes from the fake artifact
// service, and the fake wrapper in it records its command line.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "platform/cli/util/mvnw/FakeWrapperDistribution.h"
#include "support/E2eHome.h"
#include "support/FakeAccountService.h"
#include "support/QevRunner.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using ostrel::platform::cli::mvnw::MVNWContext;
using qev::test::QevRunner;
using qev::test::RunResult;
using qev::test::TempDir;
using qev::test::mvnw::slurp;
using ::testing::HasSubstr;

// The same identifier goes back to the binary in the listing answer. Its last part, 1.0, agrees
// with the listing's version field and with the archive name the prefix handler looks for, so a
// new version has to be changed in all three places.
const std::string WRAPPER =
    "zri:ostrel:artifact:::com.ostrel.platform.schema.dependency:maven-wrapper-distribution:1.0";

class SchemaProjectCommandsE2e : public ::testing::Test {
protected:
    void SetUp() override {
        support::FakePlatform& fake = service_.platform();
        const std::string url = fake.url();
        // The archive has to exist before the rest of the set-up: its digest goes into the
        // configuration, and the handler below reads it from disk at each download.
        qev::test::mvnw::writeFakeWrapper(inputs_.path() / "wrapper.zip");
        fake.on("GET", "/lookup/v1/platform/apis/artifact/v1",
                support::Reply::json(R"([{"api":"artifact","version":"v1","baseURL":")" + url + R"(/artifact/v1"}])"));
        fake.on("GET", "/artifact/v1/artifact",
                support::Reply::json(R"({"items":[{"zri":")" + WRAPPER +
                                     R"(","artifactId":"maven-wrapper-distribution","version":"1.0"}]})"));
        // The path ending picks the answer: the archive name gets the zip bytes, and any other
        // path below the prefix, such as register/com.example/my-schema, gets the zriPrefix that
        // put extends with the version.
        fake.onPrefix("GET", "/artifact/v1/artifact/", [this](const support::RecordedRequest& request) {
            if (request.path.ends_with("/maven-wrapper-distribution-1.0.zip")) {
                return support::Reply{200, slurp(inputs_.path() / "wrapper.zip"), "application/octet-stream"};
            }
            return support::Reply::json(R"({"zriPrefix":"zri:ostrel:artifact:::com.example:my-schema"})");
        });
        config_ = qev::test::writeE2eHome(home_, service_, url);
        // Append mode keeps what writeE2eHome wrote. The digest is computed from the archive just
        // built, so it matches whatever bytes the fake wrapper has. The temporary stream closes at
        // the end of the statement, before a run reads the file.
        std::ofstream(config_, std::ios::app)
            << "qev.mvnw {\n  central-url = \"" << url << "\"\n  wrapper-distribution-sha256 = [\""
            << MVNWContext::sha256Of(inputs_.path() / "wrapper.zip") << "\"]\n  distribution-sha256 = \""
            << qev::test::mvnw::DISTRIBUTION_SHA256 << "\"\n}\n";
        home_.write(".m2/settings.xml", "<settings/>");
        fs::create_directories(work_.path());
    }

    // Each call makes a new runner over the same folders, so whatever one run leaves in the home,
    // work or temp folder is there for the next one.
    RunResult qev(const std::vector<std::string>& args) const {
        QevRunner runner = QevRunner::fromEnvironment("QEV_BINARY");
        runner.isolatedIn(home_.path().string())
            .env("QEV_CONFIG", config_)
            .env("TMPDIR", temp_.path().string())
            .workDir(work_.path().string());
        return runner.run(args);
    }

    support::FakeAccountService service_{"e2e-key", "e2e-secret"};
    TempDir home_;
    TempDir work_;
    TempDir inputs_;
    TempDir temp_;
    std::string config_;
};

TEST_F(SchemaProjectCommandsE2e, GeneratePackageAndPutAProject) {
    const auto generated = qev({"schema", "generate", "com.example", "my-schema", "--type", "proto", "--quiet"});
    ASSERT_EQ(generated.exitCode, 0) << generated.err;
    // The expected output is compared as a whole string, so symbolic links in the temporary path
    // are resolved first.
    const fs::path project = fs::canonical(work_.path()) / "my-schema";
    EXPECT_EQ(generated.out, project.string() + "\n");
    EXPECT_THAT(slurp(project / "schema.yml"), HasSubstr("layerSchema: true\ntype: \"proto\"\n"));

    // The project's group, artifact and version come from this file: com.example, my-schema and
    // 1.0.0 reappear in the identifier that put prints.
    std::ofstream(project / "pom.xml") << "<project><groupId>com.example</groupId><artifactId>my-schema</artifactId>"
                                          "<version>1.0.0</version></project>";
    const auto packaged = qev({"schema", "package", "--input", project.string()});
    ASSERT_EQ(packaged.exitCode, 0) << packaged.err;
    EXPECT_THAT(packaged.out, HasSubstr("Schema has been packaged successfully\n"));

    const auto put = qev({"schema", "put", "--input=" + project.string(), "--quiet"});
    ASSERT_EQ(put.exitCode, 0) << put.err;
    EXPECT_EQ(put.out, "zri:ostrel:schema:::com.example:my-schema:1.0.0\n");
    const auto registration =
        service_.platform().requestsTo("GET", "/artifact/v1/artifact/register/com.example/my-schema");
    EXPECT_EQ(registration.size(), 1u);
    // One download: later runs reuse the verified archive.
    int downloads = 0;
    for (const auto& request : service_.platform().requests()) downloads += request.path.ends_with(".zip") ? 1 : 0;
    EXPECT_EQ(downloads, 1);
}

TEST_F(SchemaProjectCommandsE2e, RefusalsAndFailedRuns) {
    EXPECT_EQ(qev({"schema", "generate", "g"}).exitCode, 1);
    const auto badType = qev({"schema", "generate", "g", "a", "--type", "xml"});
    EXPECT_EQ(badType.exitCode, 1);
    EXPECT_THAT(badType.err, HasSubstr("Supported types: <proto|json>"));
    EXPECT_EQ(qev({"schema", "package", "--input", "missing"}).exitCode, 1);

    // This comes last because the file stays gone for the rest of the test. Its absence gives exit
    // code 3, where the refused command lines above give 1.
    fs::remove(home_.path() / ".m2/settings.xml");
    const auto missing = qev({"schema", "package"});
    EXPECT_EQ(missing.exitCode, 3);
    EXPECT_THAT(missing.err,
                HasSubstr("settings.xml does not exist. Please create it with the content from the page: "));
    // The records are not cleared within the test, so an empty result covers all four runs: none
    // of them got as far as listing wrapper versions.
    EXPECT_TRUE(service_.platform().requestsTo("GET", "/artifact/v1/artifact").empty());
}

}  // namespace
