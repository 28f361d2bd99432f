#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/cli/apiclient/CliServiceException.h"
#include "platform/cli/apiclient/RestInterface.h"
#include "support/InMemoryClient.h"

namespace rest_interface_test {

namespace {

using namespace ostrel::platform::cli;
using namespace ostrel::platform::cli::apiclient;

struct Item {
    std::string id;
    std::optional<int> size;
};
BOOST_DESCRIBE_STRUCT(Item, (), (id, size))

struct ItemsApi : RestInterface {
    static inline const Declare declare{"ItemsApi", ACCEPT_JSON};
    static inline const Declare correlated =
        declare.with({{"Accept", "application/json"}, {"X-Correlation-ID", "{xCorrelationID}"}});

    static inline const auto getItems =
        correlated.get<Item>("getItems", "/kinds/{kind}/items", path("kind"), text("pageToken"), number("count"),
                             header("xCorrelationID"), flag("all"));
    static inline const auto createItem =
        declare.with(SEND_JSON).post<Item>("createItem", "/kinds/{kind}/items", path("kind"), body<Item>("Item"));
    static inline const auto touchItem = declare.post("touchItem", "/items/{id}", path("id"));
};

TEST(RestInterfaceTest, TheDeclarationNamesBothCallForms) {
    EXPECT_EQ(ItemsApi::getItems.methodKey(), "ItemsApi#getItems(String,String,Integer,String,Boolean)");
    EXPECT_EQ(ItemsApi::getItems.queryMapForm.methodKey(), "ItemsApi#getItems(String,String,Map)");
    EXPECT_EQ(ItemsApi::createItem.methodKey(), "ItemsApi#createItem(String,Item)");
    EXPECT_EQ(ItemsApi::touchItem.method, "POST");
    EXPECT_EQ(ItemsApi::createItem.headers.size(), 2u);
}

TEST(RestInterfaceTest, TypedArgumentsFillThePathQueryAndHeaders) {
    struct Case {
        const char* label;
        RestArgs args;
        std::string url;
        std::optional<std::string> correlation;
    };
    const Case cases[] = {
        {"every value", ItemsApi::getItems.args("a/b", "p q", 5, "c-1", true),
         "http://h/kinds/a%2Fb/items?pageToken=p%20q&count=5&all=true", "c-1"},
        {"absent values left out", ItemsApi::getItems.args("k", std::nullopt, std::nullopt, std::nullopt, false),
         "http://h/kinds/k/items?all=false", ""},
        {"a dot segment stays a segment", ItemsApi::getItems.args("..", std::nullopt, 0, std::nullopt, std::nullopt),
         "http://h/kinds/%2E%2E/items?count=0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(expandUrl("http://h/", ItemsApi::getItems, c.args), c.url);
        const auto headers = expandHeaders(ItemsApi::getItems, c.args);
        ASSERT_EQ(headers.size(), 2u);
        EXPECT_EQ(headers[1].second, c.correlation);
    }
}

TEST(RestInterfaceTest, CallsGoThroughTheClientWithTheirAnswerType) {
    auto connection = std::make_shared<support::ScriptedConnection>();
    connection->onJson("GET /kinds/k/items?count=2", R"({"id":"i-1","size":4})")
        .onJson("GET /kinds/k/items?pageToken=already%2Fencoded&x=", R"({"id":"i-2"})")
        .onJson("GET /kinds/k/items?count=7", R"({"id":"i-3"})")
        .onJson("POST /kinds/k/items", R"({"id":"new"})")
        .on("POST /items/i-1", support::answer(204, ""));
    const RestClient client = support::inMemoryClient(connection);

    const auto first = ItemsApi::getItems(client, "k", std::nullopt, 2, "c-1", std::nullopt);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size, 4);
    // The query-map form: the other parameters' values, then the query as it is sent.
    const auto second = ItemsApi::getItems.withQuery(
        client, "k", "c-2", std::map<std::string, std::string>{{"pageToken", "already%2Fencoded"}, {"x", ""}});
    ASSERT_TRUE(second);
    EXPECT_EQ(second->id, "i-2");
    // A key without a value is left out.
    const std::map<std::string, std::optional<std::string>> optional{{"count", "7"}, {"pageToken", std::nullopt}};
    EXPECT_EQ(ItemsApi::getItems.withQuery(client, "k", std::nullopt, optional)->id, "i-3");
    EXPECT_EQ(ItemsApi::createItem(client, "k", Item{"new", std::nullopt})->id, "new");
    ItemsApi::touchItem(client, "i-1");

    const auto requests = connection->requests();
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[0].headers.get("X-Correlation-ID"), "c-1");
    EXPECT_EQ(requests[1].headers.get("X-Correlation-ID"), "c-2");
    EXPECT_FALSE(requests[2].headers.contains("X-Correlation-ID"));
    EXPECT_EQ(requests[3].body, R"({"id":"new"})");
    EXPECT_EQ(requests[3].headers.get("Content-Type"), "application/json");
    EXPECT_TRUE(requests[4].body.empty());
    EXPECT_EQ(requests[4].headers.get("Authorization"), "Bearer in-memory-token");
}

TEST(RestInterfaceTest, AFailedAnswerNamesTheForm) {
    auto connection = std::make_shared<support::ScriptedConnection>();
    connection->onJson("GET /kinds/k/items", R"({"title":"no"})", 400);
    const RestClient client = support::inMemoryClient(connection);
    try {
        ItemsApi::getItems.withQuery(client, "k", std::nullopt, std::map<std::string, std::string>{});
        FAIL() << "no failure";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("ItemsApi#getItems(String,String,Map)"), std::string::npos) << e.what();
    }
}

