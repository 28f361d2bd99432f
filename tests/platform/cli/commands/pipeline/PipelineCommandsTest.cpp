// The pipeline commands create, list, show, update and delete in process against the scripted version-2 service.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PipelineFake.h"
#include "support/InterruptProbe.h"

namespace {

using namespace qev::test::pipeline;
using qev::test::CommandRun;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

const std::string created = std::string(R"({"id":")") + P1 + R"(","name":"name1","description":"d","zri":"zri:x"})";

class PipelineCommands : public PipelineFake {};

TEST_F(PipelineCommands, CreateChecksParametersAndScopeBeforeAnyChange) {
    platform().on("POST", v2("/pipelines"), support::Reply::json(created));
    struct Case {
        std::string name;
        std::vector<std::string> args;
        bool defaultProject;
        int exitCode;
        std::string message;  // on standard error, or the body sent
    };
    const std::vector<Case> cases{
        {"a name in the run's scope", {"name1", "--scope=zri:proj"}, false, 0, R"({"name":"name1","description":""})"},
        {"a name in the app's default project",
         {"name1", "--description=d", "--email= "},
         true,
         0,
         R"({"name":"name1","description":"d"})"},
        {"a name and a group",
         {"name1", "GROUP-1", "--email=a@b.c"},
         false,
         0,
         R"({"name":"name1","description":"","groupId":"GROUP-1","contactEmail":"a@b.c"})"},
        {"no parameters", {}, false, 1, "You must specify <pipeline name> <groupID|--scope|default scope>"},
        {"a lone group id",
         {"GROUP-1234"},
         false,
         1,
         "You must specify <pipeline name> <groupID|--scope|default scope>"},
        {"three parameters with a group id",
         {"a", "b", "GROUP-1"},
         false,
         1,
         "You must specify <pipeline name> <groupID|--scope|default scope>"},
        {"a group and a scope",
         {"name1", "GROUP-1234", "--scope=zri:proj"},
         false,
         1,
         "Only one of the options groupId, --scope or default scope must be specified"},
        {"a group and a default project",
         {"name1", "GROUP-1234"},
         true,
         1,
         "Only one of the options groupId, --scope or default scope must be specified"},
        {"neither",
         {"name1"},
         false,
         1,
         "At least one of the options groupId, --scope or default scope must be specified"},
    };
    for (const auto& c : cases) {
        platform().clearRecords();
        defaultProject(c.defaultProject);
        std::vector<std::string> args{"pipeline", "create"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CommandRun result = run(args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name << ": " << result.err;
        const auto posts = platform().requestsTo("POST", v2("/pipelines"));
        if (c.exitCode == 0) {
            EXPECT_EQ(result.out, std::string("Pipeline has been created\nID: ") + P1 + "\n") << c.name;
            ASSERT_EQ(posts.size(), 1u) << c.name;
            EXPECT_EQ(posts[0].body, c.message) << c.name;
        } else {
            EXPECT_EQ(result.err, "ERROR: " + c.message + "\n") << c.name;
            EXPECT_TRUE(posts.empty()) << c.name;
        }
    }
    expectFreshIdentifiers();
}

TEST_F(PipelineCommands, CreateWaitsTwentySecondsAndPrintsEveryForm) {
    platform().on("POST", v2("/pipelines"), support::Reply::json(created));
    EXPECT_EQ(run({"pipeline", "create", "name1", "--scope=zri:proj", "--quiet"}).out, std::string(P1) + "\n");
    EXPECT_EQ(run({"pipeline", "create", "name1", "--scope=zri:proj", "--json"}).out,
              std::string("{\n    \"zri\": \"zri:x\",\n    \"name\": \"name1\",\n    \"description\": \"d\",\n    "
                          "\"id\": \"") +
                  P1 + "\"\n}\n");
    EXPECT_EQ(sleeps(), (std::vector<std::chrono::milliseconds>{std::chrono::seconds(20), std::chrono::seconds(20)}));
}

// An interrupt during the wait after the creation fails the command with a note that the pipeline exists, so that
// the user does not create it again.
TEST_F(PipelineCommands, AnInterruptDuringTheWaitAfterCreationSaysThePipelineExists) {
    QEV_SKIP_WITHOUT_CONSOLE();
    platform().on("POST", v2("/pipelines"), support::Reply::json(created));
    auto clock =
        std::make_shared<qev::test::InterruptProbeClock>(std::chrono::milliseconds(19500), std::chrono::seconds(20));
    harness_.clock(clock);
    const CommandRun result = qev::test::runInterrupted(*clock, [&] {
        return run({"pipeline", "create", "name1", "--scope=zri:proj"});
    });
    EXPECT_EQ(result.exitCode, 3) << result.err;
    EXPECT_EQ(result.err,
              "ERROR: The CLI process was interrupted during pipeline creation. The object has been created but may "
              "not be available for some time\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(platform().requestsTo("POST", v2("/pipelines")).size(), 1u);
}

TEST_F(PipelineCommands, ListFiltersAndPrintsEveryForm) {
    platform().on("GET", v2("/pipelines"),
                  support::Reply::json(std::string(R"([{"id":")") + P1 +
                                       R"(","name":"Weather-adjust","description":"hourly"},)"
                                       R"({"id":"11111111-2222-4333-8444-555555555555","name":"weather-adjust"}])"));
    const std::string header =
        "name                                    ID                                      description\n";
    EXPECT_EQ(run({"pipeline", "list", "Weather"}).out,
              header + "Weather-adjust                          " + P1 + "    hourly\n\n" +
                  "Use qev pipeline show <pipeline ID> to display more information about a pipeline\n");
    EXPECT_EQ(run({"pipeline", "list", "--quiet"}).out, std::string(P1) + "\n11111111-2222-4333-8444-555555555555\n");
    // A part of the id keeps the pipeline too.
    EXPECT_EQ(run({"pipeline", "list", "4333", "--quiet"}).out, "11111111-2222-4333-8444-555555555555\n");
    EXPECT_EQ(run({"pipeline", "list", "nothing"}).out, header);
    EXPECT_EQ(run({"pipeline", "list", "nothing", "--quiet"}).out, "");
    EXPECT_EQ(run({"pipeline", "list", "nothing", "--json"}).out, "{\"pipelines\": []}\n");
    EXPECT_EQ(
        run({"pipeline", "list", "hourly", "--json"}).out,
        std::string("{\"pipelines\": [{\n    \"name\": \"Weather-adjust\",\n    \"description\": \"hourly\",\n    "
                    "\"id\": \"") +
            P1 + "\"\n}]}\n");
    expectFreshIdentifiers();
}

TEST_F(PipelineCommands, ShowSendsTheIdAsTyped) {
    platform().on("GET", v2(std::string("/pipelines/") + P1), support::Reply::json(created));
    platform().on("GET", v2("/pipelines/not-a-uuid"), support::Reply::json(R"({"title":"Not found"})", 404));
    EXPECT_EQ(run({"pipeline", "show", P1}).out,
              std::string("Details of the pipeline:\n") + "name                     name1\n" +
                  "ID                       " + P1 + "\n" + "ZRI                      zri:x\n" +
                  "description              d\n" + "group ID                 \n" + "realm                    \n" +
                  "contact email            \n" + "created                  \n" + "updated                  \n\n");
    EXPECT_EQ(run({"pipeline", "show", P1, "--quiet"}).out, "name1\n");
    const CommandRun refused = run({"pipeline", "show", "not-a-uuid"});
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_EQ(platform().count("GET", v2("/pipelines/not-a-uuid")), 1u);
    EXPECT_EQ(run({"pipeline", "show"}).exitCode, 1);
}

TEST_F(PipelineCommands, UpdateSendsTheFetchedRecordWithTheGivenFields) {
    const std::string path = v2(std::string("/pipelines/") + P1);
    platform().on("GET", path,
                  support::Reply::json(std::string(R"({"id":")") + P1 +
                                       R"(","name":"n","description":"d","contactEmail":"a@b.c","realm":"r"})"));
    platform().on("PUT", path,
                  [](const support::RecordedRequest& request) { return support::Reply::json(request.body); });
    struct Case {
        std::vector<std::string> options;
        std::string body;
    };
    for (const auto& c : std::vector<Case>{
             {{},
              std::string(R"({"id":")") + P1 + R"(","name":"n","description":"d","realm":"r","contactEmail":"a@b.c"})"},
             {{"--name=m", "--description=e", "--email= "},
              std::string(R"({"id":")") + P1 + R"(","name":"m","description":"e","realm":"r"})"},
         }) {
        platform().clearRecords();
        std::vector<std::string> args{"pipeline", "update", std::string(P1)};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CommandRun result = run(args);
        EXPECT_EQ(result.out, std::string("Pipeline has been updated\nID: ") + P1 + "\n") << result.err;
        const auto puts = platform().requestsTo("PUT", path);
        ASSERT_EQ(puts.size(), 1u);
        EXPECT_EQ(puts[0].body, c.body);
    }
    platform().clearRecords();
    const CommandRun refused = run({"pipeline", "update", "no-uuid", "--name=x"});
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_EQ(refused.err, "ERROR: Invalid UUID string: no-uuid\n");
    EXPECT_TRUE(pipelineCalls().empty());
}

TEST_F(PipelineCommands, DeleteWithForceStopsTheVersionsFirst) {
    const std::string pipeline = std::string("/pipelines/") + P1;
    platform().on(
        "GET", v2(pipeline + "/versions"),
        support::Reply::json(std::string("[") + R"({"id":")" + V1 + R"(","state":"running"},)" + R"({"id":")" + V2 +
                             R"(","state":"scheduled"},)" + R"({"id":")" + V3 + R"(","state":"ready"}])"));
    const std::string accepted = std::string(R"({"id":")") + OP + R"(","state":"accepted"})";
    const std::string succeeded = std::string(R"({"id":")") + OP + R"(","state":"succeeded"})";
    platform().on("POST", v2(pipeline + "/versions/" + V1 + "/operations/cancel"), support::Reply::json(accepted));
    platform().on("GET", v2(pipeline + "/versions/" + V1 + "/operations/" + OP), support::Reply::json(succeeded));
    platform().on("POST", v2(pipeline + "/versions/" + V2 + "/operations/deactivate"), support::Reply::json(succeeded));
    platform().on("DELETE", v2(pipeline), support::Reply::json("", 204));
    const std::string upper = "5A0E0E7C-9B1D-4C3E-8F2A-6B7C8D9E0F1A";
    const CommandRun result = run({"pipeline", "delete", upper, "--force"});
    EXPECT_EQ(result.out, "Pipeline " + upper + " has been deleted\n") << result.err;
    EXPECT_THAT(pipelineCalls(), ElementsAre("GET /v2" + pipeline + "/versions",
                                             "POST /v2" + pipeline + "/versions/" + V1 + "/operations/cancel",
                                             "GET /v2" + pipeline + "/versions/" + V1 + "/operations/" + OP,
                                             "POST /v2" + pipeline + "/versions/" + V2 + "/operations/deactivate",
                                             "DELETE /v2" + pipeline));
    EXPECT_EQ(sleeps(), std::vector<std::chrono::milliseconds>{std::chrono::seconds(10)});
    expectFreshIdentifiers();

    platform().clearRecords();
    EXPECT_EQ(run({"pipeline", "delete", P1, "--quiet"}).out, "");
    EXPECT_THAT(pipelineCalls(), ElementsAre("DELETE /v2" + pipeline));
}

TEST_F(PipelineCommands, OperationWaitsEndInFailureOrTimeOut) {
    const std::string pipeline = std::string("/pipelines/") + P1;
    platform().on("GET", v2(pipeline + "/versions"),
                  support::Reply::json(std::string(R"([{"id":")") + V1 + R"(","state":"paused"}])"));
    platform().on("DELETE", v2(pipeline), support::Reply::json("", 204));
    const std::string cancel = v2(pipeline + "/versions/" + V1 + "/operations/cancel");
    const std::string poll = v2(pipeline + "/versions/" + V1 + "/operations/" + OP);

    platform().on("POST", cancel,
                  support::Reply::json(std::string(R"({"id":")") + OP + R"(","state":"failed","message":"no luck"})"));
    CommandRun result = run({"pipeline", "delete", P1, "--force"});
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.err, "ERROR: Operation failed: no luck\n");
    EXPECT_TRUE(sleeps().empty());
    EXPECT_EQ(platform().count("DELETE", v2(pipeline)), 0u);

    platform().on("POST", cancel, support::Reply::json(std::string(R"({"id":")") + OP + R"(","state":"accepted"})"));
    platform().on("GET", poll, support::Reply::json(std::string(R"({"id":")") + OP + R"(","state":"failed"})"));
    result = run({"pipeline", "delete", P1, "--force"});
    EXPECT_EQ(result.err, "ERROR: Operation failed: null\n");

    int polls = 0;
    platform().on("GET", poll, [&polls](const support::RecordedRequest&) {
        ++polls;
        return support::Reply::json(std::string(R"({"id":")") + OP + R"(","state":")" +
                                    (polls == 360 ? "succeeded" : "being_processed") + R"("})");
    });
    result = run({"pipeline", "delete", P1, "--force"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(polls, 360);

    polls = 0;
    platform().on("GET", poll, [&polls](const support::RecordedRequest&) {
        ++polls;
        return support::Reply::json(std::string(R"({"id":")") + OP + R"(","state":"being_processed"})");
    });
    result = run({"pipeline", "delete", P1, "--force"});
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.err, "ERROR: Pipeline operation didn't complete in 3600s. Operation timed out\n");
    EXPECT_EQ(polls, 360);
}

}  // namespace
