// The shared operations of the pipeline commands against the scripted version-2 service: the "last" version, the
// preparation of a version for removal, package uploads and the deprecation notice.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PipelineFake.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/pipeline/PipelineCommandUtil.h"
#include "platform/cli/pipeline/api/PipelineVersionsApi.h"

namespace {

using namespace qev::test::pipeline;
using ostrel::platform::cli::commands::pipeline::PipelineCommandUtil;
using ostrel::platform::cli::pipeline::api::PipelineVersionsApi;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class PipelineCommandUtilTest : public PipelineFake {
protected:
    PipelineCommandUtilTest() : context_(harness_.context()) {}
    ostrel::platform::cli::apiclient::RestClient versions() {
        return PipelineCommandUtil::client<PipelineVersionsApi>(*context_);
    }
    std::string failureOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }

    std::unique_ptr<ostrel::platform::cli::ExecutionContext> context_;
    const std::string versionsPath = v2(std::string("/pipelines/") + P1 + "/versions");
};

TEST_F(PipelineCommandUtilTest, TheLastVersionHasTheHighestNumber) {
    platform().on("GET", versionsPath,
                  support::Reply::json(std::string("[") + R"({"id":")" + V1 + R"(","versionNumber":2},)" +
                                       R"({"id":")" + V2 + R"(","versionNumber":10},{"id":")" + V3 + R"("}])"));
    const auto client = versions();
    EXPECT_EQ(PipelineCommandUtil::getPipelineVersion(client, P1, "LAST").id->toString(), V2);
    EXPECT_EQ(PipelineCommandUtil::getPipelineVersionId(client, P1, "Last"), V2);
    EXPECT_EQ(PipelineCommandUtil::getPipelineVersionId(client, P1, "21111111-2222-4333-8444-5555555555AA"),
              "21111111-2222-4333-8444-5555555555aa");
    platform().clearRecords();
    EXPECT_EQ(failureOf([&] { PipelineCommandUtil::getPipelineVersionId(client, P1, "nohyphens"); }),
              "Invalid UUID string: nohyphens");
    EXPECT_THAT(pipelineCalls(), IsEmpty());

    platform().on("GET", versionsPath + "/latest", support::Reply::json(std::string(R"({"id":")") + V3 + R"("})"));
    EXPECT_EQ(PipelineCommandUtil::getPipelineVersion(client, P1, "latest").id->toString(), V3);
    platform().on("GET", versionsPath, support::Reply::json("[]"));
    EXPECT_EQ(failureOf([&] { PipelineCommandUtil::getLastPipelineVersion(client, P1); }),
              "No the last pipeline version");
}

TEST_F(PipelineCommandUtilTest, RemovalPreparationFollowsTheFetchedState) {
    const auto client = versions();
    struct Case {
        std::string state;
        std::vector<std::string> operations;
    };
    for (const auto& c : std::vector<Case>{
             {"ready", {}}, {"paused", {"cancel"}}, {"running", {"cancel"}}, {"scheduled", {"deactivate"}}}) {
        platform().clearRecords();
        platform().on("GET", versionsPath + "/" + V1,
                      support::Reply::json(std::string(R"({"id":")") + V1 + R"(","state":")" + c.state + R"("})"));
        for (const char* operation : {"cancel", "deactivate"}) {
            platform().on("POST", versionsPath + "/" + V1 + "/operations/" + operation,
                          support::Reply::json(std::string(R"({"id":")") + OP + R"(","state":"succeeded"})"));
        }
        PipelineCommandUtil::preparePipelineVersionForRemoval(*context_, client, P1, V1);
        std::vector<std::string> expected{"GET /v2/pipelines/" + std::string(P1) + "/versions/" + V1};
        for (const auto& operation : c.operations) {
            expected.push_back("POST /v2/pipelines/" + std::string(P1) + "/versions/" + V1 + "/operations/" +
                               operation);
        }
        EXPECT_EQ(pipelineCalls(), expected) << c.state;
    }
    EXPECT_THAT(sleeps(), IsEmpty());
    expectFreshIdentifiers();
}

TEST_F(PipelineCommandUtilTest, PackagesMustExistAndBeReadable) {
    const qev::test::TempDir dir;
    const auto missing = dir.path() / "absent.jar";
    EXPECT_EQ(failureOf([&] { PipelineCommandUtil::getPackageId(*context_, missing.string()); }),
              "File: " + missing.string() + " does not exist");
    EXPECT_EQ(failureOf([&] { PipelineCommandUtil::getPackageId(*context_, dir.path().string()); }),
              "Failed to read the file: " + dir.path().string());
    EXPECT_THAT(pipelineCalls(), IsEmpty());
    platform().on("POST", v2("/packages"), support::Reply::json(std::string(R"({"id":")") + PACKAGE + R"("})"));
    const auto jar = dir.write("p.jar", "bytes");
    EXPECT_EQ(PipelineCommandUtil::getPackageId(*context_, jar.string()), PACKAGE);
}

TEST_F(PipelineCommandUtilTest, DeprecationNoticeMatchesTheIdInAnyLetterCase) {
    platform().on(
        "GET", v2("/runtimeEnvironments"),
        support::Reply::json(R"({"availableRuntimes":[{"id":"stream-5.1"},)"
                             R"({"id":"Batch-3.0","deprecationPeriodAnnounced":"2030-01-02T10:00:00+00:00"}]})"));
    PipelineCommandUtil::printDeprecationMessage(*context_, "batch-3.0");
    PipelineCommandUtil::printDeprecationMessage(*context_, "stream-5.1");
    PipelineCommandUtil::printDeprecationMessage(*context_, std::nullopt);
    EXPECT_EQ(
        harness_.contextOut(),
        "DEPRECATION: The Batch-3.0 runtime environment has been deprecated as of 2030-01-02 and support for this "
        "runtime will be discontinued after \nPlease update to the latest version using guide - "
        "https://developer.ostrel.com/documentation/pipelines/topics/runtime-environment-migration.html\n\n");
    platform().on("GET", v2("/runtimeEnvironments"), support::Reply::json("{}"));
    PipelineCommandUtil::printDeprecationMessage(*context_, "batch-3.0");
    platform().on("GET", v2("/runtimeEnvironments"), support::Reply::json(R"({"title":"denied"})", 403));
    EXPECT_THROW(PipelineCommandUtil::printDeprecationMessage(*context_, "batch-3.0"), std::exception);
}

}  // namespace
