// "catalog layer partition list" in process against the fake data APIs.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "PartitionFakeData.h"
#include "base/json/JsonWriter.h"
#include "platform/cli/CommandOutput.h"
#include "platform/cli/CommandRegistry.h"
#include "platform/cli/commands/catalog/CatalogCommandGroup.h"
#include "platform/cli/commands/catalog/layer/partition/LayerPartitionList.h"
#include "platform/cli/commands/catalog/layer/partition/PartitionCommandGroup.h"
#include "platform/cli/commands/catalog/layer/partition/PartitionProperties.h"
#include "platform/cli/util/ConsoleFormatHelper.h"
#include "support/CommandHarness.h"

namespace partition_list_test {

namespace {

using namespace ostrel::platform::cli;
using commands::catalog::layer::partition::LayerPartitionList;
using commands::catalog::layer::partition::PartitionCommandGroup;
using commands::catalog::layer::partition::PartitionProperties;
using qev::test::CommandHarness;
using qev::test::CommandRun;
using qev::test::partition::FakePartition;
using qev::test::partition::kCatalog;
using qev::test::partition::PartitionFakeData;
using ::testing::HasSubstr;
using ::testing::Not;

// Runs the partition listing command in process against a fake platform and compares its printed
// text, error text, exit code and the requests it sent. The fixture owns a harness with the
// catalog command family registered, plus fake partition data attached to that harness's platform.
// A test first sets the contents of a layer and then runs the command through the fixture, which
// puts the command words, catalog and layer before the flags. Small helpers rebuild the expected
// padding and bold text. The last two tests need no platform and work on the command classes and
// the property enum directly.
void families(CommandRegistry& registry) {
    registry.add("catalog", [] { return std::make_unique<commands::catalog::CatalogCommandGroup>(); });
}

// Fills with spaces on the right and returns text that already reaches the width unchanged, so
// nothing is cut. For example, pad("a ", 30) is the letter followed by 29 spaces.
std::string pad(const std::string& text, std::size_t width) {
    return text.size() < width ? text + std::string(width - text.size(), ' ') : text;
}

// Derives the data handle from the id, so "a" gets "h-a" and the expected rows can be written by
// hand. An empty checksum or crc leaves the optional unset instead of storing an empty string, and
// a size of nullopt means no size rather than zero.
FakePartition sized(const std::string& id, std::optional<std::int64_t> size, const std::string& checksum = "",
                    const std::string& crc = "") {
    FakePartition p;
    p.id = id;
    p.dataHandle = "h-" + id;
    p.size = size;
    if (!checksum.empty()) p.checksum = checksum;
    if (!crc.empty()) p.crc = crc;
    return p;
}

// Escape code 22 ends bold by returning to normal intensity and leaves colours alone, unlike a
// full reset with code 0.
std::string bold(const std::string& text) {
    return "\x1B[1m" + text + "\x1B[22m";
}

// The closing hint as printed with styling. The tests that leave the harness's terminal setting
// untouched expect this form, while the run without a terminal expects the same words without
// escape codes.
const std::string kHint =
    "Use " + bold("qev catalog layer partition get <catalog ZRI> <layer ID>") + " to download partitions";

class PartitionList : public ::testing::Test {
protected:
    // The flags go after the two positional arguments. The harness lives as long as the test, so
    // requests from several calls add up in the same record until it is cleared.
    CommandRun list(const std::string& layer, const std::vector<std::string>& flags,
                    const std::map<std::string, std::optional<std::string>>& env = {}) const {
        std::vector<std::string> all{"catalog", "layer", "partition", "list", kCatalog, layer};
        all.insert(all.end(), flags.begin(), flags.end());
        return harness_.run(all, env);
    }

