#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "base/runtime/Clock.h"
#include "platform/data/local/dataservice/db/model/Stream.h"
#include "platform/data/local/dataservice/db/stream/StreamApi.h"
#include "platform/data/local/dataservice/tools/copy/impl/StreamPull.h"
#include "platform/data/local/tools/copy/impl/CopySourceData.h"

namespace ostrel::platform::data::local::tools::copytest {
namespace {

using Stream = ds::model::Stream;

// Appends messages to the source's stream layer: partition id and payload; long payloads go to the blob store.
void putSourceMessages(ds::CatalogDatabase& source, const std::vector<std::pair<std::string, Bytes>>& messages) {
    std::vector<Stream::Partition> rows;
    const auto now = std::chrono::system_clock::now();
    for (const auto& [id, data] : messages) {
        if (data.size() > 1000000) {
            const auto handle = "h-" + id;
            ds::blob::BlobApi(source).put("stream", handle, data);
            rows.emplace_back("stream", id, std::nullopt, static_cast<std::int64_t>(data.size()), std::nullopt,
                              std::nullopt, handle, now, 0);
        } else {
            rows.emplace_back("stream", id, std::nullopt, static_cast<std::int64_t>(data.size()), std::nullopt, data,
                              std::nullopt, now, 0);
        }
    }
    ds::stream::StreamApi(source).putPartitions("stream", rows);
}

// The payload's size and its first and last bytes.
std::string summary(const Bytes& data) {
    std::string text = std::to_string(data.size());
    for (std::size_t i = 0; i < data.size() && i < 16; ++i) text += static_cast<char>(data[i]);
    if (data.size() > 16) text += "..." + std::string(1, static_cast<char>(data.back()));
    return text;
}

std::vector<std::pair<std::string, Bytes>> messages(const std::string& prefix, int from, int to) {
    std::vector<std::pair<std::string, Bytes>> out;
    for (int i = from; i <= to; ++i) out.emplace_back(prefix + std::to_string(i), payload(prefix + std::to_string(i)));
    return out;
}

// The stored messages of the local stream layer, sorted by partition id (the source keeps the order of the messages
// of one partition id only): partition id and a short form of the payload (blobs read back).
std::vector<std::pair<std::string, std::string>> localMessages(ds::CatalogDatabase& target) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& row : ds::stream::StreamApi(target).getPartitions("stream", 0, 100000)) {
        const auto data = row.data() ? *row.data() : ds::blob::BlobApi(target).get("stream", *row.handle());
        out.emplace_back(row.partition(), summary(data));
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::pair<std::string, std::string>> expected(std::vector<std::pair<std::string, Bytes>> messages) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [id, data] : messages) out.emplace_back(id, summary(data));
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> ids(const std::vector<std::pair<std::string, std::string>>& messages) {
    std::vector<std::string> out;
    for (const auto& m : messages) out.push_back(m.first);
    return out;
}

std::int64_t count(ds::CatalogDatabase& database, const std::string& sql) {
    return database.run<std::int64_t>([&](common::db::Connection& connection) {
        std::int64_t n = 0;
        connection.query(sql, {}, [&](SQLite::Statement& row) { n = row.getColumn(0).getInt64(); });
        return n;
    });
}

struct StreamPullTest : CopyFixture {
    std::unique_ptr<copy::CopyPull> updateWithLimit(std::int32_t limit) {
        auto command = update();
        command->withMessageCount(limit);
        return command;
    }
};

TEST_F(StreamPullTest, ALimitedPullStoresExactlyTheLimitAndTheNextGoesOnAfterItsCommit) {
    auto source = sourceDatabase();
    putSourceMessages(*source, messages("m", 1, 7));
    auto command = create();
    command->withMessageCount(3);  // batches of at most 3
    command->execute();
    EXPECT_EQ(localMessages(*targetDatabase()).size(), 3u);

    updateWithLimit(4)->execute();
    EXPECT_EQ(localMessages(*targetDatabase()), expected(messages("m", 1, 7)));
}

TEST_F(StreamPullTest, PayloadsAboveOneMebibyteBecomeBlobsUnderNewHandles) {
    auto source = sourceDatabase();
    const Bytes inline_(1048576, std::byte{'i'});
    const Bytes blob(1048577, std::byte{'b'});
    putSourceMessages(*source, {{"inline", inline_}, {"blob", blob}});
    auto command = create();
    command->withMessageCount(2);
    command->execute();
    auto target = targetDatabase();
    const auto rows = ds::stream::StreamApi(*target).getPartitions("stream", 0, 10);
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.partition());
        const bool isBlob = row.partition() == "blob";
        EXPECT_EQ(row.data().has_value(), !isBlob);
        EXPECT_EQ(row.handle().has_value(), isBlob);
        if (isBlob) {
            EXPECT_NE(row.handle(), "h-blob");  // a handle of the copy's own
        }
    }
    EXPECT_EQ(localMessages(*target), expected({{"inline", inline_}, {"blob", blob}}));
}

