/*
 * Checks that splitting a record over several base structs does not show in its JSON, its text or
 * its hash. Boost.Describe lists the bases and members of each struct, and a FieldSetOf alias
 * naming the struct itself marks a base whose fields count as the record's own. The first test
 * reads each text into both shapes, compares the results with each other and then pins the printed
 * layout. The second derives once more, from a struct without such an alias of its own, and
 * expects a nested block.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "base/json/JsonRecords.h"
#include "base/json/JsonWriter.h"
#include "platform/cli/apiclient/RecordConventions.h"

// One record declared flat and the same record built from field sets: they must read, write, print and hash alike.
namespace fieldset {

using ostrel::platform::cli::records::jsonFormat;

struct Kind {
    static constexpr std::string_view className = "Kind";
    std::optional<std::string> kind;
    bool operator==(const Kind&) const = default;
};
BOOST_DESCRIBE_STRUCT(Kind, (), (kind))

struct Flat : Kind {
    static constexpr std::string_view className = "Layer";
    // The list names members by text, including one from the base Kind. Shared repeats it
    // unchanged, so a difference in the written JSON can only come from the layering.
    static constexpr std::string_view jsonAlwaysWritten[] = {"kind", "b"};
    std::optional<std::string> a;
    std::optional<int> b;
    std::optional<std::string> c;
    std::optional<bool> d;
    bool operator==(const Flat&) const = default;
};
// The expected text below follows this order after the Kind block. The field sets have to add up
// to the same order: a, then b and c, then d.
BOOST_DESCRIBE_STRUCT(Flat, (Kind), (a, b, c, d))

struct FirstFields : Kind {
    using FieldSetOf = FirstFields;
    std::optional<std::string> a;
    bool operator==(const FirstFields&) const = default;
};
BOOST_DESCRIBE_STRUCT(FirstFields, (Kind), (a))

struct MoreFields : FirstFields {
    using FieldSetOf = MoreFields;
    // The alias is declared anew in this struct; the inherited one would still name FirstFields.
    std::optional<int> b;
    std::optional<std::string> c;
    bool operator==(const MoreFields&) const = default;
};
BOOST_DESCRIBE_STRUCT(MoreFields, (FirstFields), (b, c))

struct Shared : MoreFields {
    // Must equal the name in Flat, since the printed text starts with it.
    static constexpr std::string_view className = "Layer";
    static constexpr std::string_view jsonAlwaysWritten[] = {"kind", "b"};
    // Declared outside the field sets, so the record mixes its own field with borrowed ones.
    // Looked up here, FieldSetOf still yields MoreFields, not Shared.
    std::optional<bool> d;
    bool operator==(const Shared&) const = default;
};
BOOST_DESCRIBE_STRUCT(Shared, (MoreFields), (d))

// A record that derives from a field set is no field set itself: as a base it prints nested.
struct Outer : Shared {
    static constexpr std::string_view className = "Outer";
    std::optional<int> e;
    bool operator==(const Outer&) const = default;
};
BOOST_DESCRIBE_STRUCT(Outer, (Shared), (e))

}  // namespace fieldset

namespace {

namespace records = ostrel::platform::cli::records;
using fieldset::Flat;
using fieldset::Outer;
using fieldset::Shared;

TEST(RecordFieldSetTest, ARecordOfFieldSetsReadsWritesPrintsAndHashesAsTheFlatOne) {
    // No keys, then every key, then keys out of declaration order with an explicit null for kind
    // and with a and b left out.
    const char* const texts[] = {
        "{}",
        R"({"kind":"k","a":"x","b":2,"c":"y","d":true})",
        R"({"d":false,"c":"only","kind":null})",
    };
    for (const char* text : texts) {
        const Flat flat = base::json::readRecord<Flat>(text);
        const Shared shared = base::json::readRecord<Shared>(text);
        EXPECT_EQ(base::json::writeCompactInOrder(base::json::toJson(shared)),
                  base::json::writeCompactInOrder(base::json::toJson(flat)))
            << text;
        EXPECT_EQ(records::text(shared), records::text(flat)) << text;
        EXPECT_EQ(records::hashCode(shared), records::hashCode(flat)) << text;
    }
    // The comparisons above would also pass if both shapes were wrong in the same way, so one
    // layout is spelled out. Kind has no alias and therefore stays a nested block.
    EXPECT_EQ(records::text(Flat{}),
              "class Layer {\n    class Kind {\n        kind: null\n    }\n    a: null\n    b: null\n    c: null\n"
              "    d: null\n}");
}

TEST(RecordFieldSetTest, ARecordDerivedFromOneWithFieldSetsPrintsItNested) {
    Outer outer;
    outer.a = "x";
    outer.e = 1;
    const std::string text = records::text(outer);
    // Searching backwards from position 0 can match only at the start, which makes this a test of
    // the prefix.
    EXPECT_EQ(text.rfind("class Outer {\n    class Layer {\n", 0), 0u) << text;
    // Eight spaces place a inside the nested Layer block, while e, with four, belongs to Outer
    // itself.
    EXPECT_NE(text.find("\n        a: x\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n    e: 1\n}"), std::string::npos) << text;
}

}  // namespace
