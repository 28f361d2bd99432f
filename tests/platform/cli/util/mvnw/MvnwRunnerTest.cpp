// The build-tool wrapper runner: the shell line, the archetype arguments, schema.yml, and the wrapper folder that a
// context prepares and runs the fake wrapper distribution in.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "FakeWrapperDistribution.h"
#include "base/sys/ChildProcess.h"
#include "base/sys/CommandLine.h"
#include "platform/cli/CommandRegistry.h"
#include "platform/cli/util/mvnw/MVNWCommand.h"
#include "platform/cli/util/mvnw/MVNWContext.h"
#include "platform/cli/util/mvnw/MVNWGenerate.h"
#include "platform/cli/util/mvnw/SchemaDoc.h"
#include "platform/cli/util/mvnw/ShellLine.h"
#include "support/CommandHarness.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace ostrel::platform::cli::mvnw;
using qev::test::mvnw::slurp;
using ::testing::HasSubstr;

// What "/bin/sh" makes of a quoted value: printf of the value as the shell reads it back.
std::string throughShell(const std::string& value) {
    qev::test::TempDir dir;
    base::sys::ChildLaunch launch;
    launch.argv = {"/bin/sh", "-c", "printf '%s' " + quoteArgument(value, Shell::POSIX_SH)};
    // The shell's output goes to a file in the temporary folder, which is read before dir goes out
    // of scope.
    launch.standardOutputFile = dir.write("out", "");
    EXPECT_EQ(base::sys::runAndWait(launch), 0);
    return slurp(launch.standardOutputFile);
}

TEST(ShellLine, EveryValueReachesTheShellAsOneArgumentUnchanged) {
    for (const std::string value : {"plain-1.0", "a b", "it's", "$(touch x) `id` $HOME", "a;b&c|d>e<f", "*?[]{}~#",
                                    "100%PATH%!x^\"y\"", "\\back\\slash", "-Dx=a b", "ümlaut", ""}) {
        EXPECT_EQ(throughShell(value), value) << value;
    }
    // A value without special characters stays bare; quotes are added only where the shell needs
    // them.
    EXPECT_EQ(quoteArgument("clean", Shell::POSIX_SH), "clean");
    EXPECT_EQ(quoteArgument("/tmp/a b", Shell::POSIX_SH), "'/tmp/a b'");
    EXPECT_EQ(quoteArgument("C:\\Users\\a b (x86)", Shell::WINDOWS_CMD), "\"C:\\Users\\a b (x86)\"");
    // cmd.exe expands %NAME% even between double quotes, so values like these are refused instead
    // of reaching the program altered. The explicit length 3 keeps the zero byte in the last
    // string, where a plain literal would end.
    for (const std::string& value :
         std::vector<std::string>{"100%PATH%", "a!b", "say \"hi\"", "a^b", "a\nb", std::string("a\0b", 3)}) {
        EXPECT_THROW(quoteArgument(value, Shell::WINDOWS_CMD), std::invalid_argument) << value;
    }
    EXPECT_EQ(throughShell("line\nend"), "line\nend");
    // A line break survives single quotes, but a process argument ends at its first zero byte, so
    // this value would arrive as a alone.
    EXPECT_THROW(quoteArgument(std::string("a\0b", 3), Shell::POSIX_SH), std::invalid_argument);
}

// The options are one string that the shell itself splits into words, so they go in as they stand,
// while each argument is quoted separately. Empty options leave two spaces in a row. On Windows
// the /s switch makes cmd.exe strip just the outermost pair of quotes, which keeps the inner pairs
// around the two paths.
TEST(ShellLine, TheLineKeepsTheUsersOptionsUnquotedBetweenTwoSpaces) {
    EXPECT_EQ(shellArguments(Shell::POSIX_SH, "/w/mvnw", "", {"clean", "install", "-f", "/p q"}),
              (std::vector<std::string>{"/bin/sh", "-c", "/w/mvnw  clean install -f '/p q'"}));
    // cmd.exe gets its line as written, not quoted by the C runtime's rules.
    EXPECT_EQ(base::sys::windowsCommandLine(
                  shellArguments(Shell::WINDOWS_CMD, "C:\\w\\mvnw.cmd", "-X -q", {"clean", "deploy", "-f", "C:\\p q"})),
              R"(cmd.exe /d /v:off /s /c ""C:\w\mvnw.cmd" -X -q clean deploy -f "C:\p q"")");
}

