// "catalog layer partition get" and "list" with the real binary against the fake data APIs.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cli/commands/catalog/layer/partition/PartitionFakeData.h"
#include "support/E2eHome.h"
#include "support/FakeAccountService.h"
#include "support/QevRunner.h"
#include "support/TempDir.h"

namespace layer_partition_commands_test {

namespace {

using qev::test::QevRunner;
using qev::test::readFile;
using qev::test::RunResult;
using qev::test::TempDir;
using qev::test::partition::FakePartition;
using qev::test::partition::kCatalog;
using qev::test::partition::PartitionFakeData;
using ::testing::HasSubstr;

namespace fs = std::filesystem;

// Every byte value, so that any text conversion on the way shows.
std::string allBytes() {
    // Gives 260 bytes: the 256 values from 0 to 255 and four more for line ends. The counter is an
    // int because an unsigned char would wrap from 255 to 0 and the loop would not end.
    std::string out;
    for (int i = 0; i < 256; ++i) out += static_cast<char>(i);
    // CRLF, a lone LF and a lone CR at the very end also show whether trailing line ends are
    // trimmed or rewritten.
    return out + "\r\n\n\r";
}

// Derives the data handle from the ID, so "bin" gets "h-bin". Without a size the partition has
// none in its metadata, and vanished stands for a partition that is listed while its data can't be
// found.
FakePartition part(const std::string& id, const std::string& payload, std::optional<std::int64_t> size = {},
                   bool vanished = false) {
    FakePartition p;
    p.id = id;
    p.dataHandle = "h-" + id;
    p.payload = payload;
    p.size = size;
    p.vanished = vanished;
    return p;
}

// The tests seed data_ in the test process and then run the real binary against it. The get() and
// list() helpers only build arguments; qev() is what runs them, in the work folder, so files
// downloaded to a relative path land under work().
class LayerPartitionCommandsE2e : public ::testing::Test {
protected:
    void SetUp() override {
        config_ = qev::test::writeE2eHome(home_, service_, service_.platform().url());
        fs::create_directories(work());
        // The sizes are stated by hand and must agree with the payloads: 5 for "alpha" and 260 for
        // allBytes(). The list test expects their sum, 265.
        data_.set("versioned", {part("a", "alpha", 5), part("bin", allBytes(), 260)});
    }

    fs::path work() const { return home_.path() / "work"; }
    // The env map goes to this one run, so a variable set for one call doesn't reach the next.
    RunResult qev(const std::vector<std::string>& args,
                  const std::map<std::string, std::optional<std::string>>& env = {}) {
        QevRunner runner = QevRunner::fromEnvironment("QEV_BINARY");
        runner.isolatedIn(home_.path().string()).env("QEV_CONFIG", config_).workDir(work().string());
        return runner.run(args, "", env);
    }
    // get({"--all"}) yields the words of the command, the catalog, the layer "versioned" and then
    // "--all".
    std::vector<std::string> get(std::vector<std::string> flags) const {
        std::vector<std::string> all{"catalog", "layer", "partition", "get", kCatalog, "versioned"};
        all.insert(all.end(), flags.begin(), flags.end());
        return all;
    }
    std::vector<std::string> list(std::vector<std::string> flags) const {
        std::vector<std::string> all{"catalog", "layer", "partition", "list", kCatalog, "versioned"};
        all.insert(all.end(), flags.begin(), flags.end());
        return all;
    }

