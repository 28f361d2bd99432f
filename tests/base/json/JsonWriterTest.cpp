/*
 * Fixes the exact text that the JSON writer produces. Members are not printed as stored but in the
 * order of a hash table: keyHash and bucketCount decide the bucket, and storing order settles
 * ties. On top of that the tests check the indented and the compact layout, the number forms and
 * the quoting of strings, whose rules appendQuoted takes as a style. Changing any of these changes
 * the printed bytes even where the parsed value stays the same, which is why most checks compare
 * text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/json/JsonQuoting.h"
#include "base/json/JsonWriter.h"

namespace {

using base::json::hashOrder;
using base::json::writeCompact;
using base::json::writeIndented;

// Stores the keys in the given order, which matters for keys that share a bucket. The value 1
// plays no part.
boost::json::object objectOf(const std::vector<std::string>& keys) {
    boost::json::object object;
    for (const auto& key : keys) {
        object.emplace(key, 1);
    }
    return object;
}

std::vector<std::string> printedOrder(const boost::json::object& object) {
    std::vector<std::string> keys;
    // hashOrder yields pointers to members, so the keys are copied into strings and the result no
    // longer depends on the object.
    for (const auto* member : hashOrder(object)) {
        keys.emplace_back(member->key());
    }
    return keys;
}

struct OrderCase {
    const char* name;
    // Keys in the order they enter the object, then the order they must be printed in.
    std::vector<std::string> stored;
    std::vector<std::string> printed;
};

TEST(JsonWriterTest, PrintsKeysInHashOrder) {
    // The number of keys matters as much as their names: 12 keys use 16 buckets and 13 use 32, so
    // the versioned layer with and without its properties prints in two quite different orders. In
    // the index definition row, "name" hashes to 3373707 and "type" to 3575610. Modulo 16 alone
    // that is 11 and 10, the wrong way round; with the upper 16 bits folded in by xor it is 8 and
    // 12, the expected order.
    const std::vector<OrderCase> cases = {
        {"catalog, all keys (32 buckets)",
         {"zri", "id", "name", "summary", "description", "owner", "tags", "billingTags", "created", "layers", "version",
          "metadataVersion", "metadataMinimumVersion", "notifications", "marketplaceReady", "replication",
          "automaticVersionDeletion"},
         {"summary", "owner", "replication", "created", "automaticVersionDeletion", "description",
          "metadataMinimumVersion", "version", "metadataVersion", "tags", "zri", "billingTags", "name", "layers", "id",
          "marketplaceReady", "notifications"}},
        {"listed catalog (12 keys, 16 buckets)",
         {"zri", "id", "name", "summary", "description", "tags", "billingTags", "created", "layers", "version",
          "notifications", "replication"},
         {"zri", "summary", "replication", "billingTags", "created", "name", "layers", "description", "id", "version",
          "notifications", "tags"}},
        {"versioned layer (13 keys)",
         {"billingTags", "contentType", "description", "id", "layerType", "versionedLayerProperties", "name", "created",
          "partitioningScheme", "partitioning", "summary", "tags", "volume"},
         {"summary", "layerType", "created", "description", "versionedLayerProperties", "partitioningScheme", "tags",
          "volume", "billingTags", "name", "partitioning", "id", "contentType"}},
        {"versioned layer without properties (12 keys)",
         {"billingTags", "contentType", "description", "id", "layerType", "name", "created", "partitioningScheme",
          "partitioning", "summary", "tags", "volume"},
         {"summary", "volume", "layerType", "billingTags", "created", "name", "description", "partitioning",
          "partitioningScheme", "id", "contentType", "tags"}},
        {"owner", {"creator", "organisation"}, {"creator", "organisation"}},
        {"region", {"id", "role"}, {"role", "id"}},
        {"layer extension", {"catalogZri", "layerId"}, {"layerId", "catalogZri"}},
        {"stream properties", {"dataIn", "dataOut", "parallelization"}, {"dataOut", "parallelization", "dataIn"}},
        {"volatile properties", {"dataRedundancy", "storageCapacityMb"}, {"dataRedundancy", "storageCapacityMb"}},
        {"index properties", {"ttl", "indexDefinitions"}, {"indexDefinitions", "ttl"}},
        {"index definition (shared bucket keeps storing order)",
         {"name", "type", "duration", "zoomLevel"},
         {"duration", "zoomLevel", "name", "type"}},
        {"volume", {"volumeType", "maxMemoryPolicy"}, {"volumeType", "maxMemoryPolicy"}},
        {"API entry", {"api", "version", "baseURL"}, {"baseURL", "api", "version"}},
        {"token", {"accessToken", "expiresAt"}, {"accessToken", "expiresAt"}},
        {"service information",
         {"serviceId", "serviceIdAlias", "resourceTypes", "allowedActions"},
         {"resourceTypes", "serviceIdAlias", "allowedActions", "serviceId"}},
        {"allowed action", {"action", "resourceRequired"}, {"action", "resourceRequired"}},
        {"same bucket, stored first prints first", {"artifact", "zri"}, {"artifact", "zri"}},
        {"same bucket, other storing order", {"zri", "artifact"}, {"zri", "artifact"}},
    };
    // Thirty keys exceed the 24 that 32 buckets take, so 64 are used. "key1" hashes to 3288498,
    // which is 50 modulo 64; its upper half is 50 too, and the xor of both gives bucket 0, so it
    // prints first.
    std::vector<std::string> thirty;
    for (int i = 0; i < 30; ++i) {
        thirty.push_back("key" + std::to_string(i));
    }
    EXPECT_EQ(printedOrder(objectOf(thirty)),
              (std::vector<std::string>{"key1",  "key2",  "key0",  "key5",  "key6",  "key3",  "key4",  "key9",
                                        "key7",  "key8",  "key22", "key21", "key20", "key15", "key14", "key13",
                                        "key12", "key19", "key18", "key17", "key16", "key11", "key10", "key26",
                                        "key25", "key24", "key23", "key29", "key28", "key27"}))
        << "30 keys (64 buckets)";
    for (const auto& c : cases) {
        EXPECT_EQ(printedOrder(objectOf(c.stored)), c.printed) << c.name;
    }
}

TEST(JsonWriterTest, ReplacedValueKeepsItsPlaceAndReStoredKeyMovesLast) {
    auto object = objectOf({"zri", "artifact"});
    // Assigning to an existing key leaves the member where it is, ahead of "artifact" in their
    // common bucket.
    object["zri"] = 2;
    EXPECT_EQ(printedOrder(object), (std::vector<std::string>{"zri", "artifact"}));
    // Erasing and storing again appends the key at the end, so the tie in the bucket is now won by
    // "artifact".
    object.stable_erase(object.find("zri"));
    object.emplace("zri", 3);
    EXPECT_EQ(printedOrder(object), (std::vector<std::string>{"artifact", "zri"}));
}

TEST(JsonWriterTest, HashesUtf16CodeUnitsAndSizesBuckets) {
    EXPECT_EQ(base::json::keyHash(""), 0u);
    EXPECT_EQ(base::json::keyHash("a"), 97u);
    // The hash is multiplied by 31 before the next unit is added: 31 * 97 + 98 = 3105.
    EXPECT_EQ(base::json::keyHash("ab"), 31u * 97u + 98u);
    EXPECT_EQ(base::json::keyHash("\xC3\xA9"), 0xE9u);                            // one unit
    EXPECT_EQ(base::json::keyHash("\xF0\x9F\x98\x80"), 31u * 0xD83Du + 0xDE00u);  // surrogate pair
    EXPECT_EQ(base::json::keyHash("\xFF"), 0xFFFDu);                              // invalid byte
    // Both bytes of the cut sequence count as a replacement character of their own, matching what
    // the writer prints for them.
    EXPECT_EQ(base::json::keyHash("\xE2\x82"), 31u * 0xFFFDu + 0xFFFDu);          // cut sequence
    EXPECT_EQ(base::json::bucketCount(0), 16u);
    EXPECT_EQ(base::json::bucketCount(12), 16u);
    // The table doubles once it is more than three quarters full: 16 buckets take 12 keys, 32 take
    // 24.
    EXPECT_EQ(base::json::bucketCount(13), 32u);
    EXPECT_EQ(base::json::bucketCount(24), 32u);
    EXPECT_EQ(base::json::bucketCount(25), 64u);
}

TEST(JsonWriterTest, IndentedLayout) {
    struct Case {
        const char* json;
        const char* printed;
    };
    // A container with two or more members puts each on its own line, four blanks deeper; one with
    // a single member or none stays on the line. A single-member container adds no depth, so in
    // {"o":{"a":1,"b":2}} the inner members are indented by four blanks, not eight, and the
    // closing braces stand together.
    const std::vector<Case> cases = {
        {R"({})", "{}"},
        {R"([])", "[]"},
        {R"("x")", "\"x\""},
        {R"({"title":"Not found"})", R"({"title": "Not found"})"},
        {R"([1])", "[1]"},
        {R"({"a":1,"b":"x"})", "{\n    \"a\": 1,\n    \"b\": \"x\"\n}"},
        {R"([1,2])", "[\n    1,\n    2\n]"},
        {R"({"a":[1,2],"b":{"c":true},"d":{},"e":[]})",
         "{\n    \"a\": [\n        1,\n        2\n    ],\n    \"b\": {\"c\": true},\n    \"d\": {},\n    \"e\": []\n}"},
        // a single member whose value has several members: no breaks around the member, its value laid out as usual
        {R"({"o":{"a":1,"b":2}})", "{\"o\": {\n    \"a\": 1,\n    \"b\": 2\n}}"},
        {R"([{"a":1,"b":2}])", "[{\n    \"a\": 1,\n    \"b\": 2\n}]"},
        {R"({"a":{"b":{"c":[1,2]},"d":null}})",
         "{\"a\": {\n    \"b\": {\"c\": [\n        1,\n        2\n    ]},\n    \"d\": null\n}}"},
        {R"({"a":[[{"b":1}]]})", R"({"a": [[{"b": 1}]]})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(writeIndented(boost::json::parse(c.json)), c.printed) << c.json;
    }
}

TEST(JsonWriterTest, ErrorObjectWithAttributesInIndentedLayout) {
    auto body = boost::json::parse(R"({"title":"Not found"})").as_object();
    // Stored after "title" but printed before it, by hash order. The attributes object has one
    // member and therefore stays on one line inside the broken outer object.
    body["errorAttributes"] = boost::json::object{{"date", "2024-01-31T12:34:56.789Z"}};
    EXPECT_EQ(writeIndented(body),
              "{\n    \"errorAttributes\": {\"date\": \"2024-01-31T12:34:56.789Z\"},\n    \"title\": \"Not found\"\n}");
}

TEST(JsonWriterTest, CompactForm) {
    // The blanks of the input are gone and "a" comes before "b", as their hashes 97 and 98 fall
    // into buckets 1 and 2.
    EXPECT_EQ(writeCompact(boost::json::parse(R"({ "b" : [1, 2.5, {}], "a" : {"x": null, "y": false} })")),
              R"({"a":{"x":null,"y":false},"b":[1,2.5,{}]})");
    EXPECT_EQ(writeCompact(boost::json::array{}), "[]");
}

TEST(JsonWriterTest, Numbers) {
    struct Case {
        boost::json::value value;
        const char* printed;
    };
    // A double always shows a decimal point, which keeps 1.0 apart from the integer 1. Magnitudes
    // from 0.001 up to just below 10000000 are printed plainly, others with an exponent: 0.001
    // stays, 0.0001 becomes 1.0E-4, and 10000000 becomes 1.0E7. JSON has no form for NaN and
    // infinity, so they are written as null.
    const std::vector<Case> cases = {
        {0, "0"},
        {-42, "-42"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
        {std::numeric_limits<std::uint64_t>::max(), "18446744073709551615"},
        {1.0, "1.0"},
        {13.4, "13.4"},
        {-180.0, "-180.0"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {2.5, "2.5"},
        {0.001, "0.001"},
        {0.0001, "1.0E-4"},
        {12500000.0, "1.25E7"},
        {9999999.0, "9999999.0"},
        {10000000.0, "1.0E7"},
        {0.1 + 0.2, "0.30000000000000004"},
        {123456.789, "123456.789"},
        {-1.5e-10, "-1.5E-10"},
        {1e21, "1.0E21"},
        {std::numeric_limits<double>::max(), "1.7976931348623157E308"},
        {std::nan(""), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(writeCompact(c.value), c.printed) << c.printed;
        EXPECT_EQ(writeIndented(c.value), c.printed) << c.printed;
    }
    // doubleText itself names these values; the change to null belongs to the JSON writer.
    EXPECT_EQ(base::json::doubleText(std::nan("")), "NaN");
    EXPECT_EQ(base::json::doubleText(-std::numeric_limits<double>::infinity()), "-Infinity");
}

TEST(JsonWriterTest, Escaping) {
    struct Case {
        // A std::string and not a pointer, because one row starts with a NUL byte that would end a
        // C string; that row passes its length.
        std::string text;
        std::string printed;
    };
    // Control characters without a short escape get upper-case hex, while the slash and 0x7F stay
    // as they are. Invalid UTF-8 is replaced byte by byte: the two bytes of the cut sequence give
    // two replacement characters, the encoded surrogate gives three.
    const std::vector<Case> cases = {
        {"plain", "\"plain\""},
        {"a\"b\\c/d", R"("a\"b\\c/d")"},
        {"\n\t\r\b\f", R"("\n\t\r\b\f")"},
        {std::string("\x00\x01\x1f", 3), R"("\u0000\u0001\u001F")"},
        {"\x7f", "\"\x7f\""},
        {"caf\xC3\xA9 \xF0\x9F\x98\x80", "\"caf\xC3\xA9 \xF0\x9F\x98\x80\""},
        {"bad \xFF byte", "\"bad \xEF\xBF\xBD byte\""},
        {"cut \xE2\x82", "\"cut \xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // an encoded surrogate is not UTF-8
    };
    for (const auto& c : cases) {
        EXPECT_EQ(writeCompact(boost::json::value(c.text)), c.printed) << c.printed;
        boost::json::object object;
        // Member names must be quoted by the same rules as values.
        object[c.text] = 1;
        EXPECT_EQ(writeCompact(object), "{" + c.printed + ":1}");
    }
}

// The markup-safe style escapes five more characters in lower-case hex and passes other bytes through as they are.
TEST(JsonWriterTest, EscapingInMarkupSafeStyle) {
    const base::json::QuoteStyle markup{.lowerCaseHex = true, .escapeMarkup = true, .keepInvalidUtf8 = true};
    // The long row has its one special character at the end, so the plain run before it must be
    // copied whole. Short escapes such as \n stay short in this style, and the byte FF passes
    // through, which leaves the output invalid as UTF-8.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a<b>&c='d'", R"("a\u003cb\u003e\u0026c\u003d\u0027d\u0027")"},
        {"a long plain run of text <", R"("a long plain run of text \u003c")"},
        {std::string("\x1f\n\"", 3), R"("\u001f\n\"")"},
        {"bad \xFF byte", "\"bad \xFF byte\""},
        {"caf\xC3\xA9", "\"caf\xC3\xA9\""},
    };
    for (const auto& [text, printed] : cases) {
        std::string out;
        // Appends to the string, so out has to start empty for each row.
        base::json::appendQuoted(out, text, markup);
        EXPECT_EQ(out, printed) << printed;
    }
    std::string plain;
    // The default style differs on all three characters: "<" stays, the hex digits are upper case
    // and the invalid byte is replaced.
    base::json::appendQuoted(plain, "<\x1f\xFF", base::json::QuoteStyle{});
    EXPECT_EQ(plain, "\"<\\u001F\xEF\xBF\xBD\"");
}

TEST(JsonWriterTest, WrittenTextParsesBack) {
    const auto original = boost::json::parse(
        R"({"s":"\u0001 \"q\" caf\u00e9","n":[1,-2,3.25,1e-7,18446744073709551615],"o":{"k":{"deep":[true,null]}}})");
    // Object equality ignores member order, so the reordering by hash does not disturb the
    // comparison.
    EXPECT_EQ(boost::json::parse(writeIndented(original)), original);
    EXPECT_EQ(boost::json::parse(writeCompact(original)), original);
}

}  // namespace
