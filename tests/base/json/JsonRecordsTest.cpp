/*
 * Runs C++ structs described with Boost.Describe through the JSON mapping in both directions. The
 * records at the top choose their JSON form with static members (renames, written nulls) and with
 * functions found through their types (enum texts, a format object). The tests then write them as
 * a tree (toJson) and as text (writeRecord), and read them back with fromJson and readRecord,
 * which must agree. The rest fixes how absent and null keys, number ranges and failures are
 * treated, down to the wording and field path of the messages.
 */
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/json/JsonRecords.h"
#include "base/json/JsonRequiredKeys.h"

namespace records {

enum class Color { RED, DARK_BLUE };
BOOST_DESCRIBE_ENUM(Color, RED, DARK_BLUE)
constexpr auto enumWireTexts(Color) {
    // These texts replace the enumerator names: "RED" is refused on reading and "red" is accepted.
    // The first argument and the order of the pairs show up in the messages, as in "unknown value
    // ... of Color; allowed values: red, dark-blue".
    return base::text::wireTexts<Color>("Color", {{Color::RED, "red"}, {Color::DARK_BLUE, "dark-blue"}});
}

// Has no enumWireTexts, so the enumerator names themselves are the JSON texts, and its failure
// message carries no type name.
enum class Shape { Circle, Square };
BOOST_DESCRIBE_ENUM(Shape, Circle, Square)

struct Inner {
    std::string id;
    std::optional<int> n;
    bool operator==(const Inner&) const = default;
    bool operator<(const Inner& other) const { return id < other.id; }
};
BOOST_DESCRIBE_STRUCT(Inner, (), (id, n))

struct Named {
    std::string zri;
    std::string contentType;
    // Maps a member name to its JSON key. A member that is not listed, such as zri, keeps its C++
    // name, and failure paths use the JSON key.
    static constexpr base::json::Rename jsonNames[] = {{"contentType", "content-type"}};
    bool operator==(const Named&) const = default;
};
BOOST_DESCRIBE_STRUCT(Named, (), (zri, contentType))

struct Sample : Named {
    std::string name;
    bool flag = false;
    std::int8_t small = 0;
    std::uint16_t port = 0;
    std::int64_t big = 0;
    std::uint64_t huge = 0;
    double ratio = 0;
    float share = 0;
    std::optional<std::string> note;
    std::vector<std::string> tags;
    std::set<std::string> regions;
    std::map<std::string, int> counts;
    Color color = Color::RED;
    std::optional<Shape> shape;
    std::optional<base::json::TimePoint> created;
    std::vector<Inner> items;
    std::optional<Inner> inner;
    // An empty element here is written as null, since leaving it out would shift the elements
    // after it.
    std::vector<std::optional<int>> gaps;
    std::vector<bool> bits;
    boost::json::value extra;
    boost::json::object props;
    std::string class_;
    // Hides the array of the same name in Named, yet contentType must still come out as
    // "content-type": renames belong to the struct that declares the member. The C++ member cannot
    // be called class, a keyword, hence the underscore and the rename.
    static constexpr base::json::Rename jsonNames[] = {{"class_", "class"}};
    bool operator==(const Sample&) const = default;
};
BOOST_DESCRIBE_STRUCT(Sample, (Named),
                      (name, flag, small, port, big, huge, ratio, share, note, tags, regions, counts, color, shape,
                       created, items, inner, gaps, bits, extra, props, class_))

struct WithNulls {
    std::optional<std::string> api;
    std::optional<std::string> version;
    // Turns the usual omission around: an empty optional of this record is written as a null
    // member.
    static constexpr bool jsonWriteNulls = true;
};
BOOST_DESCRIBE_STRUCT(WithNulls, (), (api, version))

// A level whose format names "no level" (-1) as its absent value; alone, no level is written as null.
struct Level {
    int value = 0;
    bool operator==(const Level&) const = default;
};
struct LevelFormat {
    boost::json::value write(const Level& level) const {
        // Writing a negative level as null mirrors read(), which turns null into Level{-1}. Other
        // negative values would also come back as -1, so just -1 survives a round trip among them.
        return level.value < 0 ? boost::json::value(nullptr) : boost::json::value(level.value);
    }
    Level read(const boost::json::value& json) const {
        return json.is_null() ? absent() : Level{base::json::fromJson<int>(json)};
    }
    // The value that stands for a missing key. It differs from the member initializer 0, which
    // lets the tests tell "absent" from "default constructed".
    Level absent() const { return Level{-1}; }
};
// Must stand in the namespace of Level: argument-dependent lookup reaches it through the template
// argument of FormatTag<Level>. In another namespace the mapping would not find it by that route.
inline LevelFormat jsonFormat(base::json::FormatTag<Level>) {
    return {};
}

struct Leveled {
    std::string id;
    Level level;
    // Elements have no key to leave out, so an absent level in here has to be written as null.
    std::vector<Level> levels;
    bool operator==(const Leveled&) const = default;
};
BOOST_DESCRIBE_STRUCT(Leveled, (), (id, level, levels))

struct LeveledWithNulls {
    Level level;
    std::optional<std::string> note;
    static constexpr bool jsonWriteNulls = true;
    bool operator==(const LeveledWithNulls&) const = default;
};
BOOST_DESCRIBE_STRUCT(LeveledWithNulls, (), (level, note))

}  // namespace records

