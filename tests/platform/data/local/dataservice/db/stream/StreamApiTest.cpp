/*
 * Tests the stream store, which appends messages to layers and reads them back by offset, and the
 * rule that a message holds either data or a handle. The store assigns offsets itself from one
 * counter shared by the layers, and the offset inside a message passed to putPartitions is
 * ignored. A read takes a layer, an inclusive first offset and a limit. The fixture builds a
 * StreamApi for each test, and tests that need a state the api does not offer use the StreamModule
 * or plain SQL.
 */
#include <gtest/gtest.h>

#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/dataservice/db/blob/StorageTestSupport.h"
#include "platform/data/local/dataservice/db/module/StreamModule.h"
#include "platform/data/local/dataservice/db/stream/StreamApi.h"

using namespace storage_test;

namespace {

using ds::model::Stream;
using ds::stream::StreamApi;
using ostrel::platform::data::local::common::NoSuchElementException;

// The time ends in 123 milliseconds, so a store that kept whole seconds would fail the comparisons
// of whole records.
const auto when = std::chrono::system_clock::time_point(std::chrono::milliseconds(1'700'000'000'123));

Stream::Partition message(const std::string& layer, const std::string& partition, std::int64_t offset = 0) {
    // The partition name doubles as the data, which gives messages different content without
    // another argument.
    return Stream::Partition(layer, partition, std::nullopt, std::nullopt, std::nullopt, bytes(partition), std::nullopt,
                             when, offset);
}

std::vector<std::int64_t> offsets(const std::vector<Stream::Partition>& partitions) {
    std::vector<std::int64_t> out;
    for (const auto& p : partitions) out.push_back(p.offset());
    return out;
}

TEST(StreamPartitionTest, ExactlyOneOfDataAndHandle) {
    const std::string both = "requirement failed: Either data or handle, but not both, must be defined.";
    EXPECT_EQ(failure<std::invalid_argument>(
                  [] { Stream::Partition("s", "p", {}, {}, {}, bytes("x"), std::string("h"), when, 0); }),
              both);
    EXPECT_EQ(failure<std::invalid_argument>(
                  [] { Stream::Partition("s", "p", {}, {}, {}, std::nullopt, std::nullopt, when, 0); }),
              both);
    // Empty data still counts as data: the rule looks at whether the value is there, not at its
    // length.
    EXPECT_NO_THROW(Stream::Partition("s", "p", {}, {}, {}, db::Bytes{}, std::nullopt, when, 0));
    EXPECT_NO_THROW(Stream::Partition("s", "p", {}, {}, {}, std::nullopt, std::string(""), when, 0));
    // Neither '_' nor '/' is among the characters a handle may contain.
    for (const std::string handle : {"a_b", "a/b"}) {
        EXPECT_EQ(failure<std::invalid_argument>(
                      [&] { Stream::Partition("s", "p", {}, {}, {}, std::nullopt, handle, when, 0); }),
                  "requirement failed: DataHandle may only contain a-z, A-Z-, 0-9, . and '-' characters, "
                  "dataHandle given: " +
                      handle);
    }
}

struct StreamApiTest : StorageFixture {
    void SetUp() override {
        StorageFixture::SetUp();
        stream = std::make_unique<StreamApi>(*database);
    }
    void TearDown() override {
        stream.reset();
        StorageFixture::TearDown();
    }
    std::unique_ptr<StreamApi> stream;
};

TEST_F(StreamApiTest, OffsetsStartAtOneInterleaveAndAreNeverReused) {
    EXPECT_EQ(stream->getLatestOffset("s"), std::nullopt);
    // The offsets 99 and 7 are decoys: the messages are stored as 1 and 2, in the order of the
    // batch.
    stream->putPartitions("s", {message("s", "a", 99), message("s", "b", 7)});
    stream->putPartitions("r", {message("r", "x")});
    stream->putPartitions("s", {message("s", "c")});
    // An empty batch is accepted and uses up no offset, as the 5 at the end of the test shows.
    stream->putPartitions("s", {});
    // Layer "r" took 3 from the shared counter, so "s" has a gap between 2 and 4. Readers must not
    // expect consecutive offsets within one layer.
    EXPECT_EQ(offsets(stream->getPartitions("s", 0, 10)), (std::vector<std::int64_t>{1, 2, 4}));
    EXPECT_EQ(offsets(stream->getPartitions("r", 0, 10)), (std::vector<std::int64_t>{3}));
    EXPECT_EQ(stream->getLatestOffset("r"), 3);
    EXPECT_EQ(stream->getLatestOffset("s"), 4);

    const auto first = stream->getPartitions("s", 1, 1);
    ASSERT_EQ(first.size(), 1u);
    // Compares the whole record, which shows that the stored offset 1 replaced the 99 that was
    // sent.
    EXPECT_EQ(first[0], message("s", "a", 1));

    // After the layer's messages are gone, new ones still get larger offsets.
    ds::module::StreamModule module(*database);
    database->run(module.deleteStreamVolume("s"));
    // Deleting again, with nothing left to delete, is harmless.
    database->run(module.deleteStreamVolume("s"));
    EXPECT_EQ(stream->getLatestOffset("s"), std::nullopt);
    stream->putPartitions("s", {message("s", "d")});
    // The counter outlives its rows: 4 was the last offset given out, so the next is 5 although
    // the layer was empty.
    EXPECT_EQ(stream->getLatestOffset("s"), 5);
}

TEST_F(StreamApiTest, ReadsFromAnInclusiveOffsetWithALimit) {
    stream->putPartitions("s", {message("s", "a"), message("s", "b"), message("s", "c")});
    struct Case {
        std::int64_t from;
        std::int64_t limit;
        std::vector<std::int64_t> expected;
    };
    // Offset 2 itself is part of a read from 2, and a start of 4 lies past the last message and
    // gives nothing. A limit of 0 or -1 also gives nothing; a negative limit does not mean "no
    // limit".
    for (const auto& c :
         std::vector<Case>{{0, 10, {1, 2, 3}}, {2, 10, {2, 3}}, {2, 1, {2}}, {4, 10, {}}, {1, 0, {}}, {1, -1, {}}}) {
        EXPECT_EQ(offsets(stream->getPartitions("s", c.from, c.limit)), c.expected) << c.from << " " << c.limit;
    }
    EXPECT_TRUE(stream->getPartitions("nothing", 0, 10).empty());

    // Empty data and the two zeros must come back as present values. A store that turned them into
    // nulls would break the comparison, or the rule that data or a handle is defined.
    const Stream::Partition empty("s", "e", std::string("c"), 0, 0, db::Bytes{}, std::nullopt, when, 0);
    stream->putPartitions("s", {empty});
    EXPECT_EQ(stream->getPartitions("s", 4, 1),
              (std::vector<Stream::Partition>{
                  Stream::Partition("s", "e", std::string("c"), 0, 0, db::Bytes{}, std::nullopt, when, 4)}));
}

TEST_F(StreamApiTest, ABatchWithAnUnknownLayerStoresNothing) {
    // The first message is valid by itself, so finding no offset afterwards shows that the whole
    // batch was undone.
    EXPECT_THROW(stream->putPartitions("s", {message("s", "a"), message("missing", "b")}), NoSuchElementException);
    EXPECT_EQ(stream->getLatestOffset("s"), std::nullopt);
}

TEST_F(StreamApiTest, AStoredRowThatBreaksTheRecordFailsTheRead) {
    // Plain SQL is used because Stream::Partition cannot be constructed with both values. The
    // table accepts the row, so the rule is enforced when the read builds the record, and the read
    // throws instead of skipping it.
    exec(*database,
         "INSERT INTO STREAM_PARTITION (LAYER, PARTITION, DATA, HANDLE, TIMESTAMP) VALUES ('s', 'p', x'01', 'h', 0)");
    EXPECT_EQ(failure<std::invalid_argument>([&] { stream->getPartitions("s", 0, 10); }),
              "requirement failed: Either data or handle, but not both, must be defined.");
}

}  // namespace
