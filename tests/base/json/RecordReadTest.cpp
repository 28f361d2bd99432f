/*
 * Reads JSON into integers, containers and an enum-filled record by two routes, fromJson over a
 * parsed tree and readRecord from the text, and expects the same value or the same failure message
 * from both. Writing is checked the same way: toJson and writeRecord must fail with the same path
 * to the bad element. Palette supplies the container shapes for the path tests and for the closing
 * round trip. The integer tests turn results and failures alike into strings, so one table can
 * hold both kinds of outcome.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/json/JsonRecords.h"

namespace readtest {

enum class Tone { LOW, HIGH };
BOOST_DESCRIBE_ENUM(Tone, LOW, HIGH)
constexpr auto enumWireTexts(Tone) {
    // The texts in JSON differ from the enumerator names. The messages expected below name the
    // type as Tone and list the allowed texts in this order: low, high.
    return base::text::wireTexts<Tone>("Tone", {{Tone::LOW, "low"}, {Tone::HIGH, "high"}});
}

// One member for each container shape, so a failure path can hold an index, a key, or both in
// turn.
struct Palette {
    std::vector<Tone> tones;
    // A set sorts by enumerator value, so LOW comes before HIGH whatever order they were inserted
    // in. Element indexes in failure paths follow that order.
    std::set<Tone> kinds;
    std::map<std::string, Tone> named;
    std::vector<std::map<std::string, std::vector<Tone>>> nested;
};
// The empty parentheses are the list of base types. A member must be named in the last list to be
// visible to Boost.Describe.
BOOST_DESCRIBE_STRUCT(Palette, (), (tones, kinds, named, nested))

}  // namespace readtest

namespace {

using namespace base::json;
using readtest::Palette;
using readtest::Tone;

// The value read from the tree of a text, as decimal text, or the failure's message.
template <class T>
std::string treeRead(const std::string& text) {
    try {
        // std::to_string promotes an int8_t or uint8_t to int, so 100 gives "100" and not the
        // character with that code.
        return std::to_string(fromJson<T>(parseJson(text)));
    } catch (const JsonRecordException& failure) {
        return failure.what();
    }
}

// The same through readRecord, which takes the node reader first.
template <class T>
std::string textRead(const std::string& text) {
    try {
        return std::to_string(readRecord<T>(text));
    } catch (const JsonRecordException& failure) {
        return failure.what();
    }
}

TEST(RecordReadTest, IntegersKeepTheirRangeInEveryNumberForm) {
    // The two function pointers fix the integer type of a row, which lets rows for different types
    // share one table.
    struct Case {
        const char* label;
        std::string (*treeRead)(const std::string&);
        std::string (*textRead)(const std::string&);
        std::string json;
        std::string expected;
    };
    // Ties the label and both readers to one type, so a row states just its JSON and the expected
    // text.
    const auto int8 = [](const char* json, std::string expected) {
        return Case{"int8", &treeRead<std::int8_t>, &textRead<std::int8_t>, json, std::move(expected)};
    };
    const auto uint8 = [](const char* json, std::string expected) {
        return Case{"uint8", &treeRead<std::uint8_t>, &textRead<std::uint8_t>, json, std::move(expected)};
    };
    const auto int32 = [](const char* json, std::string expected) {
        return Case{"int32", &treeRead<std::int32_t>, &textRead<std::int32_t>, json, std::move(expected)};
    };
    const auto int64 = [](const char* json, std::string expected) {
        return Case{"int64", &treeRead<std::int64_t>, &textRead<std::int64_t>, json, std::move(expected)};
    };
    const auto uint64 = [](const char* json, std::string expected) {
        return Case{"uint64", &treeRead<std::uint64_t>, &textRead<std::uint64_t>, json, std::move(expected)};
    };
    const std::string int8Range = " is out of the range [-128, 127]";
    const std::string uint8Range = " is out of the range [0, 255]";
    const std::string int64Range = " is out of the range [-9223372036854775808, 9223372036854775807]";
    const std::string uint64Range = " is out of the range [0, 18446744073709551615]";
    // The rows sit on both sides of each limit. A number with a fraction or exponent is accepted
    // when its value is whole: 1.0e2 gives 100, while 1.28e2 is whole but past 127 and fails on
    // range. 127.5 fails for not being an integer. Range failures for plain integers repeat the
    // digits, those for doubles use doubleText. The double 9.223372036854775808e18 is 2^63, one
    // past the int64 limit but within uint64.
    const std::vector<Case> cases = {
        int8("127", "127"),
        int8("-128", "-128"),
        int8("128", "number 128" + int8Range),
        int8("-129", "number -129" + int8Range),
        int8("18446744073709551615", "number 18446744073709551615" + int8Range),
        int8("1.0e2", "100"),
        int8("-1.28e2", "-128"),
        int8("127.5", "expected an integer, found " + doubleText(127.5)),
        int8("1.28e2", "number " + doubleText(128.0) + int8Range),
        uint8("255", "255"),
        uint8("256", "number 256" + uint8Range),
        uint8("-1", "number -1" + uint8Range),
        uint8("-0.0", "0"),
        uint8("-1.0", "number " + doubleText(-1.0) + uint8Range),
        int32("\"1\"", "expected an integer, found a text"),
        int32("true", "expected an integer, found a boolean"),
        int32("2147483647", "2147483647"),
        int32("-2147483649", "number -2147483649 is out of the range [-2147483648, 2147483647]"),
        int64("9223372036854775807", "9223372036854775807"),
        int64("-9223372036854775808", "-9223372036854775808"),
        int64("9223372036854775808", "number 9223372036854775808" + int64Range),
        int64("-9.223372036854775808e18", "-9223372036854775808"),
        int64("9.223372036854775808e18", "number " + doubleText(9.223372036854775808e18) + int64Range),
        uint64("18446744073709551615", "18446744073709551615"),
        uint64("-1", "number -1" + uint64Range),
        uint64("9.223372036854775808e18", "9223372036854775808"),
        uint64("1.8446744073709551616e19", "number " + doubleText(1.8446744073709551616e19) + uint64Range),
        uint64("0.5", "expected an integer, found " + doubleText(0.5)),
    };
    for (const auto& c : cases) {
        // Rows share the same source lines in the checks, so the type and the JSON are needed to
        // tell which one failed.
        SCOPED_TRACE(std::string(c.label) + " " + c.json);
        EXPECT_EQ(c.treeRead(c.json), c.expected);
        EXPECT_EQ(c.textRead(c.json), c.expected);
    }
}

TEST(RecordReadTest, AFailedContainerLeavesTheTargetAsItWas) {
    std::vector<int> values{7};
    // The 1 reads well before "x" fails, so a reader that filled the target directly would leave
    // {1} behind instead of {7}.
    EXPECT_THROW(readJson(parseJson(R"([1, "x"])"), values), JsonRecordException);
    EXPECT_EQ(values, std::vector<int>{7});
    std::set<int> set{7};
    // The null at index 2 is a valid element that reads as 0. The failure comes from the text
    // after it.
    EXPECT_THROW(readJson(parseJson(R"([1, 2, null, "x"])"), set), JsonRecordException);
    EXPECT_EQ(set, std::set<int>{7});
    std::map<std::string, int> map{{"k", 7}};
    EXPECT_THROW(readJson(parseJson(R"({"a": 1, "b": []})"), map), JsonRecordException);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(map, (std::map<std::string, int>{{"k", 7}}));
    // A container that reads replaces the old content; a null element or entry reads as the default value.
    readJson(parseJson(R"([1, null, 3])"), values);
    EXPECT_EQ(values, (std::vector<int>{1, 0, 3}));
    // The key "a" appears twice and the later entry wins, so the map holds 2 for it.
    readJson(parseJson(R"({"a": 1, "b": null, "a": 2})"), map);
    EXPECT_EQ(map, (std::map<std::string, int>{{"a", 2}, {"b", 0}}));
}

TEST(RecordReadTest, ContainerFailuresNameTheElementOrKey) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Indexes count from zero and are appended to the field in brackets, while keys follow a dot.
    // A key goes in unescaped: "b.c" under named gives named.b.c, which looks the same as a nested
    // key.
    const Case cases[] = {
        {R"({"tones": ["low", "mid"]})", R"(Field "tones[1]": unknown value "mid" of Tone; allowed values: low, high)"},
        {R"({"tones": {}})", R"(Field "tones": expected an array, found an object)"},
        {R"({"kinds": ["high", 3]})", R"(Field "kinds[1]": expected a text, found a number)"},
        {R"({"named": {"a": "low", "b.c": 1}})", R"(Field "named.b.c": expected a text, found a number)"},
        {R"({"named": []})", R"(Field "named": expected an object, found an array)"},
        {R"({"nested": [{}, {"k": ["low", "high", false]}]})",
         R"(Field "nested[1].k[2]": expected a text, found a boolean)"},
        {R"({"nested": [[]]})", R"(Field "nested[0]": expected an object, found an array)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            readRecord<Palette>(c.json);
            ADD_FAILURE() << "no failure";
        } catch (const JsonRecordException& e) {
            // Both sides are C strings, so EXPECT_STREQ is needed to compare characters; EXPECT_EQ
            // would compare pointers.
            EXPECT_STREQ(e.what(), c.message);
        }
        try {
            fromJson<Palette>(parseJson(c.json));
            ADD_FAILURE() << "no failure";
        } catch (const JsonRecordException& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(RecordReadTest, WriterFailuresNameTheElementOrKey) {
    // A scoped enum has int as its underlying type by default, so the cast is well defined
    // although no enumerator has the value 9.
    const auto bad = static_cast<Tone>(9);
    const std::string noText = "value 9 of Tone has no wire text";
    struct Case {
        const char* label;
        Palette palette;
        std::string message;
    };
    std::vector<Case> cases;
    // Each palette starts empty and gets one filled member through back(), so the message can come
    // from that member alone.
    cases.push_back({"vector", {}, "Field \"tones[2]\": " + noText});
    cases.back().palette.tones = {Tone::LOW, Tone::HIGH, bad};
    cases.push_back({"set", {}, "Field \"kinds[1]\": " + noText});
    // The value 9 sorts after LOW, which puts it at index 1 of the set.
    cases.back().palette.kinds = {Tone::LOW, bad};
    cases.push_back({"map", {}, "Field \"named.b\": " + noText});
    cases.back().palette.named = {{"a", Tone::LOW}, {"b", bad}, {"c", Tone::HIGH}};
    cases.push_back({"nested", {}, "Field \"nested[1].y[0]\": " + noText});
    // The first map is good. In the second, "x" is an empty list and "y" starts with the bad
    // value, hence nested[1].y[0].
    cases.back().palette.nested = {{{"x", {Tone::LOW}}}, {{"x", {}}, {"y", {bad, Tone::LOW}}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        try {
            toJson(c.palette);
            ADD_FAILURE() << "no failure";
        } catch (const JsonRecordException& e) {
            EXPECT_EQ(e.what(), c.message);
        }
        // The indented and the compact layout must both report the path that the tree writer
        // reports.
        for (const bool indented : {true, false}) {
            try {
                writeRecord(c.palette, indented);
                ADD_FAILURE() << "no failure";
            } catch (const JsonRecordException& e) {
                EXPECT_EQ(e.what(), c.message);
            }
        }
    }
    // Top-level containers name the element or key alone.
    try {
        toJson(std::vector<Tone>{Tone::LOW, bad});
        ADD_FAILURE() << "no failure";
    } catch (const JsonRecordException& e) {
        // With no enclosing record there is no field name to put in front, so the path starts at
        // the index.
        EXPECT_EQ(e.path(), "[1]");
    }
    try {
        toJson(std::map<std::string, Tone>{{"k", bad}});
        ADD_FAILURE() << "no failure";
    } catch (const JsonRecordException& e) {
        EXPECT_EQ(e.path(), "k");
    }
}

TEST(RecordReadTest, ContainersWriteAndReadBack) {
    Palette palette;
    palette.tones = {Tone::HIGH, Tone::LOW, Tone::HIGH};
    // Inserted high first, yet expected as low, high in the tree because the set is sorted.
    palette.kinds = {Tone::HIGH, Tone::LOW};
    palette.named = {{"a", Tone::LOW}, {"b", Tone::HIGH}};
    // The first map is empty and must survive as {} so that the second keeps its index.
    palette.nested = {{}, {{"k", {Tone::LOW, Tone::HIGH}}}};
    const boost::json::value tree = toJson(palette);
    EXPECT_EQ(tree.at("tones"), parseJson(R"(["high", "low", "high"])"));
    EXPECT_EQ(tree.at("kinds"), parseJson(R"(["low", "high"])"));
    EXPECT_EQ(tree.at("named"), parseJson(R"({"a": "low", "b": "high"})"));
    EXPECT_EQ(tree.at("nested"), parseJson(R"([{}, {"k": ["low", "high"]}])"));
    const Palette back = fromJson<Palette>(tree);
    // Palette has no equality operator, so its members are compared one by one.
    EXPECT_EQ(back.tones, palette.tones);
    EXPECT_EQ(back.kinds, palette.kinds);
    EXPECT_EQ(back.named, palette.named);
    EXPECT_EQ(back.nested, palette.nested);
    // Comparing parsed values ignores the order of object members and the spacing, which a
    // comparison of texts would not.
    EXPECT_EQ(parseJson(writeRecord(palette, false)), tree);
    EXPECT_EQ(readRecord<Palette>(writeRecord(palette)).nested, palette.nested);
}

}  // namespace
