// "catalog layer stream get" in process against the fake stream APIs: payloads to standard output with the delimiter
// in the payload's encoding, files named after their messages, the run's limits and its time-out on the run's clock.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "StreamFakeLayer.h"
#include "base/runtime/Clock.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/CommandRegistry.h"
#include "platform/cli/commands/catalog/CatalogCommandGroup.h"
#include "platform/cli/commands/catalog/layer/stream/StreamCommandGroup.h"
#include "platform/cli/commands/catalog/layer/stream/StreamGet.h"
#include "platform/cli/commands/catalog/layer/stream/StreamPut.h"
#include "support/CommandHarness.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace stream_get_test {

namespace {

using namespace ostrel::platform::cli;
using commands::catalog::layer::stream::StreamCommandGroup;
using commands::catalog::layer::stream::StreamGet;
using commands::catalog::layer::stream::StreamPut;
using qev::test::CommandHarness;
using qev::test::CommandRun;
using qev::test::readFile;
using qev::test::TempDir;
using qev::test::stream::FakeMessage;
using qev::test::stream::kCatalog;
using qev::test::stream::StreamFakeLayer;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace fs = std::filesystem;

void families(CommandRegistry& registry) {
    registry.add("catalog", [] { return std::make_unique<commands::catalog::CatalogCommandGroup>(); });
}

// Sorted because directory iteration comes in no fixed order. The iterator throws when the folder
// does not exist, so a caller also relies on the folder being there.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Builds a message that carries its payload in the consume answer itself, which the fake sends as
// base64.
FakeMessage inlined(const std::string& partition, const std::string& data) {
    return {partition, data, std::nullopt};
}
// Builds a message that carries only a reference. The payload has to be stored under the same
// handle with layer_.blob before the run, otherwise the fake answers the blob request with 404.
FakeMessage byHandle(const std::string& partition, const std::string& handle) {
    return {partition, std::nullopt, handle};
}

// A payload that no text conversion would leave alone.
const std::string kBinary = std::string("\x00\x01\xff\r\n\x1b[1m", 8) + "tail";

class StreamGetTest : public ::testing::Test {
protected:
    StreamGetTest() : harness_(families), layer_(harness_.platform()) {}

    // Runs the command on the layer "events" and returns once it has ended. Each call here bounds
    // the run with --limit or --timeout.
    CommandRun get(std::vector<std::string> extra) {
        std::vector<std::string> args{"catalog", "layer", "stream", "get", kCatalog, "events"};
        args.insert(args.end(), extra.begin(), extra.end());
        return harness_.run(args);
    }

