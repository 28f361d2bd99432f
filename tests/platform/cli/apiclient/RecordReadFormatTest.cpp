/*
 * Pins how JSON is read into records whose members have starting values: a missing key leaves the
 * value alone, an explicit null clears it. The first test sends each text through both readRecord
 * and fromJson, which must agree, and then looks at records inside a list and an optional. The
 * second provokes type mismatches through failureOf and compares the whole message, including the
 * path to the field.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/apiclient/RecordConventions.h"

namespace readformat {

using ostrel::platform::cli::records::jsonFormat;

// A record with starting values: read through its record format.
struct Started {
    std::string id = "start";
    std::optional<int> count = 5;
    std::vector<int> sizes{1, 2};
    std::string contentType = "text/plain";
    // Maps the member to its JSON key, which could not be a C++ identifier. The plain member name
    // is then no key: the third case below gives both, and "contentType": "x" has no effect.
    static constexpr base::json::Rename jsonNames[] = {{"contentType", "content-type"}};
    // These are member names, not JSON keys: contentType is listed, not content-type.
    static constexpr std::string_view jsonDefaults[] = {"id", "count", "sizes", "contentType"};
};
BOOST_DESCRIBE_STRUCT(Started, (), (id, count, sizes, contentType))

struct Holder {
    // The list and the optional give the failure paths their two forms, items[1] and one.
    std::vector<Started> items;
    std::optional<Started> one;
};
BOOST_DESCRIBE_STRUCT(Holder, (), (items, one))

}  // namespace readformat

namespace {

using readformat::Holder;
using readformat::Started;

// Only JsonRecordException is turned into text; another exception leaves the function and fails
// the test. A successful read yields "no failure", which matches none of the expected messages.
std::string failureOf(const std::string& text) {
    try {
        base::json::readRecord<Holder>(text);
        return "no failure";
    } catch (const base::json::JsonRecordException& failure) {
        return failure.what();
    }
}

TEST(RecordReadFormatTest, AbsentKeysKeepTheStartingValuesAndNullEmpties) {
    struct Case {
        const char* json;
        std::string id;
        std::optional<int> count;
        std::vector<int> sizes;
        std::string contentType;
    };
    // Null empties the text and the list and resets the optional, whereas a null inside the list
    // of numbers becomes a zero element: [3, null] gives {3, 0}. The unknown key "other" is
    // skipped.
    const Case cases[] = {
        {"{}", "start", 5, {1, 2}, "text/plain"},
        {R"({"id": null, "count": null, "sizes": null, "content-type": null})", "", std::nullopt, {}, ""},
        {R"({"id": "a", "count": 0, "sizes": [], "content-type": "a/b", "contentType": "x", "other": 1})",
         "a",
         0,
         {},
         "a/b"},
        {R"({"sizes": [3, null]})", "start", 5, {3, 0}, "text/plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // The braced list holds both results for the length of the loop, so the same four checks
        // run on each way of reading.
        for (const Started& read :
             {base::json::readRecord<Started>(c.json), base::json::fromJson<Started>(base::json::parseJson(c.json))}) {
            EXPECT_EQ(read.id, c.id);
            EXPECT_EQ(read.count, c.count);
            EXPECT_EQ(read.sizes, c.sizes);
            EXPECT_EQ(read.contentType, c.contentType);
        }
    }
    // A null element of a list is a new record with its starting values.
    const Holder holder = base::json::readRecord<Holder>(R"({"items": [null, {"id": "b"}], "one": {"count": 1}})");
    // Stops the test here on a wrong size, because the next lines index the list.
    ASSERT_EQ(holder.items.size(), 2u);
    EXPECT_EQ(holder.items[0].id, "start");
    EXPECT_EQ(holder.items[0].count, 5);
    EXPECT_EQ(holder.items[1].id, "b");
    EXPECT_EQ(holder.items[1].contentType, "text/plain");
    ASSERT_TRUE(holder.one);
    EXPECT_EQ(holder.one->count, 1);
    EXPECT_EQ(holder.one->id, "start");
}

TEST(RecordReadFormatTest, FailuresNameTheFieldByItsName) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Members are joined by dots and list positions count from zero, so the text in [1, "x"] is
    // reported at one.sizes[1]. A renamed field appears under its member name: content-type is
    // reported as contentType.
    const Case cases[] = {
        {R"({"one": {"count": "x"}})", R"(Field "one.count": expected an integer, found a text)"},
        {R"({"one": {"sizes": [1, "x"]}})", R"(Field "one.sizes[1]": expected an integer, found a text)"},
        {R"({"one": {"content-type": 5}})", R"(Field "one.contentType": expected a text, found a number)"},
        {R"({"one": 5})", R"(Field "one": expected an object, found a number)"},
        {R"({"items": [{}, {"count": true}]})", R"(Field "items[1].count": expected an integer, found a boolean)"},
        {R"({"items": [{}, []]})", R"(Field "items[1]": expected an object, found an array)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(failureOf(c.json), c.message);
    }
    // With the wrong type at the root there is no path to give, so the message lacks the Field
    // prefix.
    try {
        base::json::fromJson<Started>(base::json::parseJson("[]"));
        ADD_FAILURE() << "no failure";
    } catch (const base::json::JsonRecordException& failure) {
        EXPECT_STREQ(failure.what(), "expected an object, found an array");
    }
}

}  // namespace
