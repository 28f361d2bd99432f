// `flow pipeline template create|list|show|update|delete` in process against the fake platform, the upload's
// multipart body included.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "FlowPipelineTestSupport.h"

namespace {

using namespace qev::test::flowpipeline;
using qev::test::CommandRun;
using std::chrono::milliseconds;
using ::testing::HasSubstr;

// Drives the template commands from creation to deletion and checks exit codes, printed text,
// request queries and the uploaded body. Creation is a POST whose reply carries a state, followed
// by GET polls of the template until the state is final or the time is up. This helper makes the
// replies for both, so a list of states scripts a whole creation. Waits are recorded by the
// harness clock, which lets the tests check the polling interval.
std::string templateIn(const std::string& state) {
    return R"({"name":"t","zri":"zri:ostrel:pipeline::org:t-1","latestVersion":{"state":")" + state + R"("}})";
}

struct FlowPipelineTemplateCommands : ::testing::Test {
    FlowPipelineHarness flow;
    support::FakePlatform& platform() { return flow.platform(); }
    // The arguments are taken by value because the command group is inserted in front of them; the
    // caller's list stays as it was. Variables in env are handed on with the run.
    CommandRun run(std::vector<std::string> args, const std::map<std::string, std::optional<std::string>>& env = {}) {
        args.insert(args.begin(), "template");
        return flow.run(args, env);
    }
    // Writes the package into the harness home on each call and returns its path. The upload test
    // looks for the same content in the request body.
    std::string jar() const { return flow_home("pipeline.jar", "JARBYTES").string(); }
    // Writing needs a non-const harness, while this method is const so that jar() can be const.
    // Casting the const away is well defined because GoogleTest creates the fixture as a non-const
    // object.
    std::filesystem::path flow_home(const std::string& name, const std::string& content) const {
        return const_cast<FlowPipelineHarness&>(flow).harness().home().write(name, content);
    }
};

TEST_F(FlowPipelineTemplateCommands, CreateUploadsThePackageAndTheVersion) {
    platform().on("POST", BASE + "/templates", support::Reply::json(templateIn("creating")));
    // The POST answers creating, so the command has to poll: the first GET still says creating and
    // the second says created.
    platform().on("GET", TEMPLATE_PATH, inTurn({templateIn("creating"), templateIn("created")}));
    const auto config = flow_home("config.json", R"({"ports":{"catalogPorts":{"inputs":["in"],"outputs":["out"]}},)"
                                                 R"("defaultClusterConfiguration":{"workers":4}})");
    // Mixes the two sources of settings: workers and ports come from the config file, worker units
    // and runtime config from options. The environment is given with a capital letter and the
    // email is blank, to see both normalised.
    const CommandRun created = run({"create", "t", "Stream-6.0", jar(), "com.example.Main", "--config", config.string(),
                                    "--worker-units=2", "--default-runtime-config", "a=1 b=2", "--email", " "},
                                   {{"QEV_OUTPUT", "json"}});
    ASSERT_EQ(created.exitCode, 0) << created.err;
    // Two polls and two waits of 10 seconds mean that the command sleeps before each poll, the
    // first one included.
    EXPECT_EQ(flow.clock().sleeps(), (std::vector<milliseconds>{milliseconds(10000), milliseconds(10000)}));
    const auto upload = platform().requestsTo("POST", BASE + "/templates").at(0);
    const std::string type = upload.header("Content-Type").value_or("");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The boundary after it is not compared.
    ASSERT_EQ(type.rfind("multipart/form-data; boundary=", 0), 0u) << type;
    // The upload body is recorded apart from the ordinary requests. This has to be an ASSERT,
    // since front() on an empty list is undefined behaviour.
    ASSERT_EQ(flow.streamedBodies().size(), 1u);
    const std::string body = flow.streamedBodies().front();
    EXPECT_THAT(body, HasSubstr("Content-Disposition: form-data; name=\"package\"; filename=\"pipeline.jar\"\r\n"));
    EXPECT_THAT(body, HasSubstr("Content-Type: application/octet-stream\r\nContent-Transfer-Encoding: binary"));
    EXPECT_THAT(body, HasSubstr("JARBYTES"));
    // The blank email leaves no field in the template part.
    EXPECT_THAT(body, HasSubstr(R"({"description":"","name":"t"})"));
    // The options are merged into the file's cluster settings: workers 4 is kept, workerUnits 2 is
    // added and supervisorUnits is filled in as 1. The blank in "a=1 b=2" becomes a CR LF pair,
    // seen here in its JSON escapes, and Stream-6.0 is sent in lower case.
    EXPECT_THAT(
        body,
        HasSubstr(
            R"({"defaultClusterConfiguration":{"workerUnits":2,"workers":4,"supervisorUnits":1},)"
            R"("defaultRuntimeConfiguration":"a=1\r\nb=2","entryPoint":"com.example.Main",)"
            R"("ports":{"catalogPorts":{"inputs":["in"],"outputs":["out"]}},"runtimeEnvironment":"stream-6.0"})"));
    EXPECT_EQ(parsed(created.out).at("zri"), "zri:ostrel:pipeline::org:t-1");
    // This JSON run creates the template without looking up the runtime environments.
    EXPECT_EQ(platform().count("GET", BASE + "/runtimeEnvironments"), 0u);
}

TEST_F(FlowPipelineTemplateCommands, CreateEnds) {
    struct Case {
        const char* name;
        // The first state answers the POST and the others answer the polls in order. A single
        // state serves both.
        std::vector<std::string> polls;
        int exitCode;
        std::string message;
        // Number of GET polls expected after the POST.
        std::size_t fetches;
    };
    // A state of created in the POST reply ends the command with no poll. The failing case goes
    // creating (POST), creating, creationFailed, which makes 2 polls. An unknown state is treated
    // as unfinished, and waiting 10 seconds before each poll reaches the limit of 3600 seconds
    // after 360 polls.
    for (const auto& c : std::vector<Case>{
             {"built at once",
              {templateIn("created")},
              0,
              "Pipeline template zri:ostrel:pipeline::org:t-1 has been created",
              0},
             {"failed",
              {templateIn("creating"), templateIn("creating"), templateIn("creationFailed")},
              3,
              "Flow pipeline template creation has failed",
              2},
             {"unknown state, bounded",
              {templateIn("queued")},
              3,
              "Flow pipeline template creation did not finish in 3600s",
              360},
         }) {
        // Each case gets its own harness because the poll count below is a total and the scripted
        // replies are used up in order.
        FlowPipelineHarness fresh;
        fresh.platform().on("POST", BASE + "/templates", support::Reply::json(c.polls.front()));
        // Skips the state already used for the POST, but keeps a lone one so that the poll list is
        // not empty. For the queued case that one reply has to serve all 360 polls.
        fresh.platform().on(
            "GET", TEMPLATE_PATH,
            inTurn(std::vector<std::string>(c.polls.begin() + (c.polls.size() > 1 ? 1 : 0), c.polls.end())));
        fresh.platform().on("GET", BASE + "/runtimeEnvironments", support::Reply::json("{}"));
        const auto jarFile = fresh.harness().home().write("p.jar", "J");
        const CommandRun created =
            fresh.run({"template", "create", "t", "batch-2", jarFile.string(), "Main", "--ports", "in:out"});
        EXPECT_EQ(created.exitCode, c.exitCode) << c.name << created.err;
        // The two streams are joined so that one check covers both the success message and the
        // error messages.
        EXPECT_THAT(created.out + created.err, HasSubstr(c.message)) << c.name;
        EXPECT_EQ(fresh.platform().count("GET", TEMPLATE_PATH), c.fetches) << c.name;
        // The whole text is compared on success. The waiting notice is expected even though this
        // template was built at once and not polled.
        if (c.exitCode == 0) {
            EXPECT_EQ(created.out,
                      "WARNING: Please wait while the pipeline template is created. This may take several minutes\n"
                      "Pipeline template zri:ostrel:pipeline::org:t-1 has been created\n");
        }
    }
}

TEST_F(FlowPipelineTemplateCommands, CreateRefusals) {
    // Written once and shared by the cases that need an existing package, so that their refusal
    // comes from the options.
    const std::string jarFile = jar();
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    // Wrong or missing options end with exit code 1, a package that is not on disk with 3. The
    // ports value a,b fails for want of the colon between inputs and outputs, and -1 is read as
    // the value of the option before it, not as a new option.
    for (const auto& c : std::vector<Case>{
             {{"create", "t", "batch-2", jarFile, "Main"}, 1, "Either --ports or --config must be specified"},
             {{"create", "t", "batch-2", jarFile, "Main", "--ports", "a,b"},
              1,
              "Ports parameter should have the format: inputPort1,inputPort2:outputPort"},
             {{"create", "t", "batch-2", jarFile, "Main", "--ports", "a:b", "--workers", "0"}, 1, "--workers"},
             {{"create", "t", "batch-2", jarFile, "Main", "--ports", "a:b", "--worker-additional-overhead-memory",
               "-1"},
              1,
              "parameter value should be non-negative"},
             {{"create", "t", "batch-2", (flow.harness().home().path() / "none.jar").string(), "Main", "--ports",
               "a:b"},
              3,
              "doesn't exist"},
         }) {
        const CommandRun created = run(c.args, {{"QEV_OUTPUT", "json"}});
        EXPECT_EQ(created.exitCode, c.exitCode) << c.message << created.err;
        EXPECT_THAT(created.err, HasSubstr(c.message));
    }
    // Covers all the cases at once: they share one platform, so a single upload by any of them
    // would show here.
    EXPECT_EQ(platform().count("POST", BASE + "/templates"), 0u);
}

TEST_F(FlowPipelineTemplateCommands, ListShowUpdateDelete) {
    platform().on(
        "GET", BASE + "/templates",
        support::Reply::json(R"({"results":[{"zri":"zri:ostrel:pipeline::org:t-1","name":"abc-roads"},)"
                             R"({"zri":"zri:ostrel:pipeline::org:t-2","name":"other","description":"ABC"}]})"));
    // The second template is left out although its description is ABC.
    EXPECT_EQ(run({"list", "abc"}).out,
              "ZRI                              name          description\n"
              "zri:ostrel:pipeline::org:t-1     abc-roads     \n"
              "\n"
              "Use qev flow pipeline template show <template ZRI> to display more information about a flow pipeline "
              "template\n");
    // Without a filter both templates are listed. The linkable flag is passed on to the service as
    // a query parameter.
    EXPECT_EQ(run({"list", "--quiet", "--linkable"}).out,
              "zri:ostrel:pipeline::org:t-1\nzri:ostrel:pipeline::org:t-2\n");
    EXPECT_EQ(platform().requestsTo("GET", BASE + "/templates").back().query, "linkable=true");
    EXPECT_EQ(parsed(run({"list", "zzz", "--json"}).out), parsed(R"({"pipelineTemplates":[]})"));

    platform().on("GET", TEMPLATE_PATH,
                  support::Reply::json(R"({"name":"t","zri":"zri:ostrel:pipeline::org:t-1","contactEmail":"a@b.c",)"
                                       R"("latestVersion":{"versionId":"2","runtimeEnvironment":"batch-2",)"
                                       R"("defaultClusterConfiguration":{"workers":1},)"
                                       R"("ports":{"catalogPorts":{"inputs":["i1","i2"],"outputs":["o"]}}}})"));
    const CommandRun shown = run({"show", TEMPLATE_ZRI}, {{"QEV_OUTPUT", "json"}});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_EQ(parsed(shown.out).at("latestVersion").at("versionId"), "2");
    // Set on the harness, the variable also applies to later runs, so it has to be cleared again
    // before the verbose output is tested. Quiet mode prints nothing for show.
    flow.harness().env("QEV_OUTPUT", "quiet");
    EXPECT_EQ(run({"show", TEMPLATE_ZRI}).out, "");
    flow.harness().env("QEV_OUTPUT", std::nullopt);
    platform().on("GET", BASE + "/runtimeEnvironments", support::Reply::json("{}"));
    const std::string verbose = run({"show", TEMPLATE_ZRI}).out;
    EXPECT_THAT(verbose, HasSubstr("Details of the pipeline template:\n"));
    // A blank line separates the template's own fields from those of its latest version. The
    // heading keeps a blank before its line break.
    EXPECT_THAT(verbose, HasSubstr("contactEmail                       a@b.c\n\nLatest template version: \n"));
    EXPECT_THAT(verbose,
                HasSubstr("input ports                        i1, i2\noutput ports                       o\n"));

    // The handler ignores the request and gives a fixed reply, so what was sent has to be read
    // from the recorded request below.
    platform().on("PUT", TEMPLATE_PATH, [](const support::RecordedRequest&) {
        return support::Reply::json(
            R"({"name":"n","zri":"zri:ostrel:pipeline::org:t-1","modified":"2024-01-01T00:00:00Z"})");
    });
    EXPECT_EQ(run({"update", TEMPLATE_ZRI, "n", "--description", " "}).out,
              "Pipeline template zri:ostrel:pipeline::org:t-1 has been updated\n");
    // A blank description is dropped from the body instead of being sent as an empty text.
    EXPECT_EQ(platform().requestsTo("PUT", TEMPLATE_PATH).back().body, R"({"name":"n"})");
    // Quiet mode prints the modification time from the reply.
    EXPECT_EQ(run({"update", TEMPLATE_ZRI, "n", "--quiet"}).out, "2024-01-01T00:00:00Z\n");

    // Deletion answers 204 without a body, which the command has to accept as success.
    platform().on("DELETE", TEMPLATE_PATH, support::Reply::json("", 204));
    EXPECT_EQ(run({"delete", TEMPLATE_ZRI}).out, "Pipeline template " + TEMPLATE_ZRI + " has been deleted\n");
    // The force parameter is sent even when the flag is not given, with the value false.
    EXPECT_EQ(platform().requestsTo("DELETE", TEMPLATE_PATH).back().query, "force=false");
    EXPECT_EQ(run({"delete", TEMPLATE_ZRI, "--force", "--quiet"}).out, "");
    EXPECT_EQ(platform().requestsTo("DELETE", TEMPLATE_PATH).back().query, "force=true");
    // A malformed template ZRI counts as a usage error, with exit code 1.
    EXPECT_EQ(run({"delete", "zri:bad"}).exitCode, 1);
}

}  // namespace
