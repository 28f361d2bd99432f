// "catalog layer stream ingest" in process against the fake ingestion API: one request per record, in order, with
// its SHA-256 digest, the run's trace id, the record's name as message key and the billing tag.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "StreamFakeLayer.h"
#include "platform/cli/CommandRegistry.h"
#include "platform/cli/commands/catalog/CatalogCommandGroup.h"
#include "platform/cli/commands/catalog/layer/stream/Ingest.h"
#include "support/CommandHarness.h"
#include "support/TempDir.h"

namespace stream_ingest_test {

namespace {

using namespace ostrel::platform::cli;
using commands::catalog::layer::stream::Ingest;
using qev::test::CommandHarness;
using qev::test::CommandRun;
using qev::test::TempDir;
using qev::test::stream::kCatalog;
using qev::test::stream::StreamFakeLayer;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace fs = std::filesystem;

// Makes the "catalog" group known to the harness. The name must equal the first word of the
// argument list built in ingest(), and the lambda builds a new group object on each call.
void families(CommandRegistry& registry) {
    registry.add("catalog", [] { return std::make_unique<commands::catalog::CatalogCommandGroup>(); });
}

// Path that sent() filters on and that the failure test overrides. It belongs to the layer
// "events", the default layerId of ingest().
const std::string kIngest = "/ingest/v1/layers/events";

// Copies text.size() bytes, so a zero byte or a byte above 0x7F is kept, and an empty string gives
// an empty vector. The cast is needed because std::byte does not convert from char.
std::vector<std::byte> bytesOf(const std::string& text) {
    const auto* begin = reinterpret_cast<const std::byte*>(text.data());
    return std::vector<std::byte>(begin, begin + text.size());
}

// harness_ must stay declared before layer_: members are built in declaration order, and layer_
// takes harness_.platform() in its constructor. GoogleTest builds a new fixture for each test, so
// requests and work files do not carry over between tests.
class StreamIngestTest : public ::testing::Test {
protected:
    StreamIngestTest() : harness_(families), layer_(harness_.platform()) {}

    // Appends the options after the fixed positional arguments and sets standard input before the
    // run starts. The default empty input also replaces what an earlier call in the same test had
    // set.
    CommandRun ingest(std::vector<std::string> extra, const std::string& input = "",
                      const std::string& layerId = "events") {
        std::vector<std::string> args{"catalog", "layer", "stream", "ingest", kCatalog, layerId};
        args.insert(args.end(), extra.begin(), extra.end());
        harness_.input(input);
        return harness_.run(args);
    }
    // Returns the POST requests in the order they arrived. They add up over several ingest() calls
    // in one test, so a second run's requests follow those of the first.
    std::vector<support::RecordedRequest> sent() { return harness_.platform().requestsTo("POST", kIngest); }

