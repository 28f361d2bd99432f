// "catalog layer partition get" in process against the fake data APIs, and the downloader it writes files with.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "PartitionFakeData.h"
#include "base/runtime/ThreadPool.h"
#include "base/runtime/WaitClaim.h"
#include "base/sys/Platform.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/CommandRegistry.h"
#include "platform/cli/commands/catalog/CatalogCommandGroup.h"
#include "platform/cli/commands/catalog/layer/Utils.h"
#include "platform/cli/commands/catalog/layer/partition/LayerPartitionGet.h"
#include "platform/cli/commands/catalog/layer/partition/PartitionCommandGroup.h"
#include "platform/cli/commands/catalog/layer/partition/PartitionDownloader.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/exception/PartitionDownloadException.h"
#include "platform/data/client/DataClientException.h"
#include "support/CommandHarness.h"
#include "support/PointBundle.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/ZipFixture.h"

namespace partition_get_test {

namespace {

using namespace ostrel::platform::cli;
using commands::catalog::layer::FileNameRules;
using commands::catalog::layer::Utils;
using commands::catalog::layer::partition::DownloadedPartitions;
using commands::catalog::layer::partition::LaneThreads;
using commands::catalog::layer::partition::LayerPartitionGet;
using commands::catalog::layer::partition::PartitionCommandGroup;
using commands::catalog::layer::partition::PartitionDownloader;
using commands::catalog::layer::partition::PartitionIds;
using commands::catalog::layer::partition::StoredPartition;
using qev::test::CommandHarness;
using qev::test::CommandRun;
using qev::test::readFile;
using qev::test::ScopedEnv;
using qev::test::TempDir;
using qev::test::partition::FakePartition;
using qev::test::partition::kCatalog;
using qev::test::partition::PartitionFakeData;
using ::testing::HasSubstr;
using ::testing::Not;

namespace fs = std::filesystem;
namespace model = ostrel::platform::data::client::model;

// Registers the catalog commands alone. The registry gets a factory and not a group, so building
// the group is left to it.
void families(CommandRegistry& registry) {
    registry.add("catalog", [] { return std::make_unique<commands::catalog::CatalogCommandGroup>(); });
}

// A payload that no text conversion would leave alone.
const std::string kBinary = std::string("\x00\x01\xff\r\n\x1b[1m", 8) + "tail";

// Gives the payload a handle that differs from the id, h-a for a, so a command that asked for a
// blob by its id would get a 404 from the fake.
FakePartition part(const std::string& id, const std::string& payload, bool vanished = false) {
    FakePartition p;
    p.id = id;
    p.dataHandle = "h-" + id;
    p.payload = payload;
    p.vanished = vanished;
    return p;
}

// Runs in a working folder of its own, so that the default output folder lands there.
class PartitionGet : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        fs::current_path(work_.path());
        data_.set("versioned", {part("a", "alpha"), part("b", kBinary), part("c", "gamma")});
    }
    // Runs before the members are destroyed, so the process is out of work_ by the time that
    // folder is removed; some systems refuse to remove a current folder.
    void TearDown() override { fs::current_path(previous_); }

    CommandRun get(const std::string& layer, const std::vector<std::string>& flags,
                   const std::map<std::string, std::optional<std::string>>& env = {}) const {
        std::vector<std::string> all{"catalog", "layer", "partition", "get", kCatalog, layer};
        all.insert(all.end(), flags.begin(), flags.end());
        return harness_.run(all, env);
    }
    // Links in the path are resolved because the tests compare this text with the folder the
    // command prints, and a temporary folder may be reached through a link.
    fs::path work() const { return fs::canonical(work_.path()); }
    std::size_t dataRequests() {
        std::size_t n = 0;
        for (const auto& r : harness_.platform().apiRequests()) {
            // Reads of the configuration are left out, so the count shows only requests that go
            // beyond it.
            if (r.path.rfind("/config/", 0) != 0) ++n;
        }
        return n;
    }

    TempDir work_;
    fs::path previous_;
    CommandHarness harness_{families};
    // Declared after harness_, because members are initialised in this order and this one
    // registers its routes on the harness's platform.
    PartitionFakeData data_{harness_.platform(qev::test::partition::kDataApis)};
};

TEST_F(PartitionGet, OptionValuesAreRefusedWhileParsing) {
    struct Case {
        std::vector<std::string> flags;
        std::string message;
    };
    // Each value is refused while the options are parsed, which gives exit code 1, not the 3 of
    // the checks that run later. The first row has an option name where a partition id is
    // expected.
    const std::vector<Case> cases = {
        {{"--partitions=--all"}, "Unsupported parameter value '--all' for the parameter '--partitions'"},
        {{"--all", "--decode", "maybe"},
         "Invalid --decode parameter provided. Expected <true|false:[path/to/schema.zip]>"},
        {{"--all", "--decode", "true:missing.zip"}, "Invalid path to schema provided missing.zip"},
        {{"--all", "--context", "side"}, "Invalid value for versioned layer context: \"side\""},
        {{"--all", "--modified-since", ""}, "--modified-since parameter cannot be empty"},
        {{"--all", "--modified-since", "yesterday"}, "cannot parse date value"},
        {{"--all", "--version", "x"}, "--version"},
    };
    for (const auto& c : cases) {
        const CommandRun run = get("versioned", c.flags);
        EXPECT_EQ(run.exitCode, 1) << ::testing::PrintToString(c.flags) << "\n" << run.err;
        EXPECT_THAT(run.err, HasSubstr(c.message)) << ::testing::PrintToString(c.flags);
    }
    // One of the two positional arguments is left out, which is a parsing error too.
    const CommandRun oneMain = harness_.run({"catalog", "layer", "partition", "get", kCatalog, "--all"});
    EXPECT_EQ(oneMain.exitCode, 1) << oneMain.err;
    EXPECT_EQ(dataRequests(), 0u);
}

TEST_F(PartitionGet, SelectionOptionsMustComeAlone) {
    struct Case {
        std::string layer;
        std::vector<std::string> flags;
        std::string message;
        bool requests;  // whether the check needs the layer
    };
    const std::string only = "You can specify only one of `--filter`, `--all`, or `--partitions` parameters";
    const std::string must = "You must specify one of `--all` or `--partitions` parameters";
    // These clashes give exit code 3. The rows with false are decided from the options alone, so
    // no request may leave; the blank filters get past that point and are refused once the layer
    // is known.
    const std::vector<Case> cases = {
        {"versioned", {"--filter", "a", "--all"}, only, false},
        {"index", {"--filter", "a=ge=1", "--partitions", "x"}, only, false},
        {"versioned", {}, must, false},
        {"versioned", {"--filter", ""}, must, false},
        {"versioned",
         {"--all", "--partitions", "a"},
         "You must specify only one of `--all` or `--partitions` parameters",
         false},
        // Blanks pass as a filter, then select nothing: a clear failure, not an empty run.
        {"versioned", {"--filter", "   "}, must, true},
        {"volatile", {"--filter", " "}, must, true},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so that the check for no requests is not upset by a case before
        // it.
        harness_.platform().clearRecords();
        const CommandRun run = get(c.layer, c.flags);
        const std::string what = c.layer + " " + ::testing::PrintToString(c.flags);
        EXPECT_EQ(run.exitCode, 3) << what << "\n" << run.err;
        EXPECT_THAT(run.err, HasSubstr(c.message)) << what;
        if (!c.requests) {
            EXPECT_TRUE(harness_.platform().apiRequests().empty()) << what;
        }
    }
    EXPECT_TRUE(fs::is_empty(work())) << "nothing written";
}

