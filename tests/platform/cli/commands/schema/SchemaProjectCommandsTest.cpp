// schema generate, package and put: the wrapper distribution comes from the fake artifact service, the fake wrapper
// records its command line, and the commands' texts, files and refusals are checked.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "SchemaCommandsFixture.h"
#include "base/config/ReferenceConfig.h"
#include "platform/cli/AppInfo.h"
#include "platform/cli/commands/schema/Generate.h"
#include "platform/cli/commands/schema/Put.h"
#include "platform/cli/util/mvnw/FakeWrapperDistribution.h"
#include "platform/cli/util/mvnw/MVNWContext.h"
#include "platform/cli/util/mvnw/SchemaDoc.h"
#include "support/ScopedEnv.h"

namespace {

namespace fs = std::filesystem;
using ostrel::platform::cli::commands::schema::Generate;
using ostrel::platform::cli::commands::schema::Put;
using ostrel::platform::cli::mvnw::MVNWContext;
using ostrel::platform::cli::mvnw::SchemaDoc;
using qev::test::mvnw::slurp;
using qev::test::schema::ARTIFACT;
using ::testing::HasSubstr;

// Runs generate, package and put in process and lets them fetch, unpack and start a fake wrapper.
// SetUp writes the Maven settings, builds the wrapper archive, enters its checksum in the
// configuration and registers the replies that list and deliver it. The started wrapper leaves its
// arguments and credentials as files in its folder under the fake home, and the tests read them
// there along with the generated project and the recorded requests. That folder lasts for a whole
// test, so later runs find what earlier ones left. The final test calls the pom, ZRI and ID
// helpers directly.
const std::string WRAPPER_ZRI =
    "zri:ostrel:artifact:::com.ostrel.platform.schema.dependency:maven-wrapper-distribution:3.2.0";
// Precedes the result on the console in ordinary runs; the runs with --quiet or with JSON output
// must not show it.
const std::string WAIT = "WARNING: Please wait while the command is completed. This may take several minutes\n";

class SchemaProjectCommandsTest : public qev::test::schema::SchemaCommandsFixture {
protected:
    // The order matters: the archive must be on disk before it is read and hashed, and the
    // configuration needs the address of the fake platform.
    void SetUp() override {
        SchemaCommandsFixture::SetUp();
        harness_.terminal(false, false);
        // Without this file generate stops with exit code 3 before it fetches anything.
        harness_.home().write(".m2/settings.xml", "<settings/>");
        qev::test::mvnw::writeFakeWrapper(scratch_.path() / "wrapper.zip");
        wrapperZip_ = slurp(scratch_.path() / "wrapper.zip");
        // The checksum is computed from the archive just written, so it always fits the bytes
        // served below. The central address also points at the fake platform, which keeps lookups
        // there local.
        base::config::ReferenceConfig::add(
            "qev-test-mvnw.conf",
            "qev.mvnw {\n  central-url = \"" + platform().url() + "/central\"\n  wrapper-distribution-sha256 = [\"" +
                MVNWContext::sha256Of(scratch_.path() / "wrapper.zip") + "\"]\n  distribution-sha256 = \"" +
                qev::test::mvnw::DISTRIBUTION_SHA256 + "\"\n}\n");
        // The newest version stands first, matching the descending order that the command asks
        // for. The older entry has a different ZRI, so picking it by mistake would show in the
        // download path.
        platform().on("GET", ARTIFACT + "/artifact",
                      support::Reply::json(R"({"items":[{"zri":")" + WRAPPER_ZRI +
                                           R"(","artifactId":"maven-wrapper-distribution","version":"3.2.0"},)"
                                           R"({"zri":"zri:old","artifactId":"maven-wrapper-distribution",)"
                                           R"("version":"3.1.0"}],"page":{"limit":2147483647,"offset":0}})"));
        // This covers the paths below the listing: the archive under its file name, the
        // registration lookup used by put, and 404 for anything else. The bytes are taken from
        // wrapperZip_ when the request arrives.
        platform().onPrefix("GET", ARTIFACT + "/artifact/", [this](const support::RecordedRequest& request) {
            if (request.path.ends_with("/maven-wrapper-distribution-3.2.0.zip")) {
                return support::Reply{200, wrapperZip_, "application/octet-stream"};
            }
            if (request.path.starts_with(ARTIFACT + "/artifact/register/")) {
                // The prefix names the artifact service and has no version. Put has to turn it
                // into a schema ZRI and append the version from the pom.
                return support::Reply::json(R"({"zriPrefix":"zri:ostrel:artifact::realm:com.example:my-schema"})");
            }
            return support::Reply::json("{}", 404);
        });
        // The folder given with --output must already exist, because generate refuses a missing
        // one.
        fs::create_directory(scratch_.path() / "out");
    }

    // Repeats the location the commands use, including the version number of the program. If the
    // commands change it, all checks on recorded files must follow.
    fs::path wrapperFolder() const {
        return harness_.home().path() / ".ostrel" / "qevcli" /
               ("qev_mvnw_" + ostrel::platform::cli::AppInfo::getVersionNumber());
    }
    // Holds one argument per line from the latest run, since each run replaces the file. Read it
    // before starting the next command.
    std::string recordedArgs() const { return slurp(wrapperFolder() / "args.txt"); }
    fs::path out() const { return scratch_.path() / "out"; }
    // Starts from a valid command line with fixed IDs and an existing output folder, so the extra
    // options alone decide what a test examines.
    std::vector<std::string> generate(std::vector<std::string> extra) const {
        std::vector<std::string> args = {"schema",    "generate", "com.example.schemas",
                                         "my-schema", "--output", out().string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
    // Gives one line per request, as in "GET /path?query", with the path still encoded. The
    // question mark stays even when the query is empty. As this is a prefix match, "/artifact"
    // takes in the listing, the downloads and the registration lookups.
    std::string requestsTo(const std::string& prefix) const {
        std::string text;
        for (const auto& request : apiRequests()) {
            if (request.path.starts_with(prefix))
                text += request.method + " " + request.path + "?" + request.query + "\n";
        }
        return text;
    }

    qev::test::TempDir scratch_;
    // Must be declared before tmpdir_, whose initializer reads this path; members are initialized
    // in the order of their declaration. The log files of failed runs are expected here.
    qev::test::TempDir temp_;
    qev::test::ScopedEnv tmpdir_{"TMPDIR", temp_.path().string()};
    // A copy of the archive in memory, which the download reply is built from.
    std::string wrapperZip_;
};

TEST_F(SchemaProjectCommandsTest, GenerateRunsTheJsonArchetypeAndRewritesSchemaYml) {
    const auto result = run(generate({}));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const fs::path project = out() / "my-schema";
    EXPECT_EQ(result.out, WAIT + "\nSchema has been successfully generated in " + project.string() + "\n");
    // Without options the JSON archetype is used in its RELEASE version, the project gets version
    // 1.0.0 and major version 1, and the package is the group ID and the artifact ID joined by a
    // dot. The local Maven repository lies inside the wrapper folder, not in the user's own .m2.
    EXPECT_EQ(recordedArgs(),
              "archetype:generate\n-B\n-DarchetypeGroupId=com.ostrel.platform.schema\n"
              "-DarchetypeArtifactId=json_archetype\n-DarchetypeVersion=RELEASE\n"
              "-DgroupId=com.example.schemas\n-DartifactId=my-schema\n"
              "-Dpackage=com.example.schemas.my-schema\n-Dversion=1.0.0\n-DmajorVersion=1\n"
              "-DoutputDirectory=" +
                  out().string() + "\n-Dmaven.repo.local=" + (wrapperFolder() / "m2_repo").string() + "\n");
    // Name, summary and address keep the archetype's values because no option replaces them.
    EXPECT_EQ(slurp(project / "schema.yml"),
              "name: \"archetype name\"\nsummary: \"archetype summary\"\n"
              "docUrl: \"https://docs.example/schema\"\nlayerSchema: true\n"
              "type: \"json\"\n");
    // The newest distribution of the service was listed with the one large page and downloaded by its name.
    EXPECT_EQ(requestsTo(ARTIFACT + "/artifact"),
              "GET " + ARTIFACT +
                  "/artifact?artifactId=maven-wrapper-distribution&groupId=com.ostrel.platform."
                  "schema.dependency&limit=2147483647&order=DESC&sort=version\n"
                  "GET " +
                  ARTIFACT + "/artifact/" +
                  "zri%3Aostrel%3Aartifact%3A%3A%3Acom.ostrel.platform.schema."
                  "dependency%3Amaven-wrapper-distribution%3A3.2.0/maven-wrapper-distribution-3.2.0.zip?\n");
    // The child got the run's credentials, the wrapper folder stays private.
    EXPECT_THAT(slurp(wrapperFolder() / "credentials.txt"), HasSubstr("ostrel.access.key.secret="));
    // The comparison is exact: the mode must be 0700, and a single bit for group or others fails
    // it.
    EXPECT_EQ(fs::status(wrapperFolder()).permissions(), fs::perms::owner_all);

    // Quiet: the path only; the archive is reused.
    const std::string fetched = requestsTo(ARTIFACT + "/artifact");
    // A name of blanks counts as no name, so the archetype's name has to survive. With --quiet the
    // path is all that is printed, even next to --mvn-output.
    const auto quiet = run(generate({"--quiet", "--mvn-output", "--name", "  "}));
    EXPECT_EQ(quiet.out, project.string() + "\n");
    EXPECT_EQ(SchemaDoc::read(project / "schema.yml").name, "archetype name");
    // The records were not cleared, so equal text means that the second run sent no further
    // listing or download.
    EXPECT_EQ(requestsTo(ARTIFACT + "/artifact"), fetched);
}

TEST_F(SchemaProjectCommandsTest, GenerateFitsTheProjectToTheOptions) {
    const fs::path doc = scratch_.write("readme.md", "# docs");
    // Neither the name nor the extension fits a proto file; both must come from the artifact ID
    // and the type when the file is copied.
    const fs::path message = scratch_.write("anything.txt", "syntax = \"proto3\";");
    // Two days in the past, so that a copy stamped with the current time is told apart from one
    // that keeps the time of its source.
    fs::last_write_time(message, fs::file_time_type::clock::now() - std::chrono::hours(48));
    const auto result = run(generate({"--type=PROTO", "--name", "N", "--description", "D", "--layer-schema", "false",
                                      "--documentation", doc.string(), "--source", message.string(), "--major-version",
                                      "2", "--archetype-version", "1.4", "--version", "2.0.0"}));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const fs::path project = out() / "my-schema";
    // The type is accepted in capitals, and proto selects a different archetype than json does.
    EXPECT_THAT(recordedArgs(), HasSubstr("-DarchetypeArtifactId=project_archetype\n-DarchetypeVersion=1.4\n"));
    EXPECT_THAT(recordedArgs(), HasSubstr("-Dversion=2.0.0\n-DmajorVersion=2\n"));
    // A documentation file leaves docUrl as the archetype wrote it; its content goes to
    // description.md instead.
    EXPECT_EQ(slurp(project / "schema.yml"),
              "name: \"N\"\nsummary: \"D\"\ndocUrl: \"https://docs.example/schema\"\n"
              "layerSchema: false\ntype: \"proto\"\n");
    EXPECT_EQ(slurp(project / "proto/src/main/resources/description.md"), "# docs");
    // The dots of the group ID become folders, followed by the artifact ID and "v" with the major
    // version: com.example.schemas, my-schema and 2 give com/example/schemas/my-schema/v2.
    const fs::path copied = project / "proto/src/main/proto/com/example/schemas/my-schema/v2/my-schema.proto";
    EXPECT_EQ(slurp(copied), "syntax = \"proto3\";");
    EXPECT_EQ(fs::last_write_time(copied), fs::last_write_time(message));

    // A documentation address and a source folder with a link.
    fs::create_directories(scratch_.path() / "src/nested");
    scratch_.write("src/nested/a.json", "{}");
    // The target is relative, so the copied link resolves inside the new folder as long as nested/
    // is copied with it.
    fs::create_symlink("nested/a.json", scratch_.path() / "src/link.json");
    // Neither type nor major version is given this time, so the files belong under json and v1.
    const auto second =
        run(generate({"--documentation", "https://docs.test/page", "--source", (scratch_.path() / "src").string()}));
    ASSERT_EQ(second.exitCode, 0) << second.err;
    // A web address is written to docUrl itself, unlike the file above.
    EXPECT_EQ(SchemaDoc::read(project / "schema.yml").docUrl, "https://docs.test/page");
    const fs::path target = project / "json/src/main/json/com/example/schemas/my-schema/v1";
    EXPECT_EQ(slurp(target / "nested/a.json"), "{}");
    // The link has to arrive as a link, not as a second copy of a.json.
    EXPECT_TRUE(fs::is_symlink(target / "link.json"));
}

TEST_F(SchemaProjectCommandsTest, GenerateRefusesBadOptionsBeforeAnythingRuns) {
    // Each case holds a complete command line. Those built with generate() are valid apart from
    // the added option, while the others have a wrong ID, ID count or output folder.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"schema", "generate", "only-one"}, ""},
        {{"schema", "generate", "../up", "a"}, "Invalid ID '../up'"},
        {{"schema", "generate", "g", "a/b"}, "Invalid ID 'a/b'"},
        {generate({"--type", "xml"}), "Unsupported value 'xml' for the parameter '--type'"},
        {generate({"--major-version", "../../x"}), "Invalid ID '../../x'"},
        {generate({"--layer-schema", "maybe"}), "--layer-schema"},
        {{"schema", "generate", "g", "a", "--output", "/no/such/folder"}, "Given path: /no/such/folder is invalid"},
        {generate({"--source", "/no/such/file"}), "Path /no/such/file does not exist"},
        {generate({"--documentation", "no-such.md"}), "Value no-such.md is neither a valid file nor URL"},
    };
    for (const auto& c : cases) {
        const auto result = run(c.args);
        EXPECT_EQ(result.exitCode, 1) << c.args.back();
        EXPECT_THAT(result.err, HasSubstr(c.message)) << c.args.back();
    }
    // No wrapper folder and no request after all the cases together: the options were refused
    // before any download or start.
    EXPECT_FALSE(fs::exists(wrapperFolder()));
    EXPECT_TRUE(apiRequests().empty());
}

