// "catalog layer stream get", "put" and "ingest" of the shipped binary against the fake platform: payload bytes on
// standard output exactly as published with the delimiter between them, files in an output folder, publications
// from a folder and from standard input, and the headers of ingestion requests.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cli/commands/catalog/layer/stream/StreamFakeLayer.h"
#include "support/E2eHome.h"
#include "support/FakeAccountService.h"
#include "support/QevRunner.h"
#include "support/TempDir.h"

namespace layer_stream_commands_test {

namespace {

using qev::test::QevRunner;
using qev::test::readFile;
using qev::test::RunResult;
using qev::test::TempDir;
using qev::test::stream::FakeMessage;
using qev::test::stream::kCatalog;
using qev::test::stream::StreamFakeLayer;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace fs = std::filesystem;

// Nine bytes that text handling would damage: a NUL, 0xFF, CRLF, a terminal colour sequence and a
// lone UTF-8 lead byte at the end. The explicit length is needed because the NUL comes first.
const std::string kBinary = std::string("\x00\xff\r\n\x1b[0m\xC3", 9);

// The tests place messages and blobs in layer_ and read the output or files of the binary, or run
// a publishing command and look at what reached the fake platform. home_ holds the configuration
// of the binary, and work_ holds the input and output files, so the two don't mix.
class LayerStreamCommandsE2e : public ::testing::Test {
protected:
    void SetUp() override { config_ = qev::test::writeE2eHome(home_, service_, service_.platform().url()); }

    RunResult qev(std::vector<std::string> args, const std::string& input = "") {
        QevRunner runner = QevRunner::fromEnvironment("QEV_BINARY");
        runner.isolatedIn(home_.path().string()).env("QEV_CONFIG", config_);
        return runner.run(args, input, {});
    }

    // layer_ is built from the platform of service_, so this order of declaration matters.
    support::FakeAccountService service_{"e2e-key", "e2e-secret"};
    StreamFakeLayer layer_{service_.platform()};
    TempDir home_;
    TempDir work_;
    std::string config_;
};

TEST_F(LayerStreamCommandsE2e, GetWritesPayloadBytesToStandardOutputWithTheDelimiterAsOneByte) {
    // p1 and p3 carry their data in the message. p2 has just the handle h2, whose bytes must be
    // fetched from the blob store. The limit of 3 equals the number of messages.
    layer_.messages({FakeMessage{"p1", std::string("text"), std::nullopt}, FakeMessage{"p2", std::nullopt, "h2"},
                     FakeMessage{"p3", std::string("\xC3\xBC"), std::nullopt}});
    layer_.blob("h2", kBinary);
    // The C++ literal is a backslash and the letter n, two characters, which the binary must turn
    // into one newline byte.
    const RunResult run =
        qev({"catalog", "layer", "stream", "get", kCatalog, "events", "--limit", "3", "--delimiter", "\\n"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The delimiter follows the last payload too, not just those in between.
    EXPECT_EQ(run.outBytes, "text\n" + kBinary + "\n\xC3\xBC\n");
}

TEST_F(LayerStreamCommandsE2e, GetWritesOneFilePerMessageAndReportsTheFolder) {
    // Both messages belong to partition p1, one with inline data and one with a blob, so their
    // file names would collide.
    layer_.messages({FakeMessage{"p1", std::string("a"), std::nullopt}, FakeMessage{"p1", std::nullopt, "h"}});
    layer_.blob("h", kBinary);
    // The folder doesn't exist yet; the binary has to create it.
    const fs::path out = work_.path() / "out";
    const RunResult run =
        qev({"catalog", "layer", "stream", "get", kCatalog, "events", "--limit=2", "--output=" + out.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Partitions are being downloaded to " + out.string() + "\n");
    EXPECT_EQ(readFile(out / "p1"), "a");
    // The second message of the same partition gets the suffix _1 and doesn't overwrite the first.
    EXPECT_EQ(readFile(out / "p1_1"), kBinary);
}

TEST_F(LayerStreamCommandsE2e, PutPublishesAFolderAndStandardInput) {
    work_.write("in/b.txt", "bee");
    work_.write("in/A.txt", "\xE6\x97\xA5");
    const RunResult folder =
        qev({"catalog", "layer", "stream", "put", kCatalog, "events", "--input", (work_.path() / "in").string()});
    ASSERT_EQ(folder.exitCode, 0) << folder.err;
    EXPECT_EQ(folder.out, "Publishing of partitions to events layer completed\n");
    // The first line is split at the semicolons into x, é and z. The second line must not be
    // published.
    const RunResult piped =
        qev({"catalog", "layer", "stream", "put", kCatalog, "events", "--delimiter", ";"}, "x;\xC3\xA9;z\nignored\n");
    ASSERT_EQ(piped.exitCode, 0) << piped.err;
    const auto published = layer_.published();
    // Two files from the first run and three pieces from the second. The size is asserted because
    // the lines below index up to 4.
    ASSERT_EQ(published.size(), 5u);
    // The files are published by name, A.txt before b.txt, although b.txt was written first.
    EXPECT_EQ(published[0], (std::pair<std::string, std::string>{"A.txt", "\xE6\x97\xA5"}));
    EXPECT_EQ(published[1], (std::pair<std::string, std::string>{"b.txt", "bee"}));
    // For piped data just the payload is compared; the test sets no expectation for the partition
    // ID.
    EXPECT_EQ(published[2].second, "x");
    EXPECT_EQ(published[3].second, "\xC3\xA9");
    EXPECT_EQ(published[4].second, "z");
}

TEST_F(LayerStreamCommandsE2e, IngestSendsEachRecordWithItsDigestTraceIdKeyAndBillingTag) {
    work_.write("in/rec", "abc");
    const RunResult run = qev({"catalog", "layer", "stream", "ingest", kCatalog, "events", "--input",
                               (work_.path() / "in").string(), "--billing-tag=cost-1", "--x-ostrel-trace-id=t-42"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Publishing of partitions to events layer completed\n");
    const auto requests = service_.platform().requestsTo("POST", "/ingest/v1/layers/events");
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = requests[0];
    EXPECT_EQ(request.body, "abc");
    // The billing tag travels in the query, while the trace ID goes into a header.
    EXPECT_EQ(request.query, "billingTag=cost-1");
    EXPECT_EQ(request.header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(request.header("Accept"), "application/json");
    // The SHA-256 of the three bytes "abc" in lower-case hex. It has to change together with the
    // contents of the file above.
    EXPECT_EQ(request.header("X-OSTREL-Checksum"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(request.header("X-OSTREL-TraceId"), "t-42");
    // The message key is the name of the input file, without its folder.
    EXPECT_EQ(request.header("X-OSTREL-Message-Key"), "rec");
}

}  // namespace

}  // namespace layer_stream_commands_test