TEST(RestInterfaceTest, ADeclarationCopiedOrMovedKeepsBothForms) {
    const struct {
        const char* label;
        const RestOperation& request;
        const RestOperation& queryMapForm;
        std::string key;
        std::string queryMapKey;
    } cases[] = {
        {"with a query", ItemsApi::getItems, ItemsApi::getItems.queryMapForm,
         "ItemsApi#getItems(String,String,Integer,String,Boolean)", "ItemsApi#getItems(String,String,Map)"},
        // Without a query parameter the query-map form stays empty.
        {"without", ItemsApi::createItem, ItemsApi::createItem.queryMapForm, "ItemsApi#createItem(String,Item)", "#()"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.request.methodKey(), c.key);
        EXPECT_EQ(c.queryMapForm.methodKey(), c.queryMapKey);
    }
    EXPECT_EQ(ItemsApi::getItems.queryMapForm.method, "GET");
    EXPECT_EQ(ItemsApi::getItems.queryMapForm.path, "/kinds/{kind}/items");
    EXPECT_EQ(ItemsApi::getItems.queryMapForm.headers, ItemsApi::getItems.headers);
    EXPECT_EQ(ItemsApi::touchItem.methodKey(), "ItemsApi#touchItem(String)");

    auto copy = ItemsApi::getItems;
    EXPECT_EQ(copy.methodKey(), ItemsApi::getItems.methodKey());
    EXPECT_EQ(copy.queryMapForm.methodKey(), "ItemsApi#getItems(String,String,Map)");
    EXPECT_EQ(expandUrl("http://h/", copy, copy.args("k", "t", 1, std::nullopt, false)),
              "http://h/kinds/k/items?pageToken=t&count=1&all=false");
    const auto moved = std::move(copy);
    EXPECT_EQ(moved.queryMapForm.methodKey(), "ItemsApi#getItems(String,String,Map)");
    EXPECT_EQ(moved.headers.size(), 2u);
    auto assigned = ItemsApi::createItem;
    assigned = ItemsApi::createItem;
    EXPECT_EQ(assigned.methodKey(), "ItemsApi#createItem(String,Item)");
    EXPECT_EQ(assigned.headers, RestInterface::SEND_JSON);
}

}  // namespace

}  // namespace rest_interface_test