TEST_F(StreamPullTest, AGlobFilterKeepsOnlyMatchingMessagesWhichAloneCountAgainstTheLimit) {
    auto source = sourceDatabase();
    putSourceMessages(*source,
                      {{"a1", payload("1")}, {"b1", payload("2")}, {"a2", payload("3")}, {"a3", payload("4")}});
    auto command = create();
    command->withFilters({{"stream", copy::GlobFilter::of("a*")}});
    command->withMessageCount(3);
    command->execute();
    EXPECT_EQ(ids(localMessages(*targetDatabase())), (std::vector<std::string>{"a1", "a2", "a3"}));
}

// A batch that cannot be stored is neither acknowledged nor committed, and the blobs placed for it are removed: the
// next pull stores it, and the copy ends with every message exactly once.
TEST_F(StreamPullTest, AFailedBatchIsNotCommittedLeavesNoBlobsAndIsStoredByTheNextPull) {
    auto source = sourceDatabase();
    auto all = messages("m", 1, 2);
    all.emplace_back("big", Bytes(1048577, std::byte{'b'}));
    all.emplace_back("bad", payload("bad"));
    for (auto& m : messages("m", 3, 4)) all.push_back(m);
    putSourceMessages(*source, all);
    createConfigurationOnly()->execute();
    auto target = targetDatabase();
    target->run<void>([](common::db::Connection& connection) {
        connection.execute(
            "CREATE TRIGGER refuse_bad BEFORE INSERT ON \"STREAM_PARTITION\" WHEN NEW.\"PARTITION\" = 'bad' "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    });
    updateWithLimit(2)->execute();                                               // m1, m2, committed
    EXPECT_NE(failureOf([&] { updateWithLimit(4)->execute(); }), "no failure");  // big, bad, m3, m4: refused
    const auto committed = localMessages(*target);
    EXPECT_EQ(committed.size(), 2u);
    EXPECT_EQ(count(*target, "SELECT COUNT(*) FROM \"BLOB_DURABLE_VOLUME\" WHERE \"LAYER\" = 'stream'"),
              count(*target, "SELECT COUNT(*) FROM \"STREAM_PARTITION\" WHERE \"HANDLE\" IS NOT NULL"));

    target->run<void>([](common::db::Connection& connection) { connection.execute("DROP TRIGGER refuse_bad"); });
    EXPECT_EQ(localMessages(*target), committed);  // the refused batch left nothing
    updateWithLimit(static_cast<std::int32_t>(all.size() - committed.size()))->execute();
    EXPECT_EQ(localMessages(*target), expected(all));
}

TEST_F(StreamPullTest, TheTimeWindowEndsALayerThatReachesNoLimit) {
    auto source = sourceDatabase();
    putSourceMessages(*source, messages("m", 1, 2));
    // Not quiet: the wait names its time-out option and how long it may last.
    auto command = std::make_unique<copy::CopyInitAndPull>(sourceZri(), *runtime);
    command->withLocalDirectory(targetDirectory());
    command->withMessageCount(1000);
    command->withTimeWindow(1);
    ::testing::internal::CaptureStdout();
    command->execute();
    EXPECT_NE(::testing::internal::GetCapturedStdout().find(
                  "Layer stream waits for new messages until the stream time-out (--stream-timeout): 1 s left"),
              std::string::npos);
    EXPECT_EQ(localMessages(*targetDatabase()), expected(messages("m", 1, 2)));
    // What was stored was committed: the next pull gets only new messages.
    putSourceMessages(*source, messages("m", 3, 3));
    updateWithLimit(1)->execute();
    EXPECT_EQ(localMessages(*targetDatabase()), expected(messages("m", 1, 3)));
}

// At the end of the time window the messages downloaded by then are stored and committed, the others are left to
// the next pull: across the two pulls every message is stored exactly once. The window runs on a manual clock.
TEST_F(StreamPullTest, AtTheEndOfTheTimeWindowWhatWasDownloadedIsStoredAndTheRestComesNextTime) {
    auto source = sourceDatabase();
    putSourceMessages(*source, messages("m", 1, 5));
    createConfigurationOnly()->execute();
    auto command = update();
    command->withMessageCount(1000);
    command->withTimeWindow(60);
    auto clock = std::make_shared<base::runtime::ManualClock>();
    copy::impl::StreamPull pull(*command, clock);
    // Two deadline waits: the window (the calling thread) and an open batch (the writer, which holds a message).
    std::thread window([&] {
        clock->awaitWaiters(2);
        clock->advance(std::chrono::seconds(61));
    });
    pull.execute();
    window.join();
    const auto first = localMessages(*targetDatabase());
    EXPECT_GE(first.size(), 1u);
    if (first.size() < 5) updateWithLimit(static_cast<std::int32_t>(5 - first.size()))->execute();
    EXPECT_EQ(localMessages(*targetDatabase()), expected(messages("m", 1, 5)));
}

TEST_F(StreamPullTest, APullOfAFileWithoutStreamStateFails) {
    createConfigurationOnly()->execute();
    auto target = targetDatabase();
    deleteProperty(*target, "ostrel.platform.local-dataservice.copy.stream");
    EXPECT_EQ(failureOf([&] { updateWithLimit(1)->execute(); }),
              "Database file " + targetFile().string() + " has not been initialized.");
}

}  // namespace
}  // namespace ostrel::platform::data::local::tools::copytest
