// "catalog layer stream put" in process against the fake stream APIs: messages from an input tree (sorted by file
// name, links not followed) or from the first line of standard input cut at a regular expression, UTF-8 unchanged.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "StreamFakeLayer.h"
#include "platform/cli/CommandRegistry.h"
#include "platform/cli/commands/catalog/CatalogCommandGroup.h"
#include "platform/cli/commands/catalog/layer/stream/StreamInput.h"
#include "support/CommandHarness.h"
#include "support/TempDir.h"

namespace stream_put_test {

namespace {

using namespace ostrel::platform::cli;
using commands::catalog::layer::stream::StreamInput;
using qev::test::CommandHarness;
using qev::test::CommandRun;
using qev::test::TempDir;
using qev::test::stream::kCatalog;
using qev::test::stream::StreamFakeLayer;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace fs = std::filesystem;

// Run by the harness to fill its registry; put() starts its arguments with the same word
// "catalog".
void families(CommandRegistry& registry) {
    registry.add("catalog", [] { return std::make_unique<commands::catalog::CatalogCommandGroup>(); });
}

// Printed on success even when nothing was published, as with --limit 0. The layer name in it has
// to match the one fixed in put().
const std::string kDone = "Publishing of partitions to events layer completed\n";

// layer_ is built from harness_.platform(), so harness_ must be declared first. Published messages
// add up within a test; a test that calls put() again clears the platform's records in between, so
// that names() and payloads() show the last run alone.
class StreamPutTest : public ::testing::Test {
protected:
    StreamPutTest() : harness_(families), layer_(harness_.platform()) {}

    // Sets standard input before each run, to empty by default, so a run with --input does not see
    // the text of an earlier call.
    CommandRun put(std::vector<std::string> extra, const std::string& input = "") {
        std::vector<std::string> args{"catalog", "layer", "stream", "put", kCatalog, "events"};
        args.insert(args.end(), extra.begin(), extra.end());
        harness_.input(input);
        return harness_.run(args);
    }
    // Keeps the order of published() and any duplicates, so an entry here belongs to the entry of
    // names() at the same index.
    std::vector<std::string> payloads() const {
        std::vector<std::string> out;
        for (const auto& [name, data] : layer_.published()) out.push_back(data);
        return out;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& [name, data] : layer_.published()) out.push_back(name);
        return out;
    }

    CommandHarness harness_;
    StreamFakeLayer layer_;
    TempDir work_;
};

TEST_F(StreamPutTest, FilesArePublishedSortedByTheirNameUnderTheirBareName) {
    // The names are picked to pin the sort. In byte order "B" comes before "a", so a.json coming
    // first shows that case is ignored. sub/c.json sorts by its last part, and the two files
    // called d show that equal names are both kept.
    work_.write("in/B.json", "bee");
    work_.write("in/a.json", "ay");
    work_.write("in/sub/c.json", "sea");
    work_.write("in/x/d", "x-d");
    work_.write("in/y/d", "y-d");
    // An empty file is published here as a message of its own, whereas the ingest command skips
    // it.
    work_.write("in/empty", "");
    // Reached by two links, one to the file and one to its folder, so following either kind would
    // publish "never".
    const fs::path outside = work_.write("outside/secret", "never");
    fs::create_symlink(outside, work_.path() / "in" / "link");
    fs::create_directory_symlink(outside.parent_path(), work_.path() / "in" / "linked-dir");
    const CommandRun run = put({"--input", (work_.path() / "in").string(), "--delimiter", ","});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, kDone);
    const auto published = names();
    // Six regular files; a followed link would raise the count.
    ASSERT_EQ(published.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(published.begin(), published.begin() + 4),
              (std::vector<std::string>{"a.json", "B.json", "c.json", "d"}));
    // The two files named d tie in the sort. Which of their payloads comes first is not checked.
    EXPECT_EQ(published.at(4), "d");
    EXPECT_EQ(published.at(5), "empty");
    for (const std::string& payload : payloads()) EXPECT_NE(payload, "never") << "links are not followed";
}

TEST_F(StreamPutTest, TheLimitKeepsTheFirstFilesOfTheOrder) {
    // Written out of order on purpose: the limit has to apply after sorting, so "a" and "b" stay
    // and "c" is dropped.
    work_.write("in/b", "2");
    work_.write("in/a", "1");
    work_.write("in/c", "3");
    ASSERT_EQ(put({"--input", (work_.path() / "in").string(), "--limit", "2"}).exitCode, 0);
    EXPECT_THAT(names(), ElementsAre("a", "b"));
    EXPECT_THAT(payloads(), ElementsAre("1", "2"));
}

