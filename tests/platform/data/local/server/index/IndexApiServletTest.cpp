// The index API over HTTP on a real catalog file: inserts stamped once per request, queries with and without parts,
// updates that apply their removals, parts, asynchronous deletions, bad bodies and values refused before anything is
// stored, and RSQL that cannot reach beyond the layer's fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IndexTestSupport.h"
#include "platform/data/local/dataservice/db/blob/BlobApi.h"

namespace {

using namespace ostrel::platform::data::local;
using indextest::errorOf;
using indextest::rowId;
using indextest::ROWS;

struct LocalIndexApiTest : ::testing::Test {
    indextest::IndexService local;
    httplib::Client http = local.client();

    httplib::Result post(const std::string& layer, const std::string& body) {
        return http.Post(ROWS + layer, body, "application/json");
    }
    httplib::Result put(const std::string& layer, const std::string& body) {
        return http.Put(ROWS + layer, body, "application/json");
    }
    httplib::Result get(const std::string& path) { return http.Get(ROWS + path); }

    // The rows of a query, by id.
    std::map<std::string, boost::json::object> rows(const std::string& layer, const std::string& query) {
        const auto answer = get(layer + "?query=" + httplib::detail::encode_query_param(query));
        EXPECT_EQ(answer->status, 200) << answer->body;
        std::map<std::string, boost::json::object> out;
        const auto body = boost::json::parse(answer->body);
        for (const auto& row : body.at("data").as_array()) {
            out.emplace(std::string(row.at("id").as_string()), row.as_object());
        }
        return out;
    }
    std::set<std::string> ids(const std::string& layer, const std::string& query = "timestamp=ge=0") {
        std::set<std::string> out;
        for (const auto& [id, row] : rows(layer, query)) out.insert(id);
        return out;
    }

    // The status body of a deletion.
    boost::json::object status(const std::string& layer, const std::string& deleteId) {
        const auto answer = get(layer + "/deleteRequest/" + deleteId);
        EXPECT_EQ(answer->status, 200) << answer->body;
        return boost::json::parse(answer->body).as_object();
    }
    std::string startDelete(const std::string& layer, const std::string& query) {
        const auto answer = http.Delete(ROWS + layer + "?deleteQuery=" + httplib::detail::encode_query_param(query));
        EXPECT_EQ(answer->status, 202) << answer->body;
        return std::string(boost::json::parse(answer->body).at("deleteId").as_string());
    }
};

std::string row(int n, const std::string& fields) {
    return R"({"id":")" + rowId(n) + R"(","fields":)" + fields + "}";
}

TEST_F(LocalIndexApiTest, InsertStampsEveryRowOfARequestWithOneTimeAndQueriesGiveRowMaps) {
    const auto first = post("idx", std::string("[") + R"({"id":")" + rowId(1) +
                                       R"(","size":12,"checksum":"0aFF","crc":"c1","metadata":{"a":"b"},)"
                                       R"("fields":{"f":true,"n":42,"s":"abc","t":256}},)" +
                                       row(2, R"({"n":9223372036854775807})") + "]");
    ASSERT_EQ(first->status, 201) << first->body;
    EXPECT_EQ(first->body, "");
    local.clock().advance(std::chrono::seconds(5));
    ASSERT_EQ(post("idx", "[" + row(3, R"({"n":-9223372036854775808})") + "]")->status, 201);

    const auto found = rows("idx", "timestamp=ge=0");
    ASSERT_EQ(found.size(), 3u);
    const auto& full = found.at(rowId(1));
    EXPECT_EQ(boost::json::serialize(full.at("metadata")), R"("{\"a\":\"b\"}")");
    EXPECT_EQ(full.at("size").as_int64(), 12);
    EXPECT_EQ(full.at("checksum").as_string(), "0aFF");
    EXPECT_EQ(full.at("crc").as_string(), "c1");
    EXPECT_EQ(full.at("f"), boost::json::value(true));
    EXPECT_EQ(full.at("n").as_int64(), 42);
    EXPECT_EQ(full.at("s").as_string(), "abc");
    EXPECT_EQ(full.at("t").as_int64(), 256);
    const auto stamp = full.at("timestamp").as_int64();
    EXPECT_EQ(stamp, std::chrono::duration_cast<std::chrono::milliseconds>(
                         base::runtime::ManualClock().wallNow().time_since_epoch())
                         .count());
    // A bare row has only its id, its time and its fields; the extreme integers come back exactly.
    const auto& bare = found.at(rowId(2));
    EXPECT_EQ(bare.size(), 3u);
    EXPECT_EQ(bare.at("timestamp").as_int64(), stamp);
    EXPECT_EQ(bare.at("n").as_int64(), INT64_MAX);
    EXPECT_EQ(found.at(rowId(3)).at("n").as_int64(), INT64_MIN);
    EXPECT_EQ(found.at(rowId(3)).at("timestamp").as_int64(), stamp + 5000);

    EXPECT_EQ(ids("idx", "s==abc"), std::set<std::string>{rowId(1)});
    // A time window keeps the start of the window of its value.
    ASSERT_EQ(post("other", "[" + row(4, R"({"n":1,"w":1300000})") + "]")->status, 201);
    EXPECT_EQ(rows("other", "w==1200000").at(rowId(4)).at("w").as_int64(), 1200000);
    EXPECT_EQ(ids("idx", "n=lt=0"), std::set<std::string>{rowId(3)});
    // An empty list checks the layer and stores nothing.
    EXPECT_EQ(post("idx", "[]")->status, 201);
    EXPECT_EQ(post("ver", "[]")->status, 400);
    EXPECT_EQ(ids("idx").size(), 3u);
}

