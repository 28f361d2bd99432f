/*
 * Covers subscriptions in both directions: reading the service's JSON, and building and writing
 * the configuration a client sends. subscriptionText and expectedSubscription describe the same
 * subscription as text and as object, so each reading case alters one key and the matching field.
 * The builder tests fix which values are required and which missing one is reported first. List
 * pages are tested last and reuse the single reader for their expected items.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/json/JsonRecords.h"
#include "base/json/JsonWriter.h"
#include "platform/data/client/model/ModelTestSupport.h"
#include "platform/data/client/model/SubscriptionConfiguration.h"
#include "platform/data/client/model/internal/SubscriptionListResponse.h"

namespace ostrel::platform::data::client::model {
namespace subscription_configuration_test {
namespace {

using internal::SubscriptionListResponse;
using testing::catalogZri;
using testing::failureOf;
using testing::zoned;

// A subscription as the service reports it, with one key set to a value or, without value, removed.
std::string subscriptionText(const std::string& key = "", const std::optional<boost::json::value>& value = {}) {
    // Must stay in step with expectedSubscription below: a value changed here without its
    // counterpart there breaks the reading tests.
    boost::json::object object = boost::json::parse(R"({
        "subscriptionName": "feed",
        "subscriptionZri": "zri:ostrel:data:::subscription-1",
        "description": "roads to tiles",
        "sourceCatalog": "zri:ostrel:data:::source",
        "sourceLayer": "roads",
        "destinationCatalog": "zri:ostrel:data:::destination",
        "destinationLayer": "tiles",
        "owner": {"organisation": {"id": "org"}, "creator": {"id": "user"}},
        "version": 3,
        "created": "2021-03-04T05:00:00Z",
        "updated": "2021-03-04T07:00+02:00[Europe/Berlin]",
        "status": {"state": "active", "message": "ok"},
        "interactiveMapSubscription": {"type": "perFeature"}
    })")
                                     .as_object();
    // The default empty key leaves the subscription untouched, which gives the tests their
    // complete base text.
    if (!key.empty()) {
        if (value) {
            // Replaces an existing key or adds a new one, as the "extra" case does. A JSON null
            // arrives here as a value and is stored; it does not remove the key.
            object[key] = *value;
        } else {
            object.erase(key);
        }
    }
    return base::json::writeCompactInOrder(object);
}

// Returns a fresh object on each call, so a case can alter its own copy. The update time is local
// hour 7 at offset +2, which is 05:00 UTC, with the zone name kept beside it.
SubscriptionConfiguration expectedSubscription() {
    return {"feed",
            catalogZri("subscription-1"),
            "roads to tiles",
            catalogZri("source"),
            "roads",
            catalogZri("destination"),
            "tiles",
            Owner{{"org"}, {"user"}},
            3,
            zoned(5),
            zoned(7, 2, "Europe/Berlin"),
            {"active", "ok"},
            {InteractiveMapSubscriptionType::PER_FEATURE}};
}

SubscriptionConfiguration read(const std::string& text) {
    // The explicit view selects the text overload; the one for parsed values is compared with it
    // in the next test.
    return SubscriptionConfiguration::unmarshalSubscriptionConfig(std::string_view(text));
}

TEST(SubscriptionConfigurationTest, ReadsEveryKey) {
    const SubscriptionConfiguration subscription = read(subscriptionText());
    EXPECT_EQ(subscription, expectedSubscription());
    // The text leaves out seconds that are zero: "05:00:00Z" was read and "05:00Z" is printed.
    // Optional fields show as Some(...).
    EXPECT_EQ(toText(subscription),
              "SubscriptionConfiguration(feed,zri:ostrel:data:::subscription-1,Some(roads to tiles),"
              "zri:ostrel:data:::source,roads,zri:ostrel:data:::destination,tiles,"
              "Owner(Organisation(org),Creator(user)),3,2021-03-04T05:00Z,2021-03-04T07:00+02:00[Europe/Berlin],"
              "SubscriptionPropertiesStatus(active,Some(ok)),"
              "InteractiveMapSubscriptionConfiguration(NamedInteractiveMapSubscriptionType(perFeature)))");
    // The parsed-value form reads the same.
    EXPECT_EQ(SubscriptionConfiguration::unmarshalSubscriptionConfig(boost::json::parse(subscriptionText())),
              subscription);
    // The two objects were made in different ways, one by reading and one by hand, and must still
    // hash alike.
    EXPECT_EQ(hashValue(subscription), hashValue(expectedSubscription()));
}

TEST(SubscriptionConfigurationTest, VariantsThatRead) {
    // Applies one change to a fresh expected subscription, so each row below states nothing but
    // its difference from the base.
    const auto with = [](auto change) {
        auto expected = expectedSubscription();
        change(expected);
        return expected;
    };
    // Unknown keys are ignored. A missing description and a null one both read as absent, while an
    // empty string remains a description of its own.
    const struct {
        std::string key;
        std::optional<boost::json::value> value;
        SubscriptionConfiguration expected;
    } cases[] = {
        {"extra", boost::json::parse(R"({"deep":[1]})"), expectedSubscription()},
        {"description", std::nullopt, with([](auto& s) { s.description.reset(); })},
        {"description", boost::json::value(nullptr), with([](auto& s) { s.description.reset(); })},
        {"description", "", with([](auto& s) { s.description = ""; })},
        {"created", "2021-03-04T05:06:07Z",
         with([](auto& s) { s.created.instant += std::chrono::minutes(6) + std::chrono::seconds(7); })},
        {"created", "2021-03-04T05:06:07.123+02:00", with([](auto& s) {
             // Local hour 5 at offset +2 puts the instant at 03:00 UTC; the next line adds the
             // minutes and the fraction.
             s.created = zoned(5, 2);
             // 7123 milliseconds are the 7.123 seconds of the text, so the instant becomes
             // 03:06:07.123 UTC. Adding to the instant leaves the offset of two hours as it is.
             s.created.instant += std::chrono::minutes(6) + std::chrono::milliseconds(7123);
         })},
        {"created", "2021-03-04T05:06+01:00[Europe/Berlin]", with([](auto& s) {
             // Offset and zone are both given in the text and both kept: 05:06 at +01:00 is the
             // instant 04:06 UTC in Europe/Berlin.
             s.created = zoned(5, 1, "Europe/Berlin");
             s.created.instant += std::chrono::minutes(6);
         })},
        {"status", boost::json::parse(R"({"state":"failed"})"), with([](auto& s) {
             // The status needs its state but not its message, which stays absent here.
             s.status = {"failed", {}};
         })},
        {"interactiveMapSubscription", boost::json::parse(R"({"type":"somethingNew"})"),
         with([](auto& s) { s.interactiveMapSubscription = {{"somethingNew"}}; })},
    };
    // The last row shows that an unfamiliar subscription type is kept as its text instead of being
    // refused, so reading does not depend on the three named types.
    for (const auto& c : cases) {
        // Prints "(none)" for a removed key and "null" for a JSON null, which would otherwise look
        // the same in a failure report.
        SCOPED_TRACE(c.key + " = " + (c.value ? base::json::writeCompact(*c.value) : "(none)"));
        EXPECT_EQ(read(subscriptionText(c.key, c.value)), c.expected);
    }
    EXPECT_EQ(read(subscriptionText()).interactiveMapSubscription.interactiveMapSubscriptionType,
              InteractiveMapSubscriptionType::PER_FEATURE);
}

TEST(SubscriptionConfigurationTest, RefusalsWithTheirMessages) {
    // Nested faults carry their path, as in "status.state". Numbers are not converted from text,
    // and 4294967296, one past the largest unsigned 32-bit number, must be refused instead of
    // wrapping to 0. Malformed resource names give the parser's own message, but a number in place
    // of one is caught earlier as a field error.
    const struct {
        std::string key;
        std::optional<boost::json::value> value;  // none: the key is removed
        std::string message;
    } cases[] = {
        {"subscriptionName", std::nullopt, R"(Field "subscriptionName": the key is missing)"},
        {"status", std::nullopt, R"(Field "status": the key is missing)"},
        {"status", boost::json::parse(R"({"message":"m"})"), R"(Field "status.state": the key is missing)"},
        {"interactiveMapSubscription", std::nullopt, R"(Field "interactiveMapSubscription": the key is missing)"},
        {"interactiveMapSubscription", boost::json::object{},
         R"(Field "interactiveMapSubscription.type": the key is missing)"},
        {"owner", boost::json::parse(R"({"organisation":{"id":"o"}})"), R"(Field "owner.creator": the key is missing)"},
        {"version", "3", R"(Field "version": expected an integer, found a text)"},
        {"version", 4294967296LL,
         R"(Field "version": number 4294967296 is out of the range [-2147483648, 2147483647])"},
        {"created", "2021-03-04T05:06:07", R"(Field "created": "2021-03-04T05:06:07" is not an ISO-8601 date-time)"},
        {"updated", "2021-03-04", R"(Field "updated": "2021-03-04" is not an ISO-8601 date-time)"},
        {"subscriptionZri", "subscription-1", failureOf([] { zri::ZRI::fromString("subscription-1"); })},
        {"sourceCatalog", "zri:x", failureOf([] { zri::ZRI::fromString("zri:x"); })},
        {"destinationCatalog", 5, R"(Field "destinationCatalog": expected a text, found a number)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key + " = " + (c.value ? base::json::writeCompact(*c.value) : "(none)"));
        // The default exception type of failureOf is used, because the rows mix JSON field errors
        // with resource name errors.
        EXPECT_EQ(failureOf([&] { read(subscriptionText(c.key, c.value)); }), c.message);
    }
    // A bad resource name is reported only once every other key has been read.
    boost::json::object both = boost::json::parse(subscriptionText("subscriptionZri", "nope")).as_object();
    // The text now has two faults, a bad subscriptionZri and no status. The missing status must
    // win although the resource name is also wrong.
    both.erase("status");
    EXPECT_EQ(failureOf([&] { read(base::json::writeCompact(both)); }), R"(Field "status": the key is missing)");
    // With the status in place, the same bad name does surface, and as a different kind of
    // exception.
    EXPECT_THROW(read(subscriptionText("subscriptionZri", "nope")), std::invalid_argument);
    // Not JSON, or not an object.
    EXPECT_THROW(read(R"({"subscriptionName":)"), base::json::JsonRecordException);
    // A root of the wrong kind has no field to name, so the message carries no path.
    EXPECT_EQ(failureOf([] { read("[1]"); }), "expected an object, found an array");
    EXPECT_EQ(failureOf([] { read("null"); }), "expected an object, found null");
}

// Fills in every required value and leaves the description out, so that the marshalling test can
// check its absence first and add it afterwards.
WritableSubscriptionConfiguration::Builder completeBuilder() {
    auto builder = WritableSubscriptionConfiguration::builder();
    builder.withSubscriptionName("feed")
        .withSourceCatalog(catalogZri("source"))
        .withSourceLayer("roads")
        .withDestinationCatalog(catalogZri("destination"))
        .withDestinationLayer("tiles")
        .withInteractiveMapSubscription(
            InteractiveMapSubscriptionConfiguration::Builder()
                .withInteractiveMapSubscriptionType(InteractiveMapSubscriptionType::CONTENT_CHANGE)
                .build());
    return builder;
}

TEST(SubscriptionConfigurationTest, MarshalsInKeyOrderWithoutAbsentDescription) {
    // Kept as a variable because it is built twice, the second time with a description added.
    auto builder = completeBuilder();
    // The absent description is left out of the text altogether and not written as null. The
    // comparison is on the raw string, so the order of the keys matters too.
    EXPECT_EQ(SubscriptionConfiguration::marshalSubscriptionConfig(builder.build()),
              R"({"subscriptionName":"feed","sourceCatalog":"zri:ostrel:data:::source","sourceLayer":"roads",)"
              R"("destinationCatalog":"zri:ostrel:data:::destination","destinationLayer":"tiles",)"
              R"("interactiveMapSubscription":{"type":"contentChange"}})");
    // The second description replaces the first, and its quotes must come out escaped. Although it
    // is set last, it is written right after the name: the output follows a fixed key order, not
    // the order of the calls.
    builder.withDescription("first").withDescription("second \"quoted\"");
    EXPECT_EQ(SubscriptionConfiguration::marshalSubscriptionConfig(builder.build()),
              R"({"subscriptionName":"feed","description":"second \"quoted\"","sourceCatalog":)"
              R"("zri:ostrel:data:::source","sourceLayer":"roads","destinationCatalog":)"
              R"("zri:ostrel:data:::destination","destinationLayer":"tiles",)"
              R"("interactiveMapSubscription":{"type":"contentChange"}})");
}

TEST(SubscriptionConfigurationTest, BuildersReportTheFirstMissingValue) {
    // Shared by the steps and by the expected object further down, so both sides hold the same
    // type.
    const auto imap = InteractiveMapSubscriptionConfiguration{InteractiveMapSubscriptionType::PER_TRANSACTION};
    using Builder = WritableSubscriptionConfiguration::Builder;
    // Each builder lacks every value from its position on; the first of them is reported.
    const std::vector<std::function<void(Builder&)>> steps = {
        [](Builder& b) { b.withSubscriptionName("feed"); },
        [](Builder& b) { b.withSourceCatalog(catalogZri("source")); },
        [](Builder& b) { b.withSourceLayer("roads"); },
        [](Builder& b) { b.withDestinationCatalog(catalogZri("destination")); },
        [](Builder& b) { b.withDestinationLayer("tiles"); },
        [&](Builder& b) { b.withInteractiveMapSubscription(imap); },
    };
    // Position n names the value that steps[n] supplies, so the two lists must stay in the same
    // order. The missing name is reported as "subscriptionId", not as subscriptionName.
    const std::string messages[] = {"subscriptionId",     "sourceCatalog",    "sourceLayer",
                                    "destinationCatalog", "destinationLayer", "interactiveMapSubscription"};
    // With given = 2 the name and the source catalog are set, and the first gap is messages[2],
    // "sourceLayer". The loop ends before given reaches the full count, because then build would
    // succeed.
    for (std::size_t given = 0; given < steps.size(); ++given) {
        Builder builder;
        for (std::size_t i = 0; i < given; ++i) steps[i](builder);
        EXPECT_EQ(failureOf([&] { builder.build(); }), messages[given] + " is a required property.");
    }
    // Everything but the name: the name is reported.
    Builder noName;
    // Starts at 1 to skip the name. It shows that the name is checked even when every later value
    // is there.
    for (std::size_t i = 1; i < steps.size(); ++i) steps[i](noName);
    EXPECT_EQ(failureOf([&] { noName.build(); }), "subscriptionId is a required property.");
    // Everything but the description builds, without description; the builder is not reset by build.
    Builder all;
    for (const auto& step : steps) step(all);
    const auto built = all.build();
    EXPECT_EQ(built.description, std::nullopt);
    // Written out in full, so a builder method that stored its value in the wrong field, such as
    // the source layer in the destination layer, would be noticed.
    EXPECT_EQ(built, (WritableSubscriptionConfiguration{"feed", std::nullopt, catalogZri("source"), "roads",
                                                        catalogZri("destination"), "tiles", imap}));
    EXPECT_EQ(all.build(), built);
    // The inner builder reports its missing type under "interactiveMapSubscription", the same name
    // the outer builder uses when the whole part is missing, so the message alone does not tell
    // them apart.
    EXPECT_EQ(failureOf([] { InteractiveMapSubscriptionConfiguration::Builder().build(); }),
              "interactiveMapSubscription is a required property.");
}

TEST(SubscriptionConfigurationTest, InteractiveMapPartAndTypes) {
    // The additional key "x" is ignored here as well, as unknown keys are on the subscription
    // itself.
    EXPECT_EQ(InteractiveMapSubscriptionConfiguration::unmarshalInteractiveMapSubscriptionConfiguration(
                  boost::json::parse(R"({"type":"perTransaction","x":1})")),
              InteractiveMapSubscriptionConfiguration{InteractiveMapSubscriptionType::PER_TRANSACTION});
    // Read on its own, the part reports the path "type"; inside a subscription the same fault is
    // reported as "interactiveMapSubscription.type".
    EXPECT_EQ(failureOf([] {
                  InteractiveMapSubscriptionConfiguration::unmarshalInteractiveMapSubscriptionConfiguration(
                      boost::json::parse("{}"));
              }),
              R"(Field "type": the key is missing)");
    EXPECT_EQ(InteractiveMapSubscriptionType::PER_FEATURE.type, "perFeature");
    EXPECT_EQ(InteractiveMapSubscriptionType::PER_TRANSACTION.type, "perTransaction");
    EXPECT_EQ(InteractiveMapSubscriptionType::CONTENT_CHANGE.type, "contentChange");
    // Types are compared by their exact text. "perfeature" can be constructed, but it is a
    // different type from perFeature.
    EXPECT_NE(InteractiveMapSubscriptionType{"perfeature"}, InteractiveMapSubscriptionType::PER_FEATURE);
}

SubscriptionListResponse readPage(const std::string& text) {
    return SubscriptionListResponse::unmarshalSubscriptionListResponse(text);
}

// The paging values are optional, and null reads the same as absent: the first two rows both
// expect a default response. The unknown key "total" is ignored.
TEST(SubscriptionListResponseTest, Pages) {
    const std::string item = subscriptionText();
    const std::string second = subscriptionText("subscriptionName", "second");
    // The expected items are produced by read(), so this table checks the page around them and
    // relies on the earlier tests for the content of an item.
    const struct {
        std::string text;
        SubscriptionListResponse expected;
    } cases[] = {
        {R"({"items":[]})", {}},
        {R"({"items":[],"nextPageToken":null,"limit":null,"total":7})", {}},
        {R"({"limit":2,"nextPageToken":"n","previousPageToken":"p","items":[)" + item + "," + second + "]}",
         {2, "n", "p", {read(item), read(second)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(readPage(c.text), c.expected);
    }
    // Confirms through a concrete value that the items keep their order and that the second one is
    // not a copy of the first.
    EXPECT_EQ(readPage(cases[2].text).items[1].subscriptionName, "second");
}

TEST(SubscriptionListResponseTest, RefusedPages) {
    const std::string good = subscriptionText();
    // Passing a key without a value removes it, so this item lacks its status.
    const std::string noStatus = subscriptionText("status");
    // Unlike the lists of the schema answer, items must be present and must be an array: null is
    // refused here, not read as empty. A good first item does not rescue the page when the second
    // one fails.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"{}", R"(Field "items": the key is missing)"},
        {R"({"items":null})", R"(Field "items": expected an array, found null)"},
        {R"({"items":{}})", R"(Field "items": expected an array, found an object)"},
        {R"({"items":[],"limit":"10"})", R"(Field "limit": expected an integer, found a text)"},
        // The failing item's own error, unchanged.
        {R"({"items":[)" + good + "," + noStatus + "]}", R"(Field "status": the key is missing)"},
        {R"({"items":[1]})", "expected an object, found a number"},
        {"[]", "expected an object, found an array"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(failureOf([&] { readPage(c.text); }), c.message);
    }
    // Text that ends too early is a JSON error of its own kind, so only its type is checked and
    // not its wording.
    EXPECT_THROW(readPage("{"), base::json::JsonRecordException);
}

}  // namespace
}  // namespace subscription_configuration_test
}  // namespace ostrel::platform::data::client::model
