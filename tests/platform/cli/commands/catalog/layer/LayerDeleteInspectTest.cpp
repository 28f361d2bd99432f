// Layer delete and inspect in process against the fake platform's configuration API, the groups of the local flag,
// and the output folders of the layer's download commands on a real temporary folder.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/sys/Platform.h"
#include "platform/cli/CommandRegistry.h"
#include "platform/cli/commands/catalog/layer/LayerCommandGroup.h"
#include "platform/cli/commands/catalog/layer/Utils.h"
#include "support/CommandHarness.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace layer_delete_inspect_test {

namespace {

using namespace ostrel::platform::cli;
using ostrel::platform::cli::commands::catalog::layer::FileNameRules;
using ostrel::platform::cli::commands::catalog::layer::LayerCommandGroup;
using ostrel::platform::cli::commands::catalog::layer::Utils;
using qev::test::CommandHarness;
using qev::test::CommandRun;
using ::testing::HasSubstr;
using ::testing::Not;

// Runs the layer delete and inspect commands in process through a harness and checks exit codes,
// both output streams and the requests that reached the fake platform. The replies a command needs
// are registered before it runs, and the records are cleared between cases where a count must
// belong to one case. The fixture puts "catalog layer" in front of each command line, while the
// test of the local flag runs its own "locallayer" family. The folder tests need no platform: they
// call the Utils functions directly, and those that create folders change the working folder of
// the whole process and set it back at their end.
const std::string kConfig = "/config/v1";
const std::string kCatalog = "zri:ostrel:data:::demo";
const std::string kCatalogPath = kConfig + "/catalogs/" + kCatalog;

// `extra` is pasted straight after the last member, so a value that is not empty must start with a
// comma. Nothing is escaped: an id with a quote or a backslash would break the JSON.
std::string layerDoc(const std::string& id, const std::string& type, const std::string& extra = "") {
    return R"({"id":")" + id + R"(","layerType":")" + type +
           R"(","volume":{"volumeType":"durable"},"name":"n","summary":"s","description":"d",)"
           R"("created":"2021-03-04T05:06:07.123Z")" +
           extra + "}";
}

// `layers` holds layerDoc() results joined by commas; an empty string gives an empty array.
std::string catalogDoc(const std::string& layers) {
    return R"({"version":3,"zri":")" + kCatalog +
           R"(","id":"demo","name":"N","summary":"S","description":"D","created":"2021-03-04T05:06:07Z","layers":[)" +
           layers + "]}";
}

// Both families: the catalog group of the root, and the layer group with the local flag set under "locallayer".
void families(CommandRegistry& registry) {
    registerCommandFamilies(registry);
    // The registered name is the first word of the command line, so this local variant can be run
    // beside the catalog family in the same harness.
    registry.add("locallayer", [] { return std::make_unique<LayerCommandGroup>(true); });
}

class LayerDeleteInspect : public ::testing::Test {
protected:
    support::FakePlatform& platform() { return harness_.platform(); }
    // Takes the words by value, so putting the group names in front leaves the caller's list
    // alone. Each word stays one argument, which lets a layer id with a space pass without
    // quoting.
    CommandRun run(std::vector<std::string> args) const {
        args.insert(args.begin(), {"catalog", "layer"});
        return harness_.run(args);
    }
    // HEAD answers the existence check, where a 404 ends the command with exit code 4; GET
    // supplies the document in which the layer is looked up.
    void serveCatalog(const std::string& layers) {
        platform().on("HEAD", kCatalogPath, support::Reply::json(""));
        platform().on("GET", kCatalogPath, support::Reply::json(catalogDoc(layers)));
    }

    // No desktop: the address is printed instead of opened.
    qev::test::ScopedEnv noDisplay_{"DISPLAY", std::nullopt};
    qev::test::ScopedEnv noWayland_{"WAYLAND_DISPLAY", std::nullopt};
    // Declared after the two environment guards, so it is built once they are in effect and
    // destroyed before they end.
    CommandHarness harness_{families};
};