TEST_F(LocalIndexApiTest, BodiesThatAreNotRowsAreRefusedBeforeTheCatalogIsLookedUp) {
    // Each body goes to a catalog that does not exist: 400 shows that it was refused first.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "not JSON"},
        {"not json", "not JSON"},
        {"{}", "not a JSON array"},
        {"42", "not a JSON array"},
        {"[null]", "[0]"},
        {"[" + row(1, R"({"n":9223372036854775808})") + "]", "9223372036854775808 is beyond the signed 64-bit range"},
        {"[" + row(1, R"({"n":18446744073709551621})") + "]", "no index value"},
        {"[" + row(1, R"({"n":1.5})") + "]", "no index value"},
        {"[" + row(1, R"({"n":1e3})") + "]", "no index value"},
        {"[" + row(1, R"({"n":null})") + "]", "not null"},
        {"[" + row(1, R"({"n":[1]})") + "]", "not an array"},
        {"[" + row(1, R"({"s":{"a":1}})") + "]", "not an object"},
        {"[" + row(1, R"([1])") + "]", "fields"},
        {R"([{"id":")" + rowId(1) + R"(","size":"12","fields":{}}])", "size"},
        {R"([{"id":")" + rowId(1) + R"(","metadata":{"a":1},"fields":{}}])", "metadata"},
    };
    for (const auto& [body, part] : cases) {
        const auto answer = http.Post("/index/v1/catalogs/nope/layers/idx", body, "application/json");
        EXPECT_EQ(answer->status, 400) << body;
        EXPECT_NE(errorOf(answer).find(part), std::string::npos) << body << " -> " << errorOf(answer);
    }
    const std::vector<std::string> updates = {"",
                                              "[]",
                                              "{}",
                                              R"({"deleteBlob":"yes"})",
                                              R"({"deleteBlob":false,"removals":[1]})",
                                              R"({"deleteBlob":false,"additions":[)" + row(1, R"({"n":1e3})") + "]}"};
    for (const auto& body : updates) {
        const auto answer = http.Put("/index/v1/catalogs/nope/layers/idx", body, "application/json");
        EXPECT_EQ(answer->status, 400) << body;
        EXPECT_FALSE(errorOf(answer).empty()) << body;
    }
    // The catalog's layer is untouched by the same bodies.
    for (const auto& [body, part] : cases) EXPECT_EQ(post("idx", body)->status, 400) << body;
    EXPECT_TRUE(ids("idx").empty());
}