TEST_F(SchemaProjectCommandsTest, FailuresOfTheRunAreReported) {
    // Without settings.xml nothing is fetched.
    fs::remove(harness_.home().path() / ".m2/settings.xml");
    const auto missing = run(generate({}));
    EXPECT_EQ(missing.exitCode, 3);
    EXPECT_THAT(missing.err, HasSubstr("File " + (harness_.home().path() / ".m2" / "settings.xml").string() +
                                       " does not exist. Please create it with the content from the page: "));
    EXPECT_THAT(missing.err, HasSubstr("profile/repository"));
    // The missing settings file must be noticed before even the listing is requested.
    EXPECT_EQ(requestsTo(ARTIFACT), "");
    harness_.home().write(".m2/settings.xml", "<settings/>");

    // A successful run comes first because it creates the wrapper folder that the next line writes
    // into.
    ASSERT_EQ(run(generate({})).exitCode, 0);
    // Makes the fake wrapper end with status 1. The file stays in place, so the package and put
    // runs below fail as well.
    std::ofstream(wrapperFolder() / "exit-status") << "1";
    const auto failed = run(generate({}));
    EXPECT_EQ(failed.exitCode, 3);
    EXPECT_THAT(failed.err, HasSubstr("Schema generation failed"));
    // The log lies under the TMPDIR set by the fixture, in a file whose name starts with "qevcli".
    EXPECT_THAT(failed.out, HasSubstr("\nLog file path: " + temp_.path().string() + "/qevcli"));

    // The folder has no pom.xml, yet put is expected to report the failed run.
    fs::create_directory(scratch_.path() / "project");
    const auto packaging = run({"schema", "package", "--input", (scratch_.path() / "project").string()});
    EXPECT_EQ(packaging.exitCode, 3);
    EXPECT_THAT(packaging.err, HasSubstr("Schema packaging failed"));
    const auto upload = run({"schema", "put", "--input", (scratch_.path() / "project").string()});
    EXPECT_EQ(upload.exitCode, 3);
    EXPECT_THAT(upload.err, HasSubstr("Schema upload failed"));
    // After a failed upload the registration must not be looked up, since there is nothing to
    // announce.
    EXPECT_EQ(requestsTo(ARTIFACT + "/artifact/register"), "");
}