TEST_F(LayerDeleteInspect, DeleteRemovesTheLayerAndPrintsNothingWhenQuiet) {
    platform().on("HEAD", kCatalogPath, support::Reply::json(""));
    // The reply to DELETE carries only a link to a status, and that status reports success at its
    // first read, so nothing has to wait.
    platform().on("DELETE", kCatalogPath + "/layers/l1",
                  support::Reply::json(R"({"href":")" + platform().url() + R"(/status/d"})"));
    platform().on("GET", "/status/d", support::Reply::json(R"({"status":"success"})"));
    struct Case {
        std::vector<std::string> flags;
        std::string out;
    };
    for (const auto& c : std::vector<Case>{{{}, "Layer l1 has been deleted\n"}, {{"--quiet"}, ""}}) {
        std::vector<std::string> args{"delete", kCatalog, "l1"};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        const CommandRun result = run(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, c.out);
    }
    // The records are not cleared in the loop: one DELETE from each of the two runs makes 2, which
    // shows that the quiet run deletes as well.
    EXPECT_EQ(platform().count("DELETE", kCatalogPath + "/layers/l1"), 2u);
}

TEST_F(LayerDeleteInspect, DeleteFailuresAndTheirExitCodes) {
    struct Case {
        int headStatus;
        int deleteStatus;
        int exitCode;
        std::string message;
        // Number of DELETE requests that must arrive; 0 means the command stopped at the existence
        // check.
        std::size_t deletes;
    };
    // With HEAD 404 the DELETE status of 200 is never reached and the exit code is 4. With HEAD
    // 200 the refusal comes from the DELETE itself: 403 gets the message about credentials, 400
    // the general one, both with exit code 3.
    for (const auto& c : std::vector<Case>{
             // Standard error is no terminal here: the resource names in the messages come without colour.
             {404, 200, 4, "Catalog " + kCatalog + " does not exist", 0},
             {200, 403, 3, "These credentials do not authorize access to the resource " + kCatalog, 1},
             {200, 400, 3, "Failed to remove layer l1 from catalog " + kCatalog + ".", 1},
         }) {
        // Without this the third case would count the DELETE of the second one too and see 2
        // instead of 1.
        platform().clearRecords();
        platform().on("HEAD", kCatalogPath, support::Reply::json("", c.headStatus));
        platform().on("DELETE", kCatalogPath + "/layers/l1", support::Reply::json("refused", c.deleteStatus));
        const CommandRun result = run({"delete", kCatalog, "l1"});
        EXPECT_EQ(result.exitCode, c.exitCode) << c.message;
        EXPECT_THAT(result.err, HasSubstr(c.message));
        EXPECT_EQ(platform().count("DELETE", kCatalogPath + "/layers/l1"), c.deletes);
    }
    // A missing layer id is an error of the command line, with exit code 1 rather than the 3 or 4
    // of the failures above.
    const CommandRun oneArgument = run({"delete", kCatalog});
    EXPECT_EQ(oneArgument.exitCode, 1);
}

TEST_F(LayerDeleteInspect, InspectOpensThePortalPageOfTheLayerWithTheLayerIdEncoded) {
    serveCatalog(layerDoc("l1", "versioned") + "," + layerDoc("a&calc b", "stream"));
    for (const std::string& layer : {std::string("l1"), std::string("a&calc b")}) {
        const CommandRun result = run({"inspect", kCatalog, layer});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // The ampersand becomes %26 and the space %20, so the id stays one segment of the address.
        const std::string encoded = layer == "l1" ? "l1" : "a%26calc%20b";
        EXPECT_THAT(result.out + result.err, HasSubstr("data/" + kCatalog + "/" + encoded + "/inspect"));
        EXPECT_THAT(result.out, HasSubstr("Your platform user must have read access to " + kCatalog));
        // The raw id may not show up in either stream. An ampersand left as it is has a meaning of
        // its own to a shell that is handed the address.
        EXPECT_THAT(result.out + result.err, Not(HasSubstr("a&calc")));
    }
}

