// The stream message model and the decoders of the stream answers: the rules for embedded and referenced data,
// Base64, gzip, and the malformed answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data/client/service/stream/StreamEndpoints.h"
#include "platform/data/client/service/stream/StreamMessage.h"
#include "platform/data/client/utils/GZip.h"

namespace ostrel::platform::data::client::service::stream {
namespace {

std::vector<std::byte> bytes(std::string_view text) {
    std::vector<std::byte> out;
    for (char c : text) out.push_back(static_cast<std::byte>(c));
    return out;
}

std::string base64(const std::vector<std::byte>& data) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < data.size(); i += 3) {
        unsigned v = (unsigned(data[i]) << 16) | (unsigned(data[i + 1]) << 8) | unsigned(data[i + 2]);
        for (int s = 18; s >= 0; s -= 6) out += alphabet[(v >> s) & 63];
    }
    if (data.size() - i == 1) {
        unsigned v = unsigned(data[i]) << 16;
        out += std::string{alphabet[(v >> 18) & 63], alphabet[(v >> 12) & 63]} + "==";
    } else if (data.size() - i == 2) {
        unsigned v = (unsigned(data[i]) << 16) | (unsigned(data[i + 1]) << 8);
        out += std::string{alphabet[(v >> 18) & 63], alphabet[(v >> 12) & 63], alphabet[(v >> 6) & 63]} + "=";
    }
    return out;
}

StreamMessage message(std::optional<std::string> data, std::optional<std::string> handle = std::nullopt) {
    StreamMessage m;
    m.metaData.partition = "p1";
    m.metaData.data = std::move(data);
    m.metaData.dataHandle = std::move(handle);
    m.offset = {3, 42};
    return m;
}

const StreamEmbeddedPartitionMessage& embedded(const std::shared_ptr<const StreamPartitionMessage>& p) {
    return dynamic_cast<const StreamEmbeddedPartitionMessage&>(*p);
}

TEST(StreamModelTest, EmbeddedOrReferenced) {
    auto referenced = StreamPartitionMessage::apply("l", message("AAAA", "h1"), false, false);
    ASSERT_NE(dynamic_cast<const StreamReferencedPartitionMessage*>(referenced.get()), nullptr);
    EXPECT_EQ(dynamic_cast<const StreamReferencedPartitionMessage&>(*referenced).dataHandle(), "h1");

    auto empty = StreamPartitionMessage::apply("l", message("", ""), false, false);
    EXPECT_TRUE(embedded(empty).data().empty());
    EXPECT_EQ(empty->dataSize(), 0);
    EXPECT_FALSE(empty->isDeleted());
    EXPECT_FALSE(empty->additionalMetadata());
    EXPECT_EQ(empty->streamPartition(), 3);
    EXPECT_EQ(empty->offset(), 42);
    EXPECT_EQ(empty->partition(), "p1");

    auto sized = message(base64(bytes("abc")));
    sized.metaData.dataSize = 99;
    EXPECT_EQ(StreamPartitionMessage::apply("l", sized, false, false)->dataSize(), 99);

    try {
        StreamPartitionMessage::apply("l", message(std::nullopt, ""), false, false);
        FAIL() << "no failure";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "The stream message contains neither dataHandle nor embedded data");
    }
    auto noId = message("");
    noId.metaData.partition.reset();
    EXPECT_THROW(StreamPartitionMessage::apply("l", noId, false, false)->partition(), std::invalid_argument);
}

TEST(StreamModelTest, Base64IsStrict) {
    EXPECT_EQ(decodeBase64("YWJj"), bytes("abc"));
    EXPECT_EQ(decodeBase64("YWI="), bytes("ab"));
    EXPECT_EQ(decodeBase64("YQ=="), bytes("a"));
    EXPECT_EQ(decodeBase64(""), bytes(""));
    for (const char* bad : {"YWJ", "YW=j", "YWJj\n", "YW Jj", "YW-_", "Y===", "YR==", "====", "YWJj="}) {
        EXPECT_THROW(decodeBase64(bad), std::invalid_argument) << bad;
        EXPECT_THROW(StreamPartitionMessage::apply("l", message(bad), false, false), std::invalid_argument) << bad;
    }
}

TEST(StreamModelTest, GzipRules) {
    const auto gz = GZip::compress(bytes("abc"));
    // Compressed layer: inflated. Plain layer: passed on as it is.
    EXPECT_EQ(embedded(StreamPartitionMessage::apply("l", message(base64(gz)), true, false)).data(), bytes("abc"));
    EXPECT_EQ(embedded(StreamPartitionMessage::apply("l", message(base64(gz)), false, false)).data(), gz);
    // Shorter than a gzip member, or no magic: unchanged.
    std::vector<std::byte> short17(17, std::byte{0});
    short17[0] = std::byte{0x1f};
    short17[1] = std::byte{0x8b};
    EXPECT_EQ(embedded(StreamPartitionMessage::apply("l", message(base64(short17)), true, false)).data(), short17);
    EXPECT_EQ(embedded(StreamPartitionMessage::apply("l", message(base64(bytes("plain"))), true, false)).data(),
              bytes("plain"));
    // Gzip-looking garbage is reported, with or without the force switch; the switch inflates anything.
    std::vector<std::byte> garbage(40, std::byte{0x55});
    garbage[0] = std::byte{0x1f};
    garbage[1] = std::byte{0x8b};
    EXPECT_THROW(StreamPartitionMessage::apply("l", message(base64(garbage)), true, false), GZipIOException);
    EXPECT_THROW(StreamPartitionMessage::apply("l", message(base64(bytes("plain"))), true, true), GZipIOException);
}

