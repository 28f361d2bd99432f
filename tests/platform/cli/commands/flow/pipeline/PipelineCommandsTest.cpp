// The `flow pipeline` tree and its pipeline commands in process against the fake platform: the requests sent, every
// output format and the refusals.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "FlowPipelineTestSupport.h"

namespace {

using namespace qev::test::flowpipeline;
using qev::test::CommandRun;
using ::testing::HasSubstr;

const char* const PIPELINE =
    R"({"contactEmail":"team@example.com","created":"2024-01-02T03:04:05Z","description":"nightly roads",)"
    R"("zri":"zri:ostrel:pipeline::org:p-1","name":"roads","realm":"org","unknown":1})";

struct FlowPipelineCommands : ::testing::Test {
    FlowPipelineHarness flow;
    support::FakePlatform& platform() { return flow.platform(); }
};

TEST_F(FlowPipelineCommands, TheTreeIsHiddenButCallable) {
    const CommandRun help = flow.run({"--help"});
    EXPECT_EQ(help.exitCode, 0) << help.err;
    for (const char* child : {"create", "delete", "list", "show", "update", "template", "version"}) {
        EXPECT_THAT(help.out, ::testing::Not(HasSubstr("  " + std::string(child) + " "))) << child;
    }
    // The version group lists its one visible child, the log group, although every command of that group is hidden.
    const CommandRun version = flow.run({"version", "--help"});
    EXPECT_EQ(version.exitCode, 0) << version.err;
    EXPECT_THAT(version.out, HasSubstr("Commands:\n  log "));
    EXPECT_THAT(version.out, HasSubstr("Manages logging levels for flow pipelines"));
    for (const char* child : {"activate", "cancel", "create", "wait", "job", "operation"}) {
        EXPECT_THAT(version.out, ::testing::Not(HasSubstr("  " + std::string(child) + " "))) << child;
    }
    platform().on("GET", BASE + "/pipelines", support::Reply::json(R"({"results":[]})"));
    EXPECT_EQ(flow.run({"list", "--quiet"}).exitCode, 0);
}

TEST_F(FlowPipelineCommands, CreateSendsOnlyTheGivenFields) {
    platform().on("POST", BASE + "/pipelines", support::Reply::json(PIPELINE));
    struct Case {
        std::vector<std::string> args;
        std::string body;
        std::string out;
    };
    for (const auto& c : std::vector<Case>{
             {{"create", "roads"}, R"({"name":"roads"})", "Pipeline zri:ostrel:pipeline::org:p-1 has been created\n"},
             {{"create", "roads", "--description", "  ", "--email", ""}, R"({"name":"roads"})", ""},
             {{"create", "roads", "--description=d", "--email", "a@b.c", "--quiet"},
              R"({"contactEmail":"a@b.c","description":"d","name":"roads"})",
              "zri:ostrel:pipeline::org:p-1\n"},
         }) {
        const auto before = platform().requestsTo("POST", BASE + "/pipelines").size();
        const CommandRun run = flow.run(c.args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        if (!c.out.empty()) {
            EXPECT_EQ(run.out, c.out);
        }
        const auto sent = platform().requestsTo("POST", BASE + "/pipelines");
        ASSERT_EQ(sent.size(), before + 1);
        EXPECT_EQ(sent.back().body, c.body);
        EXPECT_EQ(sent.back().header("Content-Type").value_or(""), "application/json");
        EXPECT_EQ(sent.back().header("X-Request-ID").value_or("").size(), 36u);
    }
    const CommandRun json = flow.run({"create", "roads", "--json"});
    boost::json::value expected = parsed(PIPELINE);
    expected.as_object().erase("unknown");
    expected.as_object()["created"] = "2024-01-02T03:04:05Z";
    EXPECT_EQ(parsed(json.out), expected) << json.out;
    EXPECT_EQ(json.out.substr(0, 6), "{\n    ");
}

TEST_F(FlowPipelineCommands, RequestIdsAreFreshForEveryRequest) {
    platform().on("POST", BASE + "/pipelines", support::Reply::json(PIPELINE));
    flow.run({"create", "a"});
    flow.run({"create", "b"});
    const auto sent = platform().requestsTo("POST", BASE + "/pipelines");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NE(sent[0].header("X-Request-ID"), sent[1].header("X-Request-ID"));
}

TEST_F(FlowPipelineCommands, DeleteAlwaysSendsForce) {
    platform().on("DELETE", PIPELINE_PATH, support::Reply::json("", 204));
    struct Case {
        std::vector<std::string> args;
        std::string query;
        std::string out;
    };
    for (const auto& c : std::vector<Case>{
             {{"delete", PIPELINE_ZRI}, "force=false", "Pipeline " + PIPELINE_ZRI + " has been deleted\n"},
             {{"delete", PIPELINE_ZRI, "--force"},
              "force=true",
              "Pipeline " + PIPELINE_ZRI + " is scheduled to be deleted\n"},
             {{"delete", PIPELINE_ZRI, "--quiet"}, "force=false", ""},
         }) {
        const CommandRun run = flow.run(c.args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(platform().requestsTo("DELETE", PIPELINE_PATH).back().query, c.query);
    }
    EXPECT_NE(flow.run({"delete", PIPELINE_ZRI, "--json"}).exitCode, 0);
}

TEST_F(FlowPipelineCommands, ListFiltersAndPrintsEveryFormat) {
    platform().on("GET", BASE + "/pipelines",
                  support::Reply::json(R"({"nextPageToken":"n","results":[)"
                                       R"({"zri":"zri:ostrel:pipeline::org:p-1","name":"Alpha","description":"first"},)"
                                       R"({"zri":"zri:ostrel:pipeline::org:p-22","name":"alpha-2"}]})"));
    const std::string hint =
        "\nUse qev flow pipeline show <pipeline ZRI> to display more information about a flow pipeline\n";
    EXPECT_EQ(flow.run({"list"}).out,
              "ZRI                               name        description\n"
              "zri:ostrel:pipeline::org:p-1      Alpha       first\n"
              "zri:ostrel:pipeline::org:p-22     alpha-2     \n" +
                  hint);
    EXPECT_EQ(flow.run({"list", "alpha"}).out,
              "ZRI                               name        description\n"
              "zri:ostrel:pipeline::org:p-22     alpha-2     \n" +
                  hint);
    EXPECT_EQ(flow.run({"list", "first", "--quiet"}).out, "zri:ostrel:pipeline::org:p-1\n");
    const CommandRun json = flow.run({"list", "p-22", "--json"});
    EXPECT_EQ(parsed(json.out), parsed(R"({"pipelines":[{"zri":"zri:ostrel:pipeline::org:p-22","name":"alpha-2"}]})"));
    const auto sent = platform().requestsTo("GET", BASE + "/pipelines");
    EXPECT_EQ(sent.back().query, "");
    // On a terminal: the header in bold, resource names styled, the hint's command in bold.
    flow.harness().terminal(true);
    const std::string styled = flow.run({"list", "p-22"}).out;
    EXPECT_EQ(styled, bold("ZRI                               name        description") + "\n" +
                          styledZri("zri:ostrel:pipeline::org:p-22     ") + "alpha-2     \n\nUse " +
                          bold("qev flow pipeline show <pipeline ZRI>") +
                          " to display more information about a flow pipeline\n");
}

TEST_F(FlowPipelineCommands, ListWithoutResultsIsTheHeaderAlone) {
    platform().on("GET", BASE + "/pipelines", support::Reply::json("{}"));
    EXPECT_EQ(flow.run({"list"}).out, "ZRI  name description\n");
    EXPECT_EQ(flow.run({"list", "--quiet"}).out, "");
    EXPECT_EQ(parsed(flow.run({"list", "--json"}).out), parsed(R"({"pipelines":[]})"));
}

TEST_F(FlowPipelineCommands, ShowPrintsTheKeyList) {
    platform().on("GET", PIPELINE_PATH, support::Reply::json(PIPELINE));
    const CommandRun run = flow.run({"show", PIPELINE_ZRI});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "Details of the pipeline:\n"
              "zri                      zri:ostrel:pipeline::org:p-1\n"
              "contactEmail             team@example.com\n"
              "created                  2024-01-02T03:04:05Z\n"
              "name                     roads\n"
              "description              nightly roads\n"
              "realm                    org\n");
    EXPECT_EQ(flow.run({"show", PIPELINE_ZRI, "--quiet"}).out, "roads\n");
}

TEST_F(FlowPipelineCommands, UpdateChangesTheRecordReadAndSendsItWhole) {
    platform().on("GET", PIPELINE_PATH, support::Reply::json(PIPELINE));
    platform().on("PUT", PIPELINE_PATH,
                  [](const support::RecordedRequest& request) { return support::Reply::json(request.body); });
    struct Case {
        std::vector<std::string> args;
        std::string body;
    };
    for (const auto& c : std::vector<Case>{
             {{"--email", ""},
              R"({"created":"2024-01-02T03:04:05Z","description":"nightly roads","zri":"zri:ostrel:pipeline::org:p-1",)"
              R"("name":"roads","realm":"org"})"},
             {{"--name", "", "--description", "new", "--email", "x@y.z"},
              R"({"contactEmail":"x@y.z","created":"2024-01-02T03:04:05Z","description":"new",)"
              R"("zri":"zri:ostrel:pipeline::org:p-1","name":"roads","realm":"org"})"},
             {{"--name=other"},
              R"({"contactEmail":"team@example.com","created":"2024-01-02T03:04:05Z","description":"nightly roads",)"
              R"("zri":"zri:ostrel:pipeline::org:p-1","name":"other","realm":"org"})"},
         }) {
        std::vector<std::string> args{"update", PIPELINE_ZRI};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CommandRun run = flow.run(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "Pipeline zri:ostrel:pipeline::org:p-1 has been updated\n");
        EXPECT_EQ(platform().requestsTo("PUT", PIPELINE_PATH).back().body, c.body);
    }
}

TEST_F(FlowPipelineCommands, UpdateOfAPipelineThatCannotBeReadSendsNoPut) {
    platform().on("GET", PIPELINE_PATH, support::Reply::json(R"({"title":"Not Found","status":404})", 404));
    const CommandRun run = flow.run({"update", PIPELINE_ZRI, "--name", "x"});
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_THAT(run.err, HasSubstr("404"));
    EXPECT_EQ(platform().count("PUT", PIPELINE_PATH), 0u);
}

TEST_F(FlowPipelineCommands, RefusalsComeBeforeAnyRequest) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    for (const auto& c : std::vector<Case>{
             {{"show", "zri:too:few"}, "requirement failed"},
             {{"delete", "nope"}, "requirement failed"},
             {{"update", "zri:a:b:c:d:"}, "requirement failed"},
             {{"create", ""}, "parameter cannot be empty"},
             {{"create"}, ""},
             {{"show"}, ""},
         }) {
        const CommandRun run = flow.run(c.args);
        EXPECT_EQ(run.exitCode, 1) << c.args.front();
        EXPECT_THAT(run.err + run.out, HasSubstr(c.message)) << c.args.front();
    }
    EXPECT_TRUE(flow.serviceRequests().empty());
}

}  // namespace