TEST_F(LayerDeleteInspect, InspectRefusesAMissingCatalogAnUnknownLayerAndAnInteractiveMapLayer) {
    serveCatalog(layerDoc("l1", "versioned") + "," +
                 layerDoc("map", "interactivemap", R"(,"interactiveMapProperties":{"versionsToKeep":2})"));
    struct Case {
        std::string layer;
        int exitCode;
        std::string message;
    };
    // "L1" is refused although the catalog has "l1", so layer ids are matched with their case. The
    // map layer does exist and is refused for its type.
    for (const auto& c : std::vector<Case>{
             {"L1", 3, kCatalog + " does not contain layer L1"},
             {"map", 3, "Currently, interactive map layer is not supported in catalog layer inspector"},
         }) {
        const CommandRun result = run({"inspect", kCatalog, c.layer});
        EXPECT_EQ(result.exitCode, c.exitCode) << c.layer;
        EXPECT_THAT(result.err, HasSubstr(c.message));
        EXPECT_THAT(result.out + result.err, Not(HasSubstr("Manually navigate")));
    }
    // Only HEAD changes; GET still serves a document that contains l1, so exit code 4 can come
    // from nothing but the existence check.
    platform().on("HEAD", kCatalogPath, support::Reply::json("", 404));
    const CommandRun missing = run({"inspect", kCatalog, "l1"});
    EXPECT_EQ(missing.exitCode, 4);
    EXPECT_THAT(missing.err, HasSubstr("Catalog " + kCatalog + " does not exist"));
}

TEST_F(LayerDeleteInspect, TheLocalFlagLeavesOutThePlatformGroupsAndRefusesCloudNames) {
    const auto cloud = LayerCommandGroup(false).createChildCommands();
    const auto local = LayerCommandGroup(true).createChildCommands();
    // Both variants offer these two commands; the local one turns down a cloud catalog only when
    // the command runs, as the last loop shows.
    for (const char* name : {"delete", "inspect"}) {
        EXPECT_TRUE(cloud.count(name)) << name;
        EXPECT_TRUE(local.count(name)) << name;
    }
    for (const char* name : {"notification", "subscription"}) {
        EXPECT_TRUE(cloud.count(name)) << name;
        EXPECT_FALSE(local.count(name)) << name;
    }
    for (const char* command : {"inspect", "delete"}) {
        platform().clearRecords();
        // Goes to the harness directly, because run() would put "catalog layer" in front.
        const CommandRun result = harness_.run({"locallayer", command, kCatalog, "l1"});
        EXPECT_EQ(result.exitCode, 3) << command;
        EXPECT_THAT(result.err, HasSubstr("Non-local ZRI " + kCatalog));
        // Refused before any download, start or request.
        EXPECT_TRUE(platform().requests().empty()) << command;
    }
}

TEST(LayerOutputFolders, CreateOutputDirResolvesCreatesAndKeepsWhatExists) {
    qev::test::TempDir temp;
    const auto previous = std::filesystem::current_path();
    std::filesystem::create_directories(temp.path() / "work");
    std::filesystem::current_path(temp.path() / "work");
    // Read back instead of reusing the temporary path: the system may report the same folder under
    // another spelling, for example when a symbolic link is involved, and the expected strings are
    // built from this one.
    const auto cwd = std::filesystem::current_path();
    struct Case {
        std::string folder;
        std::filesystem::path expected;
    };
    // Results are compared as strings, so the spelling counts. "first/../second" shrinks to
    // "second" under the working folder, a leading ".." stays in the result, a trailing slash and
    // "." parts disappear, and an empty name gives the working folder itself.
    for (const auto& c : std::vector<Case>{
             {(temp.path() / "abs" / "x" / "y").string(), temp.path() / "abs" / "x" / "y"},
             {"first/../second", cwd / "second"},
             {"../up/inner/", cwd / ".." / "up" / "inner"},
             {"./dot/./here", cwd / "dot" / "here"},
             {"", cwd},
         }) {
        const std::string made = Utils::createOutputDir(c.folder);
        EXPECT_EQ(made, c.expected.string()) << c.folder;
        EXPECT_TRUE(std::filesystem::is_directory(made)) << c.folder;
    }
    // "first" was cancelled by the ".." after it before anything was created, so no such folder
    // may be left behind.
    EXPECT_FALSE(std::filesystem::exists(cwd / "first"));
    // An existing entry is returned as it is, whatever it is.
    const auto file = temp.write("work/plain-file", "x");
    EXPECT_EQ(std::filesystem::path(Utils::createOutputDir("plain-file")), file);
    // A folder that cannot be created.
    EXPECT_THROW(
        {
            try {
                // "plain-file" is a regular file, so no folder can be made below it.
                Utils::createOutputDir("plain-file/below");
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(std::string(e.what()),
                          "Failed to create the output directory " + (cwd / "plain-file" / "below").string());
                // Thrown again so that the surrounding EXPECT_THROW still sees the exception after
                // its text has been checked.
                throw;
            }
        },
        std::runtime_error);
    // Done before `temp` is destroyed, since Windows does not remove a folder that is some
    // process's working folder.
    std::filesystem::current_path(previous);
}

