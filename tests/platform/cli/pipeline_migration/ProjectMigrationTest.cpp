#include <gtest/gtest.h>

#include <string>

#include "base/json/JsonRecords.h"
#include "platform/cli/CliRecordSupport.h"
#include "platform/cli/aaa/WireCases.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/pipeline/api/PipelinesApi.h"
#include "platform/cli/pipeline_migration/api/ProjectMigrationApi.h"
#include "platform/cli/pipeline_migration/model/MigrationRecords.h"
#include "support/CommandHarness.h"
#include "support/FakePlatform.h"

namespace {

using namespace ostrel::platform::cli;
using namespace ostrel::platform::cli::pipeline_migration;
using api::ProjectMigrationApi;
using support::readBack;

const std::string base = "/pipelines/v2/v2";
const std::string project = "zri:ostrel::project:p-1";
const std::string projectQuery = "zri%3Aostrel%3A%3Aproject%3Ap-1";

TEST(ProjectMigrationTest, TheQueryMapHoldsEncodedValuesOnceEach) {
    ProjectMigrationApi::MigratePipelineToProjectQueryParams query;
    query.numberOfVersions(3).targetProjectZri(project);
    EXPECT_EQ(query, (ProjectMigrationApi::MigratePipelineToProjectQueryParams::map{
                         {"numberOfVersions", "3"}, {"targetProjectZri", projectQuery}}));
    query.numberOfVersions(5).numberOfVersions(1);
    EXPECT_EQ(query.size(), 2u);
    EXPECT_EQ(query.at("numberOfVersions"), "1");
    query.targetProjectZri("a b+c");
    EXPECT_EQ(query.at("targetProjectZri"), "a%20b%2Bc");
    query.targetProjectZri(std::nullopt);
    EXPECT_EQ(query.at("targetProjectZri"), std::nullopt);
}

TEST(ProjectMigrationTest, RequestLines) {
    support::FakePlatform platform;
    support::answerEverything(platform, base);
    const apiclient::RestClient client = support::restClientOver(platform.url() + base);
    ProjectMigrationApi::MigratePipelineToProjectQueryParams query;
    query.numberOfVersions(3).targetProjectZri(project);
    ProjectMigrationApi::MigratePipelineToProjectQueryParams onlyProject;
    onlyProject.targetProjectZri(project).numberOfVersions(std::nullopt);
    const std::vector<std::pair<std::string, std::string>> requestId{{"X-Request-ID", "q-1"}};
    support::checkWire(
        platform, base,
        {
            {"migrate with the query map",
             [&] { ProjectMigrationApi::migratePipelineToProject.withQuery(client, "p-1", "q-1", query); },
             "POST /pipelines/p-1/migration?numberOfVersions=3&targetProjectZri=" + projectQuery, "", requestId},
            {"migrate a pipeline named by its resource name",
             [&] {
                 ProjectMigrationApi::migratePipelineToProject(client, "zri:ostrel::pipeline:p-1", "q-1", 2, project);
             },
             "POST /pipelines/zri%3Aostrel%3A%3Apipeline%3Ap-1/migration?numberOfVersions=2&targetProjectZri=" +
                 projectQuery,
             "", requestId},
            {"report with the query map",
             [&] { ProjectMigrationApi::getMigrationReport.withQuery(client, "p-1", query); },
             "GET /pipelines/p-1/migration/report?numberOfVersions=3&targetProjectZri=" + projectQuery},
            {"report: a key without a value is left out",
             [&] { ProjectMigrationApi::getMigrationReport.withQuery(client, "p-1", onlyProject); },
             "GET /pipelines/p-1/migration/report?targetProjectZri=" + projectQuery},
            {"revert", [&] { ProjectMigrationApi::revertPipelineMigration(client, "p-1", "q-1"); },
             "POST /pipelines/p-1/migration/revert", "", requestId},
        });
}

// The run's factories: the version-2 request lines below the looked-up base as it comes, the migration's below that
// base with "/v2" joined on; both signed in.
TEST(ProjectMigrationTest, ThroughTheRunsFactories) {
    qev::test::CommandHarness harness([](ostrel::platform::cli::CommandRegistry&) {});
    auto& platform = harness.platform({{"pipelines", "v2"}});
    platform.on("GET", "/lookup/v1/platform/apis/pipelines/v2",
                support::Reply::json(platform.apiListing({{"pipelines", "v2"}})));
    support::answerEverything(platform, "/pipelines/v2");
    auto context = harness.context();
    pipeline::api::PipelinesApi::getPipeline(
        apiclient::restClient<apiclient::PipelineClientFactory, pipeline::api::PipelinesApi>(*context), "p-1", "r-1",
        "c-1");
    ProjectMigrationApi::revertPipelineMigration(
        apiclient::restClient<apiclient::ProjectMigrationClientFactory, ProjectMigrationApi>(*context), "p-1", "q-1");
    std::vector<std::string> lines;
    for (const auto& request : platform.requests()) {
        if (!request.path.starts_with("/pipelines/")) continue;
        lines.push_back(request.method + " " + request.path);
        EXPECT_TRUE(request.header("Authorization").value_or("").starts_with("Bearer ")) << request.path;
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"GET /pipelines/v2/v2/pipelines/p-1",
                                               "POST /pipelines/v2/v2/pipelines/p-1/migration/revert"}));
}