TEST(MVNWGenerate, ArchetypeArgumentsFollowTheTypeAndDefaults) {
    // Only the exact text proto selects project_archetype. PROTO in capitals and an absent type
    // both end up with json_archetype, and an absent version becomes RELEASE.
    const struct {
        std::optional<std::string> type;
        std::optional<std::string> archetypeVersion;
        std::string archetype;
        std::string version;
    } cases[] = {
        {"proto", std::nullopt, "project_archetype", "RELEASE"},
        {"json", "2.1.0", "json_archetype", "2.1.0"},
        {"PROTO", std::nullopt, "json_archetype", "RELEASE"},
        {std::nullopt, std::nullopt, "json_archetype", "RELEASE"},
    };
    for (const auto& c : cases) {
        const MVNWGenerate generate("com.example.schemas", "my-schema", "relative/out", "", c.type, "1.0.0", "1",
                                    MVNWCommand::OUTPUT_TYPE::DEFAULT, c.archetypeVersion);
        // The package joins group and artifact with a dot and keeps the hyphen. The relative
        // output folder is made absolute against the caller's working directory, because the
        // wrapper later runs inside its own folder, where a relative path would lead elsewhere.
        EXPECT_EQ(
            generate.arguments(),
            (std::vector<std::string>{"archetype:generate", "-B", "-DarchetypeGroupId=com.ostrel.platform.schema",
                                      "-DarchetypeArtifactId=" + c.archetype, "-DarchetypeVersion=" + c.version,
                                      "-DgroupId=com.example.schemas", "-DartifactId=my-schema",
                                      "-Dpackage=com.example.schemas.my-schema", "-Dversion=1.0.0", "-DmajorVersion=1",
                                      "-DoutputDirectory=" + (fs::current_path() / "relative" / "out").string()}));
    }
}

TEST(SchemaDoc, RewritesTheFiveKeysInOrderAndDropsTheRest) {
    // Strings come out in double quotes and in a fixed key order, whatever the input order and
    // quoting. An absent key gives no line, except layerSchema, which is then written as false;
    // this is why even {} yields one line.
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"type: proto\nextra: 1\nname: N\nlayerSchema: true\nsummary: 'S: x'\ndocUrl: https://d\n",
         "name: \"N\"\nsummary: \"S: x\"\ndocUrl: \"https://d\"\nlayerSchema: true\ntype: \"proto\"\n"},
        {"name: N\nlayerSchema: false\n", "name: \"N\"\nlayerSchema: false\n"},
        {"layerSchema: True\n", "layerSchema: true\n"},
        {"{}", "layerSchema: false\n"},
        {"name: \"quote \\\" and\\nline\"\n", "name: \"quote \\\" and\\nline\"\nlayerSchema: false\n"},
    };
    for (const auto& c : cases) {
        const SchemaDoc doc = SchemaDoc::parse(c.in);
        EXPECT_EQ(doc.toYaml(), c.out) << c.in;
        // Parsing the result again must reproduce it exactly, so rewriting a file a second time
        // changes nothing.
        EXPECT_EQ(SchemaDoc::parse(doc.toYaml()).toYaml(), c.out);
    }
    // Refused are a list at the top level, a list where a text belongs, a flag that is not a
    // boolean, unfinished YAML, a hundred nested lists and a line of 300 dashes before an x.
    for (const std::string& bad :
         std::vector<std::string>{"- a\n- b\n", "name: [1, 2]\n", "layerSchema: maybe\n", "a: [\n",
                                  std::string(100, '[') + std::string(100, ']'), std::string(300, '-') + " x"}) {
        EXPECT_THROW(SchemaDoc::parse(bad), std::runtime_error) << bad;
    }
    qev::test::TempDir dir;
    EXPECT_THROW(SchemaDoc::read(dir.path() / "missing.yml"), std::runtime_error);
}