    // Must stay declared before data_, because members are initialised in declaration order and
    // data_ is built from this harness's platform.
    CommandHarness harness_{families};
    PartitionFakeData data_{harness_.platform(qev::test::partition::kDataApis)};
};

TEST_F(PartitionList, VersionedTableInEveryFormat) {
    // Three degrees of completeness: everything set, size alone, and neither size nor checksums.
    // Together they show how missing values appear in each output format.
    data_.set("versioned", {sized("a", 1024, "sum-a", "crc-a"), sized("b", 512), sized("c", std::nullopt)});
    const CommandRun verbose = list("versioned", {});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    // One pair of bold codes encloses the whole padded header, and the last column has no padding.
    const std::string header =
        bold(pad("partition", 30) + pad("size", 20) + pad("dataHandle", 40) + pad("checksum", 50) + "CRC");
    // A missing value still takes up its column as blanks, so row c keeps its data handle under
    // the right heading. The total adds the known sizes: 1024 + 512 = 1536 bytes, which is 1.5 KB.
    // Partition c adds nothing.
    const std::string expected = header + "\n" + pad("a ", 30) + pad("1024 ", 20) + pad("h-a ", 40) +
                                 pad("sum-a ", 50) + "crc-a" + "\n" + pad("b ", 30) + pad("512 ", 20) +
                                 pad("h-b ", 40) + pad(" ", 50) + "\n" + pad("c ", 30) + pad(" ", 20) +
                                 pad("h-c ", 40) + pad(" ", 50) + "\n\nTotal size: 1.5 KB\n" + kHint + "\n";
    EXPECT_EQ(verbose.out, expected);
    // Read before the quiet and JSON runs below, which would add requests of their own and break
    // the count of one.
    const auto sent = harness_.platform().requestsTo("GET", "/metadata/v1/layers/versioned/partitions");
    ASSERT_EQ(sent.size(), 1u);
    // The command line names neither a version nor a context, so both values have to be filled in
    // by the command.
    EXPECT_THAT(sent[0].query, HasSubstr("version=3"));
    EXPECT_THAT(sent[0].query, HasSubstr("context=default"));
    // The commas of the field list are percent-encoded, hence %2C.
    EXPECT_THAT(sent[0].query, HasSubstr("additionalFields=dataSize%2Cchecksum%2Ccrc"));

    const CommandRun quiet = list("versioned", {"--quiet"});
    ASSERT_EQ(quiet.exitCode, 0);
    // Quiet output is one bare id per line, with no header, total or hint.
    EXPECT_EQ(quiet.out, "a\nb\nc\n");

    const CommandRun json = list("versioned", {"--json"});
    ASSERT_EQ(json.exitCode, 0);
    const boost::json::value parsed = boost::json::parse(json.out);
    const auto& items = parsed.at("results").at("items").as_array();
    ASSERT_EQ(items.size(), 3u);
    // Boost.JSON compares objects without regard to key order, so this checks names and values.
    // The order of the keys is left to the exact text comparison in the next test.
    EXPECT_EQ(items[0], boost::json::parse(
                            R"({"partition":"a","checksum":"sum-a","size":1024,"crc":"crc-a","dataHandle":"h-a"})"));
    EXPECT_EQ(items[2], boost::json::parse(R"({"partition":"c","dataHandle":"h-c"})")) << "absent values left out";
    EXPECT_THAT(json.out, HasSubstr("\n    {\n        \"partition\": \"a\",")) << "indented by four";
}

// The exact text of the forms the tests above leave open: JSON of several, one and no partitions and of an index
// row, and the table without a terminal.
TEST_F(PartitionList, ExactJsonAndTableWithoutATerminal) {
    // Wraps a list of items in the result envelope and writes it with the project's own writer,
    // plus the final newline. Boost.JSON objects keep insertion order, so the order of keys in the
    // literals below is part of what is expected.
    const auto indented = [](const std::string& items) {
        return base::json::writeIndented(boost::json::parse(R"({"results":{"items":)" + items + "}}")) + "\n";
    };
    const std::string a = R"({"partition":"a","checksum":"sum-a","size":1024,"crc":"crc-a","dataHandle":"h-a"})";
    const std::string b = R"({"partition":"b","size":512,"dataHandle":"h-b"})";
    // No id is set, as an index row is identified by its data handle. The row is stored once here
    // because the loop refills the versioned layer alone.
    FakePartition row;
    row.dataHandle = "handle-1";
    row.size = 3;
    data_.set("index", {row});
    struct Case {
        std::vector<FakePartition> partitions;
        std::string layer;
        std::vector<std::string> flags;
        bool terminal;
        std::string out;
    };
    const std::string plainHint = "Use qev catalog layer partition get <catalog ZRI> <layer ID> to download partitions";
    for (const auto& c : std::vector<Case>{
             {{sized("a", 1024, "sum-a", "crc-a"), sized("b", 512)}, "versioned", {"--json"}, true,
              indented("[" + a + "," + b + "]")},
             {{sized("b", 512)}, "versioned", {"--json"}, true, indented("[" + b + "]")},
             {{}, "versioned", {"--json"}, true, indented("[]")},
             {{}, "index", {"--filter", "a=ge=1", "--json"}, true, indented(R"([{"size":3,"dataHandle":"handle-1"}])")},
             {{sized("a", 1024, "sum-a", "crc-a"), sized("b", 512)}, "versioned", {}, false,
              pad("partition", 30) + pad("size", 20) + pad("dataHandle", 40) + pad("checksum", 50) + "CRC\n" +
                  pad("a ", 30) + pad("1024 ", 20) + pad("h-a ", 40) + pad("sum-a ", 50) + "crc-a\n" + pad("b ", 30) +
                  pad("512 ", 20) + pad("h-b ", 40) + pad(" ", 50) + "\n\nTotal size: 1.5 KB\n" + plainHint + "\n"},
             {{}, "versioned", {}, false, "Layer contains no partitions\n"},
         }) {
        // Replaces the contents left by the previous case. The index case carries an empty
        // partition list and uses the row stored before the loop.
        if (c.layer == "versioned") data_.set("versioned", c.partitions);
        // The harness is shared by the cases, so the terminal setting is given anew for each one.
        // Without a terminal, the header and the hint lose their escape codes while the padding
        // stays the same.
        harness_.terminal(c.terminal);
        const CommandRun run = list(c.layer, c.flags);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, c.out) << ::testing::PrintToString(c.flags);
    }
}

TEST_F(PartitionList, IndexListingShowsDataHandles) {
    FakePartition row;
    row.dataHandle = "handle-1";
    row.size = 3;
    data_.set("index", {row});
    // An index layer is refused without a filter, as the refusal test shows, so these runs all
    // pass one.
    const CommandRun verbose = list("index", {"--filter", "a=ge=1"});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    // The index table has no partition column and starts with the data handle. A total below 1024
    // stays in bytes, so a single row of size 3 gives "3 B".
    EXPECT_EQ(verbose.out, bold(pad("dataHandle", 40) + pad("size", 20) + pad("checksum", 50) + "CRC") + "\n" +
                               pad("handle-1 ", 40) + pad("3 ", 20) + pad(" ", 50) + "\n\nTotal size: 3 B\n" + kHint +
                               "\n");
    // With no partition id to print, quiet mode falls back to the data handle.
    const CommandRun quiet = list("index", {"--filter", "a=ge=1", "--quiet"});
    EXPECT_EQ(quiet.out, "handle-1\n");
    const CommandRun json = list("index", {"--filter", "a=ge=1", "--json"});
    EXPECT_THAT(json.out, Not(HasSubstr("\"partition\"")));
}

TEST_F(PartitionList, FiltersChangesAndEmptyListings) {
    // The ids are picked around the filter "abc": an exact match, two longer ids that begin with
    // it, one that differs in case and one that has it further in. The first three are expected,
    // so the filter is a case-sensitive prefix match.
    data_.set("versioned", {sized("abc", std::nullopt), sized("abc1", std::nullopt), sized("abcd", std::nullopt),
                            sized("Abc", std::nullopt), sized("xabc", std::nullopt)});
    const CommandRun prefixed = list("versioned", {"--filter", "abc", "--quiet"});
    EXPECT_EQ(prefixed.out, "abc\nabc1\nabcd\n");
    // The one match has no size, so the total line is dropped, yet the empty line before the hint
    // remains.
    const CommandRun noSizes = list("versioned", {"--filter", "abcd"});
    EXPECT_EQ(noSizes.out,
              bold(pad("partition", 30) + pad("size", 20) + pad("dataHandle", 40) + pad("checksum", 50) + "CRC") +
                  "\n" + pad("abcd ", 30) + pad(" ", 20) + pad("h-abcd ", 40) + pad(" ", 50) + "\n\n" + kHint + "\n")
        << "no total line without sizes";

    // Drops the requests of the runs above so that the records checked next come from the two
    // change listings.
    harness_.platform().clearRecords();
    list("versioned", {"--change", "1", "--quiet"});
    // A change value is a start version with an optional end after the colon. "1" alone is
    // completed with end version 3, whereas "1:2" sends the end as given.
    list("versioned", {"--change", "1:2", "--quiet"});
    const auto changes = harness_.platform().requestsTo("GET", "/metadata/v1/layers/versioned/changes");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_THAT(changes[0].query, HasSubstr("startVersion=1"));
    EXPECT_THAT(changes[0].query, HasSubstr("endVersion=3"));
    EXPECT_THAT(changes[1].query, HasSubstr("endVersion=2"));

    // This test puts nothing into the volatile layer. An empty listing counts as success and
    // prints a message instead of a bare header.
    const CommandRun emptyVolatile = list("volatile", {});
    EXPECT_EQ(emptyVolatile.exitCode, 0);
    EXPECT_EQ(emptyVolatile.out, "Layer contains no partitions\n");
    // A date without a day means the start of that month in UTC: 2024-01-01 00:00 is 1704067200
    // seconds, sent and shown as 1704067200000 milliseconds. The message also differs from that of
    // a plain empty listing.
    const CommandRun since = list("volatile", {"--modified-since", "2024-01"});
    EXPECT_EQ(since.out, "No partitions found modified after 1704067200000 timestamp\n");
    EXPECT_THAT(harness_.platform().requestsTo("GET", "/metadata/v1/layers/volatile/changes").back().query,
                HasSubstr("sinceTime=1704067200000"));
    // Quiet output leaves out the empty-layer message too, so a script reading ids gets no line
    // that could pass for one.
    const CommandRun quietEmpty = list("volatile", {"--quiet"});
    EXPECT_EQ(quietEmpty.out, "");
}

TEST_F(PartitionList, RefusalsByLayerType) {
    struct Case {
        std::string layer;
        std::vector<std::string> flags;
        int exitCode;
        std::string message;
    };
    // Exit code 1 goes with option values that cannot be read, such as "x:y" as a change range or
    // an unknown context. Code 3 goes with readable requests that do not suit the layer type or
    // the catalog's contents.
    const std::vector<Case> cases = {
        {"stream", {}, 3, "Only layers of types Versioned, Volatile, or Index are supported"},
        {"versioned",
         {"--modified-since", "2024"},
         3,
         "The parameter --modified-since applies only to volatile layers"},
        {"volatile", {"--version", "1"}, 3, "The parameter --version applies only to versioned layers"},
        {"volatile", {"--context", "extension"}, 3, "The parameter --context applies only to versioned layers"},
        {"index", {"--change", "1"}, 3, "The parameter --change applies only to versioned layers"},
        {"index", {}, 3, "`--filter` parameter cannot be empty for index layer"},
        {"missing", {}, 3, "A layer missing does not exist"},
        {"versioned", {"--version", "7"}, 3, "Catalog " + kCatalog + " has no version 7"},
        {"versioned", {"--change", "x:y"}, 1, "--change"},
        {"versioned", {"--context", "side"}, 1, "Invalid value for versioned layer context"},
    };
    for (const auto& c : cases) {
        const CommandRun run = list(c.layer, c.flags);
        // Several cases share a layer or much of a message, so the layer and flags are added to
        // each failure text to tell them apart.
        const std::string what = c.layer + " " + ::testing::PrintToString(c.flags);
        EXPECT_EQ(run.exitCode, c.exitCode) << what << "\n" << run.err;
        EXPECT_THAT(run.err, HasSubstr(c.message)) << what;
    }
    // Changes the shared fake for the rest of the test, so it comes after the table, whose cases
    // expect a catalog that has versions.
    data_.latestVersion(std::nullopt);
    const CommandRun noVersions = list("versioned", {});
    EXPECT_EQ(noVersions.exitCode, 3);
    EXPECT_THAT(noVersions.err, HasSubstr("Catalog " + kCatalog + " has no versions yet"));
}

TEST_F(PartitionList, TheListingStopsAtTheLimit) {
    std::vector<FakePartition> many;
    // Two more than the limit, so the listing has to cut something off.
    for (std::size_t i = 0; i < LayerPartitionList::PARTITIONS_LIST_LIMIT + 2; ++i) {
        many.push_back(sized("p" + std::to_string(i), std::nullopt));
    }
    data_.set("versioned", many);
    const CommandRun quiet = list("versioned", {"--quiet"});
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
    // Quiet mode prints one line per id, so the newlines count the rows. It stops at the limit
    // silently, as a warning would mix with the ids.
    EXPECT_EQ(std::count(quiet.out.begin(), quiet.out.end(), '\n'), 100000);
    EXPECT_THAT(quiet.out, Not(HasSubstr("limit")));
    const CommandRun verbose = list("versioned", {});
    EXPECT_THAT(verbose.out, HasSubstr("WARNING: "));
    EXPECT_THAT(verbose.out, HasSubstr("The limit of 100,000 partitions has been reached\n"));
    // The four extra lines are the warning, the table header, the empty line and the hint. The
    // partitions have no sizes, so there is no total line to count.
    EXPECT_EQ(std::count(verbose.out.begin(), verbose.out.end(), '\n'), 100000 + 4)
        << "warning, rows, empty line, hint";

    // Drops the two surplus partitions. A layer that holds exactly the limit is listed whole and
    // must not trigger the warning.
    many.resize(LayerPartitionList::PARTITIONS_LIST_LIMIT);
    data_.set("versioned", many);
    const CommandRun exact = list("versioned", {});
    EXPECT_THAT(exact.out, Not(HasSubstr("The limit of")));
}

TEST(PartitionListCommand, LocalTreeHintsAndMode) {
    LayerPartitionList local(true);
    EXPECT_EQ(local.getClientConfigurationMode(), ClientConfigurationMode::LOCAL_OFFLINE);
    EXPECT_THAT(local.getExtendedHelp(),
                HasSubstr("Example: qev local catalog layer partition list zri:ostrel:data::realm:catalog-id layer-id "
                          "--filter my-partition"));
    // Drives the row writer directly with the columns of the local command, because the hint has
    // to name the local command tree. The row has an id and a handle, and the text is read after
    // finish().
    std::ostringstream out;
    std::ostringstream err;
    CommandOutput output(out, err, ConsoleStyles{});
    RowWriter<commands::catalog::layer::partition::PartitionRow> rows(output, local.columns(), OutputFormat::VERBOSE,
                                                                       ConsoleFormatHelper(false));
    rows.add({"p", "h", std::nullopt, std::nullopt, std::nullopt});
    rows.finish();
    EXPECT_THAT(out.str(),
                HasSubstr("Use qev local catalog layer partition get <catalog ZRI> <layer ID> to download partitions"))
        << "plain text with a plain format helper";
    LayerPartitionList remote;
    EXPECT_EQ(remote.getClientConfigurationMode(), ClientConfigurationMode::FAST_WARM_UP);

    // Looks the names up one by one, so a missing child is reported by name, while additional
    // children would not fail the test.
    PartitionCommandGroup group(true);
    const CommandMap children = group.createChildCommands();
    for (const char* name : {"get", "list"}) EXPECT_TRUE(children.count(name)) << name;
    EXPECT_EQ(group.getDescription(), "Manages non-stream layers partitions");
}

TEST(PartitionPropertiesText, TheWordsOfAPartitionRecordInOrder) {
    std::vector<std::string> words;
    // The words are collected in enum order, which starts with dataHandle. This differs from the
    // JSON rows, where partition comes first.
    for (const auto property : base::text::enumValues<PartitionProperties>()) words.push_back(toString(property));
    EXPECT_EQ(words, (std::vector<std::string>{"dataHandle", "partition", "size", "checksum", "crc"}));
}

}  // namespace

}  // namespace partition_list_test
