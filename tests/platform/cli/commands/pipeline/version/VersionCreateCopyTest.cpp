// The pipeline version create and copy commands in process against the scripted version-2 service.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <string>
#include <vector>

#include "../PipelineFake.h"
#include "support/TempDir.h"

namespace version_create_copy_test {

namespace {

using namespace qev::test::pipeline;
using qev::test::CommandRun;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Checks what create and copy send to the service, in which order, and what they leave undone when
// they refuse. The copy fixture builds on the create fixture because a copy ends in the same
// request for a new version, so the template, the runtimes and createdBody() serve both. Both
// commands pause once for 20 seconds in some runs: create after a success, copy only when a JAR
// made it create a new template. Refusal tests count the creating requests and expect none.
const std::string PIPELINE = std::string("/pipelines/") + P1;
const std::string VERSIONS = PIPELINE + "/versions";
const std::string TEMPLATE = std::string("/templates/") + T1;
// The id the service gives to a template made from a JAR. It differs from T1, so a version body
// shows whether the new template or the existing one was used.
constexpr const char* T2 = "f2222222-2222-4333-8444-555555555555";

// Objects compare without regard to key order, but arrays compare in order, so an expected list of
// catalog ids also fixes their sequence.
boost::json::value parsed(const std::string& text) {
    return boost::json::parse(text);
}

// The base for both commands: it scripts a batch template, the runtimes and the reply to a new
// version, and writes a valid configuration file that most runs use.
class PipelineVersionCreate : public PipelineFake {
protected:
    PipelineVersionCreate() {
        // The catalogs are listed with in2 first, and the billing tag is there to be ignored: the
        // request must not carry it, since the tag comes from the --billing-tag option.
        config_ = dir_.write("pipeline-config.conf",
                             "pipeline.config { output-catalog.zri = \"zri:ostrel:data:::out\"\n"
                             "input-catalogs { in2.zri = \"zri:ostrel:data:::b\", in1.zri = \"zri:ostrel:data:::a\" }\n"
                             "billing-tag = ignored }")
                      .string();
        templateOf("batch-3");
        platform().on("GET", v2("/runtimeEnvironments"), support::Reply::json(R"({"availableRuntimes":[]})"));
        // The new version is already "ready" in the reply, so a pause seen after it does not come
        // from waiting for a state.
        platform().on("POST", v2(VERSIONS),
                      support::Reply::json(std::string(R"({"id":")") + V2 + R"(","state":"ready"})"));
    }
    // Scripts the template again with another environment, which decides between batch, stream and
    // unsupported. The name, entry point and catalog ids here are what a copy with a JAR takes
    // over into its new template.
    void templateOf(const std::string& environment) {
        platform().on("GET", v2(TEMPLATE),
                      support::Reply::json(std::string(R"({"id":")") + T1 + R"(","name":"t","runtimeEnvironment":")" +
                                           environment + R"(","packageId":")" + PACKAGE +
                                           R"(","entryPointClassName":"Main","inputCatalogIds":["in1","in2"],)"
                                           R"("defaultClusterConfiguration":{"workers":2,"workerUnits":3,)"
                                           R"("supervisorUnits":1,"gcProfile":"g1"}})"));
    }
    // The configuration path is the last positional argument and options follow it. Cases that
    // need other ids or fewer arguments spell out the whole command line instead.
    std::vector<std::string> create(std::vector<std::string> extra = {}) const {
        std::vector<std::string> args{"pipeline", "version", "create", "v-name", P1, T1, config_};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
    // Gives the latest version request, or a JSON null when none was sent, so a missing request
    // shows up as a failed comparison.
    boost::json::value createdBody() {
        const auto posts = platform().requestsTo("POST", v2(VERSIONS));
        return posts.empty() ? boost::json::value() : parsed(posts.back().body);
    }

    qev::test::TempDir dir_;
    std::string config_;
};

TEST_F(PipelineVersionCreate, CreateTakesTheTemplateDefaultsAndWaitsBeforeItPrints) {
    const CommandRun result = run(create());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, std::string("Pipeline version has been created\nID: ") + V2 + "\n");
    // The template must be read before the version is sent, because its defaults fill the sizing
    // and its environment decides whether the version is allowed.
    EXPECT_THAT(pipelineCalls(),
                ElementsAre("GET /v2" + TEMPLATE, "GET /v2/runtimeEnvironments", "POST /v2" + VERSIONS));
    // The workers 2, worker units 3 and supervisor units 1 come from the template defaults. Its
    // garbage collector profile g1 is not copied into the request, and neither is the billing tag
    // of the file.
    EXPECT_EQ(createdBody(), parsed(std::string(R"({"name":"v-name","pipelineTemplateId":")") + T1 +
                                    R"(","inputCatalogs":{"in1":"zri:ostrel:data:::a","in2":"zri:ostrel:data:::b"},)"
                                    R"("outputCatalogZRI":"zri:ostrel:data:::out",)"
                                    R"("clusterConfiguration":{"workers":2,"workerUnits":3,"supervisorUnits":1},)"
                                    R"("multiRegionEnabled":false})"));
    // One fixed pause with no further read of the version, so this is a plain delay and not
    // polling. The check stands before the next runs, which would add their own pauses.
    EXPECT_EQ(sleeps(), std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(20000)});
    expectFreshIdentifiers();