namespace {

using namespace base::json;
using records::Sample;

// Gives the fields values other than their defaults, so that a field lost on the way cannot pass
// the comparison unnoticed. The integers sit on the limits of their types, and 0.25 and 1.5 are
// exact in binary.
Sample fullSample() {
    Sample sample;
    sample.zri = "zri:c1";
    sample.contentType = "application/json";
    sample.name = "n";
    sample.flag = true;
    sample.small = -128;
    sample.port = 65535;
    sample.big = std::numeric_limits<std::int64_t>::min();
    sample.huge = std::numeric_limits<std::uint64_t>::max();
    sample.ratio = 0.25;
    sample.share = 1.5f;
    sample.note = "note";
    // Not in alphabetical order, so a mapping that sorted arrays would be caught.
    sample.tags = {"b", "a"};
    sample.regions = {"eu", "us"};
    sample.counts = {{"x", 1}, {"y", 2}};
    sample.color = records::Color::DARK_BLUE;
    sample.shape = records::Shape::Square;
    sample.created = parseDateTime("2023-04-05T06:07:08.120Z");
    // The second item has no n: its key must vanish from the output and still read back as an
    // empty optional.
    sample.items = {{"i1", 1}, {"i2", std::nullopt}};
    sample.inner = records::Inner{"in", 7};
    sample.gaps = {1, std::nullopt, 3};
    sample.bits = {true, false};
    sample.extra = boost::json::parse(R"({"any":[1,"x",null]})");
    sample.props = boost::json::parse(R"({"k":"v"})").as_object();
    sample.class_ = "c";
    return sample;
}

TEST(JsonRecordsTest, WritesFieldsByNameAndReadsThemBack) {
    const Sample sample = fullSample();
    const auto json = toJson(sample);
    // Trees compare without regard to member order, so this proves keys and values but not the
    // printed order. Note that "i2" has no "n" key, while the hole in "gaps" stays as null.
    const auto expected = boost::json::parse(R"({
        "zri": "zri:c1", "content-type": "application/json", "name": "n", "flag": true, "small": -128,
        "port": 65535, "big": -9223372036854775808, "huge": 18446744073709551615, "ratio": 0.25, "share": 1.5,
        "note": "note", "tags": ["b", "a"], "regions": ["eu", "us"], "counts": {"x": 1, "y": 2},
        "color": "dark-blue", "shape": "Square", "created": "2023-04-05T06:07:08.120Z",
        "items": [{"id": "i1", "n": 1}, {"id": "i2"}], "inner": {"id": "in", "n": 7}, "gaps": [1, null, 3],
        "bits": [true, false], "extra": {"any": [1, "x", null]}, "props": {"k": "v"}, "class": "c"})");
    EXPECT_EQ(json, expected);
    EXPECT_EQ(fromJson<Sample>(json), sample);
    // The text goes both ways in the indented default layout and, with false as second argument,
    // in the compact one.
    EXPECT_EQ(readRecord<Sample>(writeRecord(sample)), sample);
    EXPECT_EQ(readRecord<Sample>(writeRecord(sample, false)), sample);
}