TEST_F(StreamPutTest, StandardInputIsCutAtTheDelimiterExpression) {
    struct Case {
        std::string delimiter;
        std::string line;
        std::vector<std::string> pieces;
    };
    // Empty pieces are dropped wherever they fall: "a,,b," gives a and b. A bare "|" is a choice
    // between two empty expressions, so it matches between characters, and multi-byte characters
    // stay whole. "." matches each character and leaves nothing, which is still a success. Text
    // after the first line is ignored, and a carriage return before the line feed is not part of
    // the last piece.
    const std::vector<Case> cases{
        {",", "a,,b,\nsecond,line\n", {"a", "b"}},
        {"|", "abc", {"a", "b", "c"}},
        {"\\|", "a|b", {"a", "b"}},
        {".", "abc", {}},
        {";",
         "gr\xC3\xBC\xC3\x9F;\xE6\x97\xA5\xE6\x9C\xAC;\xF0\x9F\x98\x80\r\nrest",
         {"gr\xC3\xBC\xC3\x9F", "\xE6\x97\xA5\xE6\x9C\xAC", "\xF0\x9F\x98\x80"}},
        {"|", "\xC3\xBC\xE6\x97\xA5", {"\xC3\xBC", "\xE6\x97\xA5"}},
        {"\\s+", "  one   two ", {"one", "two"}},
    };
    for (const Case& c : cases) {
        // Without this, payloads() would also hold the pieces of the earlier cases.
        harness_.platform().clearRecords();
        const CommandRun run = put({"--delimiter", c.delimiter}, c.line);
        ASSERT_EQ(run.exitCode, 0) << c.delimiter << ": " << run.err;
        EXPECT_EQ(run.out, kDone);
        EXPECT_EQ(payloads(), c.pieces) << "delimiter " << c.delimiter;
        // Pieces of standard input have no file name, so they are published under a generated one.
        for (const std::string& name : names()) EXPECT_EQ(name.size(), 36u) << "a random UUID";
    }
}

TEST_F(StreamPutTest, TheLimitCutsStandardInputPiecesAndZeroPublishesNothing) {
    ASSERT_EQ(put({"--delimiter", ",", "--limit", "2"}, "a,b,c").exitCode, 0);
    EXPECT_THAT(payloads(), ElementsAre("a", "b"));
    harness_.platform().clearRecords();
    // Zero is a valid limit, unlike a negative one: the run ends normally and prints its usual
    // message.
    const CommandRun none = put({"--delimiter", ",", "--limit", "0"}, "a,b,c");
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_EQ(none.out, kDone);
    EXPECT_THAT(payloads(), IsEmpty());
}

TEST_F(StreamPutTest, BadInputIsRefusedClearly) {
    struct Case {
        std::vector<std::string> args;
        std::string input;
        int exitCode;
        std::string message;
    };
    // The input "\nsecond" counts as no data because its first line is empty, whatever follows.
    // 3000000000 is above 2147483647, the largest signed 32-bit number, and is refused with exit
    // code 1 like the negative limit; the other cases end with 3.
    const std::vector<Case> cases{
        {{}, "a", 3, "Please specify a delimiter for reading partitions from standard input"},
        {{"--delimiter", ","}, "", 3, "Standard input has no data"},
        {{"--delimiter", ","}, "\nsecond", 3, "Standard input has no data"},
        {{"--delimiter", "("}, "a(b", 3, "missing )"},
        {{"--input", "/no/such/folder"}, "", 3, "Error while reading partitions"},
        {{"--delimiter", ",", "--limit", "-2"}, "a", 1, "Parameter --limit should be positive (found -2)"},
        {{"--delimiter", ",", "--limit", "3000000000"}, "a", 1, "--limit"},
    };
    for (const Case& c : cases) {
        harness_.platform().clearRecords();
        const CommandRun run = put(c.args, c.input);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.message << ": " << run.err;
        EXPECT_THAT(run.err, HasSubstr(c.message));
        // Checked inside the loop, since the records are cleared at the start of each case.
        EXPECT_THAT(payloads(), IsEmpty());
    }
}

TEST_F(StreamPutTest, AFailedPublicationIsReported) {
    // Replaces the fake's normal answer for this path. Both the path and the error text differ
    // from those of the ingest command.
    harness_.platform().on("POST", "/ingest/v1/layers/events/partitions", support::Reply::json("{}", 400));
    const CommandRun run = put({"--delimiter", ","}, "a,b");
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_THAT(run.err, HasSubstr("Publish partitions data has failed. "));
}

