// `flow pipeline template version create|list|show|delete` in process against the fake platform.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "FlowPipelineTestSupport.h"

namespace template_version_commands_test {

namespace {

using namespace qev::test::flowpipeline;
using qev::test::CommandRun;
using std::chrono::milliseconds;
using ::testing::HasSubstr;

// Checks the life of a template version: creation from a local package or from an earlier version,
// then listing, display and deletion. Both kinds of creation are a POST to this path followed by
// polls of the new version until its state is final; they differ in the query and in whether the
// multipart body has a package part. Runs go through a fixture that forces verbose output, and a
// flag in the arguments can still make them quiet.
const std::string VERSIONS = TEMPLATE_PATH + "/versions";

// The id 2 in the reply is what the command polls next, so it has to agree with the scripted path
// that ends in /2.
std::string versionIn(const std::string& state) {
    return R"({"versionId":"2","templateZri":"zri:ostrel:pipeline::org:t-1","state":")" + state + R"("})";
}

struct TemplateVersionCommands : ::testing::Test {
    FlowPipelineHarness flow;
    support::FakePlatform& platform() { return flow.platform(); }
    // The argument list is a copy, so inserting the two leading words does not touch the caller's.
    // Verbose mode is set through the environment, and --quiet in the arguments overrides it.
    CommandRun run(std::vector<std::string> args) {
        args.insert(args.begin(), {"template", "version"});
        return flow.run(args, {{"QEV_OUTPUT", "verbose"}});
    }
    // Gives the environment lookup a reply in all tests of this fixture, so a test scripts just
    // the version paths it is about.
    void SetUp() override { platform().on("GET", BASE + "/runtimeEnvironments", support::Reply::json("{}")); }
};

TEST_F(TemplateVersionCommands, CreateFromAPackageOrASourceVersion) {
    platform().on("POST", VERSIONS, support::Reply::json(versionIn("creating")));
    // Shared by the two creations below. The first uses up both replies; the second can finish
    // only if created is still the answer after the list has run out.
    platform().on("GET", VERSIONS + "/2", inTurn({versionIn("creating"), versionIn("created")}));
    const auto jar = flow.harness().home().write("app.jar", "JARBYTES");
    // The source is written as path and class joined by a colon; the path's file name and the
    // class turn up separately in the body.
    const CommandRun created =
        run({"create", TEMPLATE_ZRI, "Batch-2", "--source-jar", jar.string() + ":com.example.Main", "--ports", "in:out",
             "--version-note", "second"});
    ASSERT_EQ(created.exitCode, 0) << created.err;
    EXPECT_EQ(created.out,
              "WARNING: Please wait while the pipeline template version is created. This may take several minutes\n"
              "A new version 2 for the pipeline template zri:ostrel:pipeline::org:t-1 has been created\n");
    // Checked before the second creation, whose waits would be added to the same list.
    EXPECT_EQ(flow.clock().sleeps(), (std::vector<milliseconds>{milliseconds(10000), milliseconds(10000)}));
    EXPECT_EQ(platform().requestsTo("POST", VERSIONS).back().query, "");
    ASSERT_EQ(flow.streamedBodies().size(), 1u);
    const std::string body = flow.streamedBodies().back();
    EXPECT_THAT(body, HasSubstr("name=\"package\"; filename=\"app.jar\""));
    EXPECT_THAT(body, HasSubstr(R"("entryPoint":"com.example.Main")"));
    // The environment is sent in lower case although it was typed as Batch-2, and the note follows
    // it in the version part.
    EXPECT_THAT(body, HasSubstr(R"("runtimeEnvironment":"batch-2","versionNote":"second")"));

    // With a source version there is no package to upload: the number goes into the query, and the
    // body is still multipart but lacks the package part. Quiet mode prints the new version's id.
    const CommandRun fromSource =
        run({"create", TEMPLATE_ZRI, "batch-2", "--source-version", "1", "--ports", "in:out", "--quiet"});
    ASSERT_EQ(fromSource.exitCode, 0) << fromSource.err;
    EXPECT_EQ(fromSource.out, "2\n");
    EXPECT_EQ(platform().requestsTo("POST", VERSIONS).back().query, "sourceVersion=1");
    EXPECT_THAT(flow.streamedBodies().back(), ::testing::Not(HasSubstr("name=\"package\"")));
}

TEST_F(TemplateVersionCommands, CreateRefusals) {
    // Serves the last case, the one whose options are complete. The failed state in this reply
    // ends that command with no poll, so no GET is scripted.
    platform().on("POST", VERSIONS, support::Reply::json(versionIn("creationFailed")));
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    // Both sources together, no source, no ports and a package without a class are usage errors
    // with exit code 1. The last case passes these checks and fails on the service's reply, which
    // gives 3.
    for (const auto& c : std::vector<Case>{
             {{"--source-jar", "a.jar:Main", "--source-version", "1", "--ports", "a:b"},
              1,
              "Only one option --source-jar or --source-version must be specified"},
             {{"--ports", "a:b"}, 1, "Either --source-jar or --source-version must be specified"},
             {{"--source-version", "1"}, 1, "Either --ports or --config must be specified"},
             {{"--source-jar", "a.jar"}, 1, "Expected path_to_jar:class_name, but got a.jar"},
             {{"--source-version", "1", "--ports", "a:b"}, 3, "Flow pipeline template creation has failed"},
         }) {
        // The positional arguments are the same for all cases, so a case lists just its options.
        std::vector<std::string> args{"create", TEMPLATE_ZRI, "batch-2"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CommandRun created = run(args);
        EXPECT_EQ(created.exitCode, c.exitCode) << c.message << created.err;
        EXPECT_THAT(created.err, HasSubstr(c.message));
    }
    // One POST in total: it belongs to the last case, and the four usage errors stopped before
    // sending anything.
    EXPECT_EQ(platform().count("POST", VERSIONS), 1u);
}

TEST_F(TemplateVersionCommands, ListShowDelete) {
    platform().on(
        "GET", VERSIONS,
        support::Reply::json(R"({"results":[{"versionId":"1","runtimeEnvironment":"batch-2","versionNote":"first"},)"
                             R"({"versionId":"2","runtimeEnvironment":"stream-6"}]})"));
    // The word stream occurs only in the second version's environment, so that field is searched.
    // A missing date or note leaves its column blank.
    EXPECT_EQ(run({"list", TEMPLATE_ZRI, "stream"}).out,
              "versionId      runtimeEnvironment             modified     versionNote\n"
              "2              stream-6                                    \n"
              "\n"
              "Use qev flow pipeline template version show <template ZRI> <version ID> to display more information "
              "about a flow pipeline template version\n");
    EXPECT_EQ(run({"list", TEMPLATE_ZRI, "--quiet"}).out, "1\n2\n");
    // The filter is the optional second argument, so the template ZRI cannot be left out. The
    // error names the missing parameter.
    const CommandRun none = run({"list"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_THAT(none.err, HasSubstr("You must specify the <template ZRI> parameter"));

    platform().on("GET", VERSIONS + "/1",
                  support::Reply::json(R"({"versionId":"1","runtimeEnvironment":"batch-2",)"
                                       R"("defaultClusterConfiguration":{"workers":3},)"
                                       R"("ports":{"catalogPorts":{"inputs":["i"],"outputs":["o"]}}})"));
    // The version's nested cluster settings and ports are printed as flat rows, with port lists
    // turned into plain text.
    const std::string shown = run({"show", TEMPLATE_ZRI, "1"}).out;
    EXPECT_THAT(shown, HasSubstr("Details of the 1 pipeline template version:\n"));
    EXPECT_THAT(shown, HasSubstr("workers                            3\n"));
    EXPECT_THAT(shown, HasSubstr("input ports                        i\noutput ports                       o\n"));

    platform().on("DELETE", VERSIONS + "/1", support::Reply::json("", 204));
    EXPECT_EQ(run({"delete", TEMPLATE_ZRI, "1", "--force"}).out,
              "The version 1 of pipeline template zri:ostrel:pipeline::org:t-1 has been deleted\n");
    // The flag reaches the service as a query parameter.
    EXPECT_EQ(platform().requestsTo("DELETE", VERSIONS + "/1").back().query, "force=true");
}

}  // namespace

}  // namespace template_version_commands_test