TEST_F(PartitionGet, OptionsThatDoNotApplyToTheLayerType) {
    struct Case {
        std::string layer;
        std::vector<std::string> flags;
        std::string message;
    };
    // Here the layer's type or content decides, and the refusal has exit code 3. A bare year is a
    // valid date, which takes the second row past the parser to the type check. Version 9 is above
    // the 3 that the fake reports as latest.
    const std::vector<Case> cases = {
        {"stream", {"--all"}, "Only layers of types Versioned, Volatile, or Index are supported"},
        {"versioned",
         {"--all", "--modified-since", "2024"},
         "The parameter --modified-since applies only to volatile layers"},
        {"volatile", {"--all", "--version", "2"}, "The parameter --version applies only to versioned layers"},
        {"volatile", {"--all", "--context", "super"}, "The parameter --context applies only to versioned layers"},
        {"index", {"--all"}, "`--filter` parameter cannot be empty for index layer"},
        {"index",
         {"--filter", "a=ge=1", "--decode", "false"},
         "The parameter --decode is not applicable for index layer"},
        {"missing", {"--all"}, "A layer missing does not exist"},
        {"versioned", {"--all", "--version", "9"}, "Catalog " + kCatalog + " has no version 9"},
    };
    for (const auto& c : cases) {
        const CommandRun run = get(c.layer, c.flags);
        const std::string what = c.layer + " " + ::testing::PrintToString(c.flags);
        EXPECT_EQ(run.exitCode, 3) << what << "\n" << run.err;
        EXPECT_THAT(run.err, HasSubstr(c.message)) << what;
    }
    EXPECT_TRUE(fs::is_empty(work())) << "nothing written";
}

TEST_F(PartitionGet, ApplicabilityIsCheckedInItsOrder) {
    using model::LayerTypeName;
    // Turns the outcome into text, so that one comparison covers a refusal's wording as well as
    // acceptance. Exceptions of another type pass through and fail the test.
    const auto refusal = [](auto call) {
        try {
            call();
        } catch (const ParameterException& e) {
            return std::string(e.what());
        }
        return std::string("accepted");
    };
    // A modified-since time of 5 and a version of 2 are both wrong for an index layer, and so are
    // the change and the absent filter; the time has to be the one that is named.
    EXPECT_EQ(refusal([] {
                  LayerPartitionGet::validateParametersApplicability(LayerTypeName::Index, 5, 2, std::nullopt,
                                                                     std::nullopt, std::string("1"), std::nullopt);
              }),
              "The parameter --modified-since applies only to volatile layers");
    EXPECT_EQ(refusal([] {
                  LayerPartitionGet::validateParametersApplicability(LayerTypeName::Volatile, std::nullopt,
                                                                     std::nullopt, std::nullopt, std::nullopt,
                                                                     std::string("1:2"), std::nullopt);
              }),
              "The parameter --change applies only to versioned layers");
    EXPECT_EQ(refusal([] {
                  LayerPartitionGet::validateParametersApplicability(LayerTypeName::Index, std::nullopt, std::nullopt,
                                                                     std::string(""), std::nullopt, std::nullopt,
                                                                     std::nullopt);
              }),
              "`--filter` parameter cannot be empty for index layer");
    // A versioned layer takes a version, a filter, a codec, a change and a context together: this
    // check does not object to the combination, only to what the layer type rules out.
    EXPECT_EQ(refusal([] {
                  LayerPartitionGet::validateParametersApplicability(
                      LayerTypeName::Versioned, std::nullopt, 1, std::string("x"), Codec{true, std::nullopt},
                      std::string("1"), model::VersionedLayerContext::SUPER);
              }),
              "accepted");
}

TEST_F(PartitionGet, MissingIdsAreNamedOnePerLine) {
    // The ids a and c exist but are not written either: the whole selection is checked before the
    // output folder is made.
    const CommandRun run = get("versioned", {"--partitions", "a", "x", "c", "y"});
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_THAT(run.err, HasSubstr("Some of the requested partitions do not exist:\nx\ny"));
    EXPECT_TRUE(fs::is_empty(work()));
}

