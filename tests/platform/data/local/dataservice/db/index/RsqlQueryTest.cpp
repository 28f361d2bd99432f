/*
 * Checks how RSQL text selects rows of an index layer and which queries are refused with which
 * message. Most tests run tables of queries through the store against a few fixed rows, so an
 * expected result is a list of row numbers. Bounding boxes are also checked one level lower, by
 * building the SQL condition directly and reading the tile ids bound to it. The rows are inserted
 * anew for each test, and their gaps matter: a field missing from a row decides what the negated
 * operators return.
 */
#include <gtest/gtest.h>

#include "IndexTestSupport.h"
#include "platform/data/local/common/server/ServerErrors.h"
#include "platform/data/local/dataservice/db/index/RsqlOperators.h"

namespace rsql_query_test {

using namespace index_test;
using ostrel::platform::data::local::common::server::MalformedNumberException;
using ostrel::platform::data::local::dataservice::db::index::OstrelTileRsqlOperators;
using ostrel::platform::data::local::dataservice::db::module::IndexTable;

namespace {

const std::string prefix = "requirement failed: ";

// The bound tile ids of a bounding-box search at a level.
std::vector<std::int64_t> boxTiles(int level, std::vector<std::string> box) {
    const auto table = IndexTable::forLayer("x", {{"tile", IndexType::OstrelTile(level)}});
    const OstrelTileRsqlOperators ops(level);
    // The corners come in the order north, south, east, west, both here and in the query text.
    const auto condition = ops.rsqlInBoundingBox("tile", box, table);
    // With the ids packed into one string there are no separate parameters to read back, so the
    // tiles are computed again from the same corners. That branch therefore checks the form of the
    // SQL, not the content of the string.
    if (condition.params.size() == 1 && std::holds_alternative<std::string>(condition.params[0])) {
        // A long list travels as one JSON array.
        EXPECT_NE(condition.sql.find("json_each(?)"), std::string::npos);
        using ostrel::platform::data::local::dataservice::db::index::parseCoordinate;
        return ops.tilesInBoundingBox(parseCoordinate(box[0]), parseCoordinate(box[1]), parseCoordinate(box[2]),
                                      parseCoordinate(box[3]));
    }
    // A shorter list binds one parameter per tile. rfind with start position 0 matches at the
    // beginning of the text only, so this is a prefix test.
    EXPECT_EQ(condition.sql.rfind("\"tile\" IN (?", 0), 0u);
    std::vector<std::int64_t> out;
    for (const auto& p : condition.params) out.push_back(std::get<std::int64_t>(p));
    return out;
}

}  // namespace

// Layer idx: b bool, n int, s string, t timewindow of 600000. Layer other: tiles of levels 0, 1, 10 and 14.
class RsqlQueryTest : public IndexFixture {
protected:
    void SetUp() override {
        IndexFixture::SetUp();
        api->setIndexDefinitions("idx", {{"b", IndexType::Bool()},
                                         {"n", IndexType::Int()},
                                         {"s", IndexType::String()},
                                         {"t", IndexType::TimeWindow(600000)}});
        // Row 1 has a value for each field, row 2 lacks t, row 3 lacks b and t, and row 4 has s
        // alone. The last argument is the timestamp and the row number is also the size, which the
        // queries on fixed selectors rely on. The time 1234567 falls into the window that starts
        // at 2 * 600000 = 1200000, and that start is what comparisons on t see.
        api->insertIndexes("idx", {row(1,
                                       {{"b", IndexValue::boolValue(true)},
                                        {"n", IndexValue::intValue(42)},
                                        {"s", IndexValue::stringValue("abc")},
                                        {"t", IndexValue::timeWindowValue(1234567, 600000)}},
                                       100),
                                   row(2,
                                       {{"b", IndexValue::boolValue(false)},
                                        {"n", IndexValue::intValue(-7)},
                                        {"s", IndexValue::stringValue("ABC")}},
                                       200),
                                   row(3, {{"s", IndexValue::stringValue("ab*")}, {"n", IndexValue::intValue(0)}}, 300),
                                   row(4, {{"s", IndexValue::stringValue("b")}}, 400)});
        api->setIndexDefinitions("other", {{"l0", IndexType::OstrelTile(0)},
                                           {"l1", IndexType::OstrelTile(1)},
                                           {"l10", IndexType::OstrelTile(10)},
                                           {"l14", IndexType::OstrelTile(14)}});
        // No row has a value for l10 or l14; those fields serve the size and argument checks,
        // which do not depend on stored tiles.
        api->insertIndexes("other", {row(1, {{"l1", IndexValue::ostrelTileValue(4, 1)}}),
                                     row(2, {{"l1", IndexValue::ostrelTileValue(5, 1)}}),
                                     row(3, {{"l0", IndexValue::ostrelTileValue(1, 0)}})});
    }
};

TEST_F(RsqlQueryTest, ComparisonsByValueType) {
    // Each case pairs a query with the rows it selects. A semicolon binds tighter than a comma, so
    // n==42,b==false;s==ABC reads as n==42 or (b==false and s==ABC) and gives rows 1 and 2, while
    // the parentheses in the next case leave row 2. In byte order capitals come before small
    // letters, which is why s=lt=a finds ABC. Row 4 has no n, so n!=42 gives rows 2 and 3.
    const std::vector<std::pair<std::string, std::vector<int>>> cases{
        // int
        {"n==0042", {1}},
        {"n!=42", {2, 3}},
        {"n=gt=0", {1}},
        {"n>-7", {1, 3}},
        {"n=ge=0", {1, 3}},
        {"n<0", {2}},
        {"n=le=0", {2, 3}},
        {"n=lt=+1", {2, 3}},
        {"n=in=(42,42,0)", {1, 3}},
        {"n=out=(42)", {2, 3}},
        {"n=in=0", {3}},
        // bool: case-free words, false below true
        {"b==TRUE", {1}},
        {"b==true", {1}},
        {"b=gt=false", {1}},
        {"b!=true", {2}},
        {"b=out=(true)", {2}},
        // string: byte order, case-sensitive, no patterns
        {"s==abc", {1}},
        {"s==ABC", {2}},
        {"s==ab*", {3}},
        {"s=ge=b", {4}},
        {"s=lt=a", {2}},
        {"s=in=(b,abc)", {1, 4}},
        {"s=='ab%'", {}},
        {"s==\"a'b\"", {}},
        // time window: single comparisons take the argument as written, lists compare windows
        {"t==1234567", {}},
        {"t==1200000", {1}},
        {"t=ge=1200000", {1}},
        {"t=in=(1234567)", {1}},
        {"t=out=(1234567)", {}},
        {"t!=1", {1}},
        // fixed selectors
        {"timestamp=in=(100,200)", {1, 2}},
        {"timestamp==100,timestamp==200", {1, 2}},
        {"timestamp=gt=300", {4}},
        {"size=le=2", {1, 2}},
        {"id==" + uuid(3), {3}},
        {"id=gt=" + uuid(3), {4}},
        // grouping
        {"n==42,b==false;s==ABC", {1, 2}},
        {"(n==42,b==false);s==ABC", {2}},
        {"n==42;s==abc;b==true", {1}},
        // a row without the field is selected by neither != nor =out=
        {"b!=false", {1}},
        {"n=out=(1)", {1, 2, 3}},
    };
    for (const auto& [query, rows] : cases) EXPECT_EQ(select(query), rows) << query;
}

TEST_F(RsqlQueryTest, ValuesThatDoNotReadAreRefused) {
    // The second text is the part that the message must quote. In a list that is the element that
    // fails, 2e3 and not the 1 before it. 9223372036854775808 is one more than a signed 64-bit
    // integer holds. Blanks are not trimmed from integers, unlike from coordinates.
    const std::vector<std::pair<std::string, std::string>> numbers{
        {"n==4.2", "4.2"},       {"n==0x2A", "0x2A"},
        {"n==' 1'", " 1"},       {"n==9223372036854775808", "9223372036854775808"},
        {"n==+", "+"},           {"n==''", ""},
        {"n=in=(1,2e3)", "2e3"}, {"size==1.0", "1.0"},
        {"l1==abc", "abc"}};
    for (const auto& [query, text] : numbers) {
        const std::string layer = query.rfind("l1", 0) == 0 ? "other" : "idx";
        // The capture query = query makes a copy under the same name, because C++17 does not let a
        // lambda capture a structured binding directly.
        EXPECT_EQ(failure<MalformedNumberException>([&, query = query] { api->performQuery(layer, query); }),
                  "For input string: \"" + text + "\"")
            << query;
    }
    // The smallest 64-bit value still reads as a number; it just matches no row.
    EXPECT_EQ(select("n==-9223372036854775808"), std::vector<int>{});
    for (const auto& [query, text] :
         std::vector<std::pair<std::string, std::string>>{{"b==yes", "yes"}, {"b==1", "1"}, {"b==' true'", " true"}}) {
        EXPECT_EQ(failure<std::invalid_argument>([&, query = query] { api->performQuery("idx", query); }),
                  "For input string: \"" + text + "\"");
    }
}

TEST_F(RsqlQueryTest, SelectorsAndOperatorsAreChecked) {
    // Selector names are case-sensitive: size is a fixed selector, Size is not. The third query
    // has an unknown field and an unsupported operator, and the field is the one reported. The
    // fourth shows that a known first operand does not hide an unknown second one.
    const std::vector<std::pair<std::string, std::string>> undefined{{"crc==1", "crc"},
                                                                     {"Size==1", "Size"},
                                                                     {"zz==1;l1=incircle=(1,2,3)", "zz"},
                                                                     {"l1==4,__UNUSED_1__==1", "__UNUSED_1__"}};
    for (const auto& [query, selector] : undefined) {
        EXPECT_EQ(failure<std::invalid_argument>([&, query = query] { api->performQuery("other", query); }),
                  "Index definitions do not contain field [" + selector + "]");
    }
    // A bounding box is refused because of the type of the field, and the message names that
    // field. The other geometric operators are refused whatever the field is, and the message
    // names the operator in capitals even when the query has it in small letters.
    const std::vector<std::pair<std::string, std::string>> unsupported{
        {"s=inboundingbox=(52.5,52.0,13.5,13.0)", "Operator [=INBOUNDINGBOX=] can't be used on index [s]"},
        {"b=INBOUNDINGBOX=(1,0,1,0)", "Operator [=INBOUNDINGBOX=] can't be used on index [b]"},
        {"size=inboundingbox=(1,0,1,0)", "Operator [=INBOUNDINGBOX=] can't be used on index [size]"},
        {"n=incircle=(52.5,13.0,1000)", "Operator [=INCIRCLE=] is not supported by local Index API"},
        {"s=INPOLYGON=(1,2,3)", "Operator [=INPOLYGON=] is not supported by local Index API"},
        {"s=incountry=de", "Operator [=INCOUNTRY=] is not supported by local Index API"},
    };
    for (const auto& [query, message] : unsupported) {
        EXPECT_EQ(failure<Unsupported>([&, query = query] { api->performQuery("idx", query); }), message) << query;
    }
    // A tile field does not make the circle search available either.
    EXPECT_EQ(failure<Unsupported>([&] { api->performQuery("other", "l1=incircle=(52.5,13.0,1000)"); }),
              "Operator [=INCIRCLE=] is not supported by local Index API");
    // These fail on their form: an empty query, an unknown operator, several arguments where one
    // is taken, and an empty list. The kind of exception is checked here, not its text.
    for (const std::string bad : {"", "n=like=1", "s=incountry=(de,fr)", "n==(1,2)", "n=in=()"}) {
        EXPECT_THROW(api->performQuery("idx", bad), std::invalid_argument) << bad;
    }
}

TEST_F(RsqlQueryTest, InjectionAttemptsAreBoundOrRefused) {
    // Quotes, parentheses and SQL words inside a quoted argument are part of the value compared
    // with s, and no row holds such a text.
    for (const std::string value : {"\"x' OR '1'='1\"", "\"abc\\\" OR \\\"1\\\"=\\\"1\"", "'1); DROP TABLE x; --'"}) {
        EXPECT_EQ(select("s==" + value), std::vector<int>{}) << value;
    }
    // The backslash keeps the quote after it inside the second element, so the list is abc and one
    // odd text, and abc alone finds a row.
    EXPECT_EQ(select("s=in=('abc','\\') OR 1=1 --')"), std::vector<int>{1});
    EXPECT_THROW(api->performQuery("idx", "s==abc) OR (1=1"), std::invalid_argument);
    EXPECT_THROW(api->performQuery("idx", "\"n\"==1"), std::invalid_argument);
    // Deletion takes the same query language: the value matches nothing, 0 rows go and the four
    // inserted rows are still counted.
    EXPECT_EQ(api->performDelete("idx", "s==\"x' OR '1'='1\""), 0);
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM INDEX_IDX_INDEXES"), 4);
}

// The SQL of a query stays within what SQLite parses: a long list of alternatives runs, groups nested as deep as
// the database takes run, and deeper ones are refused before any SQL runs.
TEST_F(RsqlQueryTest, LongAndDeeplyNestedQueries) {
    // The 5000 added alternatives ask for n from 1000 to 5999, which no row has, so row 1 is found
    // through the first one alone.
    std::string wide = "n==42";
    for (int i = 0; i < 5000; ++i) wide += ",n==" + std::to_string(1000 + i);
    EXPECT_EQ(select(wide), std::vector<int>{1});
    // The added condition joins the last alternative, n==5999, and leaves the first untouched, so
    // row 1 is still selected.
    EXPECT_EQ(select(wide + ";s==abc"), std::vector<int>{1});
    const auto nested = [](int depth) {
        std::string query = "n==42";
        // Wraps the query once per level and alternates the operator: depth 1 gives (n==42;n==42),
        // depth 2 gives (n==42,(n==42;n==42)). Row 1 satisfies the query at any depth.
        for (int i = 0; i < depth; ++i) query = std::string("(n==42") + (i % 2 ? "," : ";") + query + ")";
        return query;
    };
    // 23 is the deepest nesting accepted and 24, the first value below, is already refused.
    EXPECT_EQ(select(nested(23)), std::vector<int>{1});
    for (const int depth : {24, 40}) {
        EXPECT_EQ(failure<std::invalid_argument>([&] { api->performQuery("idx", nested(depth)); }),
                  "Too deeply nested groups")
            << depth;
    }
}

TEST_F(RsqlQueryTest, BoundingBoxes) {
    // Level 1: 4 is longitudes -180..0, 5 is 0..180.
    EXPECT_EQ(boxTiles(1, {"10", "-10", "10", "-10"}), (std::vector<std::int64_t>{4, 5}));
    // An east edge of exactly 0 does not reach into tile 5, although that tile begins there.
    EXPECT_EQ(boxTiles(1, {"10", "-10", "0", "-10"}), (std::vector<std::int64_t>{4}));
    // West 170 is greater than east -170, so the box crosses the 180th meridian. Tiles are listed
    // from west to east, hence 5 before 4.
    EXPECT_EQ(boxTiles(1, {"10", "-10", "-170", "170"}), (std::vector<std::int64_t>{5, 4}));
    EXPECT_EQ(boxTiles(0, {"52.5", "52.0", "13.5", "13.0"}), (std::vector<std::int64_t>{1}));
    // Blanks around a coordinate are accepted, and the whole world is the single tile 1 at level
    // 0.
    EXPECT_EQ(boxTiles(0, {" 90 ", "-90", "180", "-180"}), (std::vector<std::int64_t>{1}));
    EXPECT_NE(boxTiles(10, {"52.5", "52.0", "13.5", "13.0"}), boxTiles(14, {"52.5", "52.0", "13.5", "13.0"}));

    // The same boxes run as queries: row 1 is stored in tile 4 and row 2 in tile 5.
    EXPECT_EQ(select("l1=inboundingbox=(10,-10,10,-10)", "other"), (std::vector<int>{1, 2}));
    EXPECT_EQ(select("l1=INBOUNDINGBOX=(10,-10,0,-10)", "other"), (std::vector<int>{1}));
    EXPECT_EQ(select("l1=inboundingbox=(10,-10,-170,170)", "other"), (std::vector<int>{1, 2}));
    EXPECT_EQ(select("l0=inboundingbox=(52.5,52.0,13.5,13.0)", "other"), (std::vector<int>{3}));
    EXPECT_EQ(select("l1==377", "other"), (std::vector<int>{}));
    // Ordinary comparisons treat a tile id as a number, so 5 is greater than 4.
    EXPECT_EQ(select("l1=gt=4", "other"), (std::vector<int>{2}));
}

TEST_F(RsqlQueryTest, BoundingBoxRefusals) {
    // Each case gives a box and its exact message. In the third one both pairs are swapped, yet
    // the latitudes alone are objected to, since west greater than east is a valid box across the
    // 180th meridian.
    const std::vector<std::pair<std::string, std::string>> invalid{
        {"(1,2,3)", prefix + "Invalid bounding box coordinates [Buffer(1, 2, 3)]"},
        {"(1,2,3,4,5)", prefix + "Invalid bounding box coordinates [Buffer(1, 2, 3, 4, 5)]"},
        {"(52.0,52.5,13.0,13.5)",
         "Only North>=South is supported. BoundingBox ={ north : 52.0, south : 52.5, east : 13.0, west : 13.5 }"},
        {"(91,0,1,0)",
         "North latitudes should conform to the MIN and MAX Limits. BoundingBox was { north : 91.0, "
         "south : 0.0, east : 1.0, west : 0.0 }"},
        {"(NaN,0,1,0)", "Illegal latitude value: NaN"},
        {"(1,0,NaN,0)", "Illegal longitude value: NaN"},
    };
    for (const auto& [box, message] : invalid) {
        EXPECT_EQ(
            failure<std::invalid_argument>([&, box = box] { api->performQuery("other", "l10=inboundingbox=" + box); }),
            message)
            << box;
    }
    EXPECT_EQ(failure<MalformedNumberException>([&] { api->performQuery("other", "l10=inboundingbox=(a,0,1,0)"); }),
              "For input string: \"a\"");
    // A blank argument is empty once trimmed and gets its own message.
    EXPECT_EQ(failure<MalformedNumberException>([&] { api->performQuery("other", "l10=inboundingbox=(' ',0,1,0)"); }),
              "empty String");
    // NaN reads as a number and is refused later as a coordinate, whereas inf is not accepted as a
    // number at all.
    EXPECT_EQ(failure<MalformedNumberException>([&] { api->performQuery("other", "l10=inboundingbox=(inf,0,1,0)"); }),
              "For input string: \"inf\"");
    // A box that is valid but covers too many tiles fails with a different exception type than a
    // malformed one.
    EXPECT_EQ(failure<AssertionFailure>([&] { api->performQuery("other", "l14=inboundingbox=(90,-90,180,-180)"); }),
              "assertion failed: Bounding box [90.0, -90.0, 180.0, -180.0] is too large at level [14] for the local "
              "Index API.");
    EXPECT_EQ(failure<std::invalid_argument>([] {
                  boxTiles(32, {"1", "0", "1", "0"});
              }),
              "Quad zoom level is out of bounds. Must be [0..31], but given [32].");
}

TEST_F(RsqlQueryTest, TheTileLimitIs3000) {
    // Level 10: tiles are 360/1024 degrees; a box of 60 x 50 tiles is 3000, 60 x 51 is 3060.
    const double side = 360.0 / 1024;
    const auto box = [&](int columns, int rows) {
        return std::vector<std::string>{std::to_string(rows * side), "0", std::to_string(columns * side), "0"};
    };
    // The edges are 50 * 0.3515625 = 17.578125 and 60 * 0.3515625 = 21.09375, which to_string
    // writes exactly with its six decimals. They lie on tile borders, so no extra row or column is
    // counted and the result is exactly the limit.
    EXPECT_EQ(boxTiles(10, {std::to_string(50 * side), "0", std::to_string(60 * side), "0"}).size(), 3000u);
    EXPECT_EQ(
        failure<AssertionFailure>([&] { boxTiles(10, box(60, 51)); }).rfind("assertion failed: Bounding box [", 0), 0u);
    // A full circle has 1024 columns, and one degree of latitude touches 3 rows: 3072 tiles, just
    // over the limit.
    EXPECT_EQ(failure<AssertionFailure>([&] {
                  boxTiles(10, {"1.0", "0", "180", "-180"});
              }).rfind("assertion failed: Bounding box [", 0),
              0u);
    // 0.3 degrees stay within one row, so the full circle gives 1024 tiles. West -180 with east
    // 180 means the whole circle, not an empty box.
    EXPECT_EQ(boxTiles(10, {"0.3", "0", "180", "-180"}).size(), 1024u);
}

}  // namespace rsql_query_test