    CommandHarness harness_;
    StreamFakeLayer layer_;
    TempDir work_;
};

TEST_F(StreamIngestTest, EveryPieceOfStandardInputIsOneRequestWithItsHeaders) {
    // The delimiter is a regular expression, so the bar has to be escaped to be taken literally.
    // The tag holds a space and an ampersand because both need encoding: a bare "&" would start a
    // second query parameter.
    const CommandRun run = ingest({"--delimiter", "\\|", "--billing-tag", "team a&b", "--x-ostrel-trace-id", "trace-1"},
                                  "a|\xC3\xA9t\xC3\xA9\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Publishing of partitions to events layer completed\n");
    const auto requests = sent();
    // Has to be an ASSERT, since the next lines index both elements.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].body, "a");
    EXPECT_EQ(requests[1].body, "\xC3\xA9t\xC3\xA9") << "UTF-8 sent unchanged, nothing replaced";
    std::set<std::string> keys;
    for (const auto& request : requests) {
        EXPECT_EQ(request.query, "billingTag=team%20a%26b");
        EXPECT_EQ(request.header("Content-Type"), "application/octet-stream");
        EXPECT_EQ(request.header("Accept"), "application/json");
        EXPECT_EQ(request.header("X-OSTREL-TraceId"), "trace-1");
        // The expected value is computed from the body that arrived, which ties the header to the
        // bytes sent. getDigest() itself is held to fixed values in a test further down.
        EXPECT_EQ(request.header("X-OSTREL-Checksum"), Ingest::getDigest(bytesOf(request.body)));
        // Stops the test when the header is absent, because the two lines below dereference the
        // optional.
        ASSERT_TRUE(request.header("X-OSTREL-Message-Key"));
        // 36 characters is the length of a UUID in text form: 32 hexadecimal digits and 4 hyphens.
        EXPECT_EQ(request.header("X-OSTREL-Message-Key")->size(), 36u);
        keys.insert(*request.header("X-OSTREL-Message-Key"));
        EXPECT_TRUE(request.header("Authorization")) << "signed in like every REST client";
    }
    // The set drops duplicates, so a size of 2 proves that the two records had different keys.
    EXPECT_EQ(keys.size(), 2u) << "a new message key per record";
}

TEST_F(StreamIngestTest, FilesAreSentInWalkOrderSkippingEmptyOnesBeforeTheLimitCounts) {
    // The empty file must not use up a place in the limit. If the walk gives h, e, f, g, then
    // --limit 2 has to send h and f; counting e would leave one request.
    work_.write("in/e", "");
    work_.write("in/f", "eff");
    work_.write("in/g", "gee");
    work_.write("in/h", "aitch");
    // The text "never" could reach a request body only through the symbolic link, which makes a
    // followed link visible.
    const fs::path outside = work_.write("outside", "never");
    fs::create_symlink(outside, work_.path() / "in" / "link");
    const CommandRun run = ingest({"--input", (work_.path() / "in").string(), "--limit", "2"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto requests = sent();
    ASSERT_EQ(requests.size(), 2u);
    std::vector<std::string> order;
    // The order of directory_iterator is unspecified, so the expected names are read from the same
    // folder instead of being written down. This gives three names, one more than the limit lets
    // through, so order[i] stays in range below.
    for (const auto& entry : fs::directory_iterator(work_.path() / "in")) {
        const std::string name = entry.path().filename().string();
        if (name != "e" && name != "link") order.push_back(name);
    }
    for (std::size_t i = 0; i < requests.size(); ++i) {
        // For files the message key is the bare file name, not a generated UUID as for standard
        // input.
        EXPECT_EQ(requests[i].header("X-OSTREL-Message-Key"), order[i]);
        EXPECT_NE(requests[i].body, "never");
        EXPECT_EQ(requests[i].query, "") << "no billing tag, no query";
    }
}

TEST_F(StreamIngestTest, OneTraceIdServesTheRunAndEveryRunDrawsItsOwn) {
    ASSERT_EQ(ingest({"--delimiter", ","}, "a,b").exitCode, 0);
    ASSERT_EQ(ingest({"--delimiter", ","}, "c").exitCode, 0);
    // Both runs are in this list: indexes 0 and 1 come from "a,b", index 2 from "c". Comparing 0
    // with 1 checks one run, comparing 0 with 2 checks across runs.
    const auto requests = sent();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].header("X-OSTREL-TraceId"), requests[1].header("X-OSTREL-TraceId"));
    EXPECT_NE(requests[0].header("X-OSTREL-TraceId"), requests[2].header("X-OSTREL-TraceId"));
    EXPECT_EQ(requests[0].header("X-OSTREL-TraceId")->size(), 36u);
}

TEST_F(StreamIngestTest, TheDigestIsLowerCaseHexadecimalOfSixtyFourDigits) {
    // Zero bytes still have a SHA-256 value, so empty input gives a full digest and not an empty
    // string.
    EXPECT_EQ(Ingest::getDigest({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // This digest contains the bytes 01, 03 and 00, so it also shows that each byte is written as
    // two digits; without zero padding the text would be shorter than 64.
    EXPECT_EQ(Ingest::getDigest(bytesOf("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST_F(StreamIngestTest, RefusalsComeBeforeAnyRecordIsSent) {
    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::string layer;
        int exitCode;
        std::string message;
    };
    // Exit code 1 goes with the negative limit, 3 with the other refusals. "Events" differs from
    // the existing layer in case alone, so layer names are matched case-sensitively. "[" is an
    // unclosed character class, and the trace id carries a line break that would end its header
    // line.
    const std::vector<Case> cases{
        {{}, "a", "events", 3, "Please specify a delimiter for reading partitions from standard input"},
        {{"--delimiter", ","},
         "a",
         "Events",
         3,
         "Layer [Events] was not found in catalog configuration for catalog " + kCatalog},
        {{"--delimiter", ","}, "", "events", 3, "Standard input has no data"},
        {{"--input", "/no/such/folder"}, "", "events", 3, "Error while reading partitions"},
        {{"--delimiter", "[", "--limit", "1"}, "a", "events", 3, "missing ]"},
        {{"--delimiter", ",", "--limit", "-1"}, "a", "events", 1, "Parameter --limit should be positive (found -1)"},
        {{"--delimiter", ",", "--x-ostrel-trace-id", "a\r\nX-Injected: 1"}, "a", "events", 3, "control character"},
    };
    for (const Case& c : cases) {
        const CommandRun run = ingest(c.args, c.input, c.layer);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.message << ": " << run.err;
        EXPECT_THAT(run.err, HasSubstr(c.message));
    }
    // One check after the loop is enough for the path of "events", as the recorded requests add up
    // over the runs.
    EXPECT_THAT(sent(), IsEmpty());
}

TEST_F(StreamIngestTest, AFileNameWithALineBreakNeverBecomesAHeader) {
    work_.write("in/a", "first");
    // POSIX file systems allow a line break in a file name, and the file name becomes the message
    // key header.
    work_.write("in/bad\nX-Injected: yes", "second");
    const CommandRun run = ingest({"--input", (work_.path() / "in").string()});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_THAT(run.err, HasSubstr("control character"));
    // The number of requests is left open: the walk order is unspecified, so "a" may or may not go
    // out before the refusal.
    for (const auto& request : sent()) EXPECT_FALSE(request.header("X-Injected"));
}

TEST_F(StreamIngestTest, AFailedRequestStopsTheRunAtThatRecord) {
    int calls = 0;
    // The counter makes the second request fail with 400 and lets the others succeed. A third
    // request would be answered normally, so its absence shows that the run stopped by itself.
    harness_.platform().on("POST", kIngest, [&calls](const support::RecordedRequest&) {
        return ++calls == 2 ? support::Reply::json(R"({"title":"refused"})", 400)
                            : support::Reply::json(R"({"parentId":"p","generatedIds":[]})");
    });
    const CommandRun run = ingest({"--delimiter", ","}, "a,b,c");
    EXPECT_EQ(run.exitCode, 3);
    // The refused request is recorded too, so the two are "a" and "b".
    EXPECT_EQ(sent().size(), 2u) << "the third record is not sent";
}

TEST_F(StreamIngestTest, NoIngestionApiForTheCatalogIsReported) {
    support::FakePlatform& fake = harness_.platform();
    // Only the lookup of the ingest API gets an empty list. Other lookups still get the normal
    // listing, so the run fails for this API and not at an earlier lookup.
    fake.onPrefix("GET", "/lookup/v1/", [&fake](const support::RecordedRequest& request) {
        if (request.path.find("/apis/ingest/v1") != std::string::npos) return support::Reply::json("[]");
        return support::Reply::json(fake.apiListing(qev::test::stream::kStreamApis));
    });
    const CommandRun run = ingest({"--delimiter", ","}, "a");
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_THAT(run.err, HasSubstr("No API ingest v1 found for the resource " + kCatalog));
}

}  // namespace

}  // namespace stream_ingest_test