TEST_F(SchemaProjectCommandsTest, PackageAndPutBuildTheProjectFolder) {
    // The space in the name shows that the path reaches the wrapper as one argument: it must fill
    // a single line of args.txt.
    const fs::path project = scratch_.path() / "my project";
    // The parent's group ID and the dependency's version 9 are decoys. Only the direct children of
    // the project element may be used, which gives com.example, my-schema and 2.3.0.
    scratch_.write("my project/pom.xml",
                   "<?xml version=\"1.0\"?>\n<project><parent><groupId>parent.group</groupId></parent>"
                   "<groupId>com.example</groupId><artifactId>my-schema</artifactId><version>2.3.0</version>"
                   "<dependencies><dependency><version>9</version></dependency></dependencies></project>");
    const auto packaged = run({"schema", "package", "--input=" + project.string()});
    EXPECT_EQ(packaged.exitCode, 0) << packaged.err;
    EXPECT_EQ(packaged.out, WAIT + "\nSchema has been packaged successfully\n");
    EXPECT_EQ(recordedArgs(), "clean\ninstall\n-f\n" + project.string() +
                                  "\n-Dmaven.repo.local=" + (wrapperFolder() / "m2_repo").string() + "\n");
    // Package prints nothing when quiet, whereas put still prints the ZRI.
    EXPECT_EQ(run({"schema", "package", "--input", project.string(), "--quiet"}).out, "");
    // Outside verbose output the runner's messages stay off the console.
    EXPECT_EQ(run({"schema", "package", "--input", project.string()}, {{"QEV_OUTPUT", "json"}}).out,
              "Schema has been packaged successfully\n");

    // Made of the prefix from the registration reply, with "artifact" turned into "schema", and
    // the version 2.3.0 from the pom.
    const std::string zri = "zri:ostrel:schema::realm:com.example:my-schema:2.3.0";
    const auto put = run({"schema", "put", "--input", project.string()});
    EXPECT_EQ(put.exitCode, 0) << put.err;
    EXPECT_EQ(put.out, WAIT + "\nSchema " + zri +
                           " has been created\nPlease use 'qev schema show' command to get more information\n");
    // "clean" and "deploy" with their line breaks take 13 characters, and the 14th is the dash of
    // the first option. The options themselves are not compared here.
    EXPECT_EQ(recordedArgs().substr(0, 14), "clean\ndeploy\n-");
    // The lookup uses the group and artifact IDs read from the pom. The check stands before the
    // next put, which would add a second line.
    EXPECT_EQ(requestsTo(ARTIFACT + "/artifact/register"),
              "GET " + ARTIFACT + "/artifact/register/com.example/my-schema?\n");
    EXPECT_EQ(run({"schema", "put", "--input", project.string(), "--quiet", "--mvn-options=-X"}).out, zri + "\n");
    // A missing input folder is an error of the command line and gives 1, not the 3 of a failed
    // run.
    EXPECT_EQ(run({"schema", "put", "--input", "/no/such/dir"}).exitCode, 1);
}