TEST_F(LocalIndexApiTest, RowsThatDoNotFitTheLayerStoreNothing) {
    struct Case {
        std::string row;
        int status;
        std::string error;
    };
    const std::string upper = "ABCDEF00-0000-4000-8000-000000000001";
    const std::vector<Case> cases = {
        {row(9, R"({"zz":1})"), 404, "key not found: zz"},
        {row(9, R"({"f":1})"), 400, "value 1 cannot be converted to type bool"},
        {row(9, R"({"n":"1"})"), 400, "value 1 cannot be converted to type int"},
        {row(9, R"({"s":true})"), 400, "value true cannot be converted to type string"},
        {row(9, R"({"t":3})"), 400, "OstrelQuad longKey has incorrect format: [3]"},
        {row(9, R"({"t":1})"), 400, "requirement failed: 1 is not a valid OSTREL tile ID at level 4"},
        {R"({"fields":{"n":1}})", 404, "None.get"},
        {R"({"id":")" + upper + R"(","fields":{}})", 400, "requirement failed: Invalid UUID string: " + upper},
        {R"({"id":")" + rowId(9) + R"(","checksum":"","fields":{}})", 400,
         "requirement failed: Invalid empty hexadecimal string."},
        {R"({"id":")" + rowId(9) + R"(","checksum":"abc","fields":{}})", 400,
         "requirement failed: Hexadecimal string must have an even number of characters"},
        {R"({"id":")" + rowId(9) + R"(","checksum":"zz","fields":{}})", 400,
         "requirement failed: Invalid hexadecimal string on [zz]"},
    };
    for (const auto& c : cases) {
        // The first row is good: it is not stored either.
        const auto answer = post("idx", "[" + row(1, R"({"n":1})") + "," + c.row + "]");
        EXPECT_EQ(answer->status, c.status) << c.row;
        EXPECT_EQ(errorOf(answer), c.error) << c.row;
        const auto update = put("idx", R"({"deleteBlob":false,"additions":[)" + c.row + "]}");
        EXPECT_EQ(update->status, c.status) << c.row;
        EXPECT_EQ(errorOf(update), c.error) << c.row;
    }
    EXPECT_TRUE(ids("idx").empty());

    const std::vector<std::tuple<std::string, int, std::string>> layers = {
        {"/index/v1/catalogs/nope/layers/idx", 404, "nope does not exist"},
        {ROWS + "gone", 404, "Layer gone does not exist."},
        {ROWS + "ver", 400, "Invalid layer type. ver (of type versioned) is not of type index."},
    };
    for (const auto& [path, code, message] : layers) {
        for (const auto& answer :
             {http.Post(path, "[]", "application/json"), http.Put(path, R"({"deleteBlob":false})", "application/json"),
              http.Get(path + "?query=n%3D%3D1"), http.Get(path + "/parts?numRequestedParts=1")}) {
            EXPECT_EQ(answer->status, code) << path;
            EXPECT_EQ(errorOf(answer), message) << path;
        }
    }
}