// On Windows an output folder may name its drive, with or without its root ("D:relative" is relative to the
// working folder of that drive), and use either separator.
TEST(LayerOutputFolders, WindowsDrivesAndBothSeparators) {
    if (!base::sys::WINDOWS) GTEST_SKIP() << "drive letters and backslash separators are Windows's";
    qev::test::TempDir temp;
    const auto previous = std::filesystem::current_path();
    std::filesystem::create_directories(temp.path() / "work");
    std::filesystem::current_path(temp.path() / "work");
    const auto cwd = std::filesystem::current_path();
    const std::string drive = cwd.root_name().string();  // "C:"
    struct Case {
        std::string folder;
        std::filesystem::path expected;
    };
    // string() gives the first path with backslashes and generic_string() the second with forward
    // slashes. A drive without a root, as in "C:relative\inner", resolves below `cwd` because
    // `cwd` is the working folder of that drive.
    for (const auto& c : std::vector<Case>{
             {(temp.path() / "back" / "slash").string(), temp.path() / "back" / "slash"},
             {(temp.path() / "forward" / "slash").generic_string(), temp.path() / "forward" / "slash"},
             {drive + "relative\\inner", cwd / "relative" / "inner"},
             {drive + "mixed/a\\b", cwd / "mixed" / "a" / "b"},
             {"plain\\sub", cwd / "plain" / "sub"},
         }) {
        const std::string made = Utils::createOutputDir(c.folder);
        EXPECT_EQ(made, c.expected.string()) << c.folder;
        EXPECT_TRUE(std::filesystem::is_directory(c.expected)) << c.folder;
    }
    std::filesystem::current_path(previous);
}

TEST(LayerOutputFolders, NamesFromTheServiceStayOneComponentInsideTheFolder) {
    const std::filesystem::path folder("/out");
    EXPECT_EQ(Utils::outputPathOf(folder, "partition-1"), folder / "partition-1");
    // Leading dots alone are no reason to refuse: "..hidden" is an ordinary name, while ".." as a
    // whole is refused below.
    EXPECT_EQ(Utils::outputPathOf(folder, "..hidden"), folder / "..hidden");
    // Windows drops a name's last dot: there such a name is refused.
    if (Utils::BUILD_FILE_NAME_RULES == FileNameRules::Posix) {
        EXPECT_EQ(Utils::outputPathOf(folder, "..hidden.."), folder / "..hidden..");
    } else {
        EXPECT_THROW(Utils::outputPathOf(folder, "..hidden.."), std::invalid_argument);
    }
    // An empty name or "." would mean the folder itself and ".." its parent, and an absolute path
    // joined with "/" would replace the folder altogether. The backslash is refused under both
    // sets of rules, even though Posix allows it in a name. The last entry needs its explicit
    // length of 3, as the literal would otherwise end at the null character and become plain "a".
    const std::vector<std::string> refused{"",    ".",           "..",   "../escape",
                                           "a/b", "/etc/passwd", "a\\b", std::string("a\0b", 3)};
    for (const auto& name : refused) {
        EXPECT_THROW(Utils::outputPathOf(folder, name), std::invalid_argument) << name;
    }
}

}  // namespace

}  // namespace layer_delete_inspect_test
