// The "pipeline" commands of the shipped binary against the fake version-2 pipeline service: requests with their
// identifiers, outputs, the deprecation notice and refusals with their exit codes. (Commands that create wait 20
// seconds on the real clock; they are run in process, tests/platform/cli/commands/pipeline.)

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <filesystem>
#include <string>
#include <vector>

#include "support/E2eHome.h"
#include "support/FakeAccountService.h"
#include "support/QevRunner.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using qev::test::QevRunner;
using qev::test::RunResult;
using qev::test::TempDir;
using ::testing::HasSubstr;

const std::string P1 = "5a0e0e7c-9b1d-4c3e-8f2a-6b7c8d9e0f1a";
const std::string T1 = "f1111111-2222-4333-8444-555555555555";

class PipelineCommandsE2e : public ::testing::Test {
protected:
    void SetUp() override {
        support::FakePlatform& fake = service_.platform();
        const std::string url = fake.url();
        fake.on("GET", "/lookup/v1/platform/apis/pipelines/v2",
                support::Reply::json(R"([{"api":"pipelines","version":"v2","baseURL":")" + url + R"(/pipelines"}])"));
        fake.on("GET", "/pipelines/v2/pipelines",
                support::Reply::json(R"([{"id":")" + P1 + R"(","name":"roads","description":"daily"}])"));
        fake.on("GET", "/pipelines/v2/templates/" + T1,
                support::Reply::json(R"({"id":")" + T1 + R"(","name":"t1","runtimeEnvironment":"batch-3.0"})"));
        fake.on("GET", "/pipelines/v2/runtimeEnvironments",
                support::Reply::json(R"({"availableRuntimes":[{"id":"Batch-3.0",)"
                                     R"("deprecationPeriodAnnounced":"2025-01-02T23:30:00Z",)"
                                     R"("deprecationPeriodEnd":"2025-06-30T00:00:00Z"}]})"));
        config_ = qev::test::writeE2eHome(home_, service_, url);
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

TEST_F(PipelineCommandsE2e, ListSendsFreshIdentifiersAndPrintsJson) {
    const auto list = qev({"pipeline", "list", "--json"});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    EXPECT_EQ(boost::json::parse(list.out),
              boost::json::parse(R"({"pipelines":[{"id":")" + P1 + R"(","name":"roads","description":"daily"}]})"));
    ASSERT_EQ(qev({"pipeline", "list", "--quiet"}).out, P1 + "\n");
    const auto requests = service_.platform().requestsTo("GET", "/pipelines/v2/pipelines");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_THAT(requests[0].header("Authorization").value_or(""), HasSubstr("Bearer "));
    EXPECT_EQ(requests[0].header("Accept"), "application/json");
    const auto first = requests[0].header("X-Request-ID").value_or("");
    EXPECT_EQ(first.size(), 36u);
    EXPECT_NE(first, requests[0].header("X-Correlation-ID").value_or(""));
    EXPECT_NE(first, requests[1].header("X-Request-ID").value_or(""));
}

TEST_F(PipelineCommandsE2e, TemplateShowPrintsTheDeprecationNoticeInVerboseRuns) {
    const auto shown = qev({"pipeline", "template", "show", T1});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_THAT(shown.out, HasSubstr("DEPRECATION: The Batch-3.0 runtime environment has been deprecated as of "
                                     "2025-01-02 and support for this runtime will be discontinued after 2025-06-30"));
    EXPECT_THAT(shown.out, HasSubstr("Details of the t1 template:"));
    const auto json = qev({"pipeline", "template", "show", T1, "--json"});
    EXPECT_EQ(boost::json::parse(json.out).as_object().at("id"), boost::json::value(T1));
    EXPECT_EQ(service_.platform().count("GET", "/pipelines/v2/runtimeEnvironments"), 2u);
}

TEST_F(PipelineCommandsE2e, RefusalsAndTheirExitCodes) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string err;
    };
    for (const auto& c : std::vector<Case>{
             {{"pipeline", "update", "not-a-uuid"}, 3, "Invalid UUID string: not-a-uuid"},
             {{"pipeline", "show"}, 1, ""},
             {{"pipeline", "template", "create", "t", "batch-1", "p.jar", "Main", "--scope", "s"},
              1,
              "--input-catalog-ids"},
             {{"pipeline", "template", "create", "t", "batch-1", "p.jar", "--scope", "s", "--input-catalog-ids", "a"},
              1,
              "You must specify <name> <runtime environment> <JAR file> <class name>"},
             {{"pipeline", "environment", "list", "--scope", "s"}, 1, ""},
         }) {
        const auto result = qev(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.args[1] << ": " << result.err;
        EXPECT_THAT(result.err, HasSubstr(c.err));
    }
    for (const auto& request : service_.platform().requests()) {
        EXPECT_FALSE(request.path.starts_with("/pipelines/v2/pipelines/")) << request.path;
        EXPECT_NE(request.method, "POST") << request.path;
    }
}

}  // namespace