    // Quiet output is the bare id, so scripts can use it as an argument.
    EXPECT_EQ(run(create({"--quiet"})).out, std::string(V2) + "\n");
    const auto json = parsed(run(create({"--json"})).out).as_object();
    EXPECT_EQ(json.at("id"), V2);
    EXPECT_EQ(json.at("state"), "ready");
}

TEST_F(PipelineVersionCreate, CreateSendsEveryOption) {
    // Options are given both as --name=value and as two arguments, and both forms must work.
    // Options with several values, such as --runtime-config, end where the next option begins.
    const CommandRun result = run(create({"--workers=4",
                                          "--worker-units",
                                          "0",
                                          "--supervisor-units=2",
                                          "--worker-units-profile=wp",
                                          "--supervisor-units-profile",
                                          "sp",
                                          "--garbage-collector-profile=g2",
                                          "--worker-additional-overhead-memory=0.5",
                                          "--supervisor-additional-overhead-memory",
                                          "0",
                                          "--billing-tag",
                                          "a,b",
                                          "--multi-region",
                                          "--runtime-config",
                                          "a=1",
                                          "b=2",
                                          "--stream-config",
                                          "a=1 b=true",
                                          "c=x",
                                          "--with-scheduler"}));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_THAT(result.out, HasSubstr("WARNING: The parameter '--with-scheduler' is deprecated. Please, use the new "
                                      "'--schedule' parameter for 'pipeline version activate' command instead"));
    const auto body = createdBody().as_object();
    // Zero is a real value here: worker units 0 replaces the template's 3 instead of counting as
    // not given. The overhead typed as "0" must be sent as a floating-point number, since the
    // parsed 0.0 does not equal an integer 0.
    EXPECT_EQ(body.at("clusterConfiguration"),
              parsed(R"({"workers":4,"workerUnits":0,"workerResourceProfileId":"wp",)"
                     R"("workerAdditionalOverheadMemory":0.5,"supervisorUnits":2,"supervisorResourceProfileId":"sp",)"
                     R"("supervisorAdditionalOverheadMemory":0.0,"gcProfile":"g2"})"));
    // The deprecated flag still works, and it asks for a run on data change.
    EXPECT_EQ(body.at("schedulerConfiguration"), parsed(R"({"catalogTriggerOptions":"version_resolver"})"));
    EXPECT_EQ(body.at("billingTag"), "a,b");
    EXPECT_EQ(body.at("multiRegionEnabled"), true);
    // Each value becomes one line of the runtime configuration, joined by a newline.
    EXPECT_EQ(body.at("customRuntimeConfiguration"), "a=1\nb=2");
    // One argument may hold several pairs parted by spaces, so "a=1 b=true" gives two keys. Values
    // are typed by their look: 1 becomes a number, true a boolean and x a string.
    EXPECT_EQ(body.at("streamConfiguration"), parsed(R"({"a":1,"b":true,"c":"x"})"));
}