TEST_F(SchemaProjectCommandsTest, PutNamesPomFilesItCannotUse) {
    // A missing pom.xml and one that is not well-formed share a message. In the last case only the
    // parent has a group ID, and it is not inherited.
    const struct {
        std::string pom;  // empty: no file
        std::string message;
    } cases[] = {
        {"", "Can't read file "},
        {"<project><groupId>g</groupId>", "Can't read file "},
        {"<project><parent><groupId>g</groupId></parent><artifactId>a</artifactId><version>1</version></project>",
         "The project has no groupId element of its own"},
    };
    for (const auto& c : cases) {
        // A new folder for each case, so that no pom.xml is left over from the one before.
        qev::test::TempDir project;
        if (!c.pom.empty()) project.write("pom.xml", c.pom);
        const auto result = run({"schema", "put", "--input", project.path().string()});
        EXPECT_EQ(result.exitCode, 3) << c.pom;
        EXPECT_THAT(result.err, HasSubstr(c.message)) << c.pom;
    }
    // The ZRI lookup needs the IDs from the pom, so it must not happen when they cannot be read.
    EXPECT_EQ(requestsTo(ARTIFACT + "/artifact/register"), "");
}

// Entities are never expanded: a file entity stays the literal text of the element.
TEST(SchemaPut, PomReaderReadsOnlyTheProjectsOwnElements) {
    const auto project = Put::parsePom(
        "<?xml version=\"1.0\"?><!DOCTYPE project [<!ENTITY secret SYSTEM \"file:///etc/passwd\">]>"
        "<project><groupId>&secret;</groupId><artifactId>a</artifactId><version>1.0.0</version></project>");
    // The reference must come back as the nine characters written in the pom, neither replaced by
    // the file's content nor dropped.
    EXPECT_EQ(project.groupId, "&secret;");
    EXPECT_EQ(project.version, "1.0.0");
    // Every "artifact" part between colons becomes "schema", not just the service name, as the
    // second case shows. A prefix that already names the schema service only gains the version.
    const struct {
        std::string prefix;
        std::string zri;
    } cases[] = {
        {"zri:ostrel:artifact::r:g:a", "zri:ostrel:schema::r:g:a:2.3.0"},
        {"zri:ostrel:artifact::r:g:artifact:a", "zri:ostrel:schema::r:g:schema:a:2.3.0"},
        {"zri:ostrel:schema::r:g:a", "zri:ostrel:schema::r:g:a:2.3.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(Put::schemaZriOf(c.prefix, "2.3.0"), c.zri) << c.prefix;
    EXPECT_TRUE(Generate::isSafeId("com.example-1.a_b"));
    // The IDs become folder names such as out/my-schema, so a slash, a backslash or ".." would
    // lead elsewhere. Dots are accepted only singly and between other characters:
    // "com.example-1.a_b" passes, while "a..b", ".a" and "a." do not.
    for (const std::string id : {"", ".", "..", "a..b", ".a", "a.", "a/b", "a\\b", "a b", "a:b"}) {
        EXPECT_FALSE(Generate::isSafeId(id)) << id;
    }
}

}  // namespace
