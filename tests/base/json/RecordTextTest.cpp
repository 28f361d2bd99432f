// The record writer and reader that skip the tree give exactly what the tree forms give.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/json/JsonRecords.h"

namespace record_text {

enum class Mode { FAST, SAFE };
BOOST_DESCRIBE_ENUM(Mode, FAST, SAFE)
constexpr auto enumWireTexts(Mode) {
    // The reader tests use both "safe" and "SAFE": the first is the wire text, the second just the
    // enumerator name.
    return base::text::wireTexts<Mode>("Mode", {{Mode::FAST, "fast"}, {Mode::SAFE, "safe"}});
}

struct Leaf {
    std::string id;
    std::optional<int> n;
    // Compares id and n, unlike the ordering below, which looks at id alone.
    bool operator==(const Leaf&) const = default;
    // A set of leaves treats two with the same id as duplicates even when n differs, and keeps the
    // one inserted first.
    bool operator<(const Leaf& other) const { return id < other.id; }
};
BOOST_DESCRIBE_STRUCT(Leaf, (), (id, n))

struct Base {
    std::string zri;
    std::optional<std::string> contentType;
    // The JSON key contains a hyphen and so could not be a C++ member name.
    static constexpr base::json::Rename jsonNames[] = {{"contentType", "content-type"}};
    bool operator==(const Base&) const = default;
};
BOOST_DESCRIBE_STRUCT(Base, (), (zri, contentType))

struct Mixed : Base {
    bool flag = false;
    std::int8_t small = 0;
    std::uint64_t huge = 0;
    double ratio = 0;
    float share = 0;
    std::optional<std::string> note;
    std::vector<std::string> tags;
    std::set<std::string> regions;
    std::map<std::string, int> counts;
    std::optional<Mode> mode;
    std::optional<base::json::TimePoint> created;
    std::vector<Leaf> leaves;
    std::optional<Leaf> leaf;
    std::vector<std::optional<int>> gaps;
    // std::vector<bool> hands out proxy objects instead of bool references, so element code
    // written for other vectors may not bind to it.
    std::vector<bool> bits;
    boost::json::value extra;
    boost::json::object props;
    boost::json::array list;
    std::string unicodeKey;
    // This table hides Base::jsonNames in plain name lookup; the entry for contentType is held
    // there. The key has characters of two and four bytes in UTF-8.
    static constexpr base::json::Rename jsonNames[] = {{"unicodeKey", "ключ-😀"}};
    // The defaulted comparison includes the Base part, so zri and contentType count too.
    bool operator==(const Mixed&) const = default;
};
// Listing Base makes its members reachable through the description of Mixed.
BOOST_DESCRIBE_STRUCT(Mixed, (Base),
                      (flag, small, huge, ratio, share, note, tags, regions, counts, mode, created, leaves, leaf, gaps,
                       bits, extra, props, list, unicodeKey))

// Enough members that the printed order changes with how many are present (16, 32 and 64 buckets).
struct Wide {
    std::optional<int> a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, y, z;
    bool operator==(const Wide&) const = default;
};
BOOST_DESCRIBE_STRUCT(Wide, (), (a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, y, z))

struct Nulls {
    std::optional<std::string> api;
    std::optional<Leaf> leaf;
    static constexpr bool jsonWriteNulls = true;
};
BOOST_DESCRIBE_STRUCT(Nulls, (), (api, leaf))

// Two members under one JSON name.
struct Twice : Base {
    // Hides Base::zri without replacing it: an object holds two separate strings, and the
    // inherited one needs the qualified name.
    std::string zri;
    bool operator==(const Twice&) const = default;
};
BOOST_DESCRIBE_STRUCT(Twice, (Base), (zri))

}  // namespace record_text

