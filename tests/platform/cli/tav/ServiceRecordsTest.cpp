// The service registry records by tables of small JSON fixtures: what they read (enumeration texts exactly, unknown
// texts and keys dropped, offsets normalised to UTC) and what they write back (required fields as null, absent
// fields left out, null map entries dropped).
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/cli/CliRecordSupport.h"
#include "platform/cli/tav/internal/model/ServiceRecords.h"
#include "platform/cli/tav/model/ServiceRecords.h"

namespace {

using namespace ostrel::platform::cli;
using support::readBack;
namespace pub = tav::model;
namespace in = tav::internal::model;

// The four keys in the order they are written. Fields such as linkable and metadata are written
// between id and name, so cases that set one of those spell out the whole record instead.
constexpr const char* REQUIRED_NULLS = R"("zri":null,"id":null,"name":null,"protocol":null)";

// Each case reads a JSON text into a record, writes it again and compares the result as text, so
// the order of the keys is checked along with the values.
TEST(ServiceRecordsTest, AnswersReadAndWriteBack) {
    support::checkCases({
        {"an empty service writes its required fields as null", [] { return readBack<pub::Service>("{}"); },
         std::string("{") + REQUIRED_NULLS + "}"},
        {"Running and Offline are the state texts",
         [] {
             // Two results are joined into one string, which is why the expected text has "}{" in
             // the middle.
             return readBack<pub::Service>(R"({"state":"Running"})") + readBack<pub::Service>(R"({"state":"Offline"})");
         },
         std::string("{") + REQUIRED_NULLS + R"(,"state":"Running"}{)" + REQUIRED_NULLS + R"(,"state":"Offline"})"},
        {"other state texts read as absent",
         [] {
             // Neither case nor surrounding space is forgiven: all three texts differ slightly
             // from "Running" and leave the state unset, so it is not written.
             return readBack<pub::Service>(R"({"state":"RUNNING"})") +
                    readBack<pub::Service>(R"({"state":"running"})") +
                    readBack<pub::Service>(R"({"state":"Running "})");
         },
         std::string("{") + REQUIRED_NULLS + "}{" + REQUIRED_NULLS + "}{" + REQUIRED_NULLS + "}"},
        {"a protocol other than REST reads as absent and is written as null",
         [] { return readBack<pub::Service>(R"({"protocol":"SOAP","name":"n"})"); },
         R"({"zri":null,"id":null,"name":"n","protocol":null})"},
        {"linkable false, empty tags and an empty text are written",
         [] { return readBack<pub::Service>(R"({"linkable":false,"tags":[],"summary":""})"); },
         R"({"zri":null,"id":null,"linkable":false,"name":null,"protocol":null,"summary":"","tags":[]})"},
        {"created is normalised to UTC",
         [] { return readBack<pub::Service>(R"({"created":"2018-12-05T10:15:30+01:00"})"); },
         std::string(R"({"created":"2018-12-05T09:15:30Z",)") + REQUIRED_NULLS + "}"},
        {"a fraction is written only when not zero",
         [] {
             // An offset of -02:30 means local time is behind UTC, so 10:15:30.250 becomes
             // 12:45:30.250. The milliseconds survive here, while the case above, with whole
             // seconds, writes no fraction.
             return readBack<pub::ServiceVersion>(R"({"updated":"2018-12-05T10:15:30.250-02:30","version":"1.0.0"})");
         },
         R"({"updated":"2018-12-05T12:45:30.250Z","version":"1.0.0"})"},
        {"null metadata entries are dropped",
         [] { return readBack<pub::Service>(R"({"metadata":{"a":null,"b":"x"}})"); },
         R"({"zri":null,"id":null,"metadata":{"b":"x"},"name":null,"protocol":null})"},
        {"internal data source keys in a public answer and unknown keys are dropped",
         [] {
             // The public data source keeps only the name from this input. Its owner is required,
             // so it appears as null although the input has none.
             return readBack<pub::Service>(
                 R"({"surprise":1,"dataSources":[{"name":"d","kind":"INPUT","type":"DS","layer":["l"],"zri":"z"}]})");
         },
         std::string(R"({"dataSources":[{"name":"d","owner":null}],)") + REQUIRED_NULLS + "}"},
        {"an internal data source keeps its eight keys in order",
         [] {
             // The input keys are shuffled on purpose: the output order comes from the record, not
             // from the text read. The elements of layer keep their own order.
             return readBack<in::DataSource>(
                 R"({"type":"KOLVANE","owner":"o","name":"d","layer":["a","b"],"kind":"OUTPUT","zri":"z","schema":"s","description":"x"})");
         },
         R"({"description":"x","zri":"z","kind":"OUTPUT","layer":["a","b"],"name":"d","owner":"o","schema":"s","type":"KOLVANE"})"},
        {"unknown kind and type texts read as absent",
         [] { return readBack<in::DataSource>(R"({"kind":"input","type":"ds"})"); }, R"({"owner":null})"},
        {"owner, customization and the fields in table order",
         [] {
             // The fixed order holds for nested records too: creator moves before organisation,
             // and zriPrefix before serviceZri.
             return readBack<in::Service>(
                 R"({"version":"7.87.0","owner":{"organisation":"org","creator":"me"},"customization":{"serviceZri":"s","zriPrefix":"p"},"zri":"zri:s","id":"i","name":"n","protocol":"REST","baseUrl":"https://b","billingPolicyId":"bp","resourcePolicyZri":"rp"})");
         },
         R"({"baseUrl":"https://b","billingPolicyId":"bp","customization":{"zriPrefix":"p","serviceZri":"s"},"zri":"zri:s","id":"i","name":"n","owner":{"creator":"me","organisation":"org"},"protocol":"REST","resourcePolicyZri":"rp","version":"7.87.0"})"},
    });
}

// Looking up a text directly is stricter than reading a record: an unknown text throws here,
// whereas the reader above treats it as absent.
TEST(ServiceRecordsTest, FromValueIsExact) {
    EXPECT_EQ(records::fromValue<pub::Service::StateEnum>("Running"), pub::Service::StateEnum::RUNNING);
    EXPECT_EQ(records::fromValue<in::DataSource::KindEnum>("INPUT"), in::DataSource::KindEnum::INPUT);
    try {
        records::fromValue<pub::Service::StateEnum>("running");
        // Reached only when the lookup returns normally, so a missing exception cannot pass
        // unnoticed.
        FAIL() << "no failure";
    } catch (const std::invalid_argument& e) {
        // The message quotes the rejected text unchanged, and callers may show it, so its wording
        // is fixed.
        EXPECT_STREQ(e.what(), "Unexpected value 'running'");
    }
}

TEST(ServiceRecordsTest, EqualityCoversEveryField) {
    // Two fields are set so that the checks below can vary the key order and a list element
    // separately.
    const auto a = base::json::readRecord<pub::Service>(R"({"zri":"z","tags":["a"]})");
    // The order of keys in the JSON text has no influence, since both texts fill the same fields.
    EXPECT_EQ(a, base::json::readRecord<pub::Service>(R"({"tags":["a"],"zri":"z"})"));
    EXPECT_NE(a, base::json::readRecord<pub::Service>(R"({"zri":"z","tags":["b"]})"));
    // Different records may in general share a hash; this compares one filled record with an empty
    // one, which must not collide.
    EXPECT_NE(records::hashCode(a), records::hashCode(pub::Service{}));
}

}  // namespace