// A command that runs the recorded goals.
class Goals final : public MVNWCommand {
public:
    using MVNWCommand::MVNWCommand;
    // The path with a space is there to show that a single argument survives the trip through the
    // shell.
    int execute(MVNWContext& context) override { return executeInternal(context, {"verify", "-f", "/p q"}); }
};

// Runs commands without a network: the service functions copy local zips, count calls, note
// addresses and queue the exit actions. A test adjusts services_ or serviceArchive_, calls run()
// and then looks at the wrapper folder, the output and the counters. Folder and counters last for
// the whole test, so a second run() meets what the first one left; the next test starts with fresh
// ones.
class MvnwContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness_.terminal(false, false);
        context_ = harness_.context();
        qev::test::mvnw::writeFakeWrapper(dir_.path() / "wrapper.zip");
        // A run needs this file and fails at once without it, so it exists by default and one test
        // removes it.
        dir_.write("home/.m2/settings.xml", "<settings/>");
        services_.homeFolder = dir_.path() / "home";
        services_.cacheFolder = dir_.path() / "cache";
        services_.cliVersion = "9.9.9";
        // A plain pointer to the console reached through context_. Members are destroyed in
        // reverse order, so services_, declared later, goes first.
        services_.console = &context_->console();
        services_.settings.centralUrl = "https://central.test";
        // The pin is computed from the zip itself, so the zip has to be written before this line.
        services_.settings.wrapperDistributionSha256 = {MVNWContext::sha256Of(dir_.path() / "wrapper.zip")};
        services_.settings.distributionSha256 = qev::test::mvnw::DISTRIBUTION_SHA256;
        services_.portalUrl = [] { return std::string("https://portal.test/"); };
        // Calls are counted even when they fail. Without a serviceArchive_ the function throws,
        // which sends the run on to the public release.
        services_.downloadFromService = [this](const fs::path& target) {
            ++serviceCalls_;
            if (!serviceArchive_) throw std::runtime_error("no distribution");
            // The target may already exist, and copy_file reports an error for that unless told to
            // overwrite.
            fs::copy_file(*serviceArchive_, target, fs::copy_options::overwrite_existing);
        };
        // Notes the address asked for and, whatever it is, delivers the pinned wrapper.zip.
        services_.downloadUrl = [this](const std::string& url, const fs::path& target) {
            publicUrls_.push_back(url);
            fs::copy_file(dir_.path() / "wrapper.zip", target, fs::copy_options::overwrite_existing);
        };
        services_.credentialsString = [] { return std::string("ostrel.access.key.id=k\nostrel.access.key.secret=s"); };
        // Actions are only stored, so a test can count them and run one by hand.
        services_.atExit = [this](std::function<void()> action) { atExit_.push_back(std::move(action)); };
    }

    // The name ends in the cliVersion set in SetUp(), so the two have to change together.
    fs::path folder() const { return dir_.path() / "cache" / "qev_mvnw_9.9.9"; }
    // Builds a new command and a new context per call, so what one run passes to the next is on
    // disk or in the fixture.
    int run(MVNWCommand::OUTPUT_TYPE type = MVNWCommand::OUTPUT_TYPE::DEFAULT, const std::string& options = "") {
        Goals goals("/p q", options, type);
        MVNWContext context(goals, services_);
        return context.executeCommand();
    }

    qev::test::TempDir dir_;
    qev::test::TempDir temp_;
    // Points temporary files at a folder of their own, where the tests can find the logs. It reads
    // temp_, so it has to be declared after it.
    qev::test::ScopedEnv tmpdir_{"TMPDIR", temp_.path().string()};
    qev::test::CommandHarness harness_{ostrel::platform::cli::registerCommandFamilies};
    std::unique_ptr<ostrel::platform::cli::ExecutionContext> context_;
    MvnwServices services_;
    std::optional<fs::path> serviceArchive_;
    int serviceCalls_ = 0;
    std::vector<std::string> publicUrls_;
    std::vector<std::function<void()>> atExit_;
};