TEST_F(PipelineVersionCreate, CreateRefusesBadInputBeforeTheVersionIsSent) {
    // The args are the complete command line, since some cases replace an id or leave an argument
    // out.
    struct Case {
        std::string name;
        std::vector<std::string> args;
        std::string environment;
        int exitCode;
        std::string err;
    };
    // This file is never written, so its path is valid in form but leads nowhere.
    const std::string missing = (dir_.path() / "missing.conf").string();
    const std::vector<Case> cases{
        {"scheduler on a stream template", create({"--with-scheduler"}), "stream-2", 3,
         "ERROR: Cannot schedule pipeline version for streaming environment\n"},
        {"unknown environment", create(), "spark-1", 3, "ERROR: Unsupported environment type spark-1\n"},
        {"missing configuration file",
         {"pipeline", "version", "create", "n", P1, T1, missing},
         "batch-1",
         3,
         "ERROR: Pipeline configuration file " + missing + " doesn't exist\n"},
        {"stream key given twice", create({"--stream-config", "a=1", "a=2"}), "batch-1", 3, "ERROR: Duplicate key a\n"},
        {"pipeline id no UUID",
         {"pipeline", "version", "create", "n", "p-1", T1, config_},
         "batch-1",
         3,
         "ERROR: Invalid UUID string: p-1\n"},
        {"template id no UUID",
         {"pipeline", "version", "create", "n", P1, "t-1", config_},
         "batch-1",
         3,
         "ERROR: Invalid UUID string: t-1\n"},
        {"negative workers", create({"--workers=-1"}), "batch-1", 1,
         "Parameter --workers should be positive (found -1)"},
        {"negative overhead", create({"--worker-additional-overhead-memory=-1"}), "batch-1", 1,
         "--worker-additional-overhead-memory parameter value should be non-negative"},
        {"three arguments", {"pipeline", "version", "create", "n", P1, T1}, "batch-1", 1, ""},
    };
    for (const auto& c : cases) {
        // The environment must be scripted before the run, because the command reads it from the
        // template.
        templateOf(c.environment);
        const CommandRun result = run(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name << ": " << result.err;
        // With exit code 3 the whole error output is known and compared in full. With exit code 1
        // only a fragment is checked, so other text may stand around it.
        if (c.exitCode == 3) {
            EXPECT_EQ(result.err, c.err) << c.name;
        } else {
            EXPECT_THAT(result.err, HasSubstr(c.err)) << c.name;
        }
    }
    // Checked once for all the cases together. The missing pause goes with it, since the delay
    // belongs to a version that was created.
    EXPECT_EQ(platform().count("POST", v2(VERSIONS)), 0u);
    EXPECT_TRUE(sleeps().empty());
}

// The base constructor runs first, so its template, runtimes and version reply are already
// scripted when this one adds the source version, its logging and the two creating requests for a
// JAR.
class PipelineVersionCopy : public PipelineVersionCreate {
protected:
    PipelineVersionCopy() {
        // The list holds a single version, so "last" resolves to V1.
        platform().on("GET", v2(VERSIONS),
                      support::Reply::json(std::string(R"([{"id":")") + V1 + R"(","versionNumber":4}])"));
        platform().on("GET", v2(VERSIONS + "/" + V1), support::Reply::json(EXISTING));
        platform().on("GET", v2(VERSIONS + "/" + V1 + "/logging-configuration"), support::Reply::json(LOGGING));
        platform().on("PUT", v2(VERSIONS + "/" + V2 + "/logging-configuration"), support::Reply::json(LOGGING));
        platform().on("POST", v2("/packages"), support::Reply::json(std::string(R"({"id":")") + PACKAGE + R"("})"));
        platform().on("POST", v2("/templates"),
                      support::Reply::json(std::string(R"({"id":")") + T2 + R"(","runtimeEnvironment":"batch-3"})"));
        // These bytes are no valid archive, so a copy that succeeds with them has not unpacked the
        // JAR.
        jar_ = dir_.write("p.jar", "PK-jar-bytes").string();
    }
    std::vector<std::string> copy(std::vector<std::string> extra = {}) const {
        std::vector<std::string> args{"pipeline", "version", "copy", P1, "last"};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
    // Every call uses the same file name, so two returned paths lead to one file with the latest
    // content. Run the command on one configuration before asking for the next.
    std::string otherConfig(const std::string& ids) {
        return dir_
            .write("other.conf",
                   "pipeline.config { output-catalog.zri = \"zri:ostrel:data:::out2\"\n"
                   "input-catalogs { " +
                       ids + " } }")
            .string();
    }
    // Counts the requests that create a package, a template or a version. The logging PUT is left
    // out because it needs the id of a version that already exists.
    std::size_t writes() {
        return platform().count("POST", v2(VERSIONS)) + platform().count("POST", v2("/packages")) +
               platform().count("POST", v2("/templates"));
    }

    // Serves as the reply for the source version and as the body expected for the new one, so the
    // logging must pass through unchanged.
    static inline const std::string LOGGING = R"({"configuration":{"loggers":{"root":{"level":"debug"}}}})";
    // Billing tag, runtime and stream settings and multi-region differ from what a plain create
    // sends, so finding them in the new request proves that they came from this version. Its state
    // and number are not expected in the copy.
    static inline const std::string EXISTING =
        std::string(R"({"id":")") + V1 + R"(","name":"n","pipelineTemplateId":")" + T1 +
        R"(","inputCatalogs":{"in1":"zri:ostrel:data:::a","in2":"zri:ostrel:data:::b"},)"
        R"("outputCatalogZRI":"zri:ostrel:data:::out","billingTag":"bt","customRuntimeConfiguration":"x=1",)"
        R"("streamConfiguration":{"k":1},"multiRegionEnabled":true,"state":"running","versionNumber":4,)"
        R"("clusterConfiguration":{"workers":2,"workerUnits":3,"supervisorUnits":1,)"
        R"("supervisorResourceProfileId":"sp"}})";
    std::string jar_;
};

TEST_F(PipelineVersionCopy, CopyKeepsTheVersionChangesItsSizingAndCopiesItsLogging) {
    // The empty --supervisor-units-profile= does not clear anything: the source version's "sp" is
    // still expected below.
    const CommandRun result = run(copy({"--workers", "5", "--supervisor-units-profile=", "--worker-units-profile=wp"}));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, std::string("Pipeline version has been copied\nID: ") + V2 + "\n");
    // The logging configuration is read before anything is created, but it can be written only
    // last, because the target path contains the id from the version reply.
    EXPECT_THAT(pipelineCalls(), ElementsAre("GET /v2" + VERSIONS, "GET /v2" + VERSIONS + "/" + V1,
                                             "GET /v2" + VERSIONS + "/" + V1 + "/logging-configuration",
                                             "GET /v2" + TEMPLATE, "GET /v2/runtimeEnvironments", "POST /v2" + VERSIONS,
                                             "PUT /v2" + VERSIONS + "/" + V2 + "/logging-configuration"));
    const auto body = createdBody().as_object();
    EXPECT_EQ(body.at("name"), "n");
    EXPECT_EQ(body.at("pipelineTemplateId"), T1);
    EXPECT_EQ(body.at("billingTag"), "bt");
    EXPECT_EQ(body.at("customRuntimeConfiguration"), "x=1");
    EXPECT_EQ(body.at("streamConfiguration"), parsed(R"({"k":1})"));
    EXPECT_EQ(body.at("multiRegionEnabled"), true);
    EXPECT_EQ(body.at("outputCatalogZRI"), "zri:ostrel:data:::out");
    // The options change the workers from 2 to 5 and add the worker profile; the other sizing
    // values stay as the source version has them.
    EXPECT_EQ(body.at("clusterConfiguration"),
              parsed(R"({"workers":5,"workerUnits":3,"workerResourceProfileId":"wp","supervisorUnits":1,)"
                     R"("supervisorResourceProfileId":"sp"})"));
    EXPECT_EQ(parsed(platform().requestsTo("PUT", v2(VERSIONS + "/" + V2 + "/logging-configuration"))[0].body),
              parsed(LOGGING));
    // Without a JAR the existing template is reused, and the copy then does not pause.
    EXPECT_TRUE(sleeps().empty());
    expectFreshIdentifiers();
    EXPECT_EQ(run(copy({"--quiet"})).out, std::string(V2) + "\n");
}

TEST_F(PipelineVersionCopy, CopyTakesANewConfigurationOnlyWithTheSameKeysUnlessGivenAJar) {
    // The same two keys in another order with new addresses are accepted, since only the set of
    // keys must match the existing version.
    const std::string same = otherConfig(R"(in2.zri = "zri:ostrel:data:::d", in1.zri = "zri:ostrel:data:::c")");
    ASSERT_EQ(run(copy({"--pipeline-config", same})).exitCode, 0);
    auto body = createdBody().as_object();
    EXPECT_EQ(body.at("inputCatalogs"), parsed(R"({"in1":"zri:ostrel:data:::c","in2":"zri:ostrel:data:::d"})"));
    EXPECT_EQ(body.at("outputCatalogZRI"), "zri:ostrel:data:::out2");

    // The key in3 takes the place of in2. The existing template expects in1 and in2, so this
    // change needs a new template and therefore a JAR.
    const std::string changed = otherConfig(R"(in1.zri = "zri:ostrel:data:::c", in3.zri = "zri:ostrel:data:::e")");
    // The successful copy above has already created a version, so the records are cleared to let
    // the write count speak for the refused run alone.
    platform().clearRecords();
    const CommandRun refused = run(copy({"--pipeline-config=" + changed}));
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_EQ(refused.err,
              "ERROR: pipeline-config has different input catalog keys from the existing one. Please provide a new "
              "JAR file\n");
    EXPECT_EQ(writes(), 0u);

    const CommandRun withJar = run(copy({"--pipeline-config=" + changed, "--jar", jar_}));
    ASSERT_EQ(withJar.exitCode, 0) << withJar.err;
    const auto templates = platform().requestsTo("POST", v2("/templates"));
    ASSERT_EQ(templates.size(), 1u);
    const auto sent = parsed(templates[0].body).as_object();
    // The catalog ids of the new template come from the new configuration, while its name and
    // entry point are taken from the existing template.
    EXPECT_EQ(sent.at("inputCatalogIds"), parsed(R"(["in1","in3"])"));
    EXPECT_EQ(sent.at("packageId"), PACKAGE);
    EXPECT_EQ(sent.at("name"), "t");
    EXPECT_EQ(sent.at("entryPointClassName"), "Main");
    body = createdBody().as_object();
    EXPECT_EQ(body.at("pipelineTemplateId"), T2);
    EXPECT_EQ(body.at("inputCatalogs"), parsed(R"({"in1":"zri:ostrel:data:::c","in3":"zri:ostrel:data:::e"})"));
    // The pause belongs to the copy that created a template; the plain copy in the test above
    // records none.
    EXPECT_EQ(sleeps(), std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(20000)});
}

TEST_F(PipelineVersionCopy, CopyWithAJarKeepsTheTemplateCatalogIds) {
    // No new configuration is given here, so the new template must get its catalog ids from the
    // existing one.
    ASSERT_EQ(run(copy({"--jar=" + jar_, "--with-scheduler"})).exitCode, 0);
    const auto sent = parsed(platform().requestsTo("POST", v2("/templates"))[0].body).as_object();
    EXPECT_EQ(sent.at("inputCatalogIds"), parsed(R"(["in1","in2"])"));
    const auto body = createdBody().as_object();
    EXPECT_EQ(body.at("pipelineTemplateId"), T2);
    EXPECT_EQ(body.at("schedulerConfiguration"), parsed(R"({"catalogTriggerOptions":"version_resolver"})"));
}

// A refused copy makes no package, template or version.
TEST_F(PipelineVersionCopy, ARefusedCopyWithAJarLeavesNothingBehind) {
    struct Case {
        std::string name;
        std::vector<std::string> extra;
        std::string environment;
        std::string err;
    };
    const std::string missing = (dir_.path() / "missing.conf").string();
    const std::vector<Case> cases{
        {"scheduler on a stream template",
         {"--with-scheduler"},
         "stream-2",
         "ERROR: Cannot schedule pipeline version for streaming environment\n"},
        {"unknown environment", {}, "spark-1", "ERROR: Unsupported environment type spark-1\n"},
        {"missing configuration file",
         {"--pipeline-config", missing},
         "batch-1",
         "ERROR: Pipeline configuration file " + missing + " doesn't exist\n"},
    };
    // Each case also gets a valid JAR, so the command has something to upload. That makes the
    // order visible: a check made after the upload would leave a package behind.
    for (const auto& c : cases) {
        templateOf(c.environment);
        std::vector<std::string> extra = c.extra;
        extra.push_back("--jar=" + jar_);
        const CommandRun result = run(copy(extra));
        EXPECT_EQ(result.exitCode, 3) << c.name;
        EXPECT_EQ(result.err, c.err) << c.name;
    }
    EXPECT_EQ(writes(), 0u);
    // A JAR path that does not exist and one that names a directory are both refused with exit
    // code 1, whereas a version that is neither "last" nor a UUID gives 3.
    EXPECT_EQ(run(copy({"--jar", (dir_.path() / "none.jar").string()})).exitCode, 1);
    EXPECT_EQ(run(copy({"--jar", dir_.path().string()})).exitCode, 1);
    EXPECT_EQ(run({"pipeline", "version", "copy", P1, "not-a-uuid"}).exitCode, 3);
    // Counted again because the three runs above came after the first check.
    EXPECT_EQ(writes(), 0u);
}

}  // namespace

}  // namespace version_create_copy_test