    // data_ is built from the platform of service_, so service_ must stay declared before it.
    support::FakeAccountService service_{"e2e-key", "e2e-secret"};
    PartitionFakeData data_{service_.platform()};
    TempDir home_;
    std::string config_;
};

TEST_F(LayerPartitionCommandsE2e, GetToStandardOutputIsByteForByte) {
    const RunResult run = qev(get({"--partitions", "bin"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.outBytes, allBytes());
    // Data sent to standard output must not leave a file in the working directory as well.
    EXPECT_TRUE(fs::is_empty(work()));
}

TEST_F(LayerPartitionCommandsE2e, GetToFiles) {
    const RunResult run = qev(get({"--all"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The binary reports the resolved path, and a temporary folder can lie behind a symbolic link,
    // so the expected path is made canonical too. Without an output option the folder gets the
    // name "demo-versioned".
    const fs::path folder = fs::canonical(work()) / "demo-versioned";
    EXPECT_EQ(readFile(folder / "a"), "alpha");
    EXPECT_EQ(readFile(folder / "bin"), allBytes());
    EXPECT_EQ(run.out, "\n Partitions: a,bin were successfully downloaded to " + folder.string() + "\n");

    // The part after the colon is a folder and not a file name: "a:picked" ends up in picked/a. In
    // quiet mode the folder's path is the whole output.
    const RunResult quiet = qev(get({"--partitions", "a:picked", "--quiet"}));
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.out, (fs::canonical(work()) / "picked").string() + "\n");
    EXPECT_EQ(readFile(work() / "picked" / "a"), "alpha");
}

TEST_F(LayerPartitionCommandsE2e, VanishedDataExitsWithThreeInEveryFormatButQuiet) {
    // Replaces the partitions from SetUp with one that can be read and one whose data is gone.
    data_.set("versioned", {part("a", "alpha"), part("gone", "", std::nullopt, true)});
    for (const std::string format : {"verbose", "quiet", "json"}) {
        // The --output flag names a folder here, while QEV_OUTPUT selects the format. Using the
        // format as the folder name keeps the three downloads apart.
        const RunResult run = qev(get({"--all", "--output", format}), {{"QEV_OUTPUT", format}});
        // The readable partition is written in each format, even where the run then ends with 3.
        EXPECT_EQ(readFile(work() / format / "a"), "alpha") << format;
        if (format == "quiet") {
            // The folder alone; the vanished partition is skipped silently.
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(run.out, (fs::canonical(work()) / format).string() + "\n");
            EXPECT_EQ(run.err, "");
        } else {
            EXPECT_EQ(run.exitCode, 3) << format << "\n" << run.err;
            EXPECT_THAT(run.err, HasSubstr("Partition gone was not found")) << format;
        }
    }
}

TEST_F(LayerPartitionCommandsE2e, OptionErrorsExitWithOne) {
    // Each set joins --all with one option whose value can't be parsed, so the exit code 1 comes
    // from that value.
    for (const auto& flags : std::vector<std::vector<std::string>>{
             {"--all", "--decode", "perhaps"}, {"--all", "--context", "side"}, {"--all", "--modified-since", "soon"}}) {
        const RunResult run = qev(get(flags));
        EXPECT_EQ(run.exitCode, 1) << ::testing::PrintToString(flags) << "\n" << run.err;
    }
    const RunResult wrongChange = qev(list({"--change", "a:b"}));
    EXPECT_EQ(wrongChange.exitCode, 1) << wrongChange.err;
    // Here the options clash with each other, and that gives 3 instead of the 1 for an unreadable
    // value.
    const RunResult combination = qev(get({"--all", "--filter", "a"}));
    EXPECT_EQ(combination.exitCode, 3);
    EXPECT_THAT(combination.err, HasSubstr("You can specify only one of `--filter`, `--all`, or `--partitions`"));
}

TEST_F(LayerPartitionCommandsE2e, ListInEveryFormat) {
    const RunResult verbose = qev(list({}));
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    EXPECT_THAT(verbose.out, HasSubstr("partition                     size"));
    // 5 bytes of "a" and 260 bytes of "bin".
    EXPECT_THAT(verbose.out, HasSubstr("Total size: 265 B"));
    EXPECT_THAT(verbose.out, HasSubstr("qev catalog layer partition get <catalog ZRI> <layer ID>"));
    EXPECT_THAT(verbose.out, HasSubstr(" to download partitions"));
    const RunResult quiet = qev(list({"--quiet"}));
    EXPECT_EQ(quiet.out, "a\nbin\n");
    const RunResult json = qev(list({"--json"}));
    ASSERT_EQ(json.exitCode, 0);
    EXPECT_THAT(json.out, HasSubstr("\"items\": ["));
    EXPECT_THAT(json.out, HasSubstr("\"partition\": \"bin\""));
    // Spelled out in full because list() fixes the layer to "versioned".
    const RunResult stream = qev({"catalog", "layer", "partition", "list", kCatalog, "stream"});
    EXPECT_EQ(stream.exitCode, 3);
    EXPECT_THAT(stream.err, HasSubstr("Only layers of types Versioned, Volatile, or Index are supported"));
}

}  // namespace

}  // namespace layer_partition_commands_test
