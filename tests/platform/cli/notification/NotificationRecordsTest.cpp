/*
 * Turns subscription records into JSON and printable text and back, then sends them through the
 * notification calls. The first test compares written JSON and shows how the type text inside an
 * area picks the kind that is read. The second covers the text form, hash, enumeration texts and
 * equality, including the part an area inherits from its base record. The last one runs four calls
 * against the fake platform and afterwards checks the recorded requests by position, so the order
 * of its calls matters.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/json/JsonRecords.h"
#include "base/json/JsonWriter.h"
#include "platform/cli/CliRecordSupport.h"
#include "platform/cli/ingestion/model/ResponseOkTraceId.h"
#include "platform/cli/notification/api/NotificationApiV2Api.h"
#include "platform/cli/notification/model/NotificationRecords.h"
#include "support/FakePlatform.h"

namespace {

using support::ordered;
using support::readBack;

using namespace ostrel::platform::cli;
using namespace ostrel::platform::cli::notification;
using namespace ostrel::platform::cli::notification::model;
using ostrel::platform::cli::ingestion::model::ResponseOkTraceId;

// Takes the area by value and moves it into the attribute, so a caller can hand over any of the
// area kinds directly. The single layer "a" is the same for each use, which is why it shows up in
// the expected texts.
Attribute attributeOf(SubscriptionAreaKind area, Attribute::SubscriptionResultTypeEnum type) {
    Attribute attribute;
    attribute.layerIds = std::vector<std::string>{"a"};
    attribute.subscriptionArea = std::move(area);
    attribute.subscriptionResultType = type;
    return attribute;
}

TEST(NotificationRecordsTest, JsonForms) {
    support::checkCases({
        {"subscription to a whole layer",
         [] {
             SubscribeRequest request;
             request.attributes = {attributeOf(SubscriptionAreaAll{}, Attribute::SubscriptionResultTypeEnum::FULL)};
             request.notificationStreamLayerId = "n";
             return ordered(request);
         },
         R"({"attributes":[{"layerIds":["a"],"subscriptionArea":{"subscriptionType":"all"},"subscriptionResultType":"FULL"}],"notificationStreamLayerId":"n"})"},
        {"area of partitions",
         [] {
             SubscriptionAreaInPartitions area;
             // The ids are held in a std::set, so they are written sorted whatever the order
             // given: "b", "a" comes out as ["a","b"].
             area.partitions = std::set<std::string>{"b", "a"};
             return ordered(attributeOf(area, Attribute::SubscriptionResultTypeEnum::LIST).subscriptionArea);
         },
         R"({"partitions":["a","b"],"subscriptionType":"partitions"})"},
        {"area by geometry",
         [] {
             SubscriptionAreaInWKT area;
             area.wkt = "POINT (1 2)";
             // Writes the area through the variant instead of as a plain record, and the chosen
             // kind still adds its subscriptionType. The expected text needs the raw string
             // delimiter j, since the )" inside "POINT (1 2)" would end an ordinary raw string.
             return base::json::writeRecord(SubscriptionAreaKind(area), false);
         },
         R"j({"wkt":"POINT (1 2)","subscriptionType":"wkt"})j"},
        {"deletion of all",
         [] {
             return ordered(DeleteRequest{true, std::nullopt});
         },
         R"({"deleteAll":true})"},
        {"areas read by kind and type name; another type reads as absent",
         [] {
             // An area is recognized by its short kind, "partitions", or by its type name,
             // "SubscriptionAreaInWKT", and the text read is the text written back. "circle"
             // matches neither, so that attribute loses its area but keeps layerIds. The
             // lower-case "short" is likewise read as no result type.
             const auto read = base::json::readRecord<std::vector<Attribute>>(
                 R"([{"subscriptionArea":{"subscriptionType":"SubscriptionAreaInWKT","wkt":"w"}},)"
                 R"({"subscriptionArea":{"subscriptionType":"partitions","partitions":["p"]},"subscriptionResultType":"SHORT"},)"
                 R"({"subscriptionArea":{"subscriptionType":"circle","radius":1},"layerIds":["l"]},)"
                 R"({"subscriptionArea":{"subscriptionType":"all"},"subscriptionResultType":"short"}])");
             // The kind and its base record each have a subscriptionType, and the read fills the
             // kind's one. The qualified name is needed because the plain name would find the
             // kind's field.
             EXPECT_FALSE(
                 std::get<SubscriptionAreaInWKT>(*read[0].subscriptionArea).SubscriptionArea::subscriptionType);
             return base::json::writeCompactInOrder(base::json::toJson(read));
         },
         R"([{"subscriptionArea":{"wkt":"w","subscriptionType":"SubscriptionAreaInWKT"}},)"
         R"({"subscriptionArea":{"partitions":["p"],"subscriptionType":"partitions"},"subscriptionResultType":"SHORT"},)"
         R"({"layerIds":["l"]},{"subscriptionArea":{"subscriptionType":"all"}}])"},
        {"ingest answer",
         [] {
             return ordered(base::json::readRecord<ResponseOkTraceId>(R"({"parentId":"p","generatedIds":["1","2"]})"));
         },
         R"({"parentId":"p","generatedIds":["1","2"]})"},
    });
}

TEST(NotificationRecordsTest, TextFormsHashesAndResultTypes) {
    // The base record is printed first, as a nested block with its own subscriptionType still
    // null, and the kind's "all" follows. Both fields share a name, so the nesting is what tells
    // them apart.
    EXPECT_EQ(records::text(attributeOf(SubscriptionAreaAll{}, Attribute::SubscriptionResultTypeEnum::SHORT)),
              "class Attribute {\n"
              "    layerIds: [a]\n"
              "    subscriptionArea: class SubscriptionAreaAll {\n"
              "        class SubscriptionArea {\n"
              "            subscriptionType: null\n"
              "        }\n"
              "        subscriptionType: all\n"
              "    }\n"
              "    subscriptionResultType: SHORT\n"
              "}");
    EXPECT_EQ(records::text(SubscribeRequest{}),
              "class SubscribeRequest {\n    attributes: null\n    notificationCatalogZRI: null\n"
              "    notificationStreamLayerId: null\n}");
    EXPECT_EQ(records::text(ResponseOkTraceId{}),
              "class ResponseOkTraceId {\n    parentId: null\n    generatedIds: null\n}");
    // Fixes the hash of a record whose two fields are both unset; a change in how unset fields
    // enter the hash shows up here.
    EXPECT_EQ(records::hashCode(ResponseOkTraceId{}), 961);
    EXPECT_EQ(records::fromValue<Attribute::SubscriptionResultTypeEnum>("LIST"),
              Attribute::SubscriptionResultTypeEnum::LIST);
    // Case counts: SHORT and LIST are known texts, these two are not. The loop variable is a
    // std::string so that the expected message can be joined with plus.
    for (const std::string text : {"short", "List"}) {
        try {
            records::fromValue<Attribute::SubscriptionResultTypeEnum>(text);
            ADD_FAILURE() << text;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(e.what(), "Unexpected value '" + text + "'");
        }
    }
    // Equality compares the kind's own fields and then the base record's.
    SubscriptionAreaInWKT a, b;
    a.wkt = b.wkt = "w";
    EXPECT_EQ(a, b);
    // The own fields still match, both wkt being "w", so the difference now seen can come only
    // from the base record.
    b.SubscriptionArea::subscriptionType = "wkt";
    EXPECT_NE(a, b);
}

TEST(NotificationApiV2ApiTest, SubscribesListsAndDeletes) {
    support::FakePlatform platform;
    platform.on("POST", "/notification/v2/subscriptions", support::Reply::text("sub-1", 200, "text/plain"));
    // The calls pass "stream 1"; the blank has to arrive as %20 for this answer and the DELETE one
    // to be found.
    platform.on("GET", "/notification/v2/layers/stream%201", support::Reply::json(R"(["sub-1","sub-2"])"));
    platform.on("DELETE", "/notification/v2/layers/stream%201", support::Reply{204, ""});
    using notification::api::NotificationApiV2Api;
    const auto api = support::restClientOver(platform.url() + "/notification/v2");

    SubscribeRequest request;
    request.notificationCatalogZRI = "zri:ostrel:data:::c";
    EXPECT_EQ(NotificationApiV2Api::subscribe(api, request, "", ""), "sub-1");
    // A query map goes out as given: the value is already encoded, and the request shows a%20b,
    // not a second encoding of the percent sign.
    EXPECT_EQ(NotificationApiV2Api::subscribe.withQuery(api, request, "Bearer other",
                                                        std::map<std::string, std::string>{{"billingTag", "a%20b"}}),
              "sub-1");
    EXPECT_EQ(NotificationApiV2Api::getSubscriptions(api, "stream 1"), (std::vector<std::string>{"sub-1", "sub-2"}));
    // With deleteAll unset, the body carries subscriptionIds alone, as the last check confirms.
    NotificationApiV2Api::deleteSubscriptions(api, "stream 1",
                                              DeleteRequest{std::nullopt, std::set<std::string>{"sub-1"}});

    const auto requests = platform.requests();
    // Stops the test on a wrong count, because the checks below index the list up to position 3.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].query, "billingTag=");
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer the-token");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    // Compares records, not text, so the order of members in the body plays no part.
    EXPECT_EQ(base::json::readRecord<SubscribeRequest>(requests[0].body), request);
    EXPECT_EQ(requests[1].query, "billingTag=a%20b");
    EXPECT_EQ(requests[3].method, "DELETE");
    EXPECT_EQ(requests[3].body, R"({"subscriptionIds":["sub-1"]})");
}

}  // namespace