TEST_F(LocalIndexApiTest, UpdateAppliesRemovalsAndDeletesTheirBlobsWhenAsked) {
    ASSERT_EQ(post("idx", "[" + row(1, R"({"n":1})") + "," + row(2, R"({"n":2})") + "," + row(3, R"({"n":3})") + "," +
                              row(4, R"({"n":4})") + "]")
                  ->status,
              201);
    auto catalog = local.local().openCatalog("cat1");
    dataservice::db::blob::BlobApi blobs(*catalog);
    for (int n = 1; n <= 4; ++n) ASSERT_TRUE(blobs.put("idx", rowId(n), common::db::Bytes(3, std::byte{1})));

    const auto answer = put("idx", R"({"additions":[)" + row(5, R"({"n":5})") + R"(],"removals":[")" + rowId(1) +
                                       R"(",")" + rowId(2) + R"("],"deleteBlob":true})");
    ASSERT_EQ(answer->status, 200) << answer->body;
    EXPECT_EQ(answer->body, "");
    EXPECT_EQ(ids("idx"), (std::set<std::string>{rowId(3), rowId(4), rowId(5)}));
    EXPECT_FALSE(blobs.exists("idx", rowId(1)));
    EXPECT_FALSE(blobs.exists("idx", rowId(2)));
    EXPECT_TRUE(blobs.exists("idx", rowId(3)));

    // Without deleteBlob the row goes and its blob stays; a removal of an unknown id is no failure.
    ASSERT_EQ(put("idx", R"({"removals":[")" + rowId(3) + R"(",")" + rowId(99) + R"("],"deleteBlob":false})")->status,
              200);
    EXPECT_EQ(ids("idx"), (std::set<std::string>{rowId(4), rowId(5)}));
    EXPECT_TRUE(blobs.exists("idx", rowId(3)));

    // A refused addition leaves the removals of the same request undone.
    const auto refused = put("idx", R"({"additions":[)" + row(6, R"({"zz":1})") + R"(],"removals":[")" + rowId(4) +
                                        R"("],"deleteBlob":true})");
    EXPECT_EQ(refused->status, 404);
    EXPECT_EQ(ids("idx"), (std::set<std::string>{rowId(4), rowId(5)}));
    EXPECT_TRUE(blobs.exists("idx", rowId(4)));
    // An update with neither additions nor removals changes nothing.
    EXPECT_EQ(put("idx", R"({"deleteBlob":true})")->status, 200);
    EXPECT_EQ(ids("idx").size(), 2u);
}

TEST_F(LocalIndexApiTest, PartsCoverTheLayerAndQueriesKeepToTheirPart) {
    ASSERT_EQ(post("idx", "[" + row(1, R"({"n":1})") + "," + row(2, R"({"n":2})") + "]")->status, 201);
    const auto parts = get("idx/parts?numRequestedParts=4");
    ASSERT_EQ(parts->status, 200);
    EXPECT_EQ(parts->body, R"({"parts":[{"partId":"cat1:idx:index::"}]})");
    EXPECT_EQ(get("idx/parts?numRequestedParts=%2B3")->status, 200);

    const auto inPart = get("idx?query=n%3Dge%3D0&part=cat1:idx:index::");
    ASSERT_EQ(inPart->status, 200);
    EXPECT_EQ(boost::json::parse(inPart->body).at("data").as_array().size(), 2u);
    const auto foreign = get("idx?query=n%3Dge%3D0&part=cat1:other:index::");
    EXPECT_EQ(foreign->status, 404);
    EXPECT_EQ(errorOf(foreign), "No such part [cat1:other:index::]");

    const std::vector<std::tuple<std::string, std::string>> bad = {
        {"abc", "For input string: \"abc\""},
        {"2147483648", "For input string: \"2147483648\""},
        {"0", "requirement failed: numRequestedParts must be a positive number [0]"},
        {"-1", "requirement failed: numRequestedParts must be a positive number [-1]"},
    };
    for (const auto& [number, message] : bad) {
        const auto answer = get("idx/parts?numRequestedParts=" + number);
        EXPECT_EQ(answer->status, 400) << number;
        EXPECT_EQ(errorOf(answer), message) << number;
    }
    const auto missing = get("idx/parts");
    EXPECT_EQ(missing->status, 400);
    EXPECT_EQ(missing->body, "");
    // The layer named "parts" is a layer of the rows route.
    EXPECT_EQ(errorOf(get("parts?query=n%3D%3D1")), "Layer parts does not exist.");
}

