// The partition codec and its pull reader: accepted forms and every refusal text.
#include <gtest/gtest.h>

#include <string>

#include "platform/data/client/service/metadata/ReferencePartitionCodec.h"

namespace ostrel::platform::data::client::service::metadata {
namespace {

const std::string Head = R"("version":3,"partition":"p1","layer":"L1")";

ReferencePartition decode(const std::string& text) {
    PullJsonReader reader(text);
    return ReferencePartitionCodec{}.decodeValue(reader, std::nullopt);
}

std::string refusal(const std::string& text) {
    try {
        decode(text);
    } catch (const JsonParseException& e) {
        return e.message();
    }
    return "accepted";
}

TEST(ReferencePartitionCodecTest, AcceptedForms) {
    auto bare = decode("{" + Head + R"(,"dataHandle":"h1"})");
    EXPECT_EQ(bare, (ReferencePartition{3, "p1", "L1", "h1"}));
    EXPECT_EQ(decode("{" + Head + R"(,"dataHandle":"h1","checksum":null,"crc":null,"checkpoint":null})"), bare);
    auto any =
        decode(R"( { "extra" : {"a":[1,null,{"b":"}"}],"c":-1.5e3}, "dataHandle":"", "extra":true, )" + Head +
               R"(,"checksum":"c\u00e9\ud83d\ude00","dataSize":0,"compressedDataSize":-9223372036854775808,)"
               R"("additionalMetadata":"m","timestamp":12,"checkpoint":{"offset":120,"kafkaPartitionId":"7","x":[]}})");
    EXPECT_TRUE(any.isDeleted());
    EXPECT_EQ(any.checksum, std::optional<std::string>("c\xC3\xA9\xF0\x9F\x98\x80"));
    EXPECT_EQ(any.dataSize, std::optional<std::int64_t>(0));
    EXPECT_EQ(any.compressedDataSize, std::optional<std::int64_t>(INT64_MIN));
    EXPECT_EQ(any.checkpoint, (std::optional<CheckpointMark>(CheckpointMark{"7", 120})));
    EXPECT_EQ(any.timestamp, std::optional<std::int64_t>(12));
}

TEST(ReferencePartitionCodecTest, RefusalTexts) {
    const std::string h = R"(,"dataHandle":"h")";
    struct Case {
        std::string json, message;
    } cases[] = {
        {"{}", "missing required field \"version\""},
        {R"({"version":1})", "missing required field \"partition\""},
        {"{" + Head + "}", "missing required field \"dataHandle\""},
        {R"({"version":1,"partition":null,"layer":"l","dataHandle":"h"})", "expected '\"'"},
        {R"({"version":null,"partition":"p","layer":"l","dataHandle":"h"})", "illegal number"},
        {R"({"version":"5","partition":"p","layer":"l","dataHandle":"h"})", "illegal number"},
        {R"({"version":3.0,"partition":"p","layer":"l","dataHandle":"h"})", "illegal number"},
        {R"({"version":1e3,"partition":"p","layer":"l","dataHandle":"h"})", "illegal number"},
        {R"({"version":0.5,"partition":"p","layer":"l","dataHandle":"h"})", "expected '}' or ','"},
        {R"({"version":007,"partition":"p","layer":"l","dataHandle":"h"})", "illegal number with leading zero"},
        {R"({"version":9223372036854775808,"partition":"p","layer":"l","dataHandle":"h"})",
         "value is too large for long"},
        {"{" + Head + h + R"(,"layer":"L1"})", "duplicated field \"layer\""},
        {"{" + Head + h + R"(,"checkpoint":{"offset":1}})", "missing required field \"kafkaPartitionId\""},
        {"{" + Head + h + R"(,"checkpoint":{}})", "missing required field \"kafkaPartitionId\""},
        {"{" + Head + h + R"(,"checkpoint":{"kafkaPartitionId":"k"}})", "missing required field \"offset\""},
        {"{" + Head + h + R"(,"checkpoint":"x"})", "expected '{'"},
        {"{" + Head + h + R"(,"checkpoint":{"kafkaPartitionId":7,"offset":1}})", "expected '\"'"},
        {"{" + Head + h + R"(,"checksum":nope})", "expected value or null"},
        {"{" + Head + h + R"( "crc":"c"})", "expected '}' or ','"},
        {"{" + Head + h + R"(,"extra":})", "expected value"},
        {"null", "expected '{'"},
        {"[1]", "expected '{'"},
        {"{" + Head + h + R"(,"crc":"a\qb"})", "illegal escape in string"},
        {"{" + Head + h + ",\"crc\":\"a\x01\"}", "unescaped control character in string"},
        {"{" + Head + h + ",\"crc\":\"\xC3\x28\"}", "malformed UTF-8 in string"},
        {"{" + Head + h + R"(,"crc":"\ud83d"})", "illegal surrogate pair in string"},
        {"{" + Head + h + R"(,"extra":)" + std::string(300, '[') + std::string(300, ']') + "}",
         "JSON nested too deeply"},
        {"{" + Head, "expected '}' or ','"},
    };
    for (const auto& c : cases) EXPECT_EQ(refusal(c.json), c.message) << c.json;
}

TEST(ReferencePartitionCodecTest, RefusalsCarryTheBytePosition) {
    try {
        decode(R"({"version":1,"version":2})");
        FAIL();
    } catch (const JsonParseException& e) {
        EXPECT_EQ(e.position(), 23u);
        EXPECT_STREQ(e.what(), "duplicated field \"version\" at byte 23");
    }
    // A repeated unknown key is no fault.
    EXPECT_EQ(refusal(R"({"x":1,"x":2,"version":1,"partition":"p","layer":"l","dataHandle":"h"})"), "accepted");
}

}  // namespace
}  // namespace ostrel::platform::data::client::service::metadata
