// The "version" commands in process against the fake artifact service: show, the update decision table, the
// staged install with its checks, and publish.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "ArtifactServiceFake.h"
#include "base/sys/CommandLine.h"
#include "base/sys/Platform.h"
#include "platform/cli/CommandRegistry.h"
#include "platform/cli/commands/version/Update.h"
#include "platform/cli/commands/version/VersionCommandGroup.h"
#include "support/CommandHarness.h"
#include "support/ScopedEnv.h"
#include "support/SleepRecordingClock.h"
#include "support/ZipFixture.h"

namespace {

namespace fs = std::filesystem;
using namespace ostrel::platform::cli;
using commands::version::Update;
using commands::version::VersionCommandGroup;
using commands::version::VersionServices;
using qev::test::ArtifactServiceFake;
using qev::test::CommandHarness;
using qev::test::CommandRun;
using qev::test::metadataXml;
using qev::test::sha256Hex;
using ::testing::HasSubstr;
using ::testing::Not;

// Runs the version commands in process and checks what they print, which requests they make and
// which files they leave behind. A test sets up two things: the archives and metadata that the
// fake artifact service serves, and a shared Program record that the command services read
// whenever they are called. It then calls run and inspects the result, the recorded uploads and
// downloads, and a temporary installation folder. Child processes are recorded in Program and not
// started, so the removal of the old program is checked by its arguments alone. Digests are
// computed from the same bytes that are served, which lets a case break exactly one of them.
const std::string kCli = "zri:ostrel:artifact:::com.ostrel.platform:cli:";
// The metadata sits under the version segment "NONE", so one document describes the artifact
// across its versions. It is built from kCli, which therefore has to be defined above it.
const std::string kMetadata = kCli + "NONE/maven-metadata.xml";

// Binary mode keeps the bytes unchanged on systems that translate line ends, which the digests
// depend on. A file that cannot be opened gives an empty string, so a missing file shows up as a
// mismatch in the caller's comparison.
std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The archive is read back completely before the temporary folder goes out of scope, so the caller
// holds plain bytes and no path.
std::string zipBytes(const std::vector<support::ZipFixtureEntry>& entries) {
    qev::test::TempDir dir;
    support::writeZip(dir.path() / "a.zip", entries);
    return read(dir.path() / "a.zip");
}

// What the commands take from the program: the test sets it.
struct Program {
    // Turns the update command off when true; show then makes no request for the latest release
    // either.
    bool updateDisabled = false;
    // The bare number that updates compare. The text that show prints has "(b7)" added, so
    // "17.2.9" is displayed as "17.2.9(b7)".
    std::string versionNumber = "17.2.9";
    // Set by the fixture to a file in its temporary folder; its parent folder is what an update
    // writes into.
    fs::path file;
    // Chooses the Windows or the shell behaviour by text, so both can be tested on one host.
    std::string osName = "Linux";
    std::vector<std::vector<std::string>> launched;
    // Runs parallel to launched: the launch service appends to both, so the same index in each
    // belongs to the same child.
    std::vector<std::vector<std::pair<std::string, std::string>>> environments;  // of each launched child
};

// Member order matters here: the harness initializer copies program_, and artifacts_ needs the
// platform of harness_, so they have to be declared in this sequence. The constructor body runs
// after they all exist and puts the old program in place.
class VersionCommands : public ::testing::Test {
protected:
    VersionCommands() {
        harness_.clock(clock_);
        harness_.env("QEV_TEST_UNUSED", std::nullopt);
        program_->file = install_.path() / "qev";
        // The content marks the file, so a test can tell whether it was replaced, kept or renamed.
        // The unnamed stream closes at the end of the statement, so the text is on disk before a
        // command runs.
        std::ofstream(program_->file) << "old program";
    }

