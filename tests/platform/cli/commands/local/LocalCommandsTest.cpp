// The "local" commands in process: the command tree, the server's and inspect's options and modes, the digest check
// of the inspector package, and an inspect run stopped by an interrupt.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cli/CommandGroup.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/CommandRegistry.h"
#include "platform/cli/commands/local/Inspect.h"
#include "platform/cli/commands/local/LocalCatalogCommandGroup.h"
#include "platform/cli/commands/local/LocalCommandGroup.h"
#include "platform/cli/commands/local/Server.h"
#include "platform/cli/commands/local/catalog/copy/CopyCommandGroup.h"
#include "platform/cli/commands/version/ArtifactServiceFake.h"
#include "platform/cli/production/LocalInspectorDownloader.h"
#include "support/CommandHarness.h"
#include "support/InterruptProbe.h"
#include "support/LastPortHold.h"
#include "support/TempDir.h"
#include "support/ZipFixture.h"

namespace {

namespace fs = std::filesystem;
using namespace ostrel::platform::cli;
using commands::local::Inspect;
using commands::local::Server;
using qev::test::CommandHarness;
using qev::test::CommandRun;
using ::testing::HasSubstr;
using ::testing::Not;

// Takes an rvalue so that a group can be passed as a temporary. The names go into a set, which
// makes the comparison independent of the order in which the group adds its children.
std::set<std::string> childNames(CommandGroup&& group) {
    std::set<std::string> names;
    for (const auto& [name, command] : group.createChildCommands()) names.insert(name);
    return names;
}

// The sets are compared whole, so adding or removing a child command means changing the expected
// names here too.
TEST(LocalCommandTree, GroupsAndTheirChildren) {
    EXPECT_EQ(childNames(commands::local::LocalCommandGroup()),
              (std::set<std::string>{"catalog", "inspect", "server"}));
    EXPECT_EQ(childNames(commands::local::LocalCatalogCommandGroup()),
              (std::set<std::string>{"copy", "create", "delete", "dependency", "inspect", "layer", "list", "show",
                                     "update"}));
    EXPECT_EQ(childNames(commands::local::catalog::copy::CopyCommandGroup()),
              (std::set<std::string>{"create", "update"}));
    EXPECT_EQ(commands::local::LocalCommandGroup().getDescription(), "Manages local copies of remote catalogs");
    EXPECT_EQ(commands::local::catalog::copy::CopyCommandGroup().getDescription(),
              "Creates and updates local copy of a remote catalog");
    // The map owns the commands and has to stay in scope, because server below is a plain pointer
    // into it.
    auto children = commands::local::LocalCommandGroup().createChildCommands();
    auto* server = dynamic_cast<Server*>(children.at("server").get());
    // Stops the test here if the child is missing its expected type, since the next lines
    // dereference the pointer.
    ASSERT_NE(server, nullptr);
    // No options have been parsed yet, so this is the default that the command holds from its
    // construction.
    EXPECT_EQ(server->port(), 31005);
    EXPECT_EQ(children.at("inspect")->getDescription(), "Inspects your local catalogs");
    EXPECT_EQ(server->getDescription(), "Starts a local Data server");
}

class LocalCommands : public ::testing::Test {
protected:
    CommandRun run(const std::vector<std::string>& args) const { return harness_.run(args); }
    // Registers the real command families, so run() resolves the same words as a user would type.
    // Nothing here calls platform(), the step that signs runs in; a test that needs it does so
    // itself.
    CommandHarness harness_{registerCommandFamilies};
};

TEST_F(LocalCommands, UsageTextsListTheLocalCommandsOnly) {
    const CommandRun local = run({"local", "--help"});
    EXPECT_EQ(local.exitCode, 0) << local.err;
    EXPECT_THAT(local.out, HasSubstr("Manages local copies of remote catalogs"));
    for (const char* line :
         {"catalog ", "inspect    Inspects your local catalogs", "server     Starts a local Data server"}) {
        EXPECT_THAT(local.out, HasSubstr(line));
    }
    const CommandRun catalog = run({"local", "catalog", "--help"});
    EXPECT_THAT(catalog.out, HasSubstr("copy          Creates and updates local copy of a remote catalog"));
    EXPECT_THAT(catalog.out, Not(HasSubstr("permission")));
    // The blank after the word aims at a name in the command column, which is padded, and not at
    // the word inside some other text.
    EXPECT_THAT(catalog.out, Not(HasSubstr("version ")));
    for (const char* missing : {"permission", "version"}) {
        // Asking for the help of these two still fails with 1, which shows that they are absent
        // from the local tree and not just left out of its listing.
        const CommandRun refused = run({"local", "catalog", missing, "--help"});
        EXPECT_EQ(refused.exitCode, 1) << missing << refused.out << refused.err;
    }
    const CommandRun server = run({"local", "server", "--help"});
    EXPECT_THAT(
        server.out,
        HasSubstr("--port <value>           Server TCP port. By default the first available port from 31005 is used"));
    EXPECT_THAT(
        server.out,
        HasSubstr(
            "--offline-mode           Starts the server in offline mode. Remote catalogs will not be accessible"));
}

TEST_F(LocalCommands, ServerModesFollowTheOfflineFlag) {
    struct Case {
        std::vector<std::string> args;
        ClientConfigurationMode mode;
        std::int32_t port;
    };
    // The port is given once as a separate argument and once attached with "=", and the offline
    // flag once with and once without a port: the mode must depend on the flag alone.
    const std::vector<Case> cases = {
        {{}, ClientConfigurationMode::LOCAL_ONLINE, 31005},
        {{"--offline-mode"}, ClientConfigurationMode::LOCAL_OFFLINE, 31005},
        {{"--port", "32000"}, ClientConfigurationMode::LOCAL_ONLINE, 32000},
        {{"--port=31999", "--offline-mode"}, ClientConfigurationMode::LOCAL_OFFLINE, 31999},
    };
    for (const auto& c : cases) {
        // A new server and new options for each case, so that no value parsed earlier carries
        // over; the first case relies on this to see the defaults.
        Server server;
        CommandOptions options;
        server.init(options);
        options.parse(c.args);
        EXPECT_EQ(server.getClientConfigurationMode(), c.mode);
        EXPECT_EQ(server.port(), c.port);
    }
    EXPECT_EQ(Inspect().getClientConfigurationMode(), ClientConfigurationMode::LOCAL_ONLINE);
    // The common options take an attached value too.
    Inspect inspect;
    CommandOptions options;
    inspect.init(options);
    EXPECT_NO_THROW(options.parse({"--profile=other"}));
}

TEST_F(LocalCommands, ServerRefusesABadPortBeforeItStarts) {
    // Text that is no number is refused by the option itself, so only the option's name is
    // expected in the message.
    const CommandRun notANumber = run({"local", "server", "--port", "abc"});
    EXPECT_EQ(notANumber.exitCode, 1);
    EXPECT_THAT(notANumber.err, HasSubstr("--port"));
    // A number that is no TCP port is refused with the command line.
    for (const char* port : {"70000", "65536", "-5", "99999999999999999999", "-99999999999999999999"}) {
        // The ports cover one step past the upper end (65536), negative values and 20-digit
        // numbers, which do not fit into 64 bits. With --offline-mode, missing credentials cannot
        // be the reason for the failure.
        const CommandRun outside = run({"local", "server", "--offline-mode", "--port", port});
        EXPECT_EQ(outside.exitCode, 1) << port << ": " << outside.err;
        // The message repeats the number as it was typed, also when it is too long for an integer
        // type.
        EXPECT_THAT(outside.err, HasSubstr(std::string("ERROR: Parameter --port should be a TCP port from 0 to 65535 "
                                                       "(found ") +
                                           port + ")"));
        EXPECT_THAT(outside.out, Not(HasSubstr("Local Data server running at")));
    }
    // No free port from the last one upward: the start fails and the run ends with an error.
    const qev::test::LastPortHold held;
    const CommandRun noPort = run({"local", "server", "--offline-mode", "--port", "65535"});
    // 65535 is a valid port, so the command line is accepted and the failure comes from the start:
    // exit code 3 and not 1.
    EXPECT_EQ(noPort.exitCode, 3) << noPort.out << noPort.err;
    EXPECT_THAT(noPort.err, HasSubstr("Could not find a free TCP port."));
    EXPECT_THAT(noPort.out, Not(HasSubstr("Local Data server running at")));
}

TEST_F(LocalCommands, AServerWithoutCredentialsPointsToTheOfflineMode) {
    // With the last port held, neither run can begin to serve, so both end by themselves instead
    // of waiting for an interrupt.
    const qev::test::LastPortHold held;
    const CommandRun refused = run({"local", "server", "--port", "65535"});
    // The port is taken as well, yet the credentials are what is reported: they are checked before
    // a port is looked for.
    EXPECT_EQ(refused.exitCode, 2) << refused.out << refused.err;
    EXPECT_THAT(refused.err, HasSubstr("No credentials found"));
    EXPECT_THAT(refused.err, HasSubstr(Server::OFFLINE_MODE_HINT));
    // The offline server needs none: it gets as far as looking for a port.
    const CommandRun offline = run({"local", "server", "--offline-mode", "--port", "65535"});
    EXPECT_THAT(offline.err, Not(HasSubstr("No credentials found")));
    EXPECT_THAT(offline.err, HasSubstr("Could not find a free TCP port."));
}

TEST_F(LocalCommands, CopyUpdateOfAMissingFileFailsBeforeSigningIn) {
    // Signs the run in and gives it a token route to call, so that the count of zero below says
    // something about the order of the steps.
    harness_.platform();
    const qev::test::TempDir folder;
    const fs::path catalogs = folder.path() / "catalogs";
    // The folder itself exists, which leaves the catalog file as the only thing missing.
    fs::create_directories(catalogs);
    // The variable is handed over with this run instead of being set on the harness.
    const CommandRun missing =
        harness_.run({"local", "catalog", "copy", "update", "nope"}, {{"OSTREL_LOCAL_FOLDER", catalogs.string()}});
    EXPECT_EQ(missing.exitCode, 3) << missing.err;
    EXPECT_THAT(missing.err, HasSubstr("File " + (catalogs / "nope").string()));
    EXPECT_THAT(missing.err, HasSubstr(" does not exist."));
    EXPECT_THAT(missing.err, Not(HasSubstr("Unable to authenticate")));
    // No token was requested, so the file is looked up before any sign-in.
    EXPECT_EQ(harness_.platform().count("POST", "/oauth2/token"), 0u);
}

// An inspector package: a web archive with its start page.
std::string inspectorPackage() {
    // The archive lives in a temporary folder only while this function runs; its bytes are
    // returned as a string.
    qev::test::TempDir folder;
    const auto archive = folder.path() / "inspector.jar";
    support::writeZip(
        archive, {{"inspector/", "", std::nullopt}, {"inspector/index.html", "<html>inspector</html>", std::nullopt}});
    // Binary mode keeps the bytes unchanged on platforms that translate line ends; otherwise the
    // package and its digest would not be those of the written archive.
    std::ifstream in(archive, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Ends with a colon: the metadata is served under this prefix plus "NONE/", the package under the
// prefix plus its version and file name.
const std::string kInspector = "zri:ostrel:artifact:::com.ostrel.platform.data.local:local-dataservice-inspector:";

// An inspect against artifact metadata that publishes a given digest, with a browser that records the address and
// then interrupts the program.
class InspectCommand : public ::testing::Test {
protected:
    InspectCommand() {
        // The members are initialised before this body runs, so published_ already holds the
        // digest of package_ and the two match unless a test publishes another one.
        artifacts_.serve(kInspector + "NONE/maven-metadata.xml",
                         qev::test::metadataXml(LocalInspectorDownloader::ARTIFACT_VERSION(),
                                                {{LocalInspectorDownloader::ARTIFACT_VERSION(), published_}}));
        artifacts_.serve(
            kInspector + LocalInspectorDownloader::ARTIFACT_VERSION() + "/" + LocalInspectorDownloader::JAR(),
            package_);
    }

    // Stands in for the real group to construct Inspect with a browser function of the test, which
    // is the only way the test learns the address.
    struct Group : CommandGroup {
        InspectCommand* test;
        explicit Group(InspectCommand* t) : test(t) {}
        std::string getDescription() const override { return "test"; }
        CommandMap createChildCommands() override {
            CommandMap children;
            // The callback copies the pointer to the fixture and does not capture the group, so it
            // does not depend on how long the group lives.
            children["inspect"] = std::make_unique<Inspect>([t = test](const std::string& address) {
                {
                    // The lock covers only the push and is released before the interrupt is
                    // raised, so the mutex is not held while the program shuts down.
                    std::lock_guard lock(t->mutex_);
                    t->opened_.push_back(address);
                }
                qev::test::pressCtrlC();  // the user stops the program
            });
            return children;
        }
    };

    fs::path folder() const { return harness_.home().path() / ".ostrel" / "qevcli" / "inspector"; }
    fs::path package() const { return folder() / LocalInspectorDownloader::JAR(); }

    // Has to be declared before published_, which is computed from it: members are initialised in
    // the order of their declaration.
    const std::string package_ = inspectorPackage();
    std::string published_ = qev::test::sha256Hex(package_);
    std::mutex mutex_;
    std::vector<std::string> opened_;
    // Registers a single command group "t", created when a run asks for it. The lambda keeps this,
    // so the harness must not outlive the fixture.
    CommandHarness harness_{
        [this](CommandRegistry& registry) { registry.add("t", [this] { return std::make_unique<Group>(this); }); }};
    // Declared after harness_ because it is built on the harness's platform.
    qev::test::ArtifactServiceFake artifacts_{harness_.platform({{"artifact", "v1"}})};
};

TEST_F(InspectCommand, APackageThatDoesNotMatchThePublishedDigestIsNeitherKeptNorServed) {
    published_ = qev::test::sha256Hex("the released package");
    // Changing published_ alone has no effect, as the constructor has already served metadata made
    // from the old value. The metadata is served again with a digest that the package bytes do not
    // have.
    artifacts_.serve(kInspector + "NONE/maven-metadata.xml",
                     qev::test::metadataXml(LocalInspectorDownloader::ARTIFACT_VERSION(),
                                            {{LocalInspectorDownloader::ARTIFACT_VERSION(), published_}}));
    const CommandRun run = harness_.run({"t", "inspect"});
    EXPECT_EQ(run.exitCode, 3) << run.out << run.err;
    EXPECT_THAT(run.err, HasSubstr("Cannot install local inspector"));
    EXPECT_FALSE(fs::exists(package()));
    // The folder must exist, since is_empty throws otherwise, and must hold nothing, so no partial
    // or renamed download stays behind either.
    EXPECT_TRUE(fs::is_empty(folder()));
    // The browser function was never called, so the run ended before anything was opened.
    EXPECT_TRUE(opened_.empty());
}

TEST_F(InspectCommand, AVerifiedPackageIsServedUntilTheProgramIsInterrupted) {
    QEV_SKIP_WITHOUT_CONSOLE();
    // Returns only because the browser function raises the interrupt; without that call the
    // inspector would go on serving.
    const CommandRun run = harness_.run({"t", "inspect"});
    // An interrupt is the normal way to end an inspect, so it counts as success.
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    ASSERT_EQ(opened_.size(), 1u);
    // The check stops at the colon because the port is chosen at run time.
    EXPECT_THAT(opened_[0], HasSubstr("http://127.0.0.1:"));
    EXPECT_THAT(opened_[0], HasSubstr("/inspector/?environment="));
    EXPECT_THAT(run.out, HasSubstr("Press CTRL-C to stop the local inspector..."));
    // Unlike a refused package, a verified one stays in the folder after the run.
    EXPECT_TRUE(fs::exists(package()));
}

}  // namespace
