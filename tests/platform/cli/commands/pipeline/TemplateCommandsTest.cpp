// The pipeline template commands in process against the scripted version-2 service.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PipelineFake.h"
#include "base/LineSeparator.h"
#include "platform/cli/commands/pipeline/template/RuntimeEnvironmentType.h"
#include "support/InterruptProbe.h"
#include "support/Quoted.h"
#include "support/TempDir.h"

namespace {

using namespace qev::test::pipeline;
using ostrel::platform::cli::commands::pipeline::templates::RuntimeEnvironmentType;
using ostrel::platform::cli::commands::pipeline::templates::runtimeEnvironmentTypeFromValue;
using qev::test::CommandRun;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Serves both as the answer to a creation and as the template that ShowAndDelete prints, so a
// change to the workers, units, catalog IDs or state here must be repeated in the output expected
// there. The literal is cut in pieces to let T1 in.
const std::string templateAnswer =
    std::string(R"({"id":")") + T1 + R"(","name":"t1","runtimeEnvironment":"Batch-3.0","state":"created",)" +
    R"("inputCatalogIds":["a","b"],"entryPointClassName":"com.example.Main",)" +
    R"("defaultClusterConfiguration":{"workers":2,"workerUnits":1,"supervisorUnits":1,"gcProfile":"g1"}})";

// Scripts the replies that a successful creation needs: the package upload, the template itself
// and the list of runtime environments. Tests add or replace routes on the same platform before
// they run a command. The JAR lives in the fixture's temporary directory, so its path is valid
// only while the fixture exists.
class TemplateCommands : public PipelineFake {
protected:
    // Batch-3.0 is the one runtime listed, and it carries a deprecation date. Creations that use
    // Stream-5.1 therefore print no notice, while the deprecation test asks for the Batch runtime
    // to get one.
    TemplateCommands() {
        jar_ = dir_.write("p.jar", "PK-jar-bytes");
        platform().on("POST", v2("/packages"), support::Reply::json(std::string(R"({"id":")") + PACKAGE + R"("})"));
        platform().on("POST", v2("/templates"), support::Reply::json(templateAnswer));
        platform().on("GET", v2("/runtimeEnvironments"),
                      support::Reply::json(R"({"availableRuntimes":[{"id":"Batch-3.0",)"
                                           R"("deprecationPeriodAnnounced":"2025-01-02T10:00:00Z"}]})"));
    }
    // Builds the arguments without running them. The four positional values come first, so a
    // leading extra value without dashes, such as GROUP-1, becomes the fifth positional value, the
    // group ID.
    std::vector<std::string> create(const std::vector<std::string>& extra) const {
        std::vector<std::string> args{"pipeline", "template", "create", "t1", "Stream-5.1", jar_.string(), "Main"};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }

    qev::test::TempDir dir_;
    std::filesystem::path jar_;
};

// Follows one creation from its options to the exact JSON sent. It covers an option with several
// values, a value that itself holds an equals sign, and an option given an empty value.
TEST_F(TemplateCommands, CreateUploadsThePackageAndSendsTheTemplate) {
    const CommandRun result = run(create({"--scope=zri:proj", "--input-catalog-ids", "a", "b",
                                          "--default-runtime-config", "a=1", "b=x=y", "--worker-units-profile="}));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, std::string("Pipeline template has been created\nID: ") + T1 + "\n");
    // The order matters: the template refers to the package by ID, so the upload has to be
    // answered before the template can be sent.
    EXPECT_THAT(pipelineCalls(), ElementsAre("GET /v2/runtimeEnvironments", "POST /v2/packages", "POST /v2/templates"));
    const auto upload = platform().requestsTo("POST", v2("/packages"));
    // An ASSERT, because the next check indexes the first request and must not run on an empty
    // list.
    ASSERT_EQ(upload.size(), 1u);
    // The fake platform keeps no multipart body; its bytes are the client's tests' business.
    EXPECT_THAT(upload[0].header("Content-Type").value_or(""), HasSubstr("multipart/form-data; boundary="));
    const auto sent = platform().requestsTo("POST", v2("/templates"));
    ASSERT_EQ(sent.size(), 1u);
    // The body is compared as a string, so the order of the fields counts too. Stream-5.1 is sent
    // in lower case, and packageId is the ID from the answer to the upload. Workers, worker units
    // and supervisor units are 1 although none was given, the description is sent empty, and the
    // empty --worker-units-profile leaves no field at all. The two runtime settings become one
    // string joined by the line separator, with "b=x=y" kept whole.
    EXPECT_EQ(sent[0].body,
              std::string(R"({"name":"t1","runtimeEnvironment":"stream-5.1","packageId":")") + PACKAGE +
                  R"(","entryPointClassName":"Main","defaultClusterConfiguration":{"workers":1,"workerUnits":1,)"
                  R"("supervisorUnits":1},"inputCatalogIds":["a","b"],"description":"",)"
                  R"("defaultRuntimeConfiguration":)" +
                  qev::test::quoted(std::string("a=1") + base::LINE_SEPARATOR + "b=x=y") + "}");
    // Exactly one wait of 20 seconds is recorded for a creation. The interrupt test below relies
    // on the same length.
    EXPECT_EQ(sleeps(), std::vector<std::chrono::milliseconds>{std::chrono::seconds(20)});
    expectFreshIdentifiers();
}

// An interrupt during the wait after the creation fails the command with a note that the template exists.
TEST_F(TemplateCommands, AnInterruptDuringTheWaitAfterCreationSaysTheTemplateExists) {
    QEV_SKIP_WITHOUT_CONSOLE();
    // The clock is shared because the test still passes it to runInterrupted after handing it to
    // the harness. Its 20 seconds match the wait that a creation makes.
    auto clock =
        std::make_shared<qev::test::InterruptProbeClock>(std::chrono::milliseconds(19500), std::chrono::seconds(20));
    // The clock has to be in place before the command runs, since the wait to be interrupted is
    // made during that run.
    harness_.clock(clock);
    const CommandRun result = qev::test::runInterrupted(*clock, [&] {
        return run(create({"--scope=zri:proj", "--input-catalog-ids", "a", "--quiet"}));
    });
    EXPECT_EQ(result.exitCode, 3) << result.err;
    EXPECT_EQ(result.err,
              "ERROR: The CLI process was interrupted during pipeline template creation. The object has been created "
              "but may not be available for some time\n");
    // Even with --quiet, which otherwise prints the new ID, nothing goes to the output. The single
    // POST checked next shows that the template had been sent by then.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(platform().requestsTo("POST", v2("/templates")).size(), 1u);
}

// Shows that the position of a value decides how it is read. A configuration file is opened when
// it is the first value; in second place its path is sent as if it were a catalog ID.
TEST_F(TemplateCommands, CreateReadsInputCatalogIdsFromAPipelineConfigurationFile) {
    // The file names in2 before in1 and also has an output catalog. The IDs expected from it are
    // in1 and in2, in that order and without the output catalog, and they are the names of the
    // entries, not their ZRIs.
    const auto config =
        dir_.write("pipeline-config.conf",
                   "pipeline.config { output-catalog.zri = \"zri:ostrel:data:::out\"\n"
                   "input-catalogs { in2.zri = \"zri:ostrel:data:::b\", in1.zri = \"zri:ostrel:data:::a\" } }");
    struct Case {
        std::vector<std::string> values;
        std::string ids;
    };
    // In the first case the other value comes before the names from the file, giving extra, in1,
    // in2. In the second the path is passed through quoted, since it has to be compared in its
    // JSON form.
    for (const auto& c : std::vector<Case>{
             {{config.string(), "extra"}, R"(["extra","in1","in2"])"},
             {{"extra", config.string()}, "[\"extra\"," + qev::test::quoted(config.string()) + "]"},
         }) {
        // Clearing drops the recorded requests but keeps the scripted replies, so each case can
        // create a template again and still find exactly one POST.
        platform().clearRecords();
        // The option for the catalog IDs stands last because it takes the values that follow it,
        // which are appended next.
        std::vector<std::string> extra{"--scope=zri:proj", "--quiet", "--input-catalog-ids"};
        extra.insert(extra.end(), c.values.begin(), c.values.end());
        const CommandRun result = run(create(extra));
        EXPECT_EQ(result.out, std::string(T1) + "\n") << result.err;
        const auto sent = platform().requestsTo("POST", v2("/templates"));
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_THAT(sent[0].body, HasSubstr("\"inputCatalogIds\":" + c.ids));
    }
}

// Each row breaks one thing in an otherwise usable command and checks the exit code, the message
// and that neither the package nor the template was sent. A refusal that came after the upload
// would leave a package behind without a template.
TEST_F(TemplateCommands, CreateRefusesBadInputBeforeUploading) {
    const auto badConfig = dir_.write("bad.conf", "pipeline.config.billing-tag = x");
    // This file is never written, so the path is well formed but leads nowhere.
    const std::string missing = (dir_.path() / "missing.jar").string();
    struct Case {
        std::string name;
        std::vector<std::string> args;
        int exitCode;
        // Looked for as a part of the error output. An empty text matches anything, so the row
        // without catalog IDs checks only its exit code and the absence of uploads.
        std::string err;
    };
    const std::string positional =
        "You must specify <name> <runtime environment> <JAR file> <class name> <groupID|--scope|default scope>";
    // Mistakes in the arguments themselves end with 1, while a JAR or configuration file that
    // cannot be used ends with 3. In the row "four values, one a group" the expected message is
    // the one for missing positional values, so GROUP-1 is not taken for a JAR path. Rows built
    // with create have a real JAR, which leaves the option under test as the only reason to
    // refuse.
    const std::vector<Case> cases{
        {"three positional values",
         {"pipeline", "template", "create", "t", "batch-1", "p.jar", "--scope=s", "--input-catalog-ids=a"},
         1,
         "ERROR: " + positional + "\n"},
        {"four values, one a group",
         {"pipeline", "template", "create", "t", "batch-1", "GROUP-1", "Main", "--scope=s", "--input-catalog-ids=a"},
         1,
         "ERROR: " + positional + "\n"},
        {"a group and a scope", create({"GROUP-1", "--scope=s", "--input-catalog-ids=a"}), 1,
         "ERROR: Only one of the options groupId, --scope or default scope must be specified\n"},
        {"no scope at all", create({"--input-catalog-ids=a"}), 1,
         "ERROR: At least one of the options groupId, --scope or default scope must be specified\n"},
        {"a missing JAR",
         {"pipeline", "template", "create", "t", "batch-1", missing, "Main", "--scope=s", "--input-catalog-ids=a"},
         3,
         "ERROR: File: " + missing + " does not exist\n"},
        {"a bad configuration file", create({"--scope=s", "--input-catalog-ids", badConfig.string()}), 3,
         "ERROR: Failed to load pipeline-config from file " + badConfig.string() + "\n"},
        {"no input catalog ids", create({"--scope=s"}), 1, ""},
        {"a negative worker count", create({"--scope=s", "--input-catalog-ids=a", "--workers=-1"}), 1,
         "Parameter --workers should be positive (found -1)"},
        {"a negative overhead factor",
         create({"--scope=s", "--input-catalog-ids=a", "--worker-additional-overhead-memory=-0.5"}), 1,
         "--worker-additional-overhead-memory parameter value should be non-negative"},
        {"a bad runtime configuration", create({"--scope=s", "--input-catalog-ids=a", "--default-runtime-config=a"}), 1,
         "is not valid key value data"},
    };
    for (const auto& c : cases) {
        platform().clearRecords();
        const CommandRun result = run(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name << ": " << result.err;
        EXPECT_THAT(result.err, HasSubstr(c.err)) << c.name;
        // The counts cover only this row, because the records are cleared at the start of each
        // pass.
        EXPECT_EQ(platform().count("POST", v2("/packages")), 0u) << c.name;
        EXPECT_EQ(platform().count("POST", v2("/templates")), 0u) << c.name;
    }
}

TEST_F(TemplateCommands, CreatePrintsTheDeprecationNoticeOnlyInVerboseRuns) {
    // Written out in full because create always asks for Stream-5.1. BATCH-3.0 differs in case
    // from the service's Batch-3.0, so the notice also shows that the lookup ignores case.
    const std::vector<std::string> args = {"pipeline", "template",  "create",
                                           "t1",       "BATCH-3.0", jar_.string(),
                                           "Main",     "--scope=s", "--input-catalog-ids=a"};
    CommandRun result = run(args);
    // The notice uses the service's spelling of the runtime and cuts 2025-01-02T10:00:00Z down to
    // its date. The reply has no second date, so nothing stands between "after " and the line
    // break.
    EXPECT_EQ(result.out, std::string("DEPRECATION: The Batch-3.0 runtime environment has been deprecated as of "
                                      "2025-01-02 and support for this runtime will be discontinued after \n") +
                              "Please update to the latest version using guide - " +
                              "https://developer.ostrel.com/documentation/pipelines/topics/"
                              "runtime-environment-migration.html\n\n" +
                              "Pipeline template has been created\nID: " + T1 + "\n");
    auto quietArgs = args;
    quietArgs.push_back("--quiet");
    platform().clearRecords();
    EXPECT_EQ(run(quietArgs).out, std::string(T1) + "\n");
    // With the --quiet flag the runtimes are still requested once, and only the notice is left
    // out.
    EXPECT_EQ(platform().count("GET", v2("/runtimeEnvironments")), 1u);
    platform().clearRecords();
    // Quiet mode set through the environment prints the same ID but makes no request for the
    // runtimes. The records are cleared just before, or the count from the previous run would
    // still be there.
    EXPECT_EQ(run(args, {{"QEV_OUTPUT", "quiet"}}).out, std::string(T1) + "\n");
    EXPECT_EQ(platform().count("GET", v2("/runtimeEnvironments")), 0u);
}

// Checks the filter, the column widths and the output forms against one scripted list, including
// the forms for a filter that matches nothing.
TEST_F(TemplateCommands, ListFiltersAndFitsItsColumns) {
    // The filter "Road" finds the first template by its name and the second by its description.
    // The third is named "road" and drops out because the comparison is case-sensitive.
    platform().on("GET", v2("/templates"),
                  support::Reply::json(std::string(R"([{"id":")") + T1 + R"(","name":"Road signs"},)" + R"({"id":")" +
                                       PACKAGE + R"(","name":"other","description":"Road map"},)" + R"({"id":")" + V1 +
                                       R"(","name":"road"}])"));
    // The name column fits its longest cell plus five spaces: "Road signs" has 10 characters,
    // which makes 15, so "name" is followed by 11 spaces. Changing a name in the scripted list
    // shifts this header.
    const std::string header = "name           ID                                       description\n";
    EXPECT_EQ(run({"pipeline", "template", "list", "Road"}).out,
              header + "Road signs     " + T1 + "     \n" + "other          " + PACKAGE + "     Road map\n\n" +
                  "Use qev pipeline template show <template ID> to display more information about a pipeline "
                  "template\n");
    // With no rows the header uses its own narrow spacing, and the hint about "template show" is
    // left out.
    EXPECT_EQ(run({"pipeline", "template", "list", "nothing"}).out, "name ID   description\n");
    EXPECT_EQ(run({"pipeline", "template", "list", "nothing", "--quiet"}).out, "");
    EXPECT_EQ(run({"pipeline", "template", "list", "nothing", "--json"}).out, "{\"pipelineTemplates\": []}\n");
    EXPECT_EQ(run({"pipeline", "template", "list", "--quiet"}).out,
              std::string(T1) + "\n" + PACKAGE + "\n" + V1 + "\n");
    const auto lists = platform().requestsTo("GET", v2("/templates"));
    ASSERT_FALSE(lists.empty());
    // The first recorded listing is the one filtered by "Road". Its empty query shows that the
    // filter is applied by the client and not sent to the service.
    EXPECT_EQ(lists[0].query, "");
}

TEST_F(TemplateCommands, ShowAndDelete) {
    platform().on("GET", v2(std::string("/templates/") + T1), support::Reply::json(templateAnswer));
    platform().on("DELETE", v2(std::string("/templates/") + T1), support::Reply::json("", 204));
    // The label must not be longer than 40 characters, since the subtraction is unsigned. The
    // longest one here, "garbage collector profile", has 25 and gets 15 spaces.
    const auto pad = [](const std::string& label) { return label + std::string(40 - label.size(), ' '); };
    // Replaces the fixture's list, where the runtime of this template is marked as deprecated,
    // with an empty one. The expected output holds no notice.
    platform().on("GET", v2("/runtimeEnvironments"), support::Reply::json(R"({"availableRuntimes":[]})"));
    EXPECT_EQ(run({"pipeline", "template", "show", T1}).out,
              "Details of the t1 template:\n" + pad("ID") + T1 + "\n" + pad("entry point class") +
                  "com.example.Main\n" + pad("runtime environment") + "Batch-3.0\n" + pad("state") + "created\n" +
                  pad("input catalog IDs") + "a, b\n" + pad("workers") + "2\n" + pad("worker units") + "1\n" +
                  pad("supervisor units") + "1\n" + pad("garbage collector profile") + "g1\n\n");
    EXPECT_EQ(run({"pipeline", "template", "show", T1, "--quiet"}).out, std::string(T1) + "\n");
    const CommandRun refused = run({"pipeline", "template", "show", "t-1"});
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_EQ(refused.err, "ERROR: Invalid UUID string: t-1\n");

    std::string upper = T1;
    // The cast to unsigned char is required because toupper is undefined for negative char values
    // other than EOF.
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // An ID typed in capitals is brought to lower case, both in the message and in the path of the
    // request, as the count at the end confirms.
    EXPECT_EQ(run({"pipeline", "template", "delete", upper}).out,
              std::string("Pipeline template ") + T1 + " has been deleted\n");
    EXPECT_EQ(run({"pipeline", "template", "delete", T1, "--quiet"}).out, "");
    EXPECT_EQ(run({"pipeline", "template", "delete", "x"}).exitCode, 3);
    // The two requests are the delete in capitals and the quiet one, which share a path. The
    // malformed "x" fails with 3 and adds none.
    EXPECT_EQ(platform().count("DELETE", v2(std::string("/templates/") + T1)), 2u);
}

// The two accepted values differ in the case of their first letter, so the prefix is matched
// without regard to case. Another prefix throws, and the message keeps the value as it was given.
TEST(RuntimeEnvironmentType, ClassifiesByPrefix) {
    EXPECT_EQ(runtimeEnvironmentTypeFromValue("Batch-3.0"), RuntimeEnvironmentType::BATCH);
    EXPECT_EQ(runtimeEnvironmentTypeFromValue("stream-5.1"), RuntimeEnvironmentType::STREAM);
    try {
        runtimeEnvironmentTypeFromValue("Spark-2");
        // Reached only if the call did not throw, which would otherwise let the test pass without
        // checking the message.
        ADD_FAILURE();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Unsupported environment type Spark-2");
    }
}

}  // namespace