TEST_F(LocalIndexApiTest, DeletionsRunAsJobsWhoseStatusExpiresAfterTheRetention) {
    auto catalog = local.local().openCatalog("cat1");
    dataservice::db::blob::BlobApi blobs(*catalog);
    ASSERT_EQ(
        post("idx", "[" + row(1, R"({"n":1})") + "," + row(2, R"({"n":2})") + "," + row(3, R"({"n":3})") + "]")->status,
        201);
    ASSERT_TRUE(blobs.put("idx", rowId(1), common::db::Bytes(3, std::byte{1})));

    const auto deleteId = startDelete("idx", "n=le=2");
    EXPECT_EQ(deleteId.rfind("cat1.idx.", 0), 0u);
    EXPECT_EQ(deleteId.size(), std::string("cat1.idx.").size() + 36);
    EXPECT_EQ(boost::json::serialize(status("idx", deleteId)),
              R"({"deleteId":")" + deleteId +
                  R"(","state":"Processing","message":"Delete request is being processed","count":0})");
    EXPECT_EQ(local.jobs().runAll(), 1u);
    EXPECT_EQ(
        boost::json::serialize(status("idx", deleteId)),
        R"({"deleteId":")" + deleteId + R"(","state":"Succeeded","message":"Delete request succeeded","count":2})");
    EXPECT_EQ(ids("idx"), std::set<std::string>{rowId(3)});
    EXPECT_FALSE(blobs.exists("idx", rowId(1)));

    // A query that matches nothing succeeds with 0; a malformed one is accepted and fails in the job.
    const auto none = startDelete("idx", "n==100");
    const auto malformed = startDelete("idx", "n==");
    const auto stranger = startDelete("idx", "zz==1");
    local.jobs().runAll();
    EXPECT_EQ(status("idx", none).at("count").as_int64(), 0);
    EXPECT_EQ(status("idx", none).at("state").as_string(), "Succeeded");
    for (const auto& id : {malformed, stranger}) {
        const auto failed = status("idx", id);
        EXPECT_EQ(failed.at("state").as_string(), "Failed");
        EXPECT_EQ(failed.at("count").as_int64(), 0);
        EXPECT_FALSE(failed.at("message").as_string().empty());
    }
    EXPECT_EQ(status("idx", stranger).at("message").as_string(), "Index definitions do not contain field [zz]");
    EXPECT_EQ(ids("idx"), std::set<std::string>{rowId(3)});

    // Another layer's id, an unknown id, a layer that is not an index layer, a missing query.
    const auto elsewhere = get("other/deleteRequest/" + deleteId);
    EXPECT_EQ(elsewhere->status, 404);
    EXPECT_EQ(errorOf(elsewhere), "deleteId " + deleteId + " does not exist for catalog cat1 layer other");
    const auto unknown = get("idx/deleteRequest/cat1.idx.00000000-0000-4000-8000-000000000000");
    EXPECT_EQ(unknown->status, 404);
    EXPECT_EQ(unknown->body, R"({"error":null})");
    const auto versioned = http.Delete(ROWS + "ver?deleteQuery=n==1");
    EXPECT_EQ(versioned->status, 400);
    EXPECT_EQ(errorOf(versioned), "requirement failed: Invalid layer type [versioned]");
    EXPECT_EQ(errorOf(http.Delete(ROWS + "gone?deleteQuery=n==1")), "Layer not found: [gone]");
    const auto noQuery = http.Delete(ROWS + "idx");
    EXPECT_EQ(noQuery->status, 400);
    EXPECT_EQ(noQuery->body, "");
    EXPECT_EQ(local.jobs().runAll(), 0u);

    // Finished deletions are forgotten once the retention has passed.
    local.clock().advance(indextest::IndexService::Retention - std::chrono::milliseconds(1));
    EXPECT_EQ(status("idx", deleteId).at("state").as_string(), "Succeeded");
    local.clock().advance(std::chrono::milliseconds(1));
    EXPECT_EQ(get("idx/deleteRequest/" + deleteId)->status, 404);
    EXPECT_EQ(get("idx/deleteRequest/" + malformed)->status, 404);
}