TEST_F(PartitionGet, PartitionsLandInTheCatalogLayerFolder) {
    const CommandRun run = get("versioned", {"--partitions", "a", "b", "c"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The default folder joins the catalog id demo and the layer id with a hyphen, inside the
    // current folder.
    const fs::path folder = work() / "demo-versioned";
    EXPECT_EQ(readFile(folder / "a"), "alpha");
    EXPECT_EQ(readFile(folder / "b"), kBinary);
    EXPECT_EQ(readFile(folder / "c"), "gamma");
    // The ids are listed in the order of the selection, and the message starts with a line break.
    EXPECT_EQ(run.out, "\n Partitions: a,b,c were successfully downloaded to " + folder.string() + "\n");

    // A second run replaces the files; --all reads the whole layer at the latest version.
    data_.set("versioned", {part("a", "new"), part("b", "b2")});
    const CommandRun all = get("versioned", {"--all"});
    ASSERT_EQ(all.exitCode, 0) << all.err;
    EXPECT_EQ(readFile(folder / "a"), "new");
    EXPECT_EQ(readFile(folder / "b"), "b2");
    // Two runs but one listing: the first asked for its ids through the query API, and only --all
    // reads the full listing. version=3 is the latest version the fake gave.
    const auto listed = harness_.platform().requestsTo("GET", "/metadata/v1/layers/versioned/partitions");
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_THAT(listed[0].query, HasSubstr("version=3"));
    EXPECT_THAT(listed[0].query, HasSubstr("context=default"));
}

TEST_F(PartitionGet, OnePlainIdGoesToStandardOutputByteForByte) {
    const CommandRun run = get("versioned", {"--partitions", "b"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // outBytes is compared instead of out, since the payload has a zero byte, line breaks and an
    // escape sequence that a clean-up of the text would change.
    EXPECT_EQ(run.outBytes, kBinary) << "nothing before or after the payload";
    EXPECT_TRUE(fs::is_empty(work())) << "no folder";
    // A given id is looked up by query, so the layer is not listed in full for one partition.
    const auto byId = harness_.platform().requestsTo("GET", "/query/v1/layers/versioned/partitions");
    ASSERT_EQ(byId.size(), 1u);
    EXPECT_THAT(byId[0].query, HasSubstr("partition=b"));

    LayerPartitionGet command;
    // The answer depends on the selected ids, so a command that has parsed nothing does not claim
    // standard output.
    EXPECT_FALSE(command.hasToPrintToStdout()) << "nothing selected yet";
}

// A layer longer than the download's window: every file written, the summary in listing order, one listing request.
TEST_F(PartitionGet, AllOfALayerLongerThanTheWindow) {
    std::vector<FakePartition> many;
    std::string ids;
    // Seven over three full windows, so the last window is only partly filled and the step from
    // one window to the next is taken more than once.
    for (std::size_t i = 0; i < PartitionDownloader::WINDOW * 3 + 7; ++i) {
        const std::string id = "p" + std::to_string(i);
        many.push_back(part(id, "payload " + id));
        ids += (i == 0 ? "" : ",") + id;
    }
    data_.set("versioned", many);
    const CommandRun run = get("versioned", {"--all", "--output", "out"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const fs::path folder = work() / "out";
    EXPECT_EQ(run.out, "\n Partitions: " + ids + " were successfully downloaded to " + folder.string() + "\n");
    // Counts the entries of the folder, so a leftover temporary file would fail the test as surely
    // as a lost partition.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()),
              static_cast<std::ptrdiff_t>(many.size()));
    EXPECT_EQ(readFile(folder / many.back().id), "payload " + many.back().id);
    EXPECT_EQ(harness_.platform().requestsTo("GET", "/metadata/v1/layers/versioned/partitions").size(), 1u);
}

TEST_F(PartitionGet, IdAndFolderWritesIntoTheFolder) {
    // With a single value the part after the colon is a folder, so a:out takes partition a and
    // writes it below out instead of sending it to standard output.
    const CommandRun run = get("versioned", {"--partitions", "a:out"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(readFile(work() / "out" / "a"), "alpha");
    EXPECT_EQ(run.out, "\n Partition a was successfully downloaded to " + (work() / "out").string() + "\n");

    // The folder from the value is placed under --output, and the levels in between are created:
    // base/deep/er/c.
    const CommandRun below = get("versioned", {"--partitions", "c:deep/er", "--output", "base"});
    ASSERT_EQ(below.exitCode, 0) << below.err;
    EXPECT_EQ(readFile(work() / "base" / "deep" / "er" / "c"), "gamma");

    // Naming an output folder is enough to send a single partition to a file.
    const CommandRun toFile = get("versioned", {"--partitions", "b", "--output", "one"});
    ASSERT_EQ(toFile.exitCode, 0) << toFile.err;
    EXPECT_EQ(readFile(work() / "one" / "b"), kBinary);

    // With two values the colons belong to the ids.
    data_.set("versioned", {part("x:1", "one"), part("x:2", "two")});
    const CommandRun colons = get("versioned", {"--partitions", "x:1", "x:2", "--output", "colons"});
    if (base::sys::WINDOWS) {  // where a colon is no part of a file name
        EXPECT_EQ(colons.exitCode, 3);
        EXPECT_THAT(colons.err, HasSubstr("Invalid output file name x:1"));
        return;
    }
    ASSERT_EQ(colons.exitCode, 0) << colons.err;
    EXPECT_EQ(readFile(work() / "colons" / "x:1"), "one");
}

TEST_F(PartitionGet, FilterIsAnIdPrefixOnVersionedLayers) {
    // abc and abcd match; Abc differs in case, and xabc has the text but not at its start.
    data_.set("versioned", {part("abc", "1"), part("abcd", "2"), part("Abc", "3"), part("xabc", "4")});
    const CommandRun run = get("versioned", {"--filter", "abc", "--output", "f"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "\n Partitions: abc,abcd were successfully downloaded to " + (work() / "f").string() + "\n");
    // By the names listed: a file system that ignores letter case finds "Abc" as "abc".
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(work() / "f")) names.push_back(entry.path().filename().string());
    EXPECT_THAT(names, ::testing::UnorderedElementsAre("abc", "abcd"));

    // A filter that matches nothing is a normal result with exit code 0, unlike a list of ids in
    // which one does not exist.
    const CommandRun none = get("versioned", {"--filter", "zzz"});
    EXPECT_EQ(none.exitCode, 0) << none.err;
    EXPECT_EQ(none.out, "No partitions found\n");
    EXPECT_FALSE(fs::exists(work() / "demo-versioned")) << "no folder for an empty filter result";
}

TEST_F(PartitionGet, IndexRowsAreNamedByDataHandle) {
    // The id stays empty, as index rows have none, so the file and the message can only take their
    // name from the handle.
    FakePartition row;
    row.dataHandle = "handle-1";
    row.payload = "indexed";
    data_.set("index", {row});
    const CommandRun run = get("index", {"--filter", "a=ge=1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(readFile(work() / "demo-index" / "handle-1"), "indexed");
    EXPECT_EQ(run.out,
              "\n Partition handle-1 was successfully downloaded to " + (work() / "demo-index").string() + "\n");
    const auto queried = harness_.platform().requestsTo("GET", "/index/v1/layers/index");
    ASSERT_FALSE(queried.empty());
    // The filter is passed on percent-encoded, = as %3D. The fake returns its row whatever the
    // query says, so this is what proves that the filter was sent.
    EXPECT_THAT(queried[0].query, HasSubstr("a%3Dge%3D1"));
}

TEST_F(PartitionGet, VolatileModifiedSinceSelectsTheChangedOnes) {
    // The start of 2024 in UTC, in epoch milliseconds, which is how --modified-since 2024-01 must
    // be read. The two timestamps lie 5 ms on either side of it.
    const std::int64_t january2024 = 1704067200000;
    FakePartition a = part("a", "A");
    a.timestamp = january2024 + 5;
    FakePartition b = part("b", "B");
    b.timestamp = january2024 - 5;
    data_.set("volatile", {a, b});

    // b exists but has not changed, so it is passed over without an error; an id that is not in
    // the layer, such as zz below, still gives exit code 3.
    const CommandRun both = get("volatile", {"--partitions", "a", "b", "--modified-since", "2024-01"});
    ASSERT_EQ(both.exitCode, 0) << both.err;
    EXPECT_EQ(readFile(work() / "demo-volatile" / "a"), "A");
    EXPECT_FALSE(fs::exists(work() / "demo-volatile" / "b")) << "b did not change since then";
    const auto sent = harness_.platform().requestsTo("GET", "/query/v1/layers/volatile/changes");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_THAT(sent[0].query, HasSubstr("sinceTime=" + std::to_string(january2024)));

    // With a folder as the target, finding nothing changed is a success with exit code 0. The same
    // outcome fails with 4 below, where a single partition was to go to standard output and there
    // is nothing to print.
    const CommandRun none = get("volatile", {"--all", "--modified-since", "2025", "--output", "late"});
    EXPECT_EQ(none.exitCode, 0) << none.err;
    EXPECT_EQ(none.out, "\nNo partitions found modified after 1735689600000 timestamp\n");
    EXPECT_TRUE(fs::is_directory(work() / "late")) << "the folder is made before the download";

    const CommandRun toStdout = get("volatile", {"--partitions", "b", "--modified-since", "2025"});
    EXPECT_EQ(toStdout.exitCode, 4) << toStdout.err;
    EXPECT_THAT(toStdout.out + toStdout.err, HasSubstr("No partitions found modified after 1735689600000 timestamp"));

    const CommandRun missingIds = get("volatile", {"--partitions", "a", "zz"});
    EXPECT_EQ(missingIds.exitCode, 3);
    EXPECT_THAT(missingIds.err, HasSubstr("Some of the requested partitions do not exist:\nzz"));
}

// A schema bundle whose main message "t.Point" has the one string field "name" (1).
fs::path pointBundle(const TempDir& dir) {
    // The archive lies in the caller's folder, so that TempDir must outlive each use of the
    // returned path.
    const fs::path zip = dir.path() / "point.zip";
    support::writePointBundle(zip);
    return zip;
}

TEST_F(PartitionGet, DecodedPartitionsGetTheJsonSuffix) {
    // Each payload is a protobuf message of 5 bytes: the tag of field 1, the length 3 and the
    // three letters of the name.
    data_.set("versioned", {part("p1", std::string("\x0a\x03one", 5)), part("p2", std::string("\x0a\x03two", 5))});
    TempDir schema;
    const fs::path zip = pointBundle(schema);
    const CommandRun run = get("versioned", {"--all", "--decode", "true:" + zip.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const fs::path folder = work() / "demo-versioned";
    EXPECT_THAT(readFile(folder / "p1-decoded.json"), HasSubstr(R"("name": "one")"));
    EXPECT_THAT(readFile(folder / "p2-decoded.json"), HasSubstr(R"("name": "two")"));
    // The decoded file takes the place of the raw one; the payload is not written beside it.
    EXPECT_FALSE(fs::exists(folder / "p1"));

    const CommandRun plain = get("versioned", {"--partitions", "p1", "--decode", "false"});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(plain.out, std::string("\x0a\x03one", 5)) << "false leaves the payload as stored";
    // The decoded text of a single id goes to standard output like a raw payload, so no file and
    // no suffix are involved.
    const CommandRun decodedOut = get("versioned", {"--partitions", "p2", "--decode", "true:" + zip.string()});
    ASSERT_EQ(decodedOut.exitCode, 0) << decodedOut.err;
    EXPECT_THAT(decodedOut.out, HasSubstr(R"("name": "two")"));
}

// A placeholder that names both values is shown once.
TEST_F(PartitionGet, TheUsageLineNamesCatalogAndLayerOnce) {
    const CommandRun run = harness_.run({"catalog", "layer", "partition", "get", "--help"});
    EXPECT_THAT(run.out, HasSubstr("Usage: qev catalog layer partition get [options] <catalog ZRI> <layer ID>\n"));
}

// The layer's own schema: catalog configuration → schema record → "ds" variant → bundle, fetched once for the run.
TEST_F(PartitionGet, DecodingWithoutABundleFileFetchesTheLayersSchemaOnce) {
    const std::string schemaZri = "zri:ostrel:schema:::com.example:points:1.0.0";
    const std::string bundlePath = "/artifact/zri:ostrel:artifact:::com.example:points_ds:1.0.0/points_ds-1.0.0.zip";
    support::FakePlatform& fake = harness_.platform();
    // The usual list has no artifact API, so it is extended and the lookup registered again;
    // otherwise the command could not find where to fetch the schema.
    std::vector<std::pair<std::string, std::string>> apis = qev::test::partition::kDataApis;
    apis.emplace_back("artifact", "v1");
    fake.serveApiLookup(apis);
    std::string doc = PartitionFakeData::catalogDoc();
    const std::string versioned = R"("id":"versioned",)";
    // Puts a schema reference right after the versioned layer's id. The search must succeed:
    // replace throws when find returned npos, so a change to the text of catalogDoc() shows up
    // here and not as a puzzling decode error.
    doc.replace(doc.find(versioned), versioned.size(), versioned + R"("schema":{"zri":")" + schemaZri + R"("},)");
    fake.on("GET", "/config/v1/catalogs/" + kCatalog, support::Reply::json(doc));
    // The record links the schema to its ds variant, whose url is a path below the artifact API.
    // The bundle is registered under that same path, so the chain holds only if the command
    // follows the url as given.
    fake.on("GET", "/artifact/v1/schema/" + schemaZri,
            support::Reply::json(R"({"artifacts":[],"schema":{"artifactId":"points","created":"2021-03-04T05:06:07Z",)"
                                 R"("groupId":"com.example","zri":")" +
                                 schemaZri +
                                 R"(","name":"points","summary":"","updated":"2021-03-04T05:06:07Z",)"
                                 R"("version":"1.0.0"},"variants":[{"id":"ds","url":")" +
                                 bundlePath + R"("}]})"));
    TempDir schema;
    fake.on("GET", "/artifact/v1" + bundlePath,
            support::Reply::text(readFile(pointBundle(schema)), 200, "application/zip"));
    data_.set("versioned", {part("p1", std::string("\x0a\x03one", 5)), part("p2", std::string("\x0a\x03two", 5))});

    const CommandRun run = get("versioned", {"--all", "--decode", "true"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const fs::path folder = work() / "demo-versioned";
    EXPECT_THAT(readFile(folder / "p1-decoded.json"), HasSubstr(R"("name": "one")"));
    EXPECT_THAT(readFile(folder / "p2-decoded.json"), HasSubstr(R"("name": "two")"));
    // Two partitions are decoded, yet the record and the bundle are each requested once, so the
    // schema is shared by the whole run.
    EXPECT_EQ(fake.count("GET", "/artifact/v1/schema/" + schemaZri), 1u);
    EXPECT_EQ(fake.count("GET", "/artifact/v1" + bundlePath), 1u);
}

TEST_F(PartitionGet, VanishedDataFailsTheRunInEveryFormatButQuiet) {
    // The vanished partition stands in the middle, so the files after it show that the download
    // goes on past it.
    data_.set("versioned", {part("a", "1"), part("b", "2"), part("gone", "", true), part("d", "4"), part("e", "5")});
    struct Case {
        std::string name;
        std::vector<std::string> flags;
        std::map<std::string, std::optional<std::string>> env;
    };
    // Each case writes to a folder named after it, which keeps its files apart from the others and
    // lets the checks below find them by name.
    const std::vector<Case> cases = {
        {"verbose", {"--output", "verbose"}, {}},
        {"quiet", {"--output", "quiet", "--quiet"}, {}},
        {"json", {"--output", "json"}, {{"QEV_OUTPUT", "json"}}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> flags{"--all"};
        flags.insert(flags.end(), c.flags.begin(), c.flags.end());
        const CommandRun run = get("versioned", flags, c.env);
        const fs::path folder = work() / c.name;
        if (c.name == "quiet") {
            // Quiet output prints the folder alone and skips the vanished partition silently.
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(run.err, "");
        } else {
            // Both the id and the closing summary must reach the error output, and the exit code
            // is 3 though four files were written.
            EXPECT_EQ(run.exitCode, 3) << c.name << "\n" << run.err;
            EXPECT_THAT(run.err, HasSubstr("Partition gone was not found")) << c.name;
            EXPECT_THAT(run.err, HasSubstr(PartitionCommandGroup::FAILED_TO_DOWNLOAD_SOME_PARTITIONS_MESSAGE_TEMPLATE))
                << c.name;
        }
        for (const char* id : {"a", "b", "d", "e"}) EXPECT_TRUE(fs::exists(folder / id)) << c.name << " " << id;
        EXPECT_FALSE(fs::exists(folder / "gone")) << c.name;
        if (c.name == "verbose") {
            EXPECT_EQ(run.out, "\n Partitions: a,b,d,e were successfully downloaded to " + folder.string() + "\n");
        } else if (c.name == "quiet") {
            EXPECT_EQ(run.out, folder.string() + "\n") << "the path only";
        } else {
            // With JSON output the failed run leaves standard output empty, without the line that
            // names the written partitions.
            EXPECT_EQ(run.out, "");
        }
    }
    // With two ids the message turns plural, and with nothing written the closing line says so
    // instead of ending in an empty list.
    data_.set("versioned", {part("x", "", true), part("y", "", true)});
    const CommandRun two = get("versioned", {"--all", "--output", "two"});
    EXPECT_EQ(two.exitCode, 3);
    EXPECT_THAT(two.err, HasSubstr("Partitions: x,y were not found"));
    EXPECT_THAT(two.out, HasSubstr(" None partition was downloaded"));
}

TEST_F(PartitionGet, QuietPrintsTheFolderOnly) {
    const CommandRun run = get("versioned", {"--partitions", "a", "c", "--quiet"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, (work() / "demo-versioned").string() + "\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(PartitionGet, UnsafeNamesFromTheServiceAreNeverWritten) {
    // Names that lead out of the folder, reach below it or stand for the folder above are refused,
    // and so is one with a control character. The fake escapes that character in its JSON, so the
    // command reads back the same byte.
    for (const std::string& id : std::vector<std::string>{"../escape", "a/b", "..", std::string("bell\x07", 5)}) {
        data_.set("versioned", {part(id, "x")});
        const CommandRun run = get("versioned", {"--all", "--output", "safe"});
        EXPECT_EQ(run.exitCode, 3) << id;
        EXPECT_THAT(run.err, HasSubstr("Failed to download partitions")) << id;
        EXPECT_THAT(run.err, HasSubstr("Invalid output file name")) << id;
    }
    // Names are checked before any payload is asked for, so no request outlives the command.
    for (const auto& r : harness_.platform().apiRequests()) EXPECT_THAT(r.path, Not(HasSubstr("/data/"))) << r.path;
    data_.set("versioned", {part("a", "alpha"), part("..", "x")});
    // The good name comes first in the listing and is still not written, because the names within
    // the window are checked before the first payload is opened.
    const CommandRun mixed = get("versioned", {"--all", "--output", "safe"});
    EXPECT_EQ(mixed.exitCode, 3);
    EXPECT_THAT(mixed.err, HasSubstr("Invalid output file name .."));
    // Where ../escape would have landed, one level above the output folder safe.
    EXPECT_FALSE(fs::exists(work() / "escape"));
    EXPECT_TRUE(fs::is_empty(work() / "safe"));
}

TEST(PartitionGetLocalTree, LocalCatalogsOnlyAndTheModeOfTheSchemaFetch) {
    // Passing true to the group builds the local tree of the commands, in which a ZRI that is not
    // local is refused with exit code 3.
    CommandHarness local([](CommandRegistry& registry) {
        registry.add("catalog", [] { return std::make_unique<commands::catalog::CatalogCommandGroup>(true); });
    });
    const CommandRun run = local.run({"catalog", "layer", "partition", "get", kCatalog, "versioned", "--all"});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_THAT(run.err, HasSubstr("Non-local ZRI " + kCatalog));

    struct Case {
        bool local;
        std::vector<std::string> args;
        ClientConfigurationMode mode;
    };
    TempDir schema;
    // The file only has to exist for the option to be accepted; its content is no archive, and
    // nothing here opens it as one.
    const std::string zip = schema.write("schema.zip", "zip").string();
    // A local command needs the network in one case: when it is to decode without a bundle at hand
    // and must fetch the layer's schema. With decoding off, left out or given a bundle it stays
    // offline. TRUE shows that the value is read without regard to case.
    const std::vector<Case> cases = {
        {false, {"--decode", "true"}, ClientConfigurationMode::FAST_WARM_UP},
        {true, {}, ClientConfigurationMode::LOCAL_OFFLINE},
        {true, {"--decode", "false"}, ClientConfigurationMode::LOCAL_OFFLINE},
        {true, {"--decode", "true:" + zip}, ClientConfigurationMode::LOCAL_OFFLINE},
        {true, {"--decode", "TRUE"}, ClientConfigurationMode::LOCAL_ONLINE},
    };
    for (const auto& c : cases) {
        // The mode follows from the parsed options, so it is asked for after parse; init has to
        // declare the options before that.
        LayerPartitionGet command(c.local);
        CommandOptions options;
        command.init(options);
        std::vector<std::string> args{"zri:local:data:::c", "l", "--all"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        options.parse(args);
        EXPECT_EQ(command.getClientConfigurationMode(), c.mode) << ::testing::PrintToString(c.args);
    }
}

TEST(PartitionFileNames, OnlySingleComponentsUnderEachSystemsRules) {
    struct Case {
        std::string name;
        bool posix;
        bool windows;
    };
    // The rules are an argument, so both sets are tested on either system. Windows also refuses a
    // closing dot or blank and device names, with or without an extension and in either case, so
    // nul.txt fails while COM10 and console pass. A backslash, a control character and a zero byte
    // are refused under both; the last one needs its length of 3, as the text would otherwise end
    // at the a.
    const std::vector<Case> cases = {
        {"partition-1", true, true}, {"92259.tile", true, true}, {"..hidden..", true, false},
        {"", false, false},          {".", false, false},        {"..", false, false},
        {"a/b", false, false},       {"a\\b", false, false},     {std::string("a\0b", 3), false, false},
        {"tab\there", false, false}, {"del\x7f", false, false},  {"CON", true, false},
        {"nul.txt", true, false},    {"Com1", true, false},      {"lpt9.json", true, false},
        {"COM10", true, true},       {"console", true, true},    {"trailing.", true, false},
        {"trailing ", true, false},  {"c:drive", true, false},   {"what?", true, false},
        {"a|b", true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::isSingleComponent(c.name, FileNameRules::Posix), c.posix) << ::testing::PrintToString(c.name);
        EXPECT_EQ(Utils::isSingleComponent(c.name, FileNameRules::Windows), c.windows)
            << ::testing::PrintToString(c.name);
    }
}

// A payload that hands out its chunks and may fail after the first.
class ScriptedSource final : public base::runtime::Source {
public:
    ScriptedSource(std::vector<std::string> chunks, bool failAtEnd) : chunks_(std::move(chunks)), fail_(failAtEnd) {}
    std::optional<base::runtime::Chunk> next() override {
        // One chunk is given per call, and after the last one comes either the failure or the
        // empty result that marks the end. The failure thus arrives only once the earlier data has
        // been handed over.
        if (index_ < chunks_.size()) return base::runtime::toChunk(chunks_[index_++]);
        if (fail_) throw std::runtime_error("connection reset");
        return std::nullopt;
    }

private:
    std::vector<std::string> chunks_;
    std::size_t index_ = 0;
    bool fail_;
};

// The downloader's view of what part() makes for the fake, with the same form of handle, for tests
// that run without HTTP.
StoredPartition stored(const std::string& id) {
    model::ReferencePartition p;
    p.partition = id;
    p.layer = "versioned";
    p.dataHandle = "h-" + id;
    return p;
}

// The joined ids read the same whether they stayed in memory, went into a temporary file in blocks, or found no
// folder for one; the file is never seen in the temporary folder (where an open file can be removed) and is gone
// with the ids.
TEST(PartitionIdsTest, TheJoinedTextIsTheSameWhereverItIsKept) {
    struct Case {
        std::size_t held;
        std::size_t count;
        bool temporaryFolder;
    };
    // The first number limits what stays in memory: HELD keeps three ids there, while the small
    // limits push the text out early, for 16 and 1000 ids many times over. The row with false has
    // no folder to push it to and must still give the same text.
    for (const Case c : {Case{PartitionIds::HELD, 3, true}, Case{1, 1, true}, Case{1, 50, true}, Case{16, 1000, true},
                         Case{16, 1000, false}, Case{0, 2, true}}) {
        SCOPED_TRACE("held " + std::to_string(c.held) + ", " + std::to_string(c.count) + " ids");
        TempDir temp;
        // The test does not create this folder, so a temporary file cannot be opened in it.
        const fs::path folder = c.temporaryFolder ? temp.path() : temp.path() / "none";
        // Points temporary files at the folder being watched for as long as this object lives.
        ScopedEnv tmp("TMPDIR", folder.string());
        std::string expected;
        {
            // The inner block ends the ids' life before the last check, which expects their file
            // to be gone.
            PartitionIds kept(c.held);
            for (std::size_t i = 0; i < c.count; ++i) {
                const std::string id = "id" + std::to_string(i);
                expected += (i == 0 ? "" : ",") + id;
                kept.add(id);
            }
            if (!base::sys::WINDOWS) {
                EXPECT_TRUE(fs::is_empty(temp.path())) << "no file left in sight";
            }
            // A move must carry over the file along with what is still in memory, or the text
            // would lose a part.
            PartitionIds moved = std::move(kept);
            EXPECT_EQ(moved.size(), c.count);
            EXPECT_EQ(moved.joined(), expected);
            std::ostringstream out;
            moved.writeTo(out);
            EXPECT_EQ(out.str(), expected);
            // Reading must not end the writing: an id added after joined() and writeTo() still
            // lands at the end, behind a comma.
            moved.add("last");
            EXPECT_EQ(moved.joined(), expected + ",last");
        }
        EXPECT_TRUE(fs::is_empty(temp.path()));
    }
}

TEST(PartitionDownloaderTest, AFailedWriteLeavesNoPartialFile) {
    TempDir folder;
    base::runtime::ThreadPool pool("writers", 2);
    PartitionDownloader downloader(
        pool,
        [](const StoredPartition& p) {
            // Both sources hand out their two chunks, and the broken one fails on the third read,
            // after data has been handed over.
            const bool broken = PartitionDownloader::idOf(p) == "broken";
            return base::runtime::Future<std::shared_ptr<base::runtime::Source>>::ready(
                std::make_shared<ScriptedSource>(std::vector<std::string>{"first ", "second"}, broken));
        },
        4);
    EXPECT_THROW(downloader.download({stored("ok"), stored("broken")}, folder.path(), ""), std::runtime_error);
    EXPECT_EQ(readFile(folder.path() / "ok"), "first second");
    EXPECT_FALSE(fs::exists(folder.path() / "broken")) << "the partial file is removed";

    // A file that cannot be created stops the download as well.
    fs::create_directory(folder.path() / "taken-d");
    // A folder under the target name blocks the creation of the file. Cleaning up after the
    // failure must not remove it, since the download did not make it.
    EXPECT_THROW(downloader.download({stored("taken-d")}, folder.path(), ""), std::runtime_error);
    EXPECT_TRUE(fs::is_directory(folder.path() / "taken-d"));
}

TEST(PartitionDownloaderTest, VanishedDataIsListedAndOtherOpeningFailuresStop) {
    TempDir folder;
    base::runtime::ThreadPool pool("writers", 2);
    const auto opener = [](const StoredPartition& p) {
        const std::string id = PartitionDownloader::idOf(p);
        using F = base::runtime::Future<std::shared_ptr<base::runtime::Source>>;
        // This exception type counts as vanished data: it puts the id in the failed list and the
        // download goes on, while the other failure ends it.
        if (id == "gone") return F::failedWith(ostrel::platform::data::client::NotFoundException("Blob not found"));
        if (id == "refused") return F::failedWith(std::runtime_error("403 Forbidden"));
        return F::ready(std::make_shared<ScriptedSource>(std::vector<std::string>{id}, false));
    };
    PartitionDownloader downloader(pool, opener, 4);
    std::vector<std::string> written;
    const auto result =
        downloader.download({stored("a"), stored("gone"), stored("b")}, folder.path(), "-decoded.json",
                            [&](const StoredPartition& p) { written.push_back(PartitionDownloader::idOf(p)); });
    // The callback is called for written partitions only, so gone is not among them.
    EXPECT_EQ(written, (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(result.failedDownloads.size(), 1u);
    EXPECT_EQ(result.failedDownloads.joined(), "gone");
    EXPECT_EQ(readFile(folder.path() / "a-decoded.json"), "a");

    try {
        downloader.download({stored("refused")}, folder.path(), "");
        ADD_FAILURE() << "a refused read must stop the download";
    } catch (const PartitionDownloadException& e) {
        // The exception keeps the text of the original failure and carries the partition, so the
        // caller can say which one it was.
        EXPECT_EQ(std::string(e.what()), "403 Forbidden");
        EXPECT_EQ(PartitionDownloader::idOf(e.partition()), "refused");
    }
}

TEST(PartitionDownloaderTest, FourWritesRunAtOnceAndFinishInSelectionOrder) {
    TempDir folder;
    // More threads than the four writes allowed, so that the limit seen can come only from the
    // downloader.
    base::runtime::ThreadPool pool("writers", 6);
    std::mutex mutex;
    std::condition_variable changed;
    int active = 0;
    int maxActive = 0;
    int started = 0;
    const int total = 6;
    // The writes wait until four have run at once (the last ones, until every write has started).
    class Gate final : public base::runtime::Source {
    public:
        explicit Gate(std::function<void()> wait) : wait_(std::move(wait)) {}
        std::optional<base::runtime::Chunk> next() override {
            // The first read gives data, the second waits with the file still unfinished, and then
            // the payload ends. The counter is 1 after the first read and 2 by the time the second
            // one tests it.
            if (calls_++ == 0) return base::runtime::toChunk("x");
            if (calls_ == 2) wait_();
            return std::nullopt;
        }

    private:
        std::function<void()> wait_;
        int calls_ = 0;
    };
    bool fourSeen = false;
    // Counts the write as active for as long as it waits. fourSeen stays true once set, so of the
    // six writes the first four wait for each other and the last two pass straight through.
    const auto wait = [&] {
        std::unique_lock lock(mutex);
        ++active;
        ++started;
        maxActive = std::max(maxActive, active);
        if (active >= 4) fourSeen = true;
        changed.notify_all();
        // Bounded only to fail rather than hang when fewer writes are let through.
        EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return fourSeen || started == total; }));
        --active;
    };
    PartitionDownloader downloader(
        pool,
        [&](const StoredPartition&) {
            return base::runtime::Future<std::shared_ptr<base::runtime::Source>>::ready(std::make_shared<Gate>(wait));
        },
        LayerPartitionGet::PARALLELISM);
    std::vector<std::string> order;
    std::vector<StoredPartition> selection;
    for (int i = 0; i < total; ++i) selection.push_back(stored("p" + std::to_string(i)));
    downloader.download(selection, folder.path(), "",
                        [&](const StoredPartition& p) { order.push_back(PartitionDownloader::idOf(p)); });
    // Exactly four: fewer would mean that writes queue behind one another, more that the limit
    // does not hold.
    EXPECT_EQ(maxActive, 4);
    // Files may finish in another order, yet the callback follows the selection.
    EXPECT_EQ(order, (std::vector<std::string>{"p0", "p1", "p2", "p3", "p4", "p5"}));
}

// A payload that notes the threads it is read on.
class ThreadNotingSource final : public base::runtime::Source {
public:
    ThreadNotingSource(std::string text, std::function<void()> onRead) : text_(std::move(text)), onRead_(onRead) {}
    std::optional<base::runtime::Chunk> next() override {
        // Called for the closing read as well, so a change of thread at the end of the payload is
        // noticed too.
        onRead_();
        if (given_) return std::nullopt;
        given_ = true;
        return base::runtime::toChunk(text_);
    }

private:
    std::string text_;
    std::function<void()> onRead_;
    bool given_ = false;
};

// Each partition stays on one lane from the opening of its payload to its file, on threads outside the runtime's
// pools (where a lane may drive its own request), at most `parallelism` of them; the written files are handed on in
// selection order on the calling thread.
TEST(GetAllDownloaderTest, EachPartitionStaysOnOneLaneOutsideTheRuntime) {
    TempDir folder;
    std::mutex mutex;
    std::map<std::string, std::thread::id> openedOn;
    std::map<std::string, std::set<std::thread::id>> readOn;
    std::set<std::thread::id> lanes;
    bool onRuntimeThread = false;
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<std::string> written;
    bool writtenOffCaller = false;
    std::vector<StoredPartition> selection;
    for (int i = 0; i < 40; ++i) selection.push_back(stored("p" + std::to_string(i)));
    {
        // Lives in an inner block, so the downloader and this object are gone before the maps are
        // read below without the lock.
        LaneThreads threads("lane");
        PartitionDownloader downloader(
            threads,
            [&](const StoredPartition& p) {
                const std::string id = PartitionDownloader::idOf(p);
                {
                    std::lock_guard lock(mutex);
                    openedOn[id] = std::this_thread::get_id();
                    lanes.insert(std::this_thread::get_id());
                    // Stays true once one opening has run on a thread of the runtime, whichever
                    // partition it was for.
                    onRuntimeThread = onRuntimeThread || base::runtime::isRuntimeThread();
                }
                // The id is captured by value because the source outlives this call, while the
                // mutex and the map belong to the test and outlive the source.
                return base::runtime::Future<std::shared_ptr<base::runtime::Source>>::ready(
                    std::make_shared<ThreadNotingSource>(id, [&mutex, &readOn, id] {
                        std::lock_guard lock(mutex);
                        readOn[id].insert(std::this_thread::get_id());
                    }));
            },
            3);
        const auto result = downloader.download(selection, folder.path(), "", [&](const StoredPartition& p) {
            // Filled without a lock, as the callbacks are to come one after another on the calling
            // thread; the flag below records whether that holds.
            written.push_back(PartitionDownloader::idOf(p));
            writtenOffCaller = writtenOffCaller || std::this_thread::get_id() != caller;
        });
        EXPECT_EQ(result.successfulDownloads.size(), selection.size());
        EXPECT_TRUE(result.failedDownloads.empty());
    }
    std::vector<std::string> expected;
    for (const auto& p : selection) expected.push_back(PartitionDownloader::idOf(p));
    EXPECT_EQ(written, expected);
    EXPECT_FALSE(writtenOffCaller);
    EXPECT_FALSE(onRuntimeThread);
    // An upper bound and not an exact count: payloads this small may be finished before the third
    // lane has taken one.
    EXPECT_LE(lanes.size(), 3u);
    EXPECT_EQ(lanes.count(caller), 0u);
    for (const auto& id : expected) {
        // One thread read the payload, and it is the one that opened it. A second reader would
        // make the set larger than the one-element set it is compared with.
        EXPECT_EQ(readOn[id], (std::set<std::thread::id>{openedOn[id]})) << id;
        EXPECT_EQ(readFile(folder.path() / id), id);
    }
}

// A failure stops the lanes from taking more partitions: the download fails with it once the lanes have ended, with
// the partitions before it written.
TEST(GetAllDownloaderTest, AFailureStopsTheLanesBeforeTheDownloadFails) {
    TempDir folder;
    std::atomic<int> opened{0};
    std::atomic<int> openedAfterFailure{0};
    std::atomic<bool> failed{false};
    std::vector<StoredPartition> selection;
    for (int i = 0; i < 200; ++i) selection.push_back(stored("p" + std::to_string(i)));
    int openedWhenFailed = 0;
    {
        LaneThreads threads("lane");
        PartitionDownloader downloader(
            threads,
            [&](const StoredPartition& p) {
                using F = base::runtime::Future<std::shared_ptr<base::runtime::Source>>;
                ++opened;
                if (failed) {
                    ++openedAfterFailure;
                    // Opens after the failure take a little time, as real ones do, so that the bound below does
                    // not hang on how soon a loaded machine runs the failing lane again.
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                const std::string id = PartitionDownloader::idOf(p);
                if (id == "p20") {
                    // Set before the failure is returned, so openings between this point and the
                    // moment the downloader learns of it count in openedAfterFailure. The bound of
                    // 40 leaves room for those few, out of the 179 partitions that follow p20.
                    failed = true;
                    return F::failedWith(std::runtime_error("403 Forbidden"));
                }
                return F::ready(std::make_shared<ScriptedSource>(std::vector<std::string>{id}, false));
            },
            4);
        try {
            downloader.download(selection, folder.path(), "");
            ADD_FAILURE() << "a refused read must stop the download";
        } catch (const PartitionDownloadException& e) {
            EXPECT_EQ(PartitionDownloader::idOf(e.partition()), "p20");
        }
        // Read as soon as the download has ended. Once the block has closed, the same count must
        // still stand.
        openedWhenFailed = opened;
    }
    // The lanes end with the download: none opens anything once it has failed.
    EXPECT_EQ(opened.load(), openedWhenFailed);
    // The other lanes take only the few partitions they reach before the failure is recorded, not the rest.
    EXPECT_LT(openedAfterFailure.load(), 40);
    // p0 to p19 come before the failed p20 in the selection and must be complete; what lies after
    // it may or may not have been written.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(readFile(folder.path() / ("p" + std::to_string(i))), "p" + std::to_string(i));
    EXPECT_FALSE(fs::exists(folder.path() / "p20"));
}

// Writers that refuse every task (a pool shut down) leave the whole download to the calling thread, which ends it.
TEST(GetAllDownloaderTest, WritersThatRefuseLeaveTheDownloadToTheCaller) {
    TempDir folder;
    base::runtime::ThreadPool pool("writers", 2);
    // Shut down before use, so each task is turned down, which is the case the calling thread has
    // to cover.
    pool.shutdown();
    const std::thread::id caller = std::this_thread::get_id();
    bool offCaller = false;
    PartitionDownloader downloader(
        pool,
        [&](const StoredPartition& p) {
            offCaller = offCaller || std::this_thread::get_id() != caller;
            return base::runtime::Future<std::shared_ptr<base::runtime::Source>>::ready(
                std::make_shared<ScriptedSource>(std::vector<std::string>{PartitionDownloader::idOf(p)}, false));
        },
        4);
    std::vector<std::string> written;
    const auto result =
        downloader.download({stored("a"), stored("b"), stored("c")}, folder.path(), "",
                            [&](const StoredPartition& p) { written.push_back(PartitionDownloader::idOf(p)); });
    EXPECT_EQ(written, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(result.successfulDownloads.size(), 3u);
    EXPECT_FALSE(offCaller);
    EXPECT_EQ(readFile(folder.path() / "c"), "c");
}

// A listing of many pages is pulled as the files are written: the downloader never holds more than its window of
// partitions listed and not yet handed on, so a page is fetched only when the window has room for it.
TEST(GetAllDownloaderTest, TheListingIsPulledNoFurtherAheadThanTheWindow) {
    TempDir folder;
    constexpr std::size_t kPageSize = 50;
    constexpr std::size_t kPages = 40;
    constexpr std::size_t kWindow = 64;
    std::size_t pagesFetched = 0;
    std::vector<StoredPartition> page;
    std::size_t inPage = 0;
    // Works through a page and fetches the next when it is used up. The empty page at the start
    // counts as used up, so the first call fetches one. After page 40 the last page stays used up,
    // and further calls keep returning the end.
    const PartitionDownloader::Listing listing = [&]() -> std::optional<StoredPartition> {
        if (inPage == page.size()) {
            if (pagesFetched == kPages) return std::nullopt;
            page.clear();
            for (std::size_t i = 0; i < kPageSize; ++i)
                page.push_back(stored("p" + std::to_string(pagesFetched * kPageSize + i)));
            ++pagesFetched;
            inPage = 0;
        }
        return page[inPage++];
    };
    std::size_t written = 0;
    std::size_t mostAhead = 0;
    std::vector<std::string> order;
    DownloadedPartitions result;
    {
        LaneThreads threads("lane");
        PartitionDownloader downloader(
            threads,
            [](const StoredPartition& p) {
                return base::runtime::Future<std::shared_ptr<base::runtime::Source>>::ready(
                    std::make_shared<ScriptedSource>(std::vector<std::string>{PartitionDownloader::idOf(p)}, false));
            },
            4, kWindow);
        result = downloader.download(listing, folder.path(), "", [&](const StoredPartition& p) {
            // Counted before the difference is taken below, so the partition being handed on no
            // longer counts as ahead. A partition is listed before it is written, so the unsigned
            // subtraction does not wrap.
            ++written;
            order.push_back(PartitionDownloader::idOf(p));
            // Pulled from the fetched pages, less the ones already in the pages' consumed part not yet listed.
            const std::size_t listed = (pagesFetched - 1) * kPageSize + inPage;
            mostAhead = std::max(mostAhead, listed - written);
        });
    }
    EXPECT_EQ(written, kPages * kPageSize);
    EXPECT_LE(mostAhead, kWindow) << "partitions listed ahead of the written ones";
    EXPECT_EQ(result.successfulDownloads.size(), kPages * kPageSize);
    EXPECT_EQ(result.successfulDownloads.joined().substr(0, 9), "p0,p1,p2,");
    // ASSERT stops at the first partition out of order instead of reporting up to 2000 of them.
    for (std::size_t i = 0; i < order.size(); ++i) ASSERT_EQ(order[i], "p" + std::to_string(i));
    EXPECT_EQ(readFile(folder.path() / "p1999"), "p1999");
}

// A refused name past the first window stops the download as a failed write does: nothing after it is opened and
// the download fails with the name, once the writes in flight have ended.
TEST(GetAllDownloaderTest, ARefusedNameFurtherOnStopsTheDownload) {
    TempDir folder;
    std::size_t next = 0;
    const PartitionDownloader::Listing listing = [&]() -> std::optional<StoredPartition> {
        if (next == 100) return std::nullopt;
        const std::size_t i = next++;
        // Index 30 gives the refused name, far enough along that a window of 8 has been used up
        // and refilled before it is reached.
        return stored(i == 30 ? std::string("..") : "p" + std::to_string(i));
    };
    std::atomic<int> opened{0};
    LaneThreads threads("lane");
    PartitionDownloader downloader(
        threads,
        [&](const StoredPartition& p) {
            ++opened;
            return base::runtime::Future<std::shared_ptr<base::runtime::Source>>::ready(
                std::make_shared<ScriptedSource>(std::vector<std::string>{PartitionDownloader::idOf(p)}, false));
        },
        4, 8);
    try {
        downloader.download(listing, folder.path(), "");
        ADD_FAILURE() << "a refused name must stop the download";
    } catch (const std::invalid_argument& e) {
        EXPECT_THAT(e.what(), HasSubstr("Invalid output file name .."));
    }
    // Thirty partitions, p0 to p29, come before the name. next is 31 once index 30 has been given
    // out, so a higher value would mean one more pull.
    EXPECT_LE(opened.load(), 30);
    EXPECT_LE(next, 31u) << "the listing is not pulled past the refused name";
}

// A payload of the given chunks, then its end or a failure in its place.
class ChunksThenEnd final : public base::runtime::Source {
public:
    // Gone raises the exception that at opening would list the partition as vanished; here it
    // comes after the payload has started, when it has to count as an ordinary failure.
    enum class End { Clean, Reset, Gone };
    ChunksThenEnd(std::vector<std::string> chunks, End end) : chunks_(std::move(chunks)), end_(end) {}
    std::optional<base::runtime::Chunk> next() override {
        if (index_ < chunks_.size()) return base::runtime::toChunk(chunks_[index_++]);
        if (end_ == End::Reset) throw std::runtime_error("connection reset");
        if (end_ == End::Gone) throw ostrel::platform::data::client::NotFoundException("Blob not found");
        return std::nullopt;
    }

private:
    std::vector<std::string> chunks_;
    std::size_t index_ = 0;
    End end_;
};

// Whatever its shape (empty, one small chunk, several, a first chunk too long to be held, more held payloads than
// the window keeps), each payload lands whole in its own file, with lanes and without; a failure after the first
// chunk, even a vanished blob, stops the download with that failure and leaves no file behind.
TEST(GetAllDownloaderTest, EveryPayloadShapeIsWrittenWholeOrNotAtAll) {
    using End = ChunksThenEnd::End;
    // One byte over the size that is held and, in the next line, exactly that size: the two sides
    // of the limit for holding a first chunk.
    const std::string longChunk(PartitionDownloader::WHOLE_CHUNK + 1, 'L');
    const std::string heldChunk(PartitionDownloader::WHOLE_CHUNK, 'H');
    struct Case {
        std::string name;
        std::vector<std::string> chunks;
        End end;
        std::size_t copies;  // partitions of that payload in the selection
    };
    // Twice as many payloads as fit into the bound: if eight chunks fill it, 16 partitions are
    // selected.
    const std::size_t beyondHeld = PartitionDownloader::HELD_PAYLOADS / heldChunk.size() * 2;
    const std::vector<Case> cases = {
        {"empty", {}, End::Clean, 3},
        {"one small chunk", {"abc"}, End::Clean, 5},
        {"small chunks", {"a", "b", "c"}, End::Clean, 3},
        {"a long first chunk", {longChunk, "tail"}, End::Clean, 2},
        {"held payloads beyond the bound", {heldChunk}, End::Clean, beyondHeld},
        {"a reset after one chunk", {"abc"}, End::Reset, 1},
        {"a reset after two chunks", {"a", "b"}, End::Reset, 1},
        {"a blob gone after one chunk", {"abc"}, End::Gone, 1},
    };
    for (const bool lanes : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name + (lanes ? ", on lanes" : ", on the calling thread"));
            TempDir folder;
            std::vector<StoredPartition> selection;
            for (std::size_t i = 0; i < c.copies; ++i) selection.push_back(stored("p" + std::to_string(i)));
            const auto open = [&](const StoredPartition&) {
                return base::runtime::Future<std::shared_ptr<base::runtime::Source>>::ready(
                    std::make_shared<ChunksThenEnd>(c.chunks, c.end));
            };
            LaneThreads threads("lane");
            base::runtime::ThreadPool refusing("writers", 1);
            // A pool that takes no tasks leaves the work to the calling thread, which is how the
            // second round runs the same payloads without lanes.
            refusing.shutdown();
            // The cast gives both branches the type Executor&, as a conditional expression does
            // not look for a common base of two sibling classes by itself.
            PartitionDownloader downloader(lanes ? static_cast<base::runtime::Executor&>(threads) : refusing, open,
                                           4, 16);
            std::string expected;
            // The files are compared with the chunks joined in order, so a lost, doubled or
            // swapped chunk of the mixed payloads fails the case.
            for (const auto& chunk : c.chunks) expected += chunk;
            if (c.end != End::Clean) {
                try {
                    downloader.download(selection, folder.path(), "");
                    ADD_FAILURE() << "a failed read must stop the download";
                } catch (const PartitionDownloadException& e) {
                    // Caught ahead of the general handler, because this type stands for a payload
                    // that could not be opened, whereas these payloads fail while being read.
                    ADD_FAILURE() << "raised as a failed write, not as an opening: " << e.what();
                } catch (const std::exception& e) {
                    EXPECT_EQ(std::string(e.what()), c.end == End::Reset ? "connection reset" : "Blob not found");
                }
                // The failing cases select one partition each, so an empty folder means that its
                // partial file was removed.
                EXPECT_TRUE(fs::is_empty(folder.path()));
                continue;
            }
            const auto result = downloader.download(selection, folder.path(), "");
            EXPECT_EQ(result.successfulDownloads.size(), c.copies);
            for (std::size_t i = 0; i < c.copies; ++i) {
                ASSERT_EQ(readFile(folder.path() / ("p" + std::to_string(i))), expected) << i;
            }
        }
    }
}

}  // namespace

}  // namespace partition_get_test
