/*
 * Drives the example API through a real HTTP client against a service started with named catalogs.
 * The first test stores and reads properties, the second compares error answers, and the third
 * fills a catalog directly through the database to check a long list. Each test starts its own
 * service, so no stored property carries over.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <boost/json.hpp>
#include <string>
#include <vector>

#include "platform/data/local/dataservice/server/example/ExampleServlet.h"
#include "platform/data/local/server/ServerTestSupport.h"

namespace {

using namespace ostrel::platform::data::local;
using dataservice::server::example::ExampleServlet;
using servertest::LocalService;

const std::string PROPERTIES = "/example/v1/catalogs/cat-a/properties";

// Dereferences the result, so the caller must first have asserted that an answer arrived; text
// that is not JSON throws.
boost::json::value json(const httplib::Result& answer) {
    return boost::json::parse(answer->body);
}

TEST(ExampleServletTest, StoresAndReadsPropertiesOfACatalog) {
    // Nothing is stored in cat-b, so its empty list shows that catalogs do not share properties.
    LocalService service({ExampleServlet::api()}, {"cat-a", "cat-b"});
    auto client = service.client();

    const auto created = client.Put(PROPERTIES + "/colour", "blue", "text/plain");
    ASSERT_TRUE(created);
    EXPECT_EQ(created->status, 201);
    EXPECT_EQ(created->body, R"({"key":"colour","value":"blue"})");  // the record's members in their declared order
    // Storing under an existing key replaces the value and answers 200 in place of 201.
    const auto replaced = client.Put(PROPERTIES + "/colour", "red", "text/plain");
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->status, 200);
    ASSERT_TRUE(client.Put(PROPERTIES + "/size", "3", "text/plain"));

    struct Case {
        std::string path;
        int status;
        boost::json::value body;
    };
    // Bodies are compared as parsed JSON, so spacing and member order do not matter, but the order
    // of the list does: limit=1 must give colour, which sorts before size.
    const std::vector<Case> cases = {
        {PROPERTIES, 200, boost::json::parse(R"([{"key":"colour","value":"red"},{"key":"size","value":"3"}])")},
        {PROPERTIES + "?limit=1", 200, boost::json::parse(R"([{"key":"colour","value":"red"}])")},
        {PROPERTIES + "/size", 200, boost::json::parse(R"({"key":"size","value":"3"})")},
        {"/example/v1/catalogs/cat-b/properties", 200, boost::json::parse("[]")},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.path);
        const auto answer = client.Get(test.path);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, test.status);
        EXPECT_EQ(answer->get_header_value("Content-Type"), "application/json");
        EXPECT_EQ(json(answer), test.body);
    }
}

TEST(ExampleServletTest, FailuresCarryTheErrorBody) {
    LocalService service({ExampleServlet::api()}, {"cat-a"});
    auto client = service.client();
    struct Case {
        std::string path;
        int status;
        std::string body;
    };
    // Here the bodies are compared as exact text, unlike the parsed values above, so the wording
    // of each message is fixed too.
    const std::vector<Case> cases = {
        {PROPERTIES + "/missing", 404, R"({"error":"Property missing does not exist in catalog cat-a"})"},
        {"/example/v1/catalogs/no-such/properties", 404, R"({"error":"no-such does not exist"})"},
        {PROPERTIES + "?limit=0", 400, R"({"error":"limit must be a whole number of at least 1: 0"})"},
        {PROPERTIES + "?limit=2x", 400, R"({"error":"limit must be a whole number of at least 1: 2x"})"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.path);
        const auto answer = client.Get(test.path);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, test.status);
        EXPECT_EQ(answer->body, test.body);
        EXPECT_EQ(answer->get_header_value("Content-Type"), "application/json");
    }
}

// A long list goes out in chunks as the cursor gives the rows, never as one body of known length.
TEST(ExampleServletTest, LongListIsStreamedInKeyOrder) {
    LocalService service({ExampleServlet::api()}, {"cat-a"});
    constexpr int rows = 3000;
    auto catalog = service.openCatalog("cat-a");
    catalog->run<void>(common::db::transactionally<void>([](common::db::Connection& connection) {
        // Rows go in from the highest key to the lowest, so the ascending order of the answer
        // cannot come from the order of insertion.
        for (int i = rows - 1; i >= 0; --i) {
            char key[16];
            // Zero padding makes text order equal to number order: k00002 sorts before k00010,
            // whereas k2 would sort after k10.
            std::snprintf(key, sizeof key, "k%05d", i);
            connection.execute("INSERT INTO CUSTOM_PROPERTIES (KEY, VALUE) VALUES (?, ?)",
                               {std::string(key), std::string(40, 'v')});
        }
    }));
    // The direct connection is closed before the service is asked for the rows.
    catalog->close();

    auto client = service.client();
    const auto answer = client.Get(PROPERTIES);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    // Chunked encoding means the length was not known when the headers left.
    EXPECT_EQ(answer->get_header_value("Transfer-Encoding"), "chunked");
    const auto list = json(answer).as_array();
    ASSERT_EQ(list.size(), static_cast<std::size_t>(rows));
    EXPECT_EQ(list.front().at("key"), "k00000");
    // The last of 3000 rows counted from 0 is 2999.
    EXPECT_EQ(list.back().at("key"), "k02999");
}

}  // namespace
