/*
 * Exercises the small helpers for working on a Boost.JSON object by key. put stores a present
 * optional and removes the key for an empty one; the get functions are strict and throw a
 * JsonTreeException that names the key and the kind found; optString forgives instead and turns
 * what it finds into text. The key listing is tied to the order in which objects are printed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/json/JsonTree.h"

namespace {

using namespace base::json;

TEST(JsonTreeTest, PutStoresReplacesInPlaceAndRemovesForMissingValue) {
    boost::json::object object;
    put(object, "a", std::optional<std::string>("x"));
    put(object, "b", std::optional<int>(2));
    put(object, "c", std::optional<boost::json::value>(nullptr));  // a JSON null is a value
    put(object, "a", std::optional<std::string>("y"));
    ASSERT_EQ(object.size(), 3u);
    // Storing "a" a second time replaced the value without moving the member to the end.
    EXPECT_EQ(object.begin()->key(), "a");
    EXPECT_EQ(object.at("a"), "y");
    EXPECT_TRUE(object.at("c").is_null());

    put(object, "a", std::optional<std::string>());
    put(object, "missing", std::optional<int>());
    EXPECT_FALSE(object.contains("a"));
    EXPECT_FALSE(object.contains("missing"));
    // Removal has to keep the order of the rest. Boost.JSON's plain erase moves the last member
    // into the gap, which would put "c" first here.
    EXPECT_EQ(object.begin()->key(), "b");
    remove(object, "b");
    // Removing a key that is already gone does nothing.
    remove(object, "b");
    EXPECT_EQ(object.size(), 1u);

    // A time point is stored as ISO-8601 text, not as a number: 120 ms after the epoch gives the
    // text below.
    put(object, "created", std::optional(std::chrono::system_clock::time_point(std::chrono::milliseconds(120))));
    EXPECT_EQ(object.at("created"), "1970-01-01T00:00:00.120Z");
    put(object, "created", std::optional<std::chrono::system_clock::time_point>());
    EXPECT_FALSE(object.contains("created"));
}

TEST(JsonTreeTest, StrictReads) {
    const auto object = boost::json::parse(R"({"s":"text","n":5,"b":true,"o":{},"a":[1],"z":null})").as_object();
    EXPECT_EQ(getString(object, "s"), "text");
    EXPECT_EQ(getInt64(object, "n"), 5);
    EXPECT_TRUE(getBool(object, "b"));
    EXPECT_TRUE(getObject(object, "o").empty());
    EXPECT_EQ(getArray(object, "a").size(), 1u);

    struct Failure {
        // The lambdas refer to object by reference, which works because it outlives the table.
        std::function<void()> read;
        std::string message;
    };
    // A missing key and a key of the wrong kind have different messages. A null counts as a wrong
    // kind here, so getString does not treat "z" as missing.
    const std::vector<Failure> failures = {
        {[&] { get(object, "nope"); }, "JSON key \"nope\" not found"},
        {[&] { getString(object, "nope"); }, "JSON key \"nope\" not found"},
        {[&] { getString(object, "n"); }, "JSON key \"n\" holds a number, not a text"},
        {[&] { getString(object, "z"); }, "JSON key \"z\" holds null, not a text"},
        {[&] { getInt64(object, "s"); }, "JSON key \"s\" holds a text, not a 64-bit integer"},
        {[&] { getBool(object, "n"); }, "JSON key \"n\" holds a number, not a boolean"},
        {[&] { getObject(object, "a"); }, "JSON key \"a\" holds an array, not an object"},
        {[&] { getArray(object, "o"); }, "JSON key \"o\" holds an object, not an array"},
    };
    for (const auto& failure : failures) {
        // Caught by hand so that the exact message can be compared, not just the exception type.
        try {
            failure.read();
            ADD_FAILURE() << "no failure for: " << failure.message;
        } catch (const JsonTreeException& e) {
            EXPECT_EQ(e.what(), failure.message);
        }
    }
}

TEST(JsonTreeTest, OptionalTextRead) {
    const auto object = boost::json::parse(R"({"s":"text","n":5,"z":null,"o":{"k":1}})").as_object();
    EXPECT_EQ(optString(object, "s"), "text");
    // Missing and null keys both give the fallback, which is empty unless the caller passes one.
    EXPECT_EQ(optString(object, "missing"), "");
    EXPECT_EQ(optString(object, "z"), "");
    EXPECT_EQ(optString(object, "missing", "fallback"), "fallback");
    // Other kinds are no failure, in contrast to getString: the value is returned as its compact
    // JSON text, "5" for the number.
    EXPECT_EQ(optString(object, "n"), "5");
    EXPECT_EQ(optString(object, "o"), R"({"k":1})");
}

TEST(JsonTreeTest, KeysInPrintedOrder) {
    boost::json::object object;
    for (const char* key : {"api", "version", "baseURL"}) {
        object[key] = 1;
    }
    // Neither storing nor alphabetical order, but that of the "API entry" row in the writer's
    // test, so listing and printing agree.
    EXPECT_EQ(keys(object), (std::vector<std::string_view>{"baseURL", "api", "version"}));
}

}  // namespace