TEST(JsonRecordsTest, EmptyOptionalsAreLeftOutUnlessTheRecordWritesNulls) {
    const auto json = toJson(Sample{}).as_object();
    for (const char* key : {"note", "shape", "created", "inner"}) {
        EXPECT_FALSE(json.contains(key)) << key;
    }
    // Just empty optionals disappear. An empty container is still written as [], and a raw JSON
    // value that holds null is written as null.
    EXPECT_EQ(json.at("tags"), boost::json::array{});
    EXPECT_TRUE(json.at("extra").is_null());
    EXPECT_EQ(writeRecord(records::WithNulls{std::nullopt, "1"}, false), R"({"api":null,"version":"1"})");
}

TEST(JsonRecordsTest, AbsentNullAndUnknownKeys) {
    const Sample defaults;
    // An empty object and a bare null both give a default-constructed record.
    EXPECT_EQ(readRecord<Sample>("{}"), defaults);
    EXPECT_EQ(readRecord<Sample>("null"), defaults);
    // Null on a field that is no optional leaves its default, so color stays RED. Unknown keys are
    // skipped with whatever is nested below them, also inside an item, and a null array element
    // becomes a default Inner instead of being dropped.
    const auto sample = readRecord<Sample>(R"({
        "name": null, "note": null, "tags": null, "inner": null, "counts": null, "color": null,
        "unknown": {"deep": [1, 2]}, "zri": "z", "items": [null, {"id": "a", "extra": 1}], "gaps": [null]})");
    EXPECT_EQ(sample.name, "");
    EXPECT_EQ(sample.note, std::nullopt);
    EXPECT_TRUE(sample.tags.empty());
    EXPECT_EQ(sample.inner, std::nullopt);
    EXPECT_EQ(sample.color, records::Color::RED);
    EXPECT_EQ(sample.zri, "z");
    EXPECT_EQ(sample.items, (std::vector<records::Inner>{{}, {"a", std::nullopt}}));
    EXPECT_EQ(sample.gaps, (std::vector<std::optional<int>>{std::nullopt}));
    EXPECT_TRUE(readRecord<Sample>(R"({"extra": null})").extra.is_null());
}