    CommandRun run(const std::vector<std::string>& args) const { return harness_.run(args); }
    // Files in the installation folder other than the program, by name.
    std::vector<std::string> installed() const {
        // The program itself is in the result too: a fresh installation gives {"qev"}, which is
        // what the tests for refused updates expect.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(install_.path())) names.push_back(entry.path().filename().string());
        // Directory iteration has no defined order. Sorting by bytes puts README.txt before qev,
        // and qev before qev.qev-old-…, and the tests index the result on that basis.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Serves the archive only. An update finds it through the metadata, which a test has to serve
    // separately with a matching digest.
    void release(const std::string& version, const std::string& archive) {
        artifacts_.serve(kCli + version + "/cli-" + version + ".zip", archive);
    }

    // Shared with the lambdas below, which hold their own reference, so the record lives as long
    // as either side needs it.
    std::shared_ptr<Program> program_ = std::make_shared<Program>();
    qev::test::TempDir install_;
    std::shared_ptr<qev::test::SleepRecordingClock> clock_ = std::make_shared<qev::test::SleepRecordingClock>();
    CommandHarness harness_{[program = program_](CommandRegistry& registry) {
        registry.add("version", [program] {
            VersionServices services;
            // Each service reads through the pointer at the time of the call, so a test can change
            // Program between two runs without building a new harness.
            services.updateDisabled = [program] { return program->updateDisabled; };
            services.versionNumber = [program] { return program->versionNumber; };
            services.version = [program] { return program->versionNumber + "(b7)"; };
            services.programFile = [program] { return program->file; };
            services.osName = [program] { return program->osName; };
            // Records the child and starts nothing; the file that was renamed aside therefore
            // stays on disk for the tests to read.
            services.launch = [program](const std::vector<std::string>& argv,
                                        const std::vector<std::pair<std::string, std::string>>& environment) {
                program->launched.push_back(argv);
                program->environments.push_back(environment);
            };
            return std::make_unique<VersionCommandGroup>(services);
        });
    }};
    ArtifactServiceFake artifacts_{harness_.platform({{"artifact", "v1"}})};
};

// Only a release above the current version adds the hint. An older one, an equal one and missing
// metadata give the plain line, still with exit code 0.
TEST_F(VersionCommands, ShowInEveryState) {
    struct Case {
        const char* what;
        bool disabled;
        std::optional<std::string> release;  // none: the metadata is missing
        std::vector<std::string> flags;
        std::string out;
        // Whether a download request is expected. It is false for the toggle and for quiet output,
        // where the latest release would not be printed anyway.
        bool asks;
    };
    const std::string hint =
        "Version: 17.2.9(b7)\nLatest available version: 17.3.0\n"
        "To update to the latest version use 'qev version update' command\n";
    for (const auto& c : std::vector<Case>{
             {"toggle on", true, "17.3.0", {}, "Version: 17.2.9(b7)\n", false},
             {"same release", false, "17.2.9", {}, "Version: 17.2.9(b7)\n", true},
             {"newer release", false, "17.3.0", {}, hint, true},
             {"older release", false, "17.2.8", {}, "Version: 17.2.9(b7)\n", true},
             {"no release information", false, std::nullopt, {}, "Version: 17.2.9(b7)\n", true},
             {"quiet", false, "17.3.0", {"--quiet"}, "17.2.9(b7)\n", false},
         }) {
        program_->updateDisabled = c.disabled;
        if (c.release) {
            // The digest is left empty because show reads the release number and installs nothing.
            artifacts_.serve(kMetadata, metadataXml(*c.release, {{*c.release, ""}}));
        } else {
            // The cases share one fake, so the document of the previous case has to go.
            artifacts_.remove(kMetadata);
        }
        // Downloads add up over the cases; only the growth since this point belongs to the current
        // one.
        const std::size_t before = artifacts_.downloads().size();
        std::vector<std::string> args{"version", "show"};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        const CommandRun result = run(args);
        EXPECT_EQ(result.exitCode, 0) << c.what << ": " << result.err;
        EXPECT_EQ(result.out, c.out) << c.what;
        EXPECT_EQ(artifacts_.downloads().size() > before, c.asks) << c.what;
    }
}

// Covers which version an update picks and how the result is worded. Without the flag the target
// is the release; with --downgrade it is the version listed before it.
TEST_F(VersionCommands, UpdateDecisionTable) {
    struct Case {
        const char* what;
        std::string current;
        bool downgrade;
        // The release named by the metadata, which need not be the highest version listed: in the
        // first case 3.0.0-beta is listed, yet 2.1.0 is installed.
        std::string release;
        std::vector<std::string> listed;
        std::string out;
        std::optional<std::string> installs;  // the version whose archive is installed
    };
    // The wording follows the comparison of current and target, not the flag. In the last case
    // --downgrade picks 17.2.8, the one before release 17.2.9; the current 17.2.7 is lower, so the
    // text says "updated". A pre-release counts as lower than its release, so 2.1.0-rc.1 moves up
    // to 2.1.0.
    const std::vector<Case> cases = {
        {"newer release",
         "2.0.0",
         false,
         "2.1.0",
         {"2.0.0", "2.1.0", "3.0.0-beta"},
         "QEV CLI was successfully updated to 2.1.0",
         "2.1.0"},
        {"same release", "2.1.0", false, "2.1.0", {"2.0.0", "2.1.0"}, "The version 2.1.0 is up-to-date", std::nullopt},
        {"older release", "3.0.0", false, "2.1.0", {"2.1.0"}, "The version 3.0.0 is up-to-date", std::nullopt},
        {"pre-release below the release",
         "2.1.0-rc.1",
         false,
         "2.1.0",
         {"2.1.0"},
         "QEV CLI was successfully updated to 2.1.0",
         "2.1.0"},
        {"downgrade to the previous",
         "17.2.9",
         true,
         "17.2.9",
         {"17.2.8", "17.2.9"},
         "QEV CLI was successfully downgraded to 17.2.8",
         "17.2.8"},
        {"downgrade to a pre-release",
         "1.0.0",
         true,
         "1.0.0",
         {"1.0.0-rc.1", "1.0.0"},
         "QEV CLI was successfully downgraded to 1.0.0-rc.1",
         "1.0.0-rc.1"},
        {"downgrade without previous",
         "17.2.9",
         true,
         "17.2.9",
         {"17.2.9"},
         "The version 17.2.9 is up-to-date",
         std::nullopt},
        {"downgrade from below the previous",
         "17.2.7",
         true,
         "17.2.9",
         {"17.2.8", "17.2.9"},
         "QEV CLI was successfully updated to 17.2.8",
         "17.2.8"},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<std::string, std::string>> listed;
        for (const auto& version : c.listed) {
            // The content names the version, so the installed file shows which archive it came
            // from. The mode 0100755 is a regular file with execute permission, and README.txt
            // checks that more than the program is unpacked.
            const std::string archive = zipBytes({{"qev", "program " + version, 0100755}, {"README.txt", version}});
            release(version, archive);
            listed.emplace_back(version, sha256Hex(archive));
        }
        artifacts_.serve(kMetadata, metadataXml(c.release, listed));
        program_->versionNumber = c.current;
        program_->launched.clear();
        // Puts the installation back to its first state, since an earlier case may have replaced
        // the program.
        std::ofstream(program_->file) << "old program";
        // Leftovers such as README.txt and the renamed program would break the count of three
        // entries below. The loop runs over a list of names made beforehand, so removing files
        // does not disturb it.
        for (const auto& name : installed()) {
            if (name != "qev") fs::remove_all(install_.path() / name);
        }
        std::vector<std::string> args{"version", "update"};
        if (c.downgrade) args.push_back("--downgrade");
        const std::size_t before = artifacts_.downloads().size();
        const CommandRun result = run(args);
        EXPECT_EQ(result.exitCode, 0) << c.what << ": " << result.err;
        EXPECT_EQ(result.out, c.out + "\n") << c.what;
        const auto downloads = artifacts_.downloads();
        ASSERT_GT(downloads.size(), before) << c.what;
        // When there is nothing to install, exactly one download is allowed, and neither the
        // program nor the list of launched children may change.
        if (!c.installs) {
            EXPECT_EQ(downloads.size(), before + 1) << c.what << ": the metadata only";
            EXPECT_EQ(read(program_->file), "old program") << c.what;
            EXPECT_TRUE(program_->launched.empty()) << c.what;
            continue;
        }
        // The archive has to be the last request, after the metadata that names its version and
        // digest.
        EXPECT_EQ(downloads.back(), kCli + *c.installs + "/cli-" + *c.installs + ".zip") << c.what;
        EXPECT_EQ(read(program_->file), "program " + *c.installs) << c.what;
        EXPECT_EQ(read(install_.path() / "README.txt"), *c.installs) << c.what;
        // Windows keeps no execute permission: a program runs by its name.
        if (!base::sys::WINDOWS) {
            EXPECT_EQ(fs::status(program_->file).permissions() & fs::perms::owner_exec, fs::perms::owner_exec)
                << c.what;
        }
        // The running program was renamed aside; the detached child removes that file alone.
        const auto names = installed();
        // Guards the indexing of names[2]: the entries must be README.txt, qev and the renamed
        // program. A failure here ends the whole test, not just this case.
        ASSERT_EQ(names.size(), 3u) << c.what;
        ASSERT_EQ(program_->launched.size(), 1u) << c.what;
        const fs::path aside = install_.path() / names[2];  // after README.txt and qev
        EXPECT_THAT(names[2], ::testing::StartsWith("qev.qev-old-")) << c.what;
        EXPECT_EQ(read(aside), "old program") << c.what;
        // "sh" fills $0 of the script, so the path arrives as $1. It is not part of the script
        // text, and the shell does not interpret its characters.
        EXPECT_EQ(program_->launched[0],
                  (std::vector<std::string>{"/bin/sh", "-c", "sleep 5 && rm -f -- \"$1\"", "sh", aside.string()}))
            << c.what;
    }
}

TEST_F(VersionCommands, UpdateDisabledByToggleIsHiddenAndAsksNothing) {
    program_->updateDisabled = true;
    // Counts requests of any kind on the platform, so a mere lookup of the artifact service would
    // fail the test as well.
    const std::size_t before = harness_.platform().requests().size();
    const CommandRun result = run({"version", "update"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, std::string(Update::DISABLED_TEXT) + "\n");
    EXPECT_EQ(harness_.platform().requests().size(), before);
    const CommandRun help = run({"version", "--help"});
    EXPECT_THAT(help.out, HasSubstr("Shows version of the CLI"));
    EXPECT_THAT(help.out, Not(HasSubstr("Updates CLI to the latest available version")));
    EXPECT_THAT(help.out, Not(HasSubstr("Publishes an artifact")));
    // The same fixture shows the command again, which ties its absence from the help to the
    // toggle.
    program_->updateDisabled = false;
    EXPECT_THAT(run({"version", "--help"}).out, HasSubstr("Updates CLI to the latest available version"));
}

// Each case breaks one step of the update, and all share the same outcome: exit code 3, the old
// program unchanged, no extra file in the folder and no child launched.
TEST_F(VersionCommands, RefusedDownloadsAndArchivesLeaveTheInstallationAlone) {
    program_->versionNumber = "1.0.0";
    const std::string good = zipBytes({{"qev", "program 2.0.0", 0100755}});
    struct Case {
        const char* what;
        std::string digest;                    // published for 2.0.0
        std::optional<support::Reply> answer;  // of the archive
        std::string archive;
        std::string message;
    };
    // The status is 200, so the failure has to be noticed from the broken transfer and not from
    // the answer's code.
    support::Reply dropped{200, "", "application/octet-stream"};
    dropped.drop = true;
    // The traversal entry climbs out of the target folder by "..". The mode 0120777 marks a
    // symbolic link, whose content "/etc" is its target. Both archives get a matching digest, so
    // it is the unpacking that has to refuse them.
    const std::vector<Case> cases = {
        {"interrupted download", sha256Hex(good), dropped, good,
         "Version update has failed. An error occurred while downloading QEV CLI files"},
        {"digest mismatch", sha256Hex("other bytes"), std::nullopt, good,
         "does not match the SHA-256 digest of the release metadata"},
        {"no digest", "", std::nullopt, good, "The release metadata publishes no SHA-256 digest of 2.0.0"},
        {"traversal entry", "", std::nullopt, zipBytes({{"qev", "new"}, {"../escaped", "x"}}),
         "Version update failed. Error while copying QEV CLI files"},
        {"symbolic link entry", "", std::nullopt, zipBytes({{"qev", "new"}, {"lib", "/etc", 0120777}}),
         "Version update failed. Error while copying QEV CLI files"},
        {"not an archive", "", std::nullopt, "not a zip", "Failed to extract ZIP archive"},
    };
    for (const auto& c : cases) {
        // An empty digest normally means "use the right one for this archive", so the case gets
        // past the digest check. The exception is the case whose message contains "no SHA-256":
        // there the empty digest goes into the metadata as it is.
        const std::string digest =
            c.digest.empty() && c.message.find("no SHA-256") == std::string::npos ? sha256Hex(c.archive) : c.digest;
        artifacts_.serve(kMetadata, metadataXml("2.0.0", {{"1.0.0", ""}, {"2.0.0", digest}}));
        if (c.answer) {
            artifacts_.reply(kCli + "2.0.0/cli-2.0.0.zip", *c.answer);
        } else {
            release("2.0.0", c.archive);
        }
        const CommandRun result = run({"version", "update"});
        EXPECT_EQ(result.exitCode, 3) << c.what;
        EXPECT_THAT(result.err, HasSubstr(c.message)) << c.what;
        EXPECT_EQ(read(program_->file), "old program") << c.what;
        // The program alone remains, so neither unpacked files nor a renamed copy may be left
        // behind.
        EXPECT_EQ(installed(), std::vector<std::string>{"qev"}) << c.what;
        // This is where "../escaped" would land if it were resolved against the installation
        // folder.
        EXPECT_FALSE(fs::exists(install_.path().parent_path() / "escaped")) << c.what;
        EXPECT_TRUE(program_->launched.empty()) << c.what;
    }
}

// The archive holds qev-next and no qev. The old program is still renamed aside, so nothing is
// left under its former name.
TEST_F(VersionCommands, AProgramOfAnotherNameReplacesTheRunningOne) {
    program_->versionNumber = "1.0.0";
    const std::string archive = zipBytes({{"qev-next", "next program", 0100755}});
    release("2.0.0", archive);
    artifacts_.serve(kMetadata, metadataXml("2.0.0", {{"2.0.0", sha256Hex(archive)}}));
    const CommandRun result = run({"version", "update"});
    EXPECT_EQ(result.out, "QEV CLI was successfully updated to 2.0.0\n") << result.err;
    const auto names = installed();
    ASSERT_EQ(names.size(), 2u);
    // "-" sorts before "." in ASCII, so qev-next comes ahead of qev.qev-old-….
    EXPECT_EQ(names[0], "qev-next");
    EXPECT_THAT(names[1], ::testing::StartsWith("qev.qev-old-"));
    EXPECT_EQ(read(install_.path() / names[1]), "old program");
    ASSERT_EQ(program_->launched.size(), 1u);
    EXPECT_EQ(program_->launched[0].back(), (install_.path() / names[1]).string());
}

// The removal child as the system gets it: on Windows the exact command line of cmd.exe, whose path reaches it
// through a variable (no "%" of it is expanded) or, for an administrator, encoded for PowerShell; elsewhere the
// shell with the path as an argument of its own.
TEST_F(VersionCommands, CleanupCommandKeepsThePathWhole) {
    // The path has a blank, an apostrophe and a percent sign, which cmd.exe and PowerShell each
    // treat in their own way.
    const fs::path file = R"(C:\Program Files\it's 100%\qev.exe.qev-old-1)";
    const auto user = Update::getCleanupCommand(file, "Windows 10", false);
    // Six pings are about a second apart, which gives the program roughly five seconds to end
    // before del runs. /v:off turns off delayed expansion, so an exclamation mark in a path stays
    // literal.
    EXPECT_EQ(base::sys::windowsCommandLine(user.argv),
              R"(cmd.exe /d /v:off /s /c "ping -n 6 127.0.0.1 >nul && del "%QEV_UPDATE_OLD_FILE%"")");
    EXPECT_EQ(user.environment,
              (std::vector<std::pair<std::string, std::string>>{{"QEV_UPDATE_OLD_FILE", file.string()}}));
    // "Start-Sleep -Seconds 5; Remove-Item -LiteralPath 'C:\Program Files\it''s 100%\qev.exe.qev-old-1' -Force"
    const auto admin = Update::getCleanupCommand(file, "windows 11", true);
    // -EncodedCommand takes Base64 text, so the path passes through cmd.exe and two levels of
    // PowerShell quoting without being parsed. The lower-case "windows 11" shows that the case of
    // the system name does not matter.
    EXPECT_EQ(
        base::sys::windowsCommandLine(admin.argv),
        "cmd.exe /d /v:off /s /c \"powershell.exe -NoProfile -NonInteractive -Command \"Start-Process "
        "powershell.exe -Verb runAs -WindowStyle Hidden -ArgumentList '-NoProfile -NonInteractive "
        "-EncodedCommand UwB0AGEAcgB0AC0AUwBsAGUAZQBwACAALQBTAGUAYwBvAG4AZABzACAANQA7ACAAUgBlAG0AbwB2AGUALQBJAHQAZQ"
        "BtACAALQBMAGkAdABlAHIAYQBsAFAAYQB0AGgAIAAnAEMAOgBcAFAAcgBvAGcAcgBhAG0AIABGAGkAbABlAHMAXABpAHQAJwAnAHMAIAAx"
        "ADAAMAAlAFwAcQBlAHYALgBlAHgAZQAuAHEAZQB2AC0AbwBsAGQALQAxACcAIAAtAEYAbwByAGMAZQA='\"\"");
    // The path travels inside the encoded command, so the child needs no variable.
    EXPECT_TRUE(admin.environment.empty());

    // Each name holds something a shell would split, expand or run if the path were pasted into
    // the script.
    for (const std::string name : {"with blank", "a&b", "100%PATH%", "it's", "$(rm -rf x)", "semi;colon"}) {
        const fs::path posixFile = fs::path("/opt") / name / "qev.qev-old-1";
        // The administrator flag is set but has no effect outside Windows: the arguments are the
        // same plain shell call.
        const auto posix = Update::getCleanupCommand(posixFile, "Linux", true);
        EXPECT_EQ(posix.argv,
                  (std::vector<std::string>{"/bin/sh", "-c", "sleep 5 && rm -f -- \"$1\"", "sh", posixFile.string()}))
            << name;
        EXPECT_TRUE(posix.environment.empty());
    }
}

// An administrator can write to the system folder that "windir" names.
TEST_F(VersionCommands, AdministratorIsWhoCanWriteToTheSystemFolder) {
    qev::test::TempDir windows;
    const auto file = windows.write("file", "");
    // A writable folder counts as administrator. A file in place of the folder, an empty value and
    // an unset variable do not.
    for (const auto& [windir, admin] : std::vector<std::pair<std::optional<std::string>, bool>>{
             {windows.path().string(), true}, {file.string(), false}, {"", false}, {std::nullopt, false}}) {
        qev::test::ScopedEnv variable("windir", windir);
        EXPECT_EQ(Update::isAdmin(), admin) << windir.value_or("(unset)");
    }
}

// On Windows an installation folder that the process cannot write to fails the update before any download, with
// the warning in verbose output; a writable one is updated and its old program removed through cmd.exe.
TEST_F(VersionCommands, OnWindowsTheInstallationFolderMustBeWritable) {
    // The text alone selects the Windows behaviour, so this test does not need a Windows host.
    program_->osName = "Windows 10";
    const std::string archive = zipBytes({{"qev", "new program", 0100755}});
    release("17.3.0", archive);
    artifacts_.serve(kMetadata, metadataXml("17.3.0", {{"17.3.0", sha256Hex(archive)}}));
    const fs::path realFile = program_->file;
    // A folder below a file: nothing can be written there.
    program_->file = realFile / "qev.exe";
    const std::size_t before = artifacts_.downloads().size();
    CommandRun result = run({"version", "update"});
    EXPECT_EQ(result.exitCode, 3) << result.err;
    EXPECT_THAT(result.out,
                HasSubstr("Cannot write to the QEV CLI home folder. Try running the command prompt as administrator"));
    EXPECT_THAT(result.err, HasSubstr("Version update command has failed"));
    // The folder is checked first: not even the metadata is fetched.
    EXPECT_EQ(artifacts_.downloads().size(), before);
    EXPECT_TRUE(program_->launched.empty());
    // Quiet output drops the warning but keeps the exit code, so scripts still see the failure.
    result = run({"version", "update", "--quiet"});
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_THAT(result.out, Not(HasSubstr("Cannot write")));

    program_->file = realFile;
    // Without "windir" the process does not count as administrator. The cleanup then uses the form
    // that passes the path in a variable, which the checks below read.
    qev::test::ScopedEnv notAdmin("windir", std::nullopt);
    result = run({"version", "update"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(read(program_->file), "new program");
    ASSERT_EQ(program_->launched.size(), 1u);
    EXPECT_EQ(program_->launched[0].front(), "cmd.exe");
    ASSERT_EQ(program_->environments[0].size(), 1u);
    // The command line holds only the variable's name, so the path of the renamed program has to
    // come from the environment.
    const fs::path aside = program_->environments[0][0].second;
    EXPECT_EQ(aside.parent_path(), install_.path());
    EXPECT_EQ(read(aside), "old program");
}

TEST_F(VersionCommands, PublishUploadsTheFileFirstAndKeepsEarlierVersions) {
    const std::string earlierDigest = sha256Hex("archive 1.0.0");
    artifacts_.serve(kCli + "1.0.0/cli-1.0.0.zip", "archive 1.0.0");
    artifacts_.serve(kMetadata, metadataXml("1.0.0", {{"1.0.0", earlierDigest}}));
    const fs::path file = install_.path() / "cli-1.1.0.zip";
    std::ofstream(file) << "archive 1.1.0";

    const CommandRun help = run({"version", "--help"});
    EXPECT_THAT(help.out, Not(HasSubstr("Publishes an artifact")));
    // The version argument is missing. Such a usage error ends with 1, while a failed update or
    // upload ends with 3.
    EXPECT_EQ(run({"version", "publish", "com.ostrel.platform", "cli", "--file", file.string()}).exitCode, 1);

    const CommandRun result =
        run({"version", "publish", "com.ostrel.platform", "cli", "1.1.0", "--file", file.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_THAT(result.out, HasSubstr("was successfully published"));
    // The order is the point: metadata uploaded first would name an archive that cannot be
    // downloaded yet.
    EXPECT_EQ(artifacts_.uploads(), (std::vector<std::string>{kCli + "1.1.0/cli-1.1.0.zip", kMetadata}));
    EXPECT_EQ(artifacts_.stored(kCli + "1.1.0/cli-1.1.0.zip"), "archive 1.1.0");
    const std::string metadata = artifacts_.stored(kMetadata).value_or("");
    EXPECT_THAT(metadata, ::testing::StartsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>"
                                                "<metadata><groupId>com.ostrel.platform</groupId><artifactId>cli"
                                                "</artifactId><versioning><release>1.1.0</release><versions>"));
    // The entry of the earlier version keeps its digest, without which a later downgrade to it
    // would be refused.
    EXPECT_THAT(metadata, HasSubstr("<version sha256=\"" + earlierDigest + "\">1.0.0</version>"));
    EXPECT_THAT(metadata, HasSubstr("<version sha256=\"" + sha256Hex("archive 1.1.0") + "\">1.1.0</version>"));

    // The version kept: a downgrade from the new release finds the earlier one.
    program_->versionNumber = "1.1.0";
    // The earlier archive was plain text and could not be unpacked, so a real ZIP file replaces it
    // for the downgrade.
    release("1.0.0", zipBytes({{"qev", "program 1.0.0", 0100755}}));
    // Swaps the first version element, 1.0.0, for one with the new archive's digest. The text
    // before it is kept, and the rest resumes 10 characters after the start of the first
    // "</version>", which is the length of that tag.
    artifacts_.serve(kMetadata, metadata.substr(0, metadata.find("<version sha256")) + "<version sha256=\"" +
                                    sha256Hex(artifacts_.stored(kCli + "1.0.0/cli-1.0.0.zip").value()) +
                                    "\">1.0.0</version>" + metadata.substr(metadata.find("</version>") + 10));
    const CommandRun downgrade = run({"version", "update", "--downgrade"});
    EXPECT_EQ(downgrade.out, "QEV CLI was successfully downgraded to 1.0.0\n") << downgrade.err;

    // JSON and quiet answers.
    const CommandRun quiet =
        run({"version", "publish", "com.ostrel.platform", "cli", "1.2.0", "--file", file.string(), "--quiet"});
    // The name printed is that of the local file, cli-1.1.0.zip, even though the version published
    // is 1.2.0.
    EXPECT_EQ(quiet.out, "cli-1.1.0.zip " + kCli + "1.2.0\n\n");
    const CommandRun json =
        run({"version", "publish", "com.ostrel.platform", "cli", "1.3.0", "--file", file.string(), "--json"});
    EXPECT_THAT(json.out, HasSubstr("\"artifact\": \"cli-1.1.0.zip\""));
}

TEST_F(VersionCommands, PublishPrintsEveryFormExactly) {
    const fs::path file = install_.path() / "cli-1.1.0.zip";
    std::ofstream(file) << "archive 1.1.0";
    const std::string zri = kCli + "1.1.0";
    // Everything up to and including the last colon is grey, and the colour is reset before the
    // version, so "1.1.0" stands out.
    const std::string coloured = "\x1b[90m" + zri.substr(0, zri.rfind(':') + 1) + "\x1b[0m1.1.0";
    struct Case {
        std::string flag;
        bool terminal;
        std::string out;
    };
    // Colour appears only in the plain form on a terminal. The quiet and JSON forms stay free of
    // escape codes there, so other programs can read them.
    for (const auto& c : std::vector<Case>{
             {"", true, "Artifact " + coloured + " was successfully published\n"},
             {"", false, "Artifact " + zri + " was successfully published\n"},
             {"--quiet", true, "cli-1.1.0.zip " + zri + "\n\n"},
             {"--json", true,
              "{\"artifacts\": [{\n    \"artifact\": \"cli-1.1.0.zip\",\n    \"zri\": \"" + zri + "\"\n}]}\n"},
         }) {
        harness_.terminal(c.terminal);
        std::vector<std::string> args{"version", "publish", "com.ostrel.platform", "cli",
                                      "1.1.0",   "--file",  file.string()};
        // An empty flag means no extra argument; passing it on would hand the command an empty
        // string.
        if (!c.flag.empty()) args.push_back(c.flag);
        const CommandRun result = run(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, c.out) << c.flag << " " << c.terminal;
    }
}

TEST_F(VersionCommands, AFailedFileUploadLeavesTheMetadataAlone) {
    const std::string before = metadataXml("1.0.0", {{"1.0.0", sha256Hex("x")}});
    artifacts_.serve(kMetadata, before);
    // The failure is tied to this one name, so the publish of 0.1.0 further down goes through with
    // the same local file.
    artifacts_.failUploads(kCli + "2.0.0/cli-2.0.0.zip", 500);
    const fs::path file = install_.path() / "cli-2.0.0.zip";
    std::ofstream(file) << "archive 2.0.0";
    const CommandRun result =
        run({"version", "publish", "com.ostrel.platform", "cli", "2.0.0", "--file", file.string()});
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_THAT(result.err, HasSubstr("Cannot publish an artifact"));
    // No upload of the metadata may even be attempted, which the comparison of the stored text
    // alone would not show.
    for (const auto& upload : artifacts_.uploads()) EXPECT_NE(upload, kMetadata);
    EXPECT_EQ(artifacts_.stored(kMetadata), before);

    // The first publish of an artifact: no document yet.
    artifacts_.remove(kMetadata);
    const CommandRun first =
        run({"version", "publish", "com.ostrel.platform", "cli", "0.1.0", "--file", file.string()});
    EXPECT_EQ(first.exitCode, 0) << first.err;
    const std::string created = artifacts_.stored(kMetadata).value_or("");
    EXPECT_THAT(created, HasSubstr("<release>0.1.0</release><versions><version sha256=\""));
    // The new document starts from nothing: the version of the removed one must not reappear.
    EXPECT_THAT(created, Not(HasSubstr("1.0.0")));
}

}  // namespace
