/*
 * Checks the JSON form of the publish records in both directions: writeBody turns a record into
 * text, readBody turns a body into a record, and isJsonContentType tells which content types pass
 * as JSON. Bodies that cannot be read end in std::invalid_argument, whether the syntax, the shape
 * or the content type is at fault.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/data/local/dataservice/server/publish/PublishRecords.h"

namespace ostrel::platform::data::local::dataservice::server::publish {
namespace {

TEST(PublishRecordsTest, ReplyLeavesOutAbsentFieldsAndKeepsTheOrder) {
    Publication reply;
    reply.id = "p1";
    reply.details = Details{"initialized", "Publication initialized", 1, 2, 86'400'001};
    reply.catalogId = "cat1";
    reply.catalogVersion = -1;
    // Comparing the text itself fixes the order of the fields. The two unset lists are left out
    // rather than written as null, while the version -1 is a value like others and stays.
    EXPECT_EQ(writeBody(reply),
              R"({"id":"p1","details":{"state":"initialized","message":"Publication initialized","started":1,)"
              R"("modified":2,"expires":86400001},"catalogId":"cat1","catalogVersion":-1})");
    reply.layerIds = std::vector<std::string>{"a"};
    reply.versionDependencies = std::vector<VersionDependency>{{true, "zri:ostrel:data:::x", 3}};
    EXPECT_EQ(readBody<Publication>(writeBody(reply)), reply);
    EXPECT_NE(
        writeBody(reply).find(R"("versionDependencies":[{"direct":true,"zri":"zri:ostrel:data:::x","version":3}])"),
        std::string::npos);
}

TEST(PublishRecordsTest, RequestBodiesRead) {
    // No field of a Publication is required, so an empty object gives a default one.
    EXPECT_EQ(readBody<Publication>("{}"), Publication{});
    // A request's details are ignored, so a partial one reads.
    EXPECT_EQ(readBody<Publication>(R"({"details":{"state":"x"},"unknown":1})").details->state, "x");
    const auto partitions = readBody<Partitions>(
        R"({"partitions":[{"partition":"p","checksum":"ab","crc":"c","compressedDataSize":1,"dataSize":2,)"
        R"("data":"AA==","dataHandle":"h","timestamp":5}]})");
    ASSERT_EQ(partitions.partitions.size(), 1u);
    // The two sizes differ, so a mix-up of their keys would be noticed.
    EXPECT_EQ(partitions.partitions[0], (Partition{"p", "ab", "c", 1, 2, "AA==", "h", 5}));
    EXPECT_TRUE(readBody<Partitions>("{}").partitions.empty());
    // A null list reads like an absent one; a null entry inside a list is refused, as the next
    // test shows.
    EXPECT_TRUE(readBody<Partitions>(R"({"partitions":null})").partitions.empty());
}

TEST(PublishRecordsTest, BodiesThatDoNotDecodeAreInvalidArguments) {
    struct Case {
        const char* body;
        const char* contentType;
    };
    // The first five bodies are empty, cut off or no JSON object. The last two would read well as
    // JSON and fail by their content type alone, whatever its letter case or parameters.
    const Case cases[] = {
        {"", ""},
        {"null", ""},
        {"[]", "application/json"},
        {"\"text\"", ""},
        {"{", ""},
        {R"({"partitions":[{"checksum":"ab"}]})", ""},                 // no partition
        {R"({"partitions":[{"partition":"p","dataSize":"2"}]})", ""},  // wrong kind
        {R"({"partitions":{}})", ""},
        {R"({"partitions":[null]})", ""},
        {R"({"partitions":[{"partition":null}]})", ""},
        {R"({"partitions":[]})", "text/plain"},
        {R"({"partitions":[]})", "Text/Plain; charset=UTF-8"},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(readBody<Partitions>(c.body, c.contentType), std::invalid_argument) << c.body;
    }
    EXPECT_THROW(readBody<Publication>(R"({"layerIds":"a"})"), std::invalid_argument);
    // A fraction is refused, not cut down to 1.
    EXPECT_THROW(readBody<Publication>(R"({"catalogVersion":1.5})"), std::invalid_argument);
}

TEST(PublishRecordsTest, JsonContentTypes) {
    // No content type at all passes, and so does an application type the code has no special
    // knowledge of.
    for (const char* type : {"", "application/json", "application/json; charset=UTF-8", "application/vnd.x+json",
                             "application/unknown-kind"}) {
        EXPECT_TRUE(isJsonContentType(type)) << type;
    }
    // Blanks around the type, parameters after it and capital letters must not hide a type that is
    // refused.
    for (const char* type : {"text/plain", " text/plain ;q=1", "Text/CSV", "multipart/form-data",
                             "application/x-www-form-urlencoded", "application/octet-stream"}) {
        EXPECT_FALSE(isJsonContentType(type)) << type;
    }
}

}  // namespace
}  // namespace ostrel::platform::data::local::dataservice::server::publish