TEST(JsonRecordsTest, AFormatsAbsentValueIsAnAbsentKey) {
    using records::Level;
    using records::Leveled;
    using records::LeveledWithNulls;
    // Written by the tree and by the text writer alike; read back by the node and the tree readers alike.
    const struct {
        // Level{0} in the second row guards against mixing up default and absent: it equals the
        // C++ default but must be written as 0, because a left-out key would come back as -1.
        // Inside levels the same -1 turns into null.
        Leveled value;
        std::string written;
    } cases[] = {
        {{"a", Level{-1}, {}}, R"({"id":"a","levels":[]})"},
        {{"b", Level{0}, {Level{-1}, Level{2}}}, R"({"id":"b","level":0,"levels":[null,2]})"},
        {{"", Level{-1}, {}}, R"({"id":"","levels":[]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        const boost::json::value tree = toJson(c.value);
        EXPECT_EQ(tree, boost::json::parse(c.written));
        EXPECT_EQ(writeRecord(c.value, false), writeCompact(tree));
        EXPECT_EQ(writeRecord(c.value), writeIndented(tree));
        EXPECT_EQ(readRecord<Leveled>(c.written), c.value);
        EXPECT_EQ(fromJson<Leveled>(tree), c.value);
        // The tree of the first and third rows has no "level" key. requireKeys must accept that,
        // or a record could fail the check on its own written form.
        EXPECT_NO_THROW(requireKeys<Leveled>(tree));
    }
    // A missing or null key reads as the absent value, not as the default one.
    for (const std::string text : {"{}", R"({"level":null})", R"({"level":null,"level":null})"}) {
        // The third text repeats the key, so a second null must not disturb the absent value
        // either.
        SCOPED_TRACE(text);
        EXPECT_EQ(readRecord<Leveled>(text).level, Level{-1});
        EXPECT_EQ(fromJson<Leveled>(parseJson(text)).level, Level{-1});
    }
    EXPECT_EQ(readRecord<Leveled>(R"({"level":7})").level, Level{7});
    // Alone, or in a record that writes nulls, the value is what the format writes.
    EXPECT_EQ(writeRecord(Level{-1}), "null");
    // jsonWriteNulls wins over the omission: both members are written, the level through its own
    // format and the note as an empty optional.
    const LeveledWithNulls nulls{Level{-1}, std::nullopt};
    EXPECT_EQ(toJson(nulls), boost::json::parse(R"({"level":null,"note":null})"));
    EXPECT_EQ(writeRecord(nulls, false), writeCompact(toJson(nulls)));
    EXPECT_EQ(writeRecord(nulls), writeIndented(toJson(nulls)));
    EXPECT_EQ(readRecord<LeveledWithNulls>(R"({"note":"n"})"), (LeveledWithNulls{Level{-1}, "n"}));
}

TEST(JsonRecordsTest, IntegerWidthsAndNumberForms) {
    EXPECT_EQ(readRecord<Sample>(R"({"small": 127})").small, 127);
    EXPECT_EQ(readRecord<Sample>(R"({"port": 0})").port, 0);
    // A number in exponent form is accepted for an integer field if its value is whole: 1e3 gives
    // 1000, while 1.5 is refused in the failure table below.
    EXPECT_EQ(readRecord<Sample>(R"({"big": 1e3})").big, 1000);
    EXPECT_EQ(readRecord<Sample>(R"({"huge": 18446744073709551615})").huge, std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(readRecord<Sample>(R"({"ratio": 3})").ratio, 3.0);
    EXPECT_EQ(readRecord<std::vector<std::uint8_t>>("[0, 255]"), (std::vector<std::uint8_t>{0, 255}));
    EXPECT_EQ(readRecord<std::int32_t>("-2147483648"), std::numeric_limits<std::int32_t>::min());
    // Floats are printed with the digits a float needs. Widened to double first, 0.1f would print
    // as 0.10000000149011612. Whole values keep their ".0".
    EXPECT_EQ(writeRecord(std::vector<float>{0.1f, 1.0f, 3.4028235e38f}, false), "[0.1,1.0,3.4028235E38]");
    EXPECT_EQ(writeRecord(std::vector<double>{0.1, 100.0}, false), "[0.1,100.0]");
}

TEST(JsonRecordsTest, NumbersReadAsTheNearestDoubleAndWriteBack) {
    // Texts that the library's own parser reads one unit off.
    for (const double value : {5.5555555555555554e+49, 1.2586675415205659e+20, 9.522337203685779e+19}) {
        // The value sits in an array so that the text passes through the array reader and writer
        // as well. Equality is exact, with no tolerance, because one unit in the last place is the
        // error looked for.
        const std::string text = writeRecord(std::vector<double>{value}, false);
        EXPECT_EQ(readRecord<std::vector<double>>(text), std::vector<double>{value}) << text;
        EXPECT_EQ(parseJson(text), parseJson(writeCompact(parseJson(text)))) << text;
    }
    // Too small a number is no failure: it becomes zero. The next value is the smallest subnormal
    // double and must survive with its sign.
    EXPECT_EQ(readRecord<double>("1e-400"), 0.0);
    EXPECT_EQ(readRecord<double>("-4.9e-324"), -4.9e-324);
}

TEST(JsonRecordsTest, FloatsBeyondTheirRangeAreRefused) {
    EXPECT_EQ(readRecord<float>("3.4028235E38"), std::numeric_limits<float>::max());
    EXPECT_EQ(readRecord<float>("-3.4028235E38"), -std::numeric_limits<float>::max());
    // These fit in a double, so the refusal has to come from the narrowing to float, whose largest
    // value is about 3.4028235e38. The leading 0 in the array puts the offender at index 1, which
    // the path must show.
    for (const char* text : {"3.5e38", "-1e300", "1e308"}) {
        try {
            readRecord<std::vector<float>>(std::string("[0, ") + text + "]");
            // Reached when the read did not throw; without it an accepted number would pass
            // silently.
            ADD_FAILURE() << "accepted " << text;
        } catch (const JsonRecordException& e) {
            EXPECT_EQ(e.path(), "[1]") << text;
            EXPECT_NE(e.detail().find("is out of the range of a float"), std::string::npos) << e.what();
        }
    }
}

TEST(JsonRecordsTest, FailuresNameTheFieldPath) {
    struct Case {
        const char* json;
        const char* message;
    };
    // One level more than the 32 allowed. It needs a name of its own because the table keeps just
    // the pointer from c_str(), which stays valid as long as this string lives unchanged.
    const std::string deep = std::string(33, '[') + std::string(33, ']');
    // Paths join members with dots and elements with brackets, as in "items[1].id"; a failure at
    // the root has no "Field" part. Malformed text reports a byte offset counted from 0 instead.
    // In {"ratio": 1e400} the number fills offsets 10 to 14, and the reported 15 is the place just
    // behind it. For the deep text, 32 is the offset of the 33rd bracket.
    const std::vector<Case> cases = {
        {R"({"name": 5})", R"(Field "name": expected a text, found a number)"},
        {R"({"flag": 1})", R"(Field "flag": expected a boolean, found a number)"},
        {R"({"small": 200})", R"(Field "small": number 200 is out of the range [-128, 127])"},
        {R"({"port": -1})", R"(Field "port": number -1 is out of the range [0, 65535])"},
        {R"({"big": 9223372036854775808})",
         R"(Field "big": number 9223372036854775808 is out of the range [-9223372036854775808, 9223372036854775807])"},
        {R"({"big": 1.5})", R"(Field "big": expected an integer, found 1.5)"},
        {R"({"big": 1e30})",
         R"(Field "big": number 1.0E30 is out of the range [-9223372036854775808, 9223372036854775807])"},
        {R"({"ratio": "x"})", R"(Field "ratio": expected a number, found a text)"},
        {R"({"tags": "x"})", R"(Field "tags": expected an array, found a text)"},
        {R"({"tags": ["a", 1]})", R"(Field "tags[1]": expected a text, found a number)"},
        {R"({"items": [{"id": "a"}, {"id": 3}]})", R"(Field "items[1].id": expected a text, found a number)"},
        {R"({"inner": []})", R"(Field "inner": expected an object, found an array)"},
        {R"({"inner": {"n": "7"}})", R"(Field "inner.n": expected an integer, found a text)"},
        {R"({"counts": {"a": "x"}})", R"(Field "counts.a": expected an integer, found a text)"},
        {R"({"color": "blue"})", R"(Field "color": unknown value "blue" of Color; allowed values: red, dark-blue)"},
        {R"({"color": "RED"})", R"(Field "color": unknown value "RED" of Color; allowed values: red, dark-blue)"},
        {R"({"shape": "Triangle"})", R"(Field "shape": unknown value "Triangle"; allowed values: Circle, Square)"},
        {R"({"created": "yesterday"})", R"(Field "created": "yesterday" is not an ISO-8601 date-time)"},
        {R"({"created": 5})", R"(Field "created": expected a date-time text, found a number)"},
        {R"({"props": 1})", R"(Field "props": expected an object, found a number)"},
        {R"({"content-type": true})", R"(Field "content-type": expected a text, found a boolean)"},
        {R"([1])", R"(expected an object, found an array)"},
        {R"({"name": )", R"(malformed JSON near offset 9)"},
        {R"({} x)", R"(malformed JSON near offset 3)"},
        {R"({"ratio": 1e400})", R"(malformed JSON near offset 15: a number beyond the range of a double)"},
        {R"({"props": {"x": [-1e309]}})", R"(malformed JSON near offset 23: a number beyond the range of a double)"},
        {deep.c_str(), R"(malformed JSON near offset 32: nested deeper than 32 levels)"},
    };
    for (const auto& c : cases) {
        try {
            readRecord<Sample>(c.json);
            ADD_FAILURE() << "no failure for " << c.json;
        } catch (const JsonRecordException& e) {
            // Compares just the beginning of the message, so further detail may follow the
            // expected text.
            EXPECT_EQ(std::string(e.what()).substr(0, std::string(c.message).size()), c.message) << c.json;
        }
    }
}

TEST(JsonRecordsTest, EnumTextsBothWays) {
    EXPECT_EQ(enumText(records::Color::DARK_BLUE), "dark-blue");
    EXPECT_EQ(enumFromText<records::Color>("red"), records::Color::RED);
    EXPECT_EQ(enumText(records::Shape::Circle), "Circle");
    // A scoped enum has int as its underlying type by default, so 9 is a legal value of Color that
    // matches no enumerator. Writing must refuse it, as there is no text to write.
    EXPECT_THROW(enumText(static_cast<records::Color>(9)), JsonRecordException);
    Sample sample;
    sample.items = {{"a", 1}};
    sample.color = static_cast<records::Color>(9);
    try {
        toJson(sample);
        ADD_FAILURE() << "no failure";
    } catch (const JsonRecordException& e) {
        // Writing reports the field path in the same form as reading, and here the whole message
        // is compared.
        EXPECT_STREQ(e.what(), R"(Field "color": value 9 of Color has no wire text)");
    }
}

}  // namespace
