#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/cli/apiclient/CliServiceException.h"
#include "platform/cli/apiclient/NamedInterface.h"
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
    static inline const Declare sending = declare.with(SEND_JSON);

    static inline const auto getItems =
        correlated.get<Item>("getItems", "/kinds/{kind}/items", path("kind"), text("pageToken"), number("count"),
                             header("xCorrelationID"), flag("all"));
    static inline const auto createItem =
        sending.post<Item>("createItem", "/kinds/{kind}/items", path("kind"), body<Item>("Item"));
    static inline const auto touchItem = declare.post("touchItem", "/items/{id}", path("id"));
};

TEST(RestInterfaceTest, TheDeclarationNamesBothCallForms) {
    EXPECT_EQ(ItemsApi::getItems.request().methodKey(), "ItemsApi#getItems(String,String,Integer,String,Boolean)");
    EXPECT_EQ(ItemsApi::getItems.request().queryMapForm.methodKey(), "ItemsApi#getItems(String,String,Map)");
    EXPECT_EQ(ItemsApi::createItem.request().methodKey(), "ItemsApi#createItem(String,Item)");
    EXPECT_EQ(ItemsApi::touchItem.request().method, "POST");
    EXPECT_EQ(ItemsApi::createItem.request().headers.size(), 2u);
}

// A service whose interfaces read and write with their own headers.
struct ShelfService : RestInterface {
    static constexpr Headers READ{{"Accept", "application/json"}};
    static constexpr Headers WRITE{{"Content-Type", "application/json"}, {"X-Request-ID", "{xRequestID}"}};
};

struct ShelvesApi : NamedInterface<ShelfService, "ShelvesApi"> {
    static inline const auto getShelf = reading.get<Item>("getShelf", "/shelves/{id}", path("id"));
    static inline const auto putShelf =
        writing.put<Item>("putShelf", "/shelves/{id}", path("id"), header("xRequestID"), body<Item>("Item"));
};

TEST(RestInterfaceTest, ANamedInterfaceDeclaresWithItsNameAndTheServiceHeaders) {
    using Headers = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(ShelvesApi::getShelf.request().methodKey(), "ShelvesApi#getShelf(String)");
    EXPECT_EQ(ShelvesApi::getShelf.request().headers, (Headers{{"Accept", "application/json"}}));
    EXPECT_EQ(ShelvesApi::putShelf.request().methodKey(), "ShelvesApi#putShelf(String,String,Item)");
    EXPECT_EQ(ShelvesApi::putShelf.request().method, "PUT");
    EXPECT_EQ(ShelvesApi::putShelf.request().headers,
              (Headers{{"Content-Type", "application/json"}, {"X-Request-ID", "{xRequestID}"}}));
}

// An operation is a constant that views its declaration: built by no start-up code, and never from a temporary
// declaration, which would leave it a view of nothing.
constinit const auto constantShelf =
    ShelvesApi::reading.get<Item>("getShelf", "/shelves/{id}", RestInterface::path("id"));

template <class Declaration>
concept DeclaresFrom = requires(Declaration&& declaration) {
    std::forward<Declaration>(declaration).get("getShelf", "/shelves/{id}", RestInterface::path("id"));
};
static_assert(DeclaresFrom<const RestInterface::Declare&>);
static_assert(!DeclaresFrom<const RestInterface::Declare>);

TEST(RestInterfaceTest, AConstantOperationBuildsItsRequestFromItsDeclaration) {
    EXPECT_EQ(constantShelf.request().methodKey(), "ShelvesApi#getShelf(String)");
    EXPECT_EQ(constantShelf.request().headers, ShelfService::READ.made());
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
        {"with a query", ItemsApi::getItems, ItemsApi::getItems.request().queryMapForm,
         "ItemsApi#getItems(String,String,Integer,String,Boolean)", "ItemsApi#getItems(String,String,Map)"},
        // Without a query parameter the query-map form stays empty.
        {"without", ItemsApi::createItem, ItemsApi::createItem.request().queryMapForm,
         "ItemsApi#createItem(String,Item)", "#()"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.request.methodKey(), c.key);
        EXPECT_EQ(c.queryMapForm.methodKey(), c.queryMapKey);
    }
    EXPECT_EQ(ItemsApi::getItems.request().queryMapForm.method, "GET");
    EXPECT_EQ(ItemsApi::getItems.request().queryMapForm.path, "/kinds/{kind}/items");
    EXPECT_EQ(ItemsApi::getItems.request().queryMapForm.headers, ItemsApi::getItems.request().headers);
    EXPECT_EQ(ItemsApi::touchItem.request().methodKey(), "ItemsApi#touchItem(String)");

    auto copy = ItemsApi::getItems;
    EXPECT_EQ(copy.request().methodKey(), ItemsApi::getItems.request().methodKey());
    EXPECT_EQ(copy.request().queryMapForm.methodKey(), "ItemsApi#getItems(String,String,Map)");
    EXPECT_EQ(expandUrl("http://h/", copy, copy.args("k", "t", 1, std::nullopt, false)),
              "http://h/kinds/k/items?pageToken=t&count=1&all=false");
    const auto moved = std::move(copy);
    EXPECT_EQ(moved.request().queryMapForm.methodKey(), "ItemsApi#getItems(String,String,Map)");
    EXPECT_EQ(moved.request().headers.size(), 2u);
    const auto built = ItemsApi::createItem;
    EXPECT_EQ(built.request().methodKey(), "ItemsApi#createItem(String,Item)");
    EXPECT_EQ(built.request().headers, RestInterface::SEND_JSON.made());
}

// A path made at run time, and a declaration marked as safe to repeat.
struct MadeApi : RestInterface {
    static inline const Declare declare{"MadeApi", ACCEPT_JSON};
    static constexpr const char* BASE = "/made/{id}";
    static inline const auto touch =
        declare.post("touch", std::string(BASE) + "/touch", path("id"), flag("all")).repeatableOperation();
};

// The request is built on first use, once for every thread that asks at the same time; a copy builds its own.
TEST(RestInterfaceTest, ADeclarationBuildsItsRequestOnceOnFirstUse) {
    const auto copy = MadeApi::touch;
    std::vector<const DeclaredRequest*> seen(8);
    std::vector<std::thread> threads;
    for (auto& request : seen) threads.emplace_back([&copy, &request] { request = &copy.request(); });
    for (auto& thread : threads) thread.join();
    for (const auto* request : seen) EXPECT_EQ(request, seen[0]);
    EXPECT_NE(seen[0], &MadeApi::touch.request());
    for (const RestOperation* request : {static_cast<const RestOperation*>(seen[0]), &seen[0]->queryMapForm}) {
        EXPECT_EQ(request->path, "/made/{id}/touch");
        EXPECT_EQ(request->method, "POST");
        EXPECT_TRUE(request->repeatable);
    }
    EXPECT_EQ(seen[0]->methodKey(), "MadeApi#touch(String,Boolean)");
    EXPECT_EQ(seen[0]->queryMapForm.methodKey(), "MadeApi#touch(String,Map)");
}

}  // namespace

}  // namespace rest_interface_test
