/*
 * Checks how described C++ records, enums, resource names and date-times map to JSON text and
 * back, using small local types in place of the real model. Reading and writing go through the
 * shared formats object, and one test calls the base record reader and writer directly to show
 * that they apply the same formats. The tables compare whole texts and whole failure messages, so
 * a change in key order, letter case or wording shows up as a failed test.
 */
#include <gtest/gtest.h>

#include <map>

#include "JsonTestSupport.h"
#include "base/json/EnumFormat.h"
#include "platform/data/client/json/DataClientJsonFormats.h"

namespace ostrel::platform::data::client {
namespace {

using base::json::EnumSerializer;
using testing::failureOf;

// Values of this enum are written in lower case and read in any case, through the serializer
// returned below: SingleZone is written "singlezone", and "SINGLEZONE" reads back to it.
enum class Volume { Durable, SingleZone };
BOOST_DESCRIBE_ENUM(Volume, Durable, SingleZone)
constexpr EnumSerializer<Volume> jsonFormat(base::json::FormatTag<Volume>) {
    // This name appears word for word in the refusal messages; it is plain text and need not match
    // the C++ type.
    return EnumSerializer<Volume>("com.ostrel.platform.data.client.model.VolumeType");
}

// This enum is given no format of its own here, so the described names apply exactly as spelled:
// "OstrelEncryption" is refused, and the failure lists the allowed names.
enum class Encryption { ostrelEncryption, cloudEncryption };
BOOST_DESCRIBE_ENUM(Encryption, ostrelEncryption, cloudEncryption)

struct Settings {
    // The initializer does not make the key optional: a settings object without ttl is refused.
    std::int64_t ttl = 0;
    bool operator==(const Settings&) const = default;
};
BOOST_DESCRIBE_STRUCT(Settings, (), (ttl))

struct Layer {
    std::string id;
    zri::ZRI zri = zri::ZRI::fromString("zri:ostrel:data:::catalog");
    Volume volume = Volume::Durable;
    Encryption encryption = Encryption::ostrelEncryption;
    std::optional<base::json::ZonedDateTime> created;
    std::optional<std::string> summary;
    std::vector<std::string> tags;
    std::map<std::string, std::int64_t> counts;
    std::optional<Settings> settings;
    std::vector<zri::ZRI> links;
    // Only the keys listed here may be absent and keep their initializers. volume has an
    // initializer too but is not listed, so a text without it is refused. Optionals, sequences and
    // maps need no entry, as absence leaves them empty.
    static constexpr std::string_view jsonDefaults[] = {"encryption", "zri"};
    bool operator==(const Layer&) const = default;
};
// The order of this list is the order of the written keys, which the exact text comparisons rely
// on.
BOOST_DESCRIBE_STRUCT(Layer, (), (id, zri, volume, encryption, created, summary, tags, counts, settings, links))

const DataClientJsonFormats& formats = DataClientJsonFormats::JsonFormats;

TEST(DataClientJsonFormatsTest, RecordsTravelInDeclaredOrderAndReadBack) {
    const struct {
        std::string text;
        std::string written;  // empty: as read
    } cases[] = {
        {R"({"id":"a","zri":"zri:ostrel:data:::c2","volume":"singlezone","encryption":"cloudEncryption",)"
         R"("created":"2023-04-05T08:07:08.120+02:00[Europe/Paris]","summary":"s","tags":["x","y"],)"
         R"("counts":{"a":1,"b":2},"settings":{"ttl":9000000000},"links":["zri:ostrel:data:::l"]})",
         ""},
        // Absent optionals are left out, empty sequences and maps written empty, defaults kept.
        {R"({"id":"b","volume":"Durable"})",
         R"({"id":"b","zri":"zri:ostrel:data:::catalog","volume":"durable","encryption":"ostrelEncryption",)"
         R"("tags":[],"counts":{},"links":[]})"},
        // Null reads as absent; unknown keys are ignored; enum names in any case.
        {R"({"id":"c","volume":"SINGLEZONE","summary":null,"tags":null,"extra":{"deep":[1]}})",
         R"({"id":"c","zri":"zri:ostrel:data:::catalog","volume":"singlezone","encryption":"ostrelEncryption",)"
         R"("tags":[],"counts":{},"links":[]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Layer layer = formats.read<Layer>(c.text);
        const std::string written = formats.write(layer);
        EXPECT_EQ(written, c.written.empty() ? c.text : c.written);
        // The written form must read back to an equal record even where the text itself changed,
        // as it does when defaults are filled in or letter case is normalized.
        EXPECT_EQ(formats.read<Layer>(written), layer);
    }
}

// A bad Volume value gives the serializer's own words without a field name, while the other
// mapping failures carry the path to the value, with dots for nesting as in settings.ttl. A null
// under a required key counts as a missing key.
TEST(DataClientJsonFormatsTest, RefusalsCarryExactMessages) {
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {R"({"volume":"durable"})", R"(Field "id": the key is missing)"},
        {R"({"id":null,"volume":"durable"})", R"(Field "id": the key is missing)"},
        {R"({"id":"a"})", R"(Field "volume": the key is missing)"},
        {R"({"id":"a","volume":"Frozen"})",
         "invalid value Frozen for com.ostrel.platform.data.client.model.VolumeType"},
        {R"({"id":"a","volume":7})", "invalid value 7 for com.ostrel.platform.data.client.model.VolumeType"},
        {R"({"id":"a","volume":{"x":[true]}})",
         R"(invalid value {"x":[true]} for com.ostrel.platform.data.client.model.VolumeType)"},
        {R"({"id":"a","volume":"durable","settings":{}})", R"(Field "settings.ttl": the key is missing)"},
        {R"({"id":"a","volume":"durable","encryption":"OstrelEncryption"})",
         R"(Field "encryption": unknown value "OstrelEncryption"; allowed values: ostrelEncryption, cloudEncryption)"},
        {R"({"id":"a","volume":"durable","created":"2023-04-05T06:07"})",
         R"(Field "created": "2023-04-05T06:07" is not an ISO-8601 date-time)"},
        {R"({"id":"a","volume":"durable","zri":5})", R"(Field "zri": expected a text, found a number)"},
        {R"({"id":5,"volume":"durable"})", R"(Field "id": expected a text, found a number)"},
        {"null", "expected a value, found null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(failureOf([&] { formats.read<Layer>(c.text); }), c.message);
    }
    // A resource name that does not parse fails with the parser's own failure.
    EXPECT_THROW(formats.read<Layer>(R"({"id":"a","volume":"durable","zri":"nope"})"), std::invalid_argument);
    // The same failure passes through unchanged when the bad name sits inside a sequence.
    EXPECT_THROW(formats.read<Layer>(R"({"id":"a","volume":"durable","links":["zri:x"]})"), std::invalid_argument);
    // Malformed text fails with the parser's failure.
    EXPECT_THROW(formats.read<Layer>(R"({"id":"a",)"), base::json::JsonRecordException);
}

TEST(DataClientJsonFormatsTest, FormatsHoldOnTheRecordMappersFastPath) {
    // The base reader and writer take the same formats (the node reader hands them to the tree).
    const std::string text = R"({"id":"a","zri":"zri:ostrel:data:::c2","volume":"SingleZone"})";
    const auto layer = base::json::readRecord<Layer>(text);
    EXPECT_EQ(layer.zri.toString(), "zri:ostrel:data:::c2");
    EXPECT_EQ(layer.volume, Volume::SingleZone);
    EXPECT_EQ(base::json::writeRecord(std::vector<Volume>{Volume::SingleZone}, false), R"(["singlezone"])");
    // The text also lacks the required id, yet the bad enum value is what gets reported.
    EXPECT_EQ(failureOf([] { base::json::readRecord<Layer>(R"({"volume":"x"})"); }),
              "invalid value x for com.ostrel.platform.data.client.model.VolumeType");
}

// For the accepted forms, text and value correspond exactly: seconds stay absent when they were
// absent, .120 keeps its trailing zero, and an offset may itself carry seconds.
TEST(DataClientJsonFormatsTest, ZonedDateTimesKeepTheirFormAndRefuseOthers) {
    for (const std::string text :
         {"2023-04-05T06:07Z", "2023-04-05T06:07:08Z", "2023-04-05T06:07:08.120+02:00",
          "2023-04-05T06:07:08.123456-05:30", "2023-04-05T06:07:08.123456789+01:00:30[Europe/Paris]",
          "2023-04-05T06:07Z[UTC]", "1970-01-01T00:00-18:00"}) {
        SCOPED_TRACE(text);
        const auto dateTime = base::json::parseZonedDateTime(text);
        ASSERT_TRUE(dateTime);
        EXPECT_EQ(base::json::formatZonedDateTime(*dateTime), text);
        // The plain date-time parser accepts the same texts but yields the instant alone, without
        // offset or zone.
        EXPECT_EQ(base::json::parseDateTime(text), dateTime->instant);
    }
    const auto paris = *base::json::parseZonedDateTime("2023-04-05T08:07+02:00[Europe/Paris]");
    // 08:07 at two hours ahead is 06:07 in UTC, so the instant prints as 06:07Z while offset and
    // zone are kept beside it.
    EXPECT_EQ(base::json::formatDateTime(paris.instant), "2023-04-05T06:07Z");
    EXPECT_EQ(paris.offset, std::chrono::hours(2));
    EXPECT_EQ(paris.zone, "Europe/Paris");
    // Same instant, other offset: another value.
    EXPECT_NE(paris, *base::json::parseZonedDateTime("2023-04-05T06:07Z"));
    // "+00:00" is the zero offset, written "Z".
    EXPECT_EQ(base::json::formatZonedDateTime(*base::json::parseZonedDateTime("2023-04-05T06:07+00:00")),
              "2023-04-05T06:07Z");
    // The texts break different rules: no offset, ten fraction digits where nine are accepted, a
    // one-digit offset hour, a blank in place of the T, an unclosed zone, trailing text, a day
    // February does not have, hour 24, and no text at all.
    for (const std::string text :
         {"2023-04-05T06:07", "2023-04-05T06:07:08.1234567891Z", "2023-04-05T06:07+2:00", "2023-04-05 06:07Z",
          "2023-04-05T06:07Z[Europe/Paris", "2023-04-05T06:07Z x", "2023-02-30T06:07Z", "2023-04-05T24:00Z", ""}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(base::json::parseZonedDateTime(text));
    }
}

}  // namespace
}  // namespace ostrel::platform::data::client