TEST_F(StreamPutTest, AMissingCatalogIsNotFoundBeforeAnythingIsRead) {
    // Delimiter and input are valid, so the 404 is the sole reason to fail. A catalog that is not
    // there has its own exit code, 4, apart from the 3 used for bad input.
    harness_.platform().on("HEAD", qev::test::stream::kCatalogPath, support::Reply::json("", 404));
    const CommandRun run = put({"--delimiter", ","}, "a");
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_THAT(run.err, HasSubstr("does not exist"));
}

TEST_F(StreamPutTest, PayloadsFromTheEmbeddedMaximumOnAreUploadedAndPublishedByHandle) {
    // The two sizes sit one byte apart around the limit: 1,023,999 bytes still travel inside the
    // message, while exactly 1,024,000 are uploaded.
    const std::string below(1'023'999, 'b');
    const std::string atLimit(1'024'000, 'l');
    work_.write("in/1-below", below);
    work_.write("in/2-at-limit", atLimit);
    const CommandRun run = put({"--input", (work_.path() / "in").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto published = layer_.published();
    ASSERT_EQ(published.size(), 2u);
    // The two go out in either order: the upload of the larger one may end first.
    EXPECT_THAT(published, ::testing::Contains(std::pair<std::string, std::string>{"1-below", below})) << "inline";
    const auto handles = layer_.publishedHandles();
    // One handle for two messages shows that the smaller payload was not uploaded.
    ASSERT_EQ(handles.size(), 1u);
    // An ASSERT, because handles.at() below would throw if the name were not there.
    ASSERT_TRUE(handles.count("2-at-limit"));
    EXPECT_EQ(layer_.blobOf(handles.at("2-at-limit")), atLimit) << "uploaded whole before it is published";
}

TEST_F(StreamPutTest, EncodingConvertsFileContentsAsWellAsStandardInput) {
    const fs::path bundle = work_.path() / "schema.zip";
    qev::test::stream::writeSchemaBundle(bundle);
    work_.write("in/m1.json", "{\"name\":\"\xC3\xA9\"}");
    const CommandRun files = put({"--input", (work_.path() / "in").string(), "--encode", "true:" + bundle.string()});
    ASSERT_EQ(files.exitCode, 0) << files.err;
    // Protobuf puts a tag and a length before a string: 0x0A is field 1 with wire type 2 (1 * 8 +
    // 2), and 0x02 is the length in bytes. The character é is one character but two bytes in
    // UTF-8.
    EXPECT_THAT(payloads(), ElementsAre(std::string("\x0A\x02\xC3\xA9"))) << "the file's JSON as protobuf";

    harness_.platform().clearRecords();
    // Also covers the "--encode=" form of the option. The second piece, "{}", has no field set and
    // so encodes to zero bytes.
    const CommandRun piped = put({"--delimiter", ";", "--encode=true:" + bundle.string()}, R"({"name":"ab"};{})");
    ASSERT_EQ(piped.exitCode, 0) << piped.err;
    // The literal is split because a hexadecimal escape takes as many digits as follow: "\x02ab"
    // would be read as one escape. The empty string is a real message; a piece is dropped for
    // being empty before encoding, not after.
    EXPECT_THAT(payloads(), ElementsAre(std::string("\x0A\x02"
                                                    "ab"),
                                        std::string()));

    harness_.platform().clearRecords();
    // Lies in its own folder so that m1.json from the first run is not sent along with it.
    work_.write("bad/raw.json", "not json");
    const CommandRun refused = put({"--input", (work_.path() / "bad").string(), "--encode", "true:" + bundle.string()});
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_THAT(refused.err, HasSubstr("Publish partitions data has failed. "));
    EXPECT_THAT(payloads(), IsEmpty()) << "no raw JSON reaches the layer";
}

TEST(StreamInputSplit, EmptyMatchesCutBetweenCharactersAndInvalidExpressionsFail) {
    EXPECT_EQ(StreamInput::split("abc", ""), (std::vector<std::string>{"a", "b", "c"}));
    // "[0-9]*" matches both a run of digits and nothing. "22" is therefore one cut, and no empty
    // piece appears between the two digits.
    EXPECT_EQ(StreamInput::split("a1b22c", "[0-9]*"), (std::vector<std::string>{"a", "b", "c"}));
    // Input made of delimiters alone gives an empty list, not an error.
    EXPECT_EQ(StreamInput::split(",,", ","), std::vector<std::string>{});
    // The range runs backwards, which makes the expression invalid. split() reports this by
    // throwing, whereas the command turns a bad expression into exit code 3.
    EXPECT_THROW(StreamInput::split("a", "[z-a]"), std::invalid_argument);
}

}  // namespace

}  // namespace stream_put_test