TEST_F(MvnwContextTest, MissingSettingsFileFailsBeforeAnythingIsMade) {
    fs::remove(dir_.path() / "home/.m2/settings.xml");
    try {
        run();
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "File " + (dir_.path() / "home" / ".m2" / "settings.xml").string() +
                                             " does not exist. Please create it with the content from the page: "
                                             "https://portal.test/profile/repository");
    }
    // The missing settings are noticed before the cache folder is created and before the service
    // is asked.
    EXPECT_FALSE(fs::exists(dir_.path() / "cache"));
    EXPECT_EQ(serviceCalls_, 0);
}

TEST_F(MvnwContextTest, RunsTheWrapperInItsPrivateFolderWithTheCredentialsOfTheChildOnly) {
    serviceArchive_ = dir_.path() / "wrapper.zip";
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(serviceCalls_, 1);
    EXPECT_TRUE(publicUrls_.empty());
    // The script writes one argument per line, so /p q on a single line proves that the space was
    // quoted. The option for the local repository follows the goals and keeps downloads inside the
    // wrapper folder.
    EXPECT_EQ(slurp(folder() / "args.txt"),
              "verify\n-f\n/p q\n-Dmaven.repo.local=" + (folder() / "m2_repo").string() + "\n");
    // The temp path may contain links; canonical() resolves them to match the folder the child
    // reports.
    EXPECT_EQ(slurp(folder() / "cwd.txt"), fs::canonical(folder()).string() + "\n");
    EXPECT_EQ(slurp(folder() / "credentials.txt"), "ostrel.access.key.id=k\nostrel.access.key.secret=s");
    EXPECT_EQ(slurp(folder() / MVNWContext::PROPERTIES),
              "distributionUrl=https://central.test/maven2/org/apache/maven/apache-maven/3.6.3/"
              "apache-maven-3.6.3-bin.zip\ndistributionSha256Sum=" +
                  qev::test::mvnw::DISTRIBUTION_SHA256);
    const auto mode = [](const fs::path& path) { return fs::status(path).permissions() & fs::perms::all; };
    EXPECT_EQ(mode(folder()), fs::perms::owner_all);
    // The zip stores mvnw with mode 0755, so the bits for group and others were taken away after
    // or during extraction.
    EXPECT_EQ(mode(folder() / "mvnw"), fs::perms::owner_all);
    // In the default mode the user sees just the notice to wait; the child's own lines go to the
    // log.
    EXPECT_EQ(harness_.contextOut(),
              "WARNING: Please wait while the command is completed. This may take several minutes\n\n");
    // A successful run leaves nothing to print at exit.
    EXPECT_TRUE(atExit_.empty());
    // The log holds the child's output; owner-only.
    int logs = 0;
    for (const auto& entry : fs::directory_iterator(temp_.path())) {
        if (!entry.path().filename().string().starts_with("qevcli")) continue;
        ++logs;
        EXPECT_EQ(slurp(entry.path()), "[INFO] first line\n[INFO] last line");
        EXPECT_EQ(mode(entry.path()), fs::perms::owner_read | fs::perms::owner_write);
    }
    EXPECT_EQ(logs, 1);
}