    // The order of these members matters: layer_ is built from the platform inside harness_, and
    // on the way out it is destroyed first, so it can still stop that platform.
    CommandHarness harness_;
    StreamFakeLayer layer_;
    TempDir work_;
};

TEST_F(StreamGetTest, PayloadsGoToStandardOutputWithTheDelimiterInTheirOwnEncoding) {
    // One message of each kind: inline text, a payload fetched through its handle, and bytes with
    // a zero and a carriage return that would show any text conversion. The output has to keep
    // this order.
    layer_.messages({inlined("p1", "first"), byHandle("p2", "h2"), inlined("p3", kBinary)});
    layer_.blob("h2", "zweite \xC3\xBC");
    // The argument is the two characters backslash and n; the command itself turns them into one
    // line feed byte.
    const CommandRun run = get({"--limit", "3", "--delimiter", "\\n"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // One line feed byte after every payload, the last one included; never a two-byte form of it.
    EXPECT_EQ(run.outBytes, "first\nzweite \xC3\xBC\n" + kBinary + "\n");
}

TEST_F(StreamGetTest, TheLimitDecidesWhetherTheDelimiterIsWritten) {
    struct Case {
        std::string limit;
        std::string delimiter;
        std::string out;
    };
    const std::vector<Case> cases{
        {"1", "\\n", "one"}, {"2", "\\n", "one\ntwo\n"},
        {"2", "", "onetwo"}, {"2", "\\u00e9;", "one\xC3\xA9;two\xC3\xA9;"},
        {"0", "\\n", ""},
    };
    for (const Case& c : cases) {
        // Set anew for each case, since a consume call empties the list. This replaces whatever is
        // left rather than adding to it, and three messages exceed each limit, so the output shows
        // where the run stopped.
        layer_.messages({inlined("a", "one"), inlined("b", "two"), inlined("c", "three")});
        const CommandRun run = get({"--limit", c.limit, "--delimiter", c.delimiter});
        EXPECT_EQ(run.exitCode, 0) << c.limit << " " << run.err;
        EXPECT_EQ(run.out, c.out) << "limit " << c.limit << " delimiter " << c.delimiter;
    }
}

TEST_F(StreamGetTest, MessagesBecomeFilesNamedAfterThemNeverOverwritingOne) {
    const fs::path out = work_.path() / "out";
    fs::create_directories(out);
    // The temporary stream is closed at the end of the statement, so the file is complete on disk
    // before the command looks at the folder.
    std::ofstream(out / "p1_7") << "earlier run";
    std::ofstream(out / "p2_x1") << "not a number";
    layer_.messages({inlined("p1", "a"), inlined("p1", "b"), inlined("p2", "c"), byHandle("p2", "h"),
                     FakeMessage{std::nullopt, std::string("note"), std::nullopt}});
    layer_.blob("h", kBinary);
    const CommandRun run = get({"--output", out.string(), "--limit", "5"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Partitions are being downloaded to " + out.string() + "\n");
    // Counting goes on from the highest number found: p1_7 exists, so the two p1 messages become
    // p1_8 and p1_9 although there is no plain p1. The ending x1 is no number, so p2 starts with
    // the plain name and goes on with p2_1.
    EXPECT_EQ(readFile(out / "p1_8"), "a");
    EXPECT_EQ(readFile(out / "p1_9"), "b");
    EXPECT_EQ(readFile(out / "p2"), "c");
    EXPECT_EQ(readFile(out / "p2_1"), kBinary);
    EXPECT_EQ(readFile(out / "p1_7"), "earlier run");
    // The name holds the time of the message, which the test cannot know beforehand, so the file
    // is found by its prefix.
    std::string notification;
    for (const std::string& name : namesIn(out)) {
        if (name.rfind("demo_events_", 0) == 0) notification = name;
    }
    ASSERT_THAT(notification, Not(IsEmpty())) << "the notification is named <catalog id>_<layer id>_<time>";
    EXPECT_EQ(readFile(out / notification), "note");
    EXPECT_EQ(notification.find_first_of(" :."), std::string::npos) << notification;
}

TEST_F(StreamGetTest, QuietOutputPrintsTheFolderAlone) {
    // Neither folder exists yet; the command has to create the whole path.
    const fs::path out = work_.path() / "quiet" / "nested";
    layer_.messages({inlined("p1", "a")});
    const CommandRun run = get({"--output", out.string(), "--limit", "1", "--quiet"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, out.string() + "\n");
    EXPECT_EQ(readFile(out / "p1"), "a");
}

TEST_F(StreamGetTest, DecodedMessagesAreJsonFilesAndNotificationsStayAsTheyAre) {
    const fs::path bundle = work_.path() / "schema.zip";
    qev::test::stream::writeSchemaBundle(bundle);
    const fs::path out = work_.path() / "decoded";
    // Wire form of t.Msg: 0A is the tag of field 1 with a length (1 * 8 + 2), 03 the length, then
    // the three UTF-8 bytes of one character, 5 bytes in all. The next message is the same with
    // the single byte "z".
    layer_.messages({inlined("m", std::string("\x0A\x03"
                                              "\xE6\x97\xA5",
                                              5)),
                     inlined("m", std::string("\x0A\x01z", 3)),
                     FakeMessage{std::nullopt, std::string("raw note"), std::nullopt}});
    // The value joins the switch and the schema bundle to decode with, separated by a colon.
    const CommandRun run = get({"--output", out.string(), "--limit", "3", "--decode", "true:" + bundle.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(readFile(out / "m-decoded.json"), HasSubstr("\"name\": \"\xE6\x97\xA5\"")) << "UTF-8 kept";
    // Both messages are named m, and the number that tells them apart goes before the suffix:
    // m_1-decoded.json, not m-decoded.json_1.
    EXPECT_THAT(readFile(out / "m_1-decoded.json"), HasSubstr("\"name\": \"z\""));
    std::string notification;
    for (const std::string& name : namesIn(out)) {
        if (name.rfind("demo_events_", 0) == 0) notification = name;
    }
    // Guards the subtraction below: the suffix has 13 characters, and with a shorter or empty name
    // the unsigned result would wrap around and substr would throw.
    ASSERT_GT(notification.size(), std::string("-decoded.json").size());
    EXPECT_EQ(notification.substr(notification.size() - 13), "-decoded.json") << "the suffix follows the option";
    EXPECT_EQ(readFile(out / notification), "raw note") << "notifications are never decoded";
}

TEST_F(StreamGetTest, AMessageNameThatIsNoSingleFileNameIsNeverWritten) {
    for (const std::string name : {"a/b", "..", "../escape", "/abs"}) {
        const fs::path out = work_.path() / "unsafe";
        // Start each name without the folder, so that the checks below see what this run alone has
        // left.
        fs::remove_all(out);
        layer_.messages({inlined(name, "payload")});
        const CommandRun run = get({"--output", out.string(), "--limit", "1"});
        EXPECT_EQ(run.exitCode, 3) << name;
        EXPECT_THAT(run.err, HasSubstr("Failed to read partitions")) << name;
        EXPECT_THAT(run.err, HasSubstr("Invalid output file name")) << name;
        // Listing the folder throws if it is absent, so this also shows that the command makes the
        // folder before it refuses the name.
        EXPECT_THAT(namesIn(out), IsEmpty()) << name;
        // The place where "../escape" would land if it were simply appended to the output folder.
        EXPECT_FALSE(fs::exists(work_.path() / "escape"));
    }
}

TEST_F(StreamGetTest, AMissingPayloadFailsTheRun) {
    // No blob is stored under this handle, so the fake answers 404. The run has to fail without
    // printing anything, not skip the message.
    layer_.messages({byHandle("p1", "gone")});
    const CommandRun run = get({"--limit", "1"});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_THAT(run.err, HasSubstr("Failed to read partitions"));
    EXPECT_EQ(run.out, "");
}

TEST_F(StreamGetTest, TheConsumerGroupIsTheGivenOneOrANewOneEveryRun) {
    layer_.messages({inlined("a", "1")});
    ASSERT_EQ(get({"--limit", "1", "--consumer-group", "team-1"}).exitCode, 0);
    layer_.messages({inlined("a", "1")});
    ASSERT_EQ(get({"--limit", "1"}).exitCode, 0);
    layer_.messages({inlined("a", "1")});
    ASSERT_EQ(get({"--limit", "1"}).exitCode, 0);
    const auto subscribes = harness_.platform().requestsTo("POST", "/stream/v2/layers/events/subscribe");
    // Stops the test here if the count differs, because the lines below index into the list. Each
    // run subscribes once, and the requests are in the order of the runs.
    ASSERT_EQ(subscribes.size(), 3u);
    EXPECT_THAT(subscribes[0].body, HasSubstr(R"("group.id":"team-1")"));
    EXPECT_NE(subscribes[1].body, subscribes[2].body) << "a random group for every run";

    // An empty group is refused rather than replaced by a random one, and with an error other than
    // that of a failed read.
    const CommandRun empty = get({"--limit", "1", "--consumer-group", ""});
    EXPECT_EQ(empty.exitCode, 3) << empty.err;
    EXPECT_THAT(empty.err, Not(HasSubstr("Failed to read partitions")));
}

TEST_F(StreamGetTest, ATimeOutOfZeroEndsTheRunAtOnce) {
    const CommandRun run = get({"--timeout", "0"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
}

TEST_F(StreamGetTest, TheTimeOutRunsOnTheRunsClock) {
    auto clock = std::make_shared<base::runtime::ManualClock>();
    // The clock has to be in place before the run starts, since the command measures its time-out
    // on it.
    harness_.clock(clock);
    // The run blocks until its time-out, so it needs a thread of its own while this one moves the
    // clock.
    auto run = std::async(std::launch::async, [this] { return get({"--timeout", "30"}); });
    // Wait until the command is waiting on the clock. If the time moved earlier, the 29 seconds
    // could pass before the time-out had begun, and one more second would not end the run.
    clock->awaitWaiters(1);
    clock->advance(std::chrono::seconds(29));
    EXPECT_EQ(run.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "still waiting after 29 s";
    clock->advance(std::chrono::seconds(1));
    const CommandRun done = run.get();
    EXPECT_EQ(done.exitCode, 0) << done.err;
    EXPECT_EQ(harness_.platform().count("POST", "/stream/v2/layers/events/subscribe"), 1u)
        << "the time-out starts once the subscription is there";
}

TEST_F(StreamGetTest, EdgeValuesOfLimitAndTimeOutAreRefusedClearly) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // 2147483648 is one more than a signed 32-bit integer holds, and the 23-digit limit does not
    // fit 64 bits either. Such values have to be reported with the option's name, not wrapped or
    // cut down.
    const std::vector<Case> cases{
        {{"--limit", "-1"}, "Parameter --limit should be positive (found -1)"},
        {{"--timeout", "-5"}, "Parameter --timeout should be positive (found -5)"},
        {{"--timeout", "2147483648"}, "--timeout"},
        {{"--limit", "99999999999999999999999"}, "--limit"},
        {{"--limit", "ten"}, "--limit"},
    };
    for (const Case& c : cases) {
        const CommandRun run = get(c.args);
        EXPECT_EQ(run.exitCode, 1) << c.args.at(1);
        EXPECT_THAT(run.err, HasSubstr(c.message)) << c.args.at(1);
        // The platform is shared by the cases, so a count of zero after each one shows that none
        // has reached the subscription: options are checked first.
        EXPECT_EQ(harness_.platform().count("POST", "/stream/v2/layers/events/subscribe"), 0u);
    }
    // A limit of 0 ends the run at once, so the largest time-out can be tried without waiting for
    // it.
    EXPECT_EQ(get({"--timeout", "2147483647", "--limit", "0"}).exitCode, 0) << "the largest value is accepted";
}

TEST_F(StreamGetTest, AMissingCatalogIsNotFound) {
    // Takes the place of the successful HEAD answer that StreamFakeLayer set up for the catalog.
    // Exit code 4 stands for not found, apart from 1 for refused options and 3 for a failed read.
    harness_.platform().on("HEAD", qev::test::stream::kCatalogPath, support::Reply::json("", 404));
    const CommandRun run = get({"--limit", "1"});
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_THAT(run.err, HasSubstr("does not exist"));
    // Nothing is written or announced for a catalog that does not exist.
    const fs::path folder = work_.path() / "never-made";
    const CommandRun toFiles = get({"--limit", "1", "--output", folder.string()});
    EXPECT_EQ(toFiles.exitCode, 4);
    EXPECT_EQ(toFiles.out, "");
    EXPECT_FALSE(fs::exists(folder));
}

TEST(StreamGetNames, NotificationNamesUseTheLocalTimeWithoutBlanksColonsOrPoints) {
    const char* previous = std::getenv("TZ");
    // Copied before TZ is changed, because the pointer from getenv may no longer be valid after
    // that.
    const std::string saved = previous ? previous : "";
    qev::test::setEnvironment("TZ", "UTC");
    // Makes the C library read TZ again; the expected names below hold for UTC only.
    tzset();
    // 2024-03-02 12:34:56.780 UTC
    const std::int64_t millis = 1709382896780;
    // The milliseconds lose their trailing zeros: 780 becomes 78, and in the next check 0 stays as
    // a single 0. There, two points or two blanks in a row also become one dash.
    EXPECT_EQ(StreamGet::resolveNotificationMessageName("mycat", "events", millis),
              "mycat_events_2024-03-02-12-34-56-78");
    EXPECT_EQ(StreamGet::resolveNotificationMessageName("my..cat", "a  b", millis - 780),
              "my-cat_a-b_2024-03-02-12-34-56-0");
    // A variable that was unset is removed again rather than set to an empty string, so later
    // tests in this process find the zone as it was.
    qev::test::setEnvironment("TZ", previous ? std::optional<std::string>(saved) : std::nullopt);
    tzset();
}

TEST(StreamGetNames, FileNamesCountOnFromTheHighestNumberInTheFolder) {
    TempDir folder;
    const std::string dir = folder.path().string();
    // Results are compared as paths, so the spelling of the separators does not matter. A folder
    // that does not exist has no numbers to count on from and yields the plain name.
    EXPECT_EQ(fs::path(StreamGet::getPathForFiles(dir + "/absent", "p", "")), fs::path(dir + "/absent/p"));
    EXPECT_EQ(fs::path(StreamGet::getPathForFiles(dir, "p", "-decoded.json")), fs::path(dir + "/p-decoded.json"));
    folder.write("p-decoded.json", "");
    // The plain name counts as taken only with the same suffix, and the number goes between name
    // and suffix.
    EXPECT_EQ(fs::path(StreamGet::getPathForFiles(dir, "p", "-decoded.json")), fs::path(dir + "/p_1-decoded.json"));
    folder.write("q_x1", "");
    EXPECT_EQ(fs::path(StreamGet::getPathForFiles(dir, "q", "")), fs::path(dir + "/q")) << "q_x1 does not count";
    folder.write("q_7", "");
    EXPECT_EQ(fs::path(StreamGet::getPathForFiles(dir, "q", "")), fs::path(dir + "/q_8")) << "even without q itself";
    EXPECT_THROW(StreamGet::getPathForFiles(dir, "a/b", ""), std::exception);
    EXPECT_THROW(StreamGet::getPathForFiles(dir, "", ""), std::exception);
}

TEST(StreamGroup, TheLocalTreeHasNoIngestAndAsksForTheRightClientMode) {
    StreamCommandGroup remote(false);
    StreamCommandGroup local(true);
    const auto remoteChildren = remote.createChildCommands();
    const auto localChildren = local.createChildCommands();
    EXPECT_EQ(remoteChildren.size(), 3u);
    EXPECT_TRUE(remoteChildren.count("ingest"));
    EXPECT_EQ(localChildren.size(), 2u);
    EXPECT_FALSE(localChildren.count("ingest"));
    EXPECT_EQ(remote.getDescription(), "Manages stream layers partitions");

    struct Case {
        bool local;
        std::vector<std::string> args;
        ClientConfigurationMode mode;
    };
    // Without the local flag the mode is FAST_WARM_UP even when decoding. A local command stays
    // offline unless decoding is switched on, which makes it LOCAL_ONLINE; "--decode false" counts
    // like no option.
    const std::vector<Case> cases{
        {false, {"c", "l", "--decode", "true"}, ClientConfigurationMode::FAST_WARM_UP},
        {true, {"c", "l"}, ClientConfigurationMode::LOCAL_OFFLINE},
        {true, {"c", "l", "--decode", "true"}, ClientConfigurationMode::LOCAL_ONLINE},
        {true, {"c", "l", "--decode", "false"}, ClientConfigurationMode::LOCAL_OFFLINE},
    };
    for (const Case& c : cases) {
        StreamGet get(c.local);
        CommandOptions getOptions;
        get.init(getOptions);
        // The mode depends on the option values, so it can be read only after init has declared
        // the options and parse has filled them.
        getOptions.parse(c.args);
        EXPECT_EQ(get.getClientConfigurationMode(), c.mode);
        std::vector<std::string> putArgs = c.args;
        // The same table serves the put command, whose switch is --encode: {"c", "l", "--decode",
        // "true"} becomes {"c", "l", "--encode", "true"}. The local case with two arguments has no
        // switch to rename.
        if (putArgs.size() > 2) putArgs[2] = "--encode";
        StreamPut put(c.local);
        CommandOptions putOptions;
        put.init(putOptions);
        putOptions.parse(putArgs);
        EXPECT_EQ(put.getClientConfigurationMode(), c.mode);
    }
    StreamGet toStdout;
    EXPECT_TRUE(toStdout.hasToPrintToStdout());
    toStdout.setOutputPath(std::string());
    EXPECT_TRUE(toStdout.hasToPrintToStdout()) << "an empty --output is no folder";
    toStdout.setOutputPath(std::string("out"));
    EXPECT_FALSE(toStdout.hasToPrintToStdout());
}

}  // namespace

}  // namespace stream_get_test