namespace {

using namespace base::json;
using namespace record_text;

// Sets every member, inherited ones included, to a value that is awkward to print or read. A
// member added to Mixed should be set here as well, or the full case no longer covers it.
Mixed fullMixed() {
    Mixed mixed;
    mixed.zri = "zri:\"c1\"\n";
    mixed.contentType = "application/json";
    mixed.flag = true;
    mixed.small = -128;
    // The largest uint64 value, which a path through a signed 64-bit integer would not keep.
    mixed.huge = 18446744073709551615u;
    mixed.ratio = 1e-5;
    // 0.1f is not the double 0.1: widened, it is about 0.10000000149, so the way a float is turned
    // into text shows.
    mixed.share = 0.1f;
    // A valid two-byte character, a control character that JSON must escape, and the byte FF,
    // which cannot occur in valid UTF-8.
    mixed.note = "caf\xC3\xA9 \x01 \xFF";
    mixed.tags = {"b", "a"};
    mixed.regions = {"us"};
    mixed.counts = {{"x", 1}, {"y", 2}, {"zz", 3}, {"aa", 4}};
    mixed.mode = Mode::SAFE;
    mixed.created = parseDateTime("2023-04-05T06:07:08.120Z");
    // Covers a leaf with n, one without, and one whose id is empty as well.
    mixed.leaves = {{"l1", 1}, {"l2", std::nullopt}, {"", std::nullopt}};
    mixed.leaf = Leaf{"one", std::nullopt};
    mixed.gaps = {1, std::nullopt, 3};
    mixed.bits = {true};
    mixed.extra = boost::json::parse(R"({"any":[1,"x",null,{"k":[]},2.5,{"a":1,"b":{}}]})");
    mixed.props = boost::json::parse(R"({"k":"v"})").as_object();
    mixed.list = boost::json::parse(R"([[1,2],[3]])").as_array();
    mixed.unicodeKey = "u";
    return mixed;
}

// Sets count members, each to its index in the table, so d holds 3. A count above 26 sets all of
// them.
Wide wideWith(std::size_t count) {
    Wide wide;
    std::optional<int>* fields[] = {&wide.a, &wide.b, &wide.c, &wide.d, &wide.e, &wide.f, &wide.g, &wide.h, &wide.i,
                                    &wide.j, &wide.k, &wide.l, &wide.m, &wide.n, &wide.o, &wide.p, &wide.q, &wide.r,
                                    &wide.s, &wide.t, &wide.u, &wide.v, &wide.w, &wide.x, &wide.y, &wide.z};
    // Every third member first, so that the present ones are spread over the record.
    std::size_t set = 0;
    // The passes start at a, b and c. For a count of 13 the first pass sets nine members, a, d, g
    // and so on to y, and the second adds b, e, h and k.
    for (std::size_t start = 0; start < 3; ++start) {
        for (std::size_t i = start; i < 26 && set < count; i += 3, ++set) {
            *fields[i] = static_cast<int>(i);
        }
    }
    return wide;
}

template <class T>
void expectTreeText(const T& value, const std::string& label) {
    // The tree is the reference for both layouts, so a change in formatting must reach the tree
    // writers and the direct writer together.
    const boost::json::value tree = toJson(value);
    EXPECT_EQ(writeRecord(value, true), writeIndented(tree)) << label;
    EXPECT_EQ(writeRecord(value, false), writeCompact(tree)) << label;
}

TEST(RecordTextTest, WritesWhatTheTreeWritersWrite) {
    expectTreeText(fullMixed(), "full");
    expectTreeText(Mixed{}, "empty");
    Mixed sparse;
    // An engaged optional holding an empty leaf is different from an empty optional, which Mixed{}
    // already covers.
    sparse.leaf = Leaf{};
    sparse.leaves = {Leaf{"only", 1}};
    expectTreeText(sparse, "sparse");
    // Goes through each possible number of present members, so every change of bucket count is
    // crossed.
    for (std::size_t count = 0; count <= 26; ++count) {
        expectTreeText(wideWith(count), "wide " + std::to_string(count));
    }
    expectTreeText(std::vector<Wide>{wideWith(13), wideWith(1), wideWith(25)}, "wide list");
    expectTreeText(Nulls{}, "nulls");
    expectTreeText(Nulls{"v1", Leaf{"x", 2}}, "nulls set");
    Twice twice;
    // The qualified name reaches the inherited string; the next line sets the one declared in
    // Twice.
    twice.Base::zri = "first";
    twice.zri = "second";
    expectTreeText(twice, "twice");
    std::map<std::string, Leaf> many;
    for (int i = 0; i < 40; ++i) {
        many["key" + std::to_string(i * 7)] = Leaf{std::to_string(i), i};
    }
    expectTreeText(many, "large map");
    expectTreeText(std::map<std::string, std::vector<int>>{{"one", {1}}}, "one-member map");
    // JSON has no number form for NaN or infinity, so the two writers must agree on a substitute.
    // Negative zero must keep or lose its sign in both alike.
    expectTreeText(std::vector<double>{0.0, -0.0, 1e7, 123.456, 1e300, std::nan(""), -1.0 / 0.0}, "doubles");
    expectTreeText(std::optional<std::vector<std::optional<Leaf>>>{{std::nullopt, Leaf{"a", 1}}}, "nested optionals");
    expectTreeText(std::string("plain"), "text");
    EXPECT_EQ(writeRecord(std::string("0123456789\"abcdefgh\\ijklmnop\x1Fqrstuvwx\xC3\xA9yz01234567\xFF"), false),
              "\"0123456789\\\"abcdefgh\\\\ijklmnop\\u001Fqrstuvwx\xC3\xA9yz01234567\xEF\xBF\xBD\"");
}

TEST(RecordTextTest, WriteFailuresNameTheFieldAsTheTreeDoes) {
    Mixed mixed;
    mixed.leaves = {Leaf{}, Leaf{}};
    // No enumerator has the value 7, so the writer finds no wire text for it.
    mixed.mode = static_cast<Mode>(7);
    std::string treeMessage;
    try {
        (void)toJson(mixed);
    } catch (const JsonRecordException& e) {
        treeMessage = e.what();
    }
    // Stops here if toJson did not fail, since the loop would otherwise compare against an empty
    // message.
    ASSERT_FALSE(treeMessage.empty());
    for (const bool indented : {true, false}) {
        try {
            (void)writeRecord(mixed, indented);
            ADD_FAILURE() << "no failure";
        } catch (const JsonRecordException& e) {
            EXPECT_EQ(e.what(), treeMessage);
        }
    }
}

// Both readers must accept the text with equal results or refuse it with the same message. Which
// of the two happens is not fixed here.
template <class T>
void expectTreeRead(const std::string& text) {
    std::optional<T> tree;
    std::string treeMessage;
    try {
        tree = fromJson<T>(parseJson(text));
    } catch (const JsonRecordException& e) {
        treeMessage = e.what();
    }
    try {
        const T read = readRecord<T>(text);
        // The assertion returns from the helper when the tree reader refused the text, which keeps
        // the next line from dereferencing an empty optional.
        ASSERT_TRUE(tree.has_value()) << text << " read, but the tree refuses it: " << treeMessage;
        EXPECT_TRUE(read == *tree) << text;
    } catch (const JsonRecordException& e) {
        // Reached when readRecord refuses the text; a filled tree here means that only one reader
        // failed.
        EXPECT_FALSE(tree.has_value()) << text << " refused: " << e.what();
        EXPECT_EQ(e.what(), treeMessage) << text;
    }
}

TEST(RecordTextTest, ReadsWhatTheTreeReaderReads) {
    // Mixes good texts with repeated keys, unknown keys, nulls, numbers at the edge of their type,
    // wrong kinds and broken syntax. For example, 3.4028235e38 is the float maximum to eight
    // digits and 3.5e38 lies beyond it.
    const std::vector<std::string> texts = {
        writeRecord(fullMixed()),
        writeRecord(fullMixed(), false),
        "{}",
        "null",
        " \n{\"zri\": \"z\", \"unknown\": {\"deep\": [1, {\"x\": null}]}, \"tags\": null}\t",
        R"({"zri": "a", "zri": "b"})",
        R"({"zri": "a", "zri": null})",
        R"({"flag": true, "flag": 3})",
        R"({"counts": {"a": 1, "a": 2, "b": null}})",
        R"({"extra": {"a": 1, "b": 2, "a": {"c": 3}}, "props": {"k": 1, "k": 2}})",
        R"({"extra": [1e-400, -0, -0.0, 1.5e300, 18446744073709551616, 4.9e-324]})",
        R"({"ratio": -0, "share": 3.4028235e38, "huge": 1e19, "small": -128.0})",
        R"({"ratio": 1, "huge": 18446744073709551616})",
        R"({"small": 128})",
        R"({"share": 3.5e38})",
        R"({"mode": "SAFE"})",
        R"({"mode": "safe", "created": "2023-04-05T06:07:08Z"})",
        R"({"created": "never"})",
        R"({"leaves": [null, {"id": "a", "other": 1}, {"n": 2.0}], "gaps": [null, 1], "bits": [false, true]})",
        R"({"leaves": [{"n": 2.5}]})",
        R"({"props": [], "list": {}})",
        R"({"list": null, "props": null, "extra": null})",
        R"({"content-type": "t", "contentType": "ignored", "ключ-😀": "key"})",
        "{\"note\": \"\\u00e9\\ud83d\\ude00\\n\\\"\"}",
        "{\"note\": \"\\ud800\"}",
        "{\"note\": \"\xFF\"}",
        R"({"zri": )",
        R"({} x)",
        R"({"ratio": 1e400})",
        R"([1])",
        R"({"tags": [01]})",
        std::string(32, '[') + std::string(32, ']'),
        std::string(33, '[') + std::string(33, ']'),
        "{\"extra\":" + std::string(31, '{') + std::string(31, '}') + "}",
        "{\"extra\":" + std::string(32, '{') + std::string(32, '}') + "}",
        "",
    };
    // All are read as Mixed, so texts such as null, [1] and the nested lists also test a top level
    // that is not an object.
    for (const auto& text : texts) {
        expectTreeRead<Mixed>(text);
    }
    // One key in the text stands for two members of the same JSON name.
    expectTreeRead<Twice>(R"({"zri": "z"})");
    expectTreeRead<std::vector<Wide>>(writeRecord(std::vector<Wide>{wideWith(26), wideWith(3)}));
    expectTreeRead<boost::json::value>(R"({"a": [1, 2.5, "x", null, true], "a": {"b": -0}})");
    // The last two leaves share an id, so the set ends with two leaves, a before b.
    expectTreeRead<std::map<std::string, std::set<Leaf>>>(R"({"m": [{"id": "b"}, {"id": "a"}, {"id": "a"}]})");
    // One below the int32 minimum, read with no record around it, so the message has no field to
    // name.
    expectTreeRead<std::int32_t>("-2147483649");
}

}  // namespace
