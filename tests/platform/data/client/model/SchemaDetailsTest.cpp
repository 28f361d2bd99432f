/*
 * Reads a schema answer from JSON into SchemaDetails and checks both the values and the exact
 * refusal messages. One complete answer serves as the base, and changed() derives each variant
 * from it by setting or removing a single member, so a failure can be traced to that member.
 * Messages name the place of the fault by its path, such as artifacts[0].created.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/json/JsonRecords.h"
#include "base/json/JsonWriter.h"
#include "platform/data/client/model/ModelTestSupport.h"
#include "platform/data/client/model/internal/SchemaDetails.h"

namespace ostrel::platform::data::client::model::internal {
namespace {

using testing::failureOf;
using testing::zoned;

// The dates deliberately mix forms: with and without seconds, with "Z" and with a numeric offset.
// The validationResults member has no counterpart in the expected record and must not disturb
// reading.
const char* const answer = R"({
    "artifacts": [{"artifactId": "roads_v1", "created": "2021-03-04T05:00:00Z", "groupId": "com.example",
                   "zri": "zri:ostrel:artifact:::com.example:roads_v1:1.0.0", "updated": "2021-03-04T06:00+01:00",
                   "version": "1.0.0"}],
    "schema": {"artifactId": "roads_v1", "created": "2021-03-04T05:00:00Z", "groupId": "com.example",
               "zri": "zri:ostrel:schema:::com.example:roads_v1:1.0.0", "name": "Roads", "summary": "Road schema",
               "updated": "2021-03-04T05:00Z", "version": "1.0.0"},
    "variants": [{"id": "ds", "url": "zri:ostrel:artifact:::com.example:roads_ds:1.0.0/roads_ds.zip"},
                 {"id": "java", "url": "zri:ostrel:artifact:::com.example:roads_java:1.0.0/roads.jar"}],
    "validationResults": [{"ok": true}]
})";

// The answer with the member at `path` (keys joined by ".", array positions as numbers) set or, without value,
// removed.
std::string changed(const std::string& path, const std::optional<boost::json::value>& value = {}) {
    // Parsed afresh on every call, so a change made for one case cannot leak into the next.
    boost::json::value json = boost::json::parse(answer);
    boost::json::value* at = &json;
    std::string rest = path;
    // Walks down to the parent of the last step. For "artifacts.0.created" it enters the artifacts
    // array, then element 0, and leaves "created" in rest for the change itself.
    for (std::size_t dot; (dot = rest.find('.')) != std::string::npos; rest = rest.substr(dot + 1)) {
        const std::string step = rest.substr(0, dot);
        // Checked access makes a mistyped path throw instead of silently creating a member. The
        // kind of the current node decides whether the step is read as a position or a key.
        at = at->is_array() ? &at->as_array().at(std::stoul(step)) : &at->as_object().at(step);
    }
    // A JSON null is a value and is written as null; only an absent optional removes the key. The
    // last step must therefore name an object key, not an array position.
    if (value) {
        at->as_object()[rest] = *value;
    } else {
        at->as_object().erase(rest);
    }
    return base::json::writeCompact(json);
}

SchemaDetails read(const std::string& text) {
    // The explicit view selects the overload that parses text; the overload for parsed values is
    // checked separately below.
    return SchemaDetails::unmarshalSchemaDetails(std::string_view(text));
}

TEST(SchemaDetailsTest, ReadsTheAnswer) {
    const SchemaDetails details = read(answer);
    // The artifact's update time is local hour 6 at offset +1, while the schema's is hour 5 at
    // offset zero: one instant, written differently.
    const SchemaDetails expected{
        {{"roads_v1", zoned(5), "com.example", zri::ZRI::fromString("zri:ostrel:artifact:::com.example:roads_v1:1.0.0"),
          zoned(6, 1), "1.0.0"}},
        {"roads_v1", zoned(5), "com.example", zri::ZRI::fromString("zri:ostrel:schema:::com.example:roads_v1:1.0.0"),
         "Roads", "Road schema", zoned(5), "1.0.0"},
        {{"ds", "zri:ostrel:artifact:::com.example:roads_ds:1.0.0/roads_ds.zip"},
         {"java", "zri:ostrel:artifact:::com.example:roads_java:1.0.0/roads.jar"}}};
    EXPECT_EQ(details, expected);
    // Looks at the offsets directly to show that they are kept as sent and not normalised to UTC.
    EXPECT_EQ(details.artifacts[0].created.offset, std::chrono::seconds(0));
    EXPECT_EQ(details.artifacts[0].updated.offset, std::chrono::hours(1));
    EXPECT_EQ(SchemaDetails::unmarshalSchemaDetails(boost::json::parse(answer)), expected);
    // Missing or null lists are empty.
    EXPECT_TRUE(read(changed("artifacts")).artifacts.empty());
    EXPECT_TRUE(read(changed("variants", boost::json::value(nullptr))).variants.empty());
}

TEST(SchemaDetailsTest, Refusals) {
    // A date-time needs a time and an offset, and a null text counts as a missing key. A malformed
    // resource name passes on the error of ZRI::fromString without a field path, which is why that
    // expected message is computed, not written out.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {changed("artifacts.0.created", "2020-01-02T03:04:05"),
         R"(Field "artifacts[0].created": "2020-01-02T03:04:05" is not an ISO-8601 date-time)"},
        {changed("schema.updated", "2020-01-02"),
         R"(Field "schema.updated": "2020-01-02" is not an ISO-8601 date-time)"},
        {changed("schema"), R"(Field "schema": the key is missing)"},
        {changed("schema.summary"), R"(Field "schema.summary": the key is missing)"},
        {changed("variants.1.url", boost::json::value(nullptr)), R"(Field "variants[1].url": the key is missing)"},
        {changed("artifacts.0.version", 1), R"(Field "artifacts[0].version": expected a text, found a number)"},
        {changed("schema.zri", "schema"), failureOf([] { zri::ZRI::fromString("schema"); })},
        {"[]", "expected an object, found an array"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(failureOf([&] { read(c.text); }), c.message);
    }
    // Checks the kind of the failure alone, as the wording belongs to the resource name parser.
    EXPECT_THROW(read(changed("artifacts.0.zri", "zri:")), std::invalid_argument);
    EXPECT_THROW(read("{\"schema\""), base::json::JsonRecordException);
}

}  // namespace
}  // namespace ostrel::platform::data::client::model::internal