TEST_F(MvnwContextTest, TheFollowerPrintsEveryLineBeforeTheRunEnds) {
    serviceArchive_ = dir_.path() / "wrapper.zip";
    EXPECT_EQ(run(MVNWCommand::OUTPUT_TYPE::INHERIT_MVN_OUTPUT, "-q"), 0);
    // The script's last line has no line break, so the follower must also print an unfinished rest
    // when the child ends. The notice to wait does not appear in this mode.
    EXPECT_EQ(harness_.contextOut(), "[INFO] first line\n[INFO] last line\n\n");
}

TEST_F(MvnwContextTest, NonZeroStatusIsReturnedAndTheLogPathIsPrintedAtTheEnd) {
    serviceArchive_ = dir_.path() / "wrapper.zip";
    EXPECT_EQ(run(MVNWCommand::OUTPUT_TYPE::OMIT_ALL), 0);
    // The script exits with the number in this file. It can be written only after the first run
    // has created the folder, and it must survive the preparation of the second.
    std::ofstream(folder() / "exit-status") << "3";
    EXPECT_EQ(run(MVNWCommand::OUTPUT_TYPE::OMIT_ALL), 3);
    EXPECT_EQ(serviceCalls_, 1);  // the verified archive is reused
    // Two runs but one action: only the failed run registers its log path.
    ASSERT_EQ(atExit_.size(), 1u);
    // In this mode each run prints one line break and no output of the child. The log path appears
    // only once the stored action is called.
    EXPECT_EQ(harness_.contextOut(), "\n\n");
    atExit_.front()();
    EXPECT_THAT(harness_.contextOut(), HasSubstr("\n\nLog file path: " + temp_.path().string() + "/qevcli"));
}

TEST_F(MvnwContextTest, FallsBackToThePublicReleaseWithAWarning) {
    // With serviceArchive_ left empty the service throws, and the text of that exception ends up
    // in the warning checked below.
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(publicUrls_, (std::vector<std::string>{"https://central.test/maven2/org/apache/maven/wrapper/"
                                                     "maven-wrapper-distribution/3.1.1/"
                                                     "maven-wrapper-distribution-3.1.1-bin.zip"}));
    EXPECT_THAT(harness_.contextOut(),
                HasSubstr("WARNING: Can't download MVNW archive due to error: no distribution. Command execution "
                          "will be slower than usual\n"));
}

TEST_F(MvnwContextTest, UnpinnedArchivesNeverRunAndAPlantedOneIsReplaced) {
    // The service's archive differs from the pinned one: the public release is taken.
    qev::test::TempDir other;
    // A working zip whose script also exits with 0, so the status alone cannot tell which archive
    // ran; the count of public downloads does.
    support::writeZip(other.path() / "other.zip", {{"mvnw", "#!/bin/sh\nexit 0\n", 0100755u}});
    serviceArchive_ = other.path() / "other.zip";
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(publicUrls_.size(), 1u);
    EXPECT_THAT(harness_.contextOut(), HasSubstr("does not match a pinned SHA-256 digest"));
    // A planted or partial archive is removed and fetched anew.
    std::ofstream(folder() / MVNWContext::ARCHIVE, std::ios::trunc) << "partial";
    // The partial file fails the digest check, the service again offers the unpinned zip, and the
    // public release is fetched a second time.
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(publicUrls_.size(), 2u);
    EXPECT_EQ(MVNWContext::sha256Of(folder() / MVNWContext::ARCHIVE),
              services_.settings.wrapperDistributionSha256.front());
    // Without pins the archive runs as fetched from the service, and the cached one only while it is that file.
    services_.settings.wrapperDistributionSha256.clear();
    services_.settings.distributionSha256.clear();
    // At this point the cache holds the public wrapper.zip while the service would deliver
    // other.zip, so an unchanged digest after the next run shows that nothing was fetched.
    const std::string cached = MVNWContext::sha256Of(folder() / MVNWContext::ARCHIVE);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(MVNWContext::sha256Of(folder() / MVNWContext::ARCHIVE), cached) << "the cached archive is used";
    // An empty distribution digest drops its line from the properties instead of writing an empty
    // value.
    EXPECT_EQ(qev::test::readFile(folder() / MVNWContext::PROPERTIES).find("distributionSha256Sum"), std::string::npos);
    // The added bytes change the cached file, so it is fetched anew. With no pins to meet, the
    // service's archive is accepted and the public count stays at 2.
    std::ofstream(folder() / MVNWContext::ARCHIVE, std::ios::app) << "planted";
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(MVNWContext::sha256Of(folder() / MVNWContext::ARCHIVE), MVNWContext::sha256Of(*serviceArchive_));
    EXPECT_EQ(publicUrls_.size(), 2u);
}

