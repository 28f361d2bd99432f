/*
 * Drives the stream endpoints over HTTP against a running StreamService and checks status codes,
 * JSON bodies, headers and error texts. A client subscribes, reads the subscription id out of the
 * JSON answer, and passes it as a query parameter to consume, commit and unsubscribe. The first
 * test walks that path from start to end; the others cover groups whose ids would collide, a table
 * of refused requests, commits by a consumer that does not hold the partition, and the handling of
 * methods and OPTIONS. Each test starts its own service, so groups and messages do not carry over.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <string>
#include <vector>

#include "platform/data/local/server/stream/StreamServiceTestSupport.h"

namespace ostrel::platform::data::local::streamtest {
namespace {

const std::string LAYER = STREAM + "cat/layers/str";
const std::string SUBSCRIBE = LAYER + "/subscribe?mode=parallel";
const std::string GROUP_G = R"({"kafkaConsumerProperties":{"group.id":"g"}})";

// Sends a request whose method is given as text, with or without a body. Without a body no
// Content-Type is set; an empty string still counts as a body and gets the header, which the rows
// with empty PUT bodies rely on. The result is empty when no answer arrived, so check it before
// using it.
httplib::Result send(httplib::Client& client, const std::string& method, const std::string& path,
                     const std::optional<std::string>& body = std::nullopt,
                     const std::string& contentType = "application/json") {
    httplib::Request request;
    request.method = method;
    request.path = path;
    if (body) {
        request.body = *body;
        request.set_header("Content-Type", contentType);
    }
    return client.send(request);
}

// Subscribes consumer `consumer` to group g of layer "str"; the subscription id.
std::string subscribe(httplib::Client& client, const std::string& consumer, const std::string& body = GROUP_G) {
    // The consumer name goes into the URL as it is, so it has to be free of characters that need
    // encoding. EXPECT is used because ASSERT works in void functions alone; after a refusal the
    // missing subscriptionId makes at throw.
    auto answer = client.Post(SUBSCRIBE + "&consumerId=" + consumer, body, "application/json");
    EXPECT_EQ(answer->status, 201) << answer->body;
    return std::string(boost::json::parse(answer->body).at("subscriptionId").as_string());
}

// Needed because an id contains a slash: subscription-cat-str-g/c1 becomes
// subscription-cat-str-g%2Fc1. The function belongs to httplib's internal detail namespace, so a
// library update may change it.
std::string encoded(const std::string& text) {
    return httplib::detail::encode_query_param(text);
}

TEST(StreamApiServletTest, SubscribeConsumeCommitUnsubscribe) {
    StreamService service;
    auto client = service.client();
    // Stored before anyone subscribes; the new group is still given both messages, starting with
    // the older one.
    const auto offsets = service.store("str", 3, 2);

    auto subscribed = client.Post(SUBSCRIBE + "&consumerId=c1", GROUP_G, "application/json");
    ASSERT_EQ(subscribed->status, 201) << subscribed->body;
    EXPECT_FALSE(subscribed->has_header("Location"));
    const auto answer = boost::json::parse(subscribed->body).as_object();
    // Exactly nodeBaseURL and subscriptionId, so an added field fails here.
    EXPECT_EQ(answer.size(), 2u);
    EXPECT_EQ(answer.at("nodeBaseURL").as_string(), service.url() + "/stream/v2/catalogs/cat");
    const std::string id(answer.at("subscriptionId").as_string());
    EXPECT_EQ(id, "subscription-cat-str-g/c1");

    auto consumed = client.Get(LAYER + "/partitions?subscriptionId=" + encoded(id));
    ASSERT_EQ(consumed->status, 200) << consumed->body;
    const auto messages = boost::json::parse(consumed->body).at("messages").as_array();
    ASSERT_EQ(messages.size(), 2u);
    // Compares parsed JSON, so the order of the fields does not matter but an extra or missing
    // field does. The partition in metaData is the message key that lands in topic partition 3,
    // while the partition in offset is the number 3 itself.
    EXPECT_EQ(messages[0], boost::json::parse(R"({"metaData":{"partition":")" + keyOfTopicPartition()[3] +
                                              R"(","data":"eA==","timestamp":1700000000000},"offset":{"partition":3,)"
                                              R"("offset":)" +
                                              std::to_string(offsets[0]) + "}}"));

    const auto commit = R"({"offsets":[{"partition":3,"offset":)" + std::to_string(offsets[1]) + "}]}";
    auto committed = send(client, "PUT", LAYER + "/offsets?subscriptionId=" + encoded(id), commit);
    EXPECT_EQ(committed->status, 200) << committed->body;
    EXPECT_EQ(committed->body, "");
    EXPECT_EQ(committed->get_header_value("Content-Type"), "application/json");

    auto nothing = client.Get(LAYER + "/partitions?subscriptionId=" + encoded(id));
    EXPECT_EQ(nothing->status, 200);
    // Nothing left to read is a 200 with an empty array, not an error and not a missing field.
    EXPECT_EQ(boost::json::parse(nothing->body), boost::json::parse(R"({"messages":[]})"));

    auto left = client.Delete(LAYER + "/subscribe?subscriptionId=" + encoded(id));
    EXPECT_EQ(left->status, 200) << left->body;
    EXPECT_EQ(left->body, "");
    auto gone = client.Get(LAYER + "/partitions?subscriptionId=" + encoded(id));
    EXPECT_EQ(gone->status, 404);
    EXPECT_EQ(errorOf(gone), "Subscription " + id + " does not exist");

    // The consumer comes back with its id: confirmed unchanged, but not in the group until it subscribes anew.
    auto back = client.Post(SUBSCRIBE + "&subscriptionId=" + encoded(id), GROUP_G, "application/json");
    EXPECT_EQ(back->status, 201);
    EXPECT_EQ(boost::json::parse(back->body).at("subscriptionId").as_string(), id);
}

// One request and the answer it must get. Rows are filled by position, so a new field belongs at
// the end with a default, as contentType does, or the existing rows have to change.
struct Refusal {
    const char* method;
    std::string path;
    std::optional<std::string> body;
    int status;
    std::string error;  // empty: the text is a diagnostic and not compared
    std::string contentType = "application/json";
};

// Ids are the plain texts: group "g-h" of layer "str" would get the ids of group "h" of layer "str-g", and is
// refused while that group exists.
TEST(StreamApiServletTest, GroupsWhoseIdsWouldCollideAreRefused) {
    StreamService service;
    auto client = service.client();
    // Both names join to str-g-h: layer str-g with group h here, layer str with group g-h further
    // down. The one that subscribes first keeps the id.
    const auto first = client.Post(STREAM + "cat/layers/str-g/subscribe?mode=parallel&consumerId=c1",
                                   R"({"kafkaConsumerProperties":{"group.id":"h"}})", "application/json");
    ASSERT_EQ(first->status, 201) << first->body;
    const std::string id(boost::json::parse(first->body).at("subscriptionId").as_string());
    EXPECT_EQ(id, "subscription-cat-str-g-h/c1");
    // Pasted into the URL unchanged.
    EXPECT_EQ(client.Get(STREAM + "cat/layers/str-g/partitions?subscriptionId=" + id)->status, 200);
    const auto clash = client.Post(SUBSCRIBE + "&consumerId=c1", R"({"kafkaConsumerProperties":{"group.id":"g-h"}})",
                                   "application/json");
    EXPECT_EQ(clash->status, 409) << clash->body;
    EXPECT_NE(errorOf(clash).find("would have the subscription ids of consumer group h of layer str-g"),
              std::string::npos)
        << errorOf(clash);
    // Layer str does not reach the subscription even though the text of the id fits it, because
    // the id stays tied to layer str-g.
    EXPECT_EQ(client.Get(LAYER + "/partitions?subscriptionId=" + id)->status, 404);
    // With a slash in the group an id would have two of them, the form a/b/c that the lookup does
    // not accept.
    const auto slash = client.Post(SUBSCRIBE, R"({"kafkaConsumerProperties":{"group.id":"a/b"}})", "application/json");
    EXPECT_EQ(slash->status, 400) << slash->body;
}

TEST(StreamApiServletTest, RefusalsInTheirOrder) {
    StreamService service;
    auto client = service.client();
    // A live subscription, so rows that use q fail for the reason they name and not for an unknown
    // id. It also fixes the properties of group g, which the c2 row with another auto.offset.reset
    // runs into.
    const auto id = subscribe(client, "c1");
    const auto q = "?subscriptionId=" + encoded(id);
    const std::string missing = STREAM + "nope/layers/str";
    const std::string versioned = STREAM + "cat/layers/ver";
    const std::string serial = "serial mode is not supported.";
    const std::string notStream = "requirement failed: Layer ver is not a stream layer";
    const std::string directKafka = "Direct Kafka is not supported. Use the http-connector.";
    const std::string noSeek = "This feature is not supported by the Local Data API";

    // Several rows break more than one rule, and the expected answer shows which check comes
    // first. An absent body on the missing catalog gives 400, not 404: body before catalog. A
    // valid body without a mode on that catalog gives 404, not 501: catalog before mode. A new row
    // should be a request that changes nothing, as the rows share one service and run in order.
    const std::vector<Refusal> refusals = {
        // subscribe: body first, then catalog and layer, then mode, then properties
        {"POST", LAYER + "/subscribe", GROUP_G, 501, serial},
        {"POST", LAYER + "/subscribe?mode=Parallel", GROUP_G, 501, serial},
        {"POST", LAYER + "/subscribe?mode=serial", GROUP_G, 501, serial},
        {"POST", SUBSCRIBE, std::string("{}"), 400, "Kafka consumer properties not specified."},
        {"POST", SUBSCRIBE + "&subscriptionId=" + encoded(id), std::string("{}"), 400,
         "Kafka consumer properties not specified."},
        {"POST", missing + "/subscribe?mode=parallel", std::nullopt, 400, ""},
        {"POST", missing + "/subscribe?mode=parallel", std::string("[]"), 400, ""},
        {"POST", missing + "/subscribe", GROUP_G, 404, "nope does not exist"},
        {"POST", STREAM + "cat/layers/zz/subscribe", GROUP_G, 404, "Layer not found: [zz]"},
        {"POST", versioned + "/subscribe?mode=parallel", GROUP_G, 400, notStream},
        {"POST", SUBSCRIBE, std::string(R"({"kafkaConsumerProperties":{"fetch.min.bytes":"1"}})"), 400, ""},
        {"POST", SUBSCRIBE, std::string(R"({"kafkaConsumerProperties":{"group.id":"g","groupId":"g"}})"), 400, ""},
        {"POST", SUBSCRIBE, GROUP_G, 400, "", "text/plain"},
        {"POST", SUBSCRIBE + "&consumerId=c2",
         std::string(R"({"kafkaConsumerProperties":{"group.id":"g",)"
                     R"("auto.offset.reset":"latest"}})"),
         400, "requirement failed: Consumer properties must be the same within the same group-id"},
        // consume: catalog, layer, then the subscription id
        {"GET", LAYER + "/partitions", std::nullopt, 404, ""},
        {"GET", missing + "/partitions", std::nullopt, 404, "nope does not exist"},
        {"GET", versioned + "/partitions" + q, std::nullopt, 400, notStream},
        {"GET", LAYER + "/partitions?subscriptionId=abc", std::nullopt, 404, "Subscription abc does not exist"},
        {"GET", LAYER + "/partitions?subscriptionId=a%2Fb%2Fc", std::nullopt, 404, "Subscription a/b/c does not exist"},
        {"GET", LAYER + "/partitions?subscriptionId=x%2F", std::nullopt, 404, "Subscription x/ does not exist"},
        {"GET", LAYER + "/partitions?subscriptionId=%2Fx", std::nullopt, 400, "requirement failed"},
        // the id of layer "str" names no subscription of layer "other"
        {"GET", STREAM + "cat/layers/other/partitions" + q, std::nullopt, 404, ""},
        // commit
        {"PUT", missing + "/offsets" + q, std::string(R"({"offsets":"0"})"), 400, ""},
        {"PUT", LAYER + "/offsets" + q, std::string(""), 400, ""},
        {"PUT", LAYER + "/offsets" + q, std::string(R"({"offsets":[{"partition":"1","offset":1}]})"), 400, ""},
        {"PUT", LAYER + "/offsets" + q, std::string(R"({"offsets":[{"partition":99,"offset":1}]})"), 400,
         "requirement failed: Topic partition 99 is not one of 0 to 15"},
        {"PUT", LAYER + "/offsets" + q, std::string(R"({"offsets":[{"partition":-1,"offset":1}]})"), 400,
         "requirement failed: Topic partition -1 is not one of 0 to 15"},
        {"PUT", LAYER + "/offsets", std::string("{}"), 404, ""},
        // seek
        {"PUT", LAYER + "/seek" + q, std::string("{}"), 501, noSeek},
        {"PUT", LAYER + "/seek" + q, std::string(R"({"offsets":[{"partition":1,"offset":1}]})"), 501, noSeek},
        {"PUT", versioned + "/seek" + q, std::string("{}"), 400, notStream},
        {"PUT", missing + "/seek" + q, std::string(""), 400, ""},
        {"PUT", LAYER + "/seek?subscriptionId=abc", std::string("{}"), 404, "Subscription abc does not exist"},
        // unsubscribe
        {"DELETE", LAYER + "/subscribe", std::nullopt, 404, ""},
        {"DELETE", missing + "/subscribe" + q, std::nullopt, 404, "nope does not exist"},
        {"DELETE", LAYER + "/subscribe?subscriptionId=a%2Fb%2Fc", std::nullopt, 404,
         "Subscription a/b/c does not exist"},
        // the Kafka endpoints, for any catalog and layer
        {"GET", LAYER + "/endpoint", std::nullopt, 501, directKafka},
        {"GET", missing + "/endpoint", std::nullopt, 501, directKafka},
        {"GET", missing + "/any/endpoint", std::nullopt, 501, directKafka},
        {"GET", versioned + "/type/endpoint", std::nullopt, 501, directKafka},
    };
    for (const auto& r : refusals) {
        const auto answer = send(client, r.method, r.path, r.body, r.contentType);
        ASSERT_TRUE(answer) << r.method << " " << r.path;
        EXPECT_EQ(answer->status, r.status)
            << r.method << " " << r.path << " " << r.body.value_or("") << " -> " << answer->body;
        // With an error code, parse reports bad JSON instead of throwing, so the failure text can
        // name the row.
        boost::system::error_code error;
        const auto body = boost::json::parse(answer->body, error);
        // Holds for rows with an empty error text too: each refusal is a JSON object with an error
        // field.
        ASSERT_TRUE(!error && body.is_object() && body.as_object().contains("error"))
            << r.method << " " << r.path << " -> " << answer->status << " " << answer->body;
        if (!r.error.empty()) {
            EXPECT_EQ(errorOf(answer), r.error) << r.method << " " << r.path;
        }
    }

    // Nothing of that changed the subscription.
    auto consumed = client.Get(LAYER + "/partitions" + q);
    EXPECT_EQ(consumed->status, 200) << consumed->body;
}

TEST(StreamApiServletTest, CommitsOnlyForPartitionsTheConsumerHolds) {
    StreamService service;
    auto client = service.client();
    const auto offsets = service.store("str", 5, 1);
    const auto first = subscribe(client, "c1");
    // Consuming before c2 joins makes c1 the holder of topic partition 5; the one message received
    // shows it.
    auto consumed = client.Get(LAYER + "/partitions?subscriptionId=" + encoded(first));
    ASSERT_EQ(boost::json::parse(consumed->body).at("messages").as_array().size(), 1u);
    // Joining alone takes topic partition 5 away from nobody: c1 can still commit it at the end.
    const auto second = subscribe(client, "c2");

    const auto commit = R"({"offsets":[{"partition":5,"offset":)" + std::to_string(offsets[0]) + "}]}";
    auto refused = send(client, "PUT", LAYER + "/offsets?subscriptionId=" + encoded(second), commit);
    // The offset itself is valid, as the commit of the same body by c1 passes below; the conflict
    // is about the holder.
    EXPECT_EQ(refused->status, 409) << refused->body;
    auto accepted = send(client, "PUT", LAYER + "/offsets?subscriptionId=" + encoded(first), commit);
    EXPECT_EQ(accepted->status, 200) << accepted->body;
}

TEST(StreamApiServletTest, MethodsAndOptionsOfTheServerBase) {
    StreamService service;
    auto client = service.client();
    auto wrongMethod = client.Get(LAYER + "/subscribe");
    EXPECT_EQ(wrongMethod->status, 405);
    const auto allow = wrongMethod->get_header_value("Allow");
    // Looks for each name on its own, so order and separators in the header are free.
    for (const char* method : {"POST", "DELETE", "OPTIONS"}) {
        EXPECT_NE(allow.find(method), std::string::npos) << allow;
    }

    // The header a browser sends ahead of a cross-origin request, to ask whether it may send
    // Content-Type.
    httplib::Headers headers{{"Access-Control-Request-Headers", "Content-Type"}};
    auto options = client.Options(LAYER + "/partitions", headers);
    EXPECT_EQ(options->status, 200);
    EXPECT_EQ(options->body, "");
}

}  // namespace
}  // namespace ostrel::platform::data::local::streamtest