TEST(StreamModelTest, SubscribeAnswers) {
    EXPECT_EQ(decodeStreamOutput(R"({"nodeBaseURL":"https://n/","subscriptionId":"s","x":[1,{"a":null}],"y":null} )"),
              (StreamOutput{"https://n/", "s"}));
    struct Case {
        const char* text;
        const char* names;
    } cases[] = {
        {R"({"nodeBaseURL":"u"})", "subscriptionId"},
        {R"({})", "nodeBaseURL"},
        {R"({"x":1})", "nodeBaseURL"},
        {R"({"nodeBaseURL":"u","nodeBaseURL":"v","subscriptionId":"s"})", "duplicate"},
        {R"({"nodeBaseURL":"u","subscriptionId":"s","subscriptionId":"s"})", "duplicate"},
        {"null", "malformed"},
        {"[]", "malformed"},
        {R"({"nodeBaseURL":1,"subscriptionId":"s"})", "not a string"},
        {R"({"nodeBaseURL":["u"],"subscriptionId":"s"})", "not a string"},
        {R"({"nodeBaseURL":null,"subscriptionId":"s"})", "not a string"},
        {R"({"nodeBaseURL":"u","subscriptionId":"s"} x)", "malformed"},
        {R"({"nodeBaseURL":"u",)", "malformed"},
        {"", "malformed"},
    };
    for (const auto& c : cases) {
        try {
            decodeStreamOutput(c.text);
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.names), std::string::npos) << c.text << ": " << e.what();
        }
    }
}

TEST(StreamModelTest, ConsumeAnswers) {
    EXPECT_TRUE(parseMessages(R"({"messages":[]})").empty());
    EXPECT_TRUE(parseMessages(R"({})").empty());
    EXPECT_TRUE(parseMessages(R"({"messages":null,"other":1})").empty());
    auto three = parseMessages(
        R"({"messages":[{"metaData":{"partition":"a","data":"","timestamp":5,"extra":1},"offset":{"partition":0,"offset":1}},)"
        R"({"metaData":{},"offset":{"partition":1,"offset":2}},{"metaData":{"dataHandle":"h"},"offset":{"partition":2,"offset":3}}]})");
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[0].metaData.timestamp, 5);
    EXPECT_EQ(three[1].offset, (StreamMessageOffset{1, 2}));
    EXPECT_EQ(three[2].metaData.dataHandle, "h");
    for (const char* bad : {
             "not json",
             "[]",
             "null",
             R"({"messages":{}})",
             R"({"messages":[1]})",
             R"({"messages":[{"metaData":{}}]})",
             R"({"messages":[{"metaData":{},"offset":{"partition":1}}]})",
             R"({"messages":[{"metaData":{},"offset":{"offset":1}}]})",
             R"({"messages":[{"offset":{"partition":1,"offset":1}}]})",
             R"({"messages":[{"metaData":{},"offset":{"partition":"x","offset":1}}]})",
         }) {
        EXPECT_ANY_THROW(parseMessages(bad)) << bad;
    }
}

TEST(StreamModelTest, OffsetsAndAddresses) {
    std::vector<StreamMessage> batch = {message(""), message(""), message("")};
    batch[0].offset = {0, 4};
    batch[1].offset = {0, 9};
    batch[2].offset = {3, 2};
    EXPECT_EQ(highestOffsets(batch).toMap, (std::map<std::int32_t, std::int64_t>{{0, 9}, {3, 2}}));
    EXPECT_EQ(Commit::serializeOffsets(CommitOffsets{{{0, 15}}}), R"({"offsets":[{"partition":0,"offset":15}]})");

    EXPECT_EQ(Consume("https://n:1/base/", "l", "s 1&").uri(),
              "https://n:1/base/layers/l/partitions?subscriptionId=s%201%26&mode=parallel");
    EXPECT_EQ(Consume("https://n:1/base", "l", "s").uri(), Consume("https://n:1/base/", "l", "s").uri());
    EXPECT_EQ(Unsubscribe("https://n/b//", "l", "s").uri(),
              "https://n/b//layers/l/subscribe?subscriptionId=s&mode=parallel");
    EXPECT_EQ(Subscribe("l", "g", "latest", "c").httpEntity()->data,
              R"({"kafkaConsumerProperties":{"group.id":"g","auto.offset.reset":"latest"}})");
    EXPECT_TRUE(Subscribe("l", "g", "latest", "c").retriableHttpStatusCodes().count(412));
    EXPECT_FALSE(Consume("https://n", "l", "s").retriableHttpStatusCodes().count(412));
}

}  // namespace
}  // namespace ostrel::platform::data::client::service::stream