TEST_F(MvnwContextTest, ArchivesThatLeaveTheFolderOrAreBrokenAreRefusedAndNotKept) {
    // The entries climb out of the folder, use an absolute path, form a symbolic link (mode
    // 0120777, with the target as content) or take the name of a file the runner itself keeps
    // there.
    const struct {
        std::vector<support::ZipFixtureEntry> entries;
        std::string message;
    } cases[] = {
        {{{"../escaped", "x", std::nullopt}}, "Failed to extract MVNW zip archive"},
        {{{"/abs", "x", std::nullopt}}, "Failed to extract MVNW zip archive"},
        {{{"mvnw", "/etc/passwd", 0120777u}}, "Failed to extract MVNW zip archive"},
        // The runner's own files are not the archive's to replace.
        {{{"mvnw", "x", std::nullopt}, {"mvnw.zip", "x", std::nullopt}}, "Failed to extract MVNW zip archive"},
        {{{".lock", "x", std::nullopt}}, "Failed to extract MVNW zip archive"},
    };
    for (const auto& c : cases) {
        const fs::path archive = dir_.path() / "bad.zip";
        support::writeZip(archive, c.entries);
        // The bad archive is pinned on purpose: it passes the digest check, so the refusal has to
        // come from the extraction.
        services_.settings.wrapperDistributionSha256 = {MVNWContext::sha256Of(archive)};
        // The service has no archive in this test, so each case arrives through this function. The
        // path is captured by value because archive lives only for one pass of the loop.
        services_.downloadUrl = [archive](const std::string&, const fs::path& target) {
            fs::copy_file(archive, target, fs::copy_options::overwrite_existing);
        };
        try {
            run();
            ADD_FAILURE() << c.message;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        // A refused archive is removed, so a later run does not take it from the cache.
        EXPECT_FALSE(fs::exists(folder() / MVNWContext::ARCHIVE));
        // This is where ../escaped would land, one level above the wrapper folder.
        EXPECT_FALSE(fs::exists(dir_.path() / "cache" / "escaped"));
        // In the fourth case an ordinary mvnw entry comes before the refused one, and it must not
        // stay behind either.
        EXPECT_FALSE(fs::exists(folder() / "mvnw"));
    }
    // Not a zip at all.
    const fs::path garbage = dir_.write("garbage.zip", "not a zip");
    services_.settings.wrapperDistributionSha256 = {MVNWContext::sha256Of(garbage)};
    services_.downloadUrl = [garbage](const std::string&, const fs::path& target) {
        fs::copy_file(garbage, target, fs::copy_options::overwrite_existing);
    };
    // Only the exception type is checked here, not the message.
    EXPECT_THROW(run(), std::runtime_error);
    EXPECT_FALSE(fs::exists(folder() / MVNWContext::ARCHIVE));
}

TEST_F(MvnwContextTest, AForeignWrapperFolderIsRefused) {
    fs::create_directories(dir_.path() / "cache");
    // The wrapper folder's path is now a link to a directory elsewhere. The run stops there,
    // before the service is asked for an archive.
    fs::create_directory_symlink(dir_.path(), folder());
    EXPECT_THROW(run(), std::runtime_error);
    EXPECT_EQ(serviceCalls_, 0);
}

}  // namespace
