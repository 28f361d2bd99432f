/*
 * Checks how a response entity becomes JSON text or a record: the content type is tested first,
 * then the body is mapped. Both unmarshallers return a future, and the failures checked here come
 * out of its get. The entity helper builds the responses from an optional content type and a body
 * held in memory.
 */
#include <gtest/gtest.h>

#include "JsonTestSupport.h"
#include "platform/data/client/json/DataClientJsonFormats.h"
#include "platform/data/client/json/JsonMarshalling.h"

namespace ostrel::platform::data::client {
namespace {

using testing::failureOf;

// The member names are the JSON keys. access_token is required, while expires_in may be absent
// because it is an optional.
struct Token {
    std::string access_token;
    std::optional<std::int64_t> expires_in;
    bool operator==(const Token&) const = default;
};
BOOST_DESCRIBE_STRUCT(Token, (), (access_token, expires_in))

ResponseEntity entity(std::optional<std::string> contentType, std::string_view body) {
    ResponseEntity e;
    e.contentType = std::move(contentType);
    e.body = ResponseBody::strict(base::runtime::toChunk(body));
    return e;
}

// Letter case, surrounding blanks and parameters such as charset do not matter, but the media type
// must match as a whole: application/jsonl shares the prefix and is still refused.
TEST(JsonMarshallingTest, OnlyTheJsonMediaTypeIsTaken) {
    const struct {
        std::optional<std::string> contentType;
        bool taken;
    } cases[] = {
        {"application/json", true},
        {"Application/JSON", true},
        {"application/json; charset=UTF-8", true},
        {" application/json ;charset=utf-8", true},
        {"text/plain", false},
        {"application/jsonl", false},
        {"application/problem+json", false},
        {"", false},
        {std::nullopt, false},
    };
    const auto read = JsonMarshalling::unmarshallerJson();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contentType.value_or("(none)"));
        auto future = read(entity(c.contentType, R"({"access_token":"t"})"));
        if (c.taken) {
            EXPECT_EQ(future.get(), R"({"access_token":"t"})");
        } else {
            // The call that made the future lies outside this check, so a refusal thrown directly
            // from read would fail the test.
            EXPECT_THROW(future.get(), UnsupportedContentTypeException);
        }
    }
    EXPECT_EQ(failureOf([&] { read(entity("text/html", "<p>")).get(); }),
              "Unsupported Content-Type [text/html], supported: application/json");
    // An absent header is shown as (none) without brackets, unlike a header that is present. The
    // body is empty too, but the content type is what gets reported.
    EXPECT_EQ(failureOf([&] { read(entity(std::nullopt, "")).get(); }),
              "Unsupported Content-Type (none), supported: application/json");
}

TEST(JsonMarshallingTest, BodiesMapOntoRecordsOrFailTheFuture) {
    const auto read = JsonMarshalling::unmarshaller<Token>(DataClientJsonFormats::JsonFormats);
    EXPECT_EQ(read(entity("application/json", R"({"access_token":"t","expires_in":3599,"other":1})")).get(),
              (Token{"t", 3599}));
    EXPECT_EQ(failureOf([&] { read(entity("application/json", R"({"expires_in":1})")).get(); }),
              R"(Field "access_token": the key is missing)");
    EXPECT_THROW(read(entity("application/json", "")).get(), base::json::JsonRecordException);
    EXPECT_THROW(read(entity("application/json", R"({"access_token":)")).get(), base::json::JsonRecordException);
    // The body would map onto the record without trouble, so the content type alone causes this
    // refusal.
    EXPECT_THROW(read(entity("text/plain", R"({"access_token":"t"})")).get(), UnsupportedContentTypeException);
}

}  // namespace
}  // namespace ostrel::platform::data::client
