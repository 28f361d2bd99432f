/*
 * Reads fingerprints from JSON and checks both the resulting values and the exact refusals.
 * Accepted texts go through two overloads, one taking raw text and one taking parsed JSON, which
 * must agree. Refusal messages name the path to the faulty field, so a maintainer who renames a
 * key has to update them too.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/json/JsonRecords.h"
#include "platform/data/client/model/CatalogSubsetsFingerprint.h"
#include "platform/data/client/model/ModelTestSupport.h"

namespace ostrel::platform::data::client::model {
namespace {

using testing::failureOf;

CatalogSubsetsFingerprint read(const std::string& text) {
    return CatalogSubsetsFingerprint::unmarshalCatalogSubsetsFingerprint(std::string_view(text));
}

// For optional fields null means the same as a missing key. Unknown keys are ignored at the top
// level and inside areaScheme, so added fields do not break reading.
TEST(CatalogSubsetsFingerprintTest, Reads) {
    const auto scheme = zri::ZRI::fromString("zri:ostrel:data:::areas:v2");
    const struct {
        std::string text;
        CatalogSubsetsFingerprint expected;
    } cases[] = {
        {R"({"subsetsFingerprint":"f1"})", {"f1"}},
        {R"({"subsetsFingerprint":"f1","subsets":null,"areas":null,"areaScheme":null})", {"f1"}},
        {R"({"subsetsFingerprint":"f2","subsets":["b","a"],"areas":["DE"],"other":{"x":1},)"
         R"("areaScheme":{"zri":"zri:ostrel:data:::areas:v2","version":2,"more":true}})",
         {"f2", {"b", "a"}, {"DE"}, CatalogAreaSchemeFingerprint{scheme, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(read(c.text), c.expected);
        EXPECT_EQ(CatalogSubsetsFingerprint::unmarshalCatalogSubsetsFingerprint(base::json::parseJson(c.text)),
                  c.expected);
    }
    // This picks the third row by position, so a new row must go after it or the index must
    // change.
    EXPECT_EQ(toText(cases[2].expected),
              "CatalogSubsetsFingerprint(f2,List(b, a),List(DE),"
              "Some(CatalogAreaSchemeFingerprint(zri:ostrel:data:::areas:v2,2)))");
    // The order of the subsets counts.
    EXPECT_NE(read(R"({"subsetsFingerprint":"f","subsets":["a","b"]})"),
              read(R"({"subsetsFingerprint":"f","subsets":["b","a"]})"));
}

// A null in a required field is reported as a missing key. Paths grow with nesting, as in
// "areas[0]" and "areaScheme.zri", while a wrong top-level value has no path. For a malformed ZRI
// the message comes unchanged from ZRI::fromString, so the last row asks that function for its
// text.
TEST(CatalogSubsetsFingerprintTest, Refusals) {
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"{}", R"(Field "subsetsFingerprint": the key is missing)"},
        {R"({"subsetsFingerprint":null,"subsets":[]})", R"(Field "subsetsFingerprint": the key is missing)"},
        {"[]", "expected an object, found an array"},
        {R"("f")", "expected an object, found a text"},
        {R"({"subsetsFingerprint":"f","subsets":"a"})", R"(Field "subsets": expected an array, found a text)"},
        {R"({"subsetsFingerprint":"f","areas":{}})", R"(Field "areas": expected an array, found an object)"},
        {R"({"subsetsFingerprint":"f","areas":[[1]]})", R"(Field "areas[0]": expected a text, found an array)"},
        {R"({"subsetsFingerprint":"f","areaScheme":true})",
         R"(Field "areaScheme": expected an object, found a boolean)"},
        {R"({"subsetsFingerprint":"f","areaScheme":{"version":1}})", R"(Field "areaScheme.zri": the key is missing)"},
        {R"({"subsetsFingerprint":"f","areaScheme":{"zri":"zri:ostrel:data:::a"}})",
         R"(Field "areaScheme.version": the key is missing)"},
        {R"({"subsetsFingerprint":"f","areaScheme":{"zri":"areas","version":1}})",
         failureOf([] { zri::ZRI::fromString("areas"); })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(failureOf([&] { read(c.text); }), c.message);
    }
    // The table compares messages; these two lines also fix the exception types. A bad ZRI inside
    // valid JSON gives std::invalid_argument, and broken JSON gives JsonRecordException.
    EXPECT_THROW(read(R"({"subsetsFingerprint":"f","areaScheme":{"zri":"areas","version":1}})"), std::invalid_argument);
    EXPECT_THROW(read("{"), base::json::JsonRecordException);
}

}  // namespace
}  // namespace ostrel::platform::data::client::model