TEST(ProjectMigrationTest, AnswersReadAndWriteBack) {
    support::checkCases({
        {"migration details in progress, the failure reasons and warnings as sent",
         [] {
             return readBack<model::MigrationDetails>(
                 R"({"status":"inProgress","warnings":[{"w":1}],"failureReasons":"none","target":"zri:p",)"
                 R"("versionDetails":[{"pipelineVersionId":"v-1","extra":0}],"requestedAt":"2024-01-01T00:00:00Z"})");
         },
         R"({"failureReasons":"none","warnings":[{"w":1}],"target":"zri:p","status":"inProgress",)"
         R"("requestedAt":"2024-01-01T00:00:00Z","versionDetails":[{"pipelineVersionId":"v-1"}]})"},
        {"a status in other words reads as absent",
         [] { return readBack<model::MigrationDetails>(R"({"status":"in_progress","source":"GROUP-1"})"); },
         R"({"source":"GROUP-1"})"},
        {"a report whose last action is null",
         [] {
             return readBack<model::MigrationReportResponse>(
                 R"({"lastAction":null,"readinessReport":{"remainingResourceSlotsInProject":4,)"
                 R"("versionReadinessReports":[{"pipelineVersionId":"v-1","runAsId":{"zri":"zri:app","alreadyInProject":false},)"
                 R"("inputCatalogs":[{"zri":"zri:c","alreadyInProject":true}]}],)"
                 R"("warnings":[{"severity":"HIGH","additionalDetails":null},{"additionalDetails":[{"message":"m"}]}]}})");
         },
         R"({"readinessReport":{"remainingResourceSlotsInProject":4,"versionReadinessReports":[{"pipelineVersionId":"v-1",)"
         R"("runAsId":{"zri":"zri:app","alreadyInProject":false},"inputCatalogs":[{"zri":"zri:c","alreadyInProject":true}]}],)"
         R"("warnings":[{"severity":"HIGH"},{"additionalDetails":[{"message":"m"}]}]}})"},
        {"the readiness report keeps its status",
         [] { return readBack<model::MigrationReportResponse>(R"({"readinessReport":{"status":"ready"}})"); },
         R"({"readinessReport":{"status":"ready"}})"},
        {"a report with a last action",
         [] {
             return readBack<model::MigrationReportResponse>(
                 R"({"readinessReport":{},"lastAction":{"status":"completed","target":"zri:p"}})");
         },
         R"({"readinessReport":{},"lastAction":{"target":"zri:p","status":"completed"}})"},
    });
    EXPECT_FALSE(base::json::readRecord<model::MigrationReportResponse>(R"({"lastAction":null})").lastAction);
    EXPECT_FALSE(base::json::readRecord<model::MigrationReportResponse>("{}").lastAction);
    EXPECT_EQ(records::fromValue<model::MigrationDetails::StatusEnum>("inProgress"),
              model::MigrationDetails::StatusEnum::INPROGRESS);
    EXPECT_THROW(records::fromValue<model::MigrationDetails::StatusEnum>("InProgress"), std::invalid_argument);
    EXPECT_EQ(records::text(model::MigrationVersionDetails{"v-1"}),
              "class MigrationVersionDetails {\n    pipelineVersionId: v-1\n}");
}

}  // namespace