TEST_F(LocalIndexApiTest, RsqlReachesOnlyTheLayersFieldsAndItsValuesAreData) {
    ASSERT_EQ(
        post("idx", "[" + row(1, R"({"n":1,"s":"a"})") + "," + row(2, R"({"n":2,"s":"x' OR '1'='1"})") + "]")->status,
        201);
    // Selectors that name no field of the layer are refused.
    for (const std::string query : {"zz==1", "INDEX_DEFINITION==1", "\"ID\"==1", "n;DROP TABLE x==1", ""}) {
        const auto answer = get("idx?query=" + httplib::detail::encode_query_param(query));
        EXPECT_EQ(answer->status, 400) << query;
    }
    EXPECT_EQ(errorOf(get("idx?query=zz%3D%3D1")), "Index definitions do not contain field [zz]");
    EXPECT_EQ(get("idx")->status, 400);
    // Quotes and statement separators inside values are compared as text.
    EXPECT_TRUE(ids("idx", "s==\"a' OR '1'='1\"").empty());
    EXPECT_EQ(ids("idx", "s==\"x' OR '1'='1\""), std::set<std::string>{rowId(2)});
    EXPECT_TRUE(ids("idx", R"(s=="a\"); DELETE FROM \"INDEX_IDX_INDEXES\"; --")").empty());
    const auto drop = startDelete("idx", R"(s=="a'; DROP TABLE \"INDEX_DEFINITION\"; --")");
    local.jobs().runAll();
    EXPECT_EQ(status("idx", drop).at("count").as_int64(), 0);
    EXPECT_EQ(ids("idx").size(), 2u);
    EXPECT_EQ(ids("idx", "s==a"), std::set<std::string>{rowId(1)});
}

// A query value may hold "=" unencoded: the parameter is split at its first "=". Operators the local index does
// not offer are the client's error, told without any C++ name.
TEST_F(LocalIndexApiTest, PlainQueriesAndUnsupportedOperatorsAreAnsweredAsTheClientsOwn) {
    ASSERT_EQ(post("idx", "[" + row(1, R"({"n":1,"s":"x"})") + "," + row(2, R"({"n":2,"s":"y"})") + "]")->status, 201);
    const auto plain = get("idx?query=s==x");
    ASSERT_EQ(plain->status, 200) << plain->body;
    EXPECT_EQ(boost::json::parse(plain->body).at("data").as_array().size(), 1u);
    const auto started = http.Delete(ROWS + "idx?deleteQuery=s==y");
    ASSERT_EQ(started->status, 202) << started->body;
    local.jobs().runAll();
    const std::string deleteId(boost::json::parse(started->body).at("deleteId").as_string());
    EXPECT_EQ(status("idx", deleteId).at("count").as_int64(), 1);
    EXPECT_EQ(ids("idx"), std::set<std::string>{rowId(1)});

    for (const std::string query : {"t=incircle=(52.5,13.4,100)", "t=incountry=(DE)", "t=inpolygon=(1,2,3,4,5,6)",
                                    "s=inboundingbox=(52.5,52.0,13.5,13.0)"}) {
        SCOPED_TRACE(query);
        const auto answer = get("idx?query=" + httplib::detail::encode_query_param(query));
        EXPECT_EQ(answer->status, 400) << answer->body;
        EXPECT_EQ(answer->body.find("::"), std::string::npos) << answer->body;
        EXPECT_EQ(answer->body.find("Exception"), std::string::npos) << answer->body;
    }
}

}  // namespace
