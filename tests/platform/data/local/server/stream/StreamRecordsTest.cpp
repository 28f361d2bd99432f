/*
 * Checks how the stream API's JSON bodies turn into records and back. Request texts go through the
 * three read functions, which ignore unknown keys and do not check ranges, but refuse wrong types
 * and repeated properties with std::invalid_argument. Answers go through writeStreamBody, which
 * leaves absent fields out. The last test covers the step before writing, where a stored partition
 * becomes a message for a given topic partition. The tests share no state, only the helper that
 * wraps consumer properties in a subscription body.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/data/local/dataservice/server/stream/StreamRecords.h"

namespace ostrel::platform::data::local::dataservice::server::stream {
namespace {

// Wraps the object as a subscription body and reads that, so "{}" is read as
// {"kafkaConsumerProperties":{}}. If the properties come back absent, the test is marked failed
// but goes on with defaults, since an empty optional must not be dereferenced.
KafkaConsumerProperties propertiesOf(const std::string& json) {
    const auto body = readSubscriptionProperties(R"({"kafkaConsumerProperties":)" + json + "}");
    EXPECT_TRUE(body.kafkaConsumerProperties) << json;
    return body.kafkaConsumerProperties.value_or(KafkaConsumerProperties{});
}

TEST(StreamRecordsTest, EmptyPropertiesTakeTheEightDefaultsAndNoGroup) {
    const auto properties = propertiesOf("{}");
    EXPECT_EQ(properties.autoCommitIntervalMs, 5000);
    EXPECT_EQ(properties.autoOffsetReset, "earliest");
    EXPECT_FALSE(properties.enableAutoCommit);
    EXPECT_EQ(properties.fetchMaxBytes, 52428800);
    EXPECT_EQ(properties.fetchMaxWaitMs, 500);
    EXPECT_EQ(properties.fetchMinBytes, 1);
    // The group is the one property without a default; it stays absent until a request names it.
    EXPECT_FALSE(properties.groupId);
    EXPECT_EQ(properties.maxPartitionFetchBytes, 1048576);
    EXPECT_EQ(properties.maxPollRecords, 500);
    // A record built in code and one read from an empty object must agree, so the defaults of both
    // have to change together.
    EXPECT_EQ(properties, KafkaConsumerProperties{});
}

TEST(StreamRecordsTest, EveryPropertyReadsUnderItsKafkaKeyAndUnderItsFieldName) {
    // The numbers 1 to 6 are all different, so a value that landed in the wrong field would break
    // the comparison.
    const std::string kafka =
        R"({"auto.commit.interval.ms":1,"auto.offset.reset":"latest","enable.auto.commit":true,"fetch.max.bytes":2,)"
        R"("fetch.max.wait.ms":3,"fetch.min.bytes":4,"group.id":"g","max.partition.fetch.bytes":5,)"
        R"("max.poll.records":6})";
    const std::string fields =
        R"({"autoCommitIntervalMs":1,"autoOffsetReset":"latest","enableAutoCommit":true,"fetchMaxBytes":2,)"
        R"("fetchMaxWaitMs":3,"fetchMinBytes":4,"groupId":"g","maxPartitionFetchBytes":5,"maxPollRecords":6})";
    // Aggregate initialization follows the order in which the fields are declared. Moving a field
    // breaks this line or, where the types still fit, silently gives the values to other fields.
    const KafkaConsumerProperties expected{1, "latest", true, 2, 3, 4, "g", 5, 6};
    EXPECT_EQ(propertiesOf(kafka), expected);
    EXPECT_EQ(propertiesOf(fields), expected);
    // Written under the Kafka keys, in field order.
    EXPECT_EQ(writeStreamBody(expected), kafka);
    KafkaConsumerProperties noGroup;
    // An absent group leaves its key out altogether; it is not written as null.
    EXPECT_EQ(writeStreamBody(noGroup).find("group.id"), std::string::npos);
}

TEST(StreamRecordsTest, EqualityAfterDefaults) {
    struct Case {
        const char* left;
        const char* right;
        bool equal;
    };
    // Defaults are filled in before comparing, so leaving out max.poll.records equals giving 500
    // but not 501. Texts compare exactly: "Latest" is kept as given and differs from "latest".
    const Case cases[] = {
        {R"({"group.id":"g","auto.offset.reset":"latest"})", R"({"groupId":"g","autoOffsetReset":"latest"})", true},
        {R"({"group.id":"g"})", R"({"group.id":"g","max.poll.records":500,"enable.auto.commit":false})", true},
        {R"({"group.id":"g","auto.offset.reset":"Latest"})", R"({"group.id":"g","auto.offset.reset":"latest"})", false},
        {R"({"group.id":"g","maxPollRecords":500})", R"({"group.id":"g","max.poll.records":501})", false},
        {R"({"group.id":"g"})", R"({})", false},
        {R"({"group.id":"g"})", R"({"group.id":"h"})", false},
        // Mixed names in one object.
        {R"({"group.id":"g","maxPollRecords":7})", R"({"groupId":"g","max.poll.records":7})", true},
        // Null is the default, also for the group.
        {R"({"max.poll.records":null,"group.id":null})", R"({})", true},
        // Keys of neither name are ignored, and so is a Kafka key in other letter case.
        {R"({"Group.Id":"g","MAX.POLL.RECORDS":1,"other":[1]})", R"({})", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(propertiesOf(c.left) == propertiesOf(c.right), c.equal) << c.left << " vs " << c.right;
    }
}

TEST(StreamRecordsTest, ValuesAreNotRangeChecked) {
    // Only the type has to fit, so -3 passes. An empty group id is a present value and stays
    // distinct from an absent one.
    const auto properties = propertiesOf(R"({"max.poll.records":-3,"group.id":""})");
    EXPECT_EQ(properties.maxPollRecords, -3);
    EXPECT_EQ(properties.groupId, "");
    // The same holds for offsets: partition 99 lies outside the sixteen partitions the stream
    // tests use, and -1 is no stored offset, yet both are read as they stand.
    const auto commit = readCommitOffsetsRequest(R"({"offsets":[{"partition":99,"offset":-1}]})");
    ASSERT_TRUE(commit.offsets);
    EXPECT_EQ(commit.offsets->at(0), (StreamOffset{99, -1}));
}

TEST(StreamRecordsTest, RequestBodiesThatDoNotMapAreRefused) {
    // Values are not converted between JSON types: "500" is no number, "true" no boolean and 7 no
    // group id. 1.5 is no integer, and 2147483648 is one more than a signed 32-bit integer holds.
    // A repeated property is refused even when both values agree, so no rule is needed for which
    // one wins.
    const char* subscriptions[] = {
        "",
        "[]",
        "\"text\"",
        "7",
        "{",
        R"({"kafkaConsumerProperties":{"max.poll.records":"500"}})",
        R"({"kafkaConsumerProperties":{"enable.auto.commit":"true"}})",
        R"({"kafkaConsumerProperties":{"fetch.min.bytes":"1"}})",
        R"({"kafkaConsumerProperties":{"group.id":7}})",
        R"({"kafkaConsumerProperties":{"max.poll.records":1.5}})",
        R"({"kafkaConsumerProperties":{"max.poll.records":2147483648}})",
        R"({"kafkaConsumerProperties":"g"})",
        R"({"kafkaConsumerProperties":[]})",
        // A property given twice: once under each name, or twice under one key.
        R"({"kafkaConsumerProperties":{"group.id":"a","groupId":"b"}})",
        R"({"kafkaConsumerProperties":{"max.poll.records":1,"maxPollRecords":1}})",
        R"({"kafkaConsumerProperties":{"group.id":"a","group.id":"a"}})",
        R"({"kafkaConsumerProperties":{"groupId":"a","other":1,"groupId":"b"}})",
    };
    for (const auto* body : subscriptions) {
        EXPECT_THROW(readSubscriptionProperties(body), std::invalid_argument) << body;
    }
    // Each entry needs both its partition and its offset; a missing one does not default to 0.
    const char* commits[] = {
        "",
        "[]",
        R"({"offsets":"0"})",
        R"({"offsets":{}})",
        R"({"offsets":[{"partition":"1","offset":2}]})",
        R"({"offsets":[{"partition":1}]})",
        R"({"offsets":[{"offset":1}]})",
        R"({"offsets":[7]})",
    };
    for (const auto* body : commits) {
        EXPECT_THROW(readCommitOffsetsRequest(body), std::invalid_argument) << body;
        // Commit and seek bodies have the same shape, so one list serves both readers.
        EXPECT_THROW(readSeekOffsetsRequest(body), std::invalid_argument) << body;
    }
}

TEST(StreamRecordsTest, AFailureNamesThePropertyByItsFieldName) {
    try {
        readSubscriptionProperties(R"({"kafkaConsumerProperties":{"fetch.min.bytes":"1"}})");
        // Reached only if nothing was thrown. FAIL returns from the test instead of throwing, so
        // the handler below does not see it. EXPECT_THROW would not do here, because the message
        // itself is examined.
        FAIL() << "read";
    } catch (const std::invalid_argument& failure) {
        const std::string text = failure.what();
        // The body used the Kafka key, yet the message gives the path of field names, whichever of
        // the two names the client wrote.
        EXPECT_NE(text.find("kafkaConsumerProperties.fetchMinBytes"), std::string::npos) << text;
        EXPECT_EQ(text.find("fetch.min.bytes"), std::string::npos) << text;
    }
    try {
        readSubscriptionProperties(R"({"kafkaConsumerProperties":{"group.id":"a","group.id":"b"}})");
        FAIL() << "read";
    } catch (const std::invalid_argument& failure) {
        EXPECT_NE(std::string(failure.what()).find("groupId"), std::string::npos) << failure.what();
    }
}

TEST(StreamRecordsTest, ObjectsWithoutTheOptionalFieldReadAsAbsent) {
    // Absent properties stay absent here, unlike an empty object, which reads as a record full of
    // defaults.
    EXPECT_FALSE(readSubscriptionProperties("{}").kafkaConsumerProperties);
    EXPECT_FALSE(readSubscriptionProperties(R"({"kafkaConsumerProperties":null,"x":1})").kafkaConsumerProperties);
    EXPECT_FALSE(readCommitOffsetsRequest("{}").offsets);
    EXPECT_FALSE(readSeekOffsetsRequest(R"({"other":true})").offsets);
    // Unknown keys are ignored inside an offset entry too.
    const auto commit = readCommitOffsetsRequest(R"({"offsets":[{"partition":3,"offset":9,"x":0}]})");
    EXPECT_EQ(commit.offsets, (std::vector<StreamOffset>{{3, 9}}));
}

TEST(StreamRecordsTest, AnswersAreWrittenByFieldNamesWithoutAbsentFields) {
    // An empty list is still written; only absent optional fields are left out.
    EXPECT_EQ(writeStreamBody(ConsumeDataResponse{}), R"({"messages":[]})");
    EXPECT_EQ(writeStreamBody(ConsumerSubscribeResponse{"http://127.0.0.1:1/stream/v2/catalogs/c", "p/c1"}),
              R"({"nodeBaseURL":"http://127.0.0.1:1/stream/v2/catalogs/c","subscriptionId":"p/c1"})");
    Message message;
    message.metaData.partition = "p";
    // Empty data is present data, so the answer below has "data":"", while the fields never set do
    // not appear.
    message.metaData.data = "";
    message.metaData.timestamp = 5;
    message.offset = {2, 7};
    EXPECT_EQ(
        writeStreamBody(ConsumeDataResponse{{message}}),
        R"({"messages":[{"metaData":{"partition":"p","data":"","timestamp":5},"offset":{"partition":2,"offset":7}}]})");
}

TEST(StreamRecordsTest, StoredMessagesAreServedWithTheirTopicPartition) {
    using db::model::Stream;
    // The odd 123 milliseconds would be lost if the time were cut to whole seconds anywhere on the
    // way.
    const auto at = std::chrono::system_clock::time_point(std::chrono::milliseconds(1700000000123));
    const auto bytes = [](const std::string& text) {
        std::vector<std::byte> out;
        for (const char c : text) out.push_back(static_cast<std::byte>(c));
        return out;
    };
    // A stored record knows its partition key but not its topic partition, so the mapper is
    // created for one number, here 11, and puts it into each message's offset.
    const auto serve = StreamMappers::partitionToMessageMapper(11);

    // The two numbers change places: the stored record takes 3 before 2, the metadata lists 2
    // before 3. The bytes 61 ff 3f become "Yf8/", whose slash shows the standard Base64 alphabet,
    // as the URL form would give "_".
    const auto inlined = serve(Stream::Partition("l", "key-1", "c0ffee", 3, 2, bytes("a\xff?"), std::nullopt, at, 42));
    EXPECT_EQ(inlined.metaData, (Metadata{"key-1", "c0ffee", 2, 3, "Yf8/", std::nullopt, std::int64_t{1700000000123}}));
    EXPECT_EQ(inlined.offset, (StreamOffset{11, 42}));

    const auto handled =
        serve(Stream::Partition("l", "key-2", std::nullopt, std::nullopt, std::nullopt, std::nullopt, "h-1", at, 43));
    // A message stored by handle carries the handle and no data.
    EXPECT_EQ(handled.metaData, (Metadata{"key-2", std::nullopt, std::nullopt, std::nullopt, std::nullopt, "h-1",
                                          std::int64_t{1700000000123}}));
    EXPECT_EQ(writeStreamBody(handled),
              R"({"metaData":{"partition":"key-2","dataHandle":"h-1","timestamp":1700000000123},)"
              R"("offset":{"partition":11,"offset":43}})");

    const auto empty = serve(Stream::Partition("l", "k", std::nullopt, std::nullopt, std::nullopt,
                                               std::vector<std::byte>{}, std::nullopt, at, 44));
    // Zero stored bytes give an empty text, not an absent field, so a client can tell an empty
    // message from one whose data lies behind a handle.
    EXPECT_EQ(empty.metaData.data, "");
    EXPECT_FALSE(empty.metaData.dataHandle);
}

}  // namespace
}  // namespace ostrel::platform::data::local::dataservice::server::stream
