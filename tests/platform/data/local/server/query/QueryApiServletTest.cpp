/*
 * Sends HTTP requests to the query API of a local service and checks the status, headers and JSON
 * of three kinds of answer: partitions by id, changes by id and the quadtree index around a tile.
 * The expected values rest on the catalog that QueryService writes, above all on version 1
 * rewriting tile 16 and deleting tile 64. Small helpers take values out of a body and sort them
 * before they are compared. Some refusals come early with an empty body, others carry an error
 * text, and the tests use an unknown catalog to show which check comes first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "QueryTestSupport.h"

namespace {

using namespace ostrel::platform::data::local;
using querytest::errorOf;
using querytest::QUERY;
using querytest::QueryService;

// The request must have been answered, since the result is dereferenced unchecked. A body that is
// not JSON throws and so fails the test.
boost::json::value json(const httplib::Result& answer) {
    return boost::json::parse(answer->body);
}

// The values of one key of every entry of an array.
std::vector<std::string> column(const boost::json::value& entries, const char* key) {
    std::vector<std::string> out;
    // A missing key or a value that is no string throws, so an incomplete entry cannot slip
    // through as an empty text.
    for (const auto& entry : entries.as_array()) out.emplace_back(entry.at(key).as_string());
    return out;
}

std::vector<std::string> sorted(std::vector<std::string> values) {
    std::sort(values.begin(), values.end());
    return values;
}

// The entries of an array as compact JSON texts, sorted: the store fixes no order.
std::vector<std::string> entries(const boost::json::value& array) {
    std::vector<std::string> out;
    // Serializing keeps the members in the order they were received, so comparing these texts also
    // checks the order of the keys within an entry.
    for (const auto& entry : array.as_array()) out.push_back(boost::json::serialize(entry));
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> entriesOf(const std::string& json) {
    return entries(boost::json::parse(json));
}

// The client is made from the service, so the service has to be declared first. GoogleTest builds
// a new fixture for each test, which gives each one its own service and catalog.
class QueryApiServletTest : public ::testing::Test {
protected:
    QueryService service;
    httplib::Client client = service.client();
};

TEST_F(QueryApiServletTest, PartitionsByRepeatedId) {
    // The id "none" matches nothing and is left out without an error. The ids are sorted as text,
    // which puts "16" before "4".
    const auto answer = client.Get(QUERY + "tiles/partitions?version=0&partition=16&partition=4&partition=none");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->get_header_value("Content-Type"), "application/json");
    EXPECT_EQ(sorted(column(json(answer).at("partitions"), "partition")), (std::vector<std::string>{"16", "4"}));
    // The exact form of one entry: no size or checksum fields unless asked for.
    const auto one = client.Get(QUERY + "tiles/partitions?version=1&partition=16&partition=16");
    EXPECT_EQ(one->body, R"({"partitions":[{"dataHandle":"tiles-16-v1","layer":"tiles","partition":"16",)"
                         R"("partitionType":"reference","version":1}]})");

    struct Case {
        std::string query;
        std::vector<std::string> partitions;
    };
    const std::vector<Case> cases = {
        {"version=0&partition=16,4", {}},                 // a comma does not split a value
        {"version=0&partition=", {}},                     // the one empty id
        {"version=0&version=1&partition=64", {"64"}},     // the first value counts
        {"version=1&partition=64&partition=16", {"16"}},  // deleted by version 1
        {"version=1.5&partition=a&version=0", {}},        // see the refusal below
        {"version=0&partition=a&partition=b", {}},        // another layer's ids
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const auto got = client.Get(QUERY + "tiles/partitions?" + c.query);
        // The unreadable 1.5 counts as no version, and the later version=0 does not step in for it
        // because the first value decides.
        if (c.query.rfind("version=1.5", 0) == 0) {
            EXPECT_EQ(got->status, 400);
            EXPECT_EQ(errorOf(got), "requirement failed: Required parameter 'version' is missing");
            continue;
        }
        EXPECT_EQ(got->status, 200);
        EXPECT_EQ(sorted(column(json(got).at("partitions"), "partition")), c.partitions);
    }
}

TEST_F(QueryApiServletTest, AdditionalFieldsAndVolatileLayers) {
    struct Case {
        std::string fields;
        std::vector<std::string> keys;  // of the entry of partition 16
    };
    const std::vector<std::string> base = {"dataHandle", "layer", "partition", "partitionType", "version"};
    // Names are matched with their exact letter case, unknown names are ignored, and so are the
    // empty pieces between commas.
    const std::vector<Case> cases = {
        {"dataSize", {"dataHandle", "dataSize", "layer", "partition", "partitionType", "version"}},
        {"crc,dataSize", {"crc", "dataHandle", "dataSize", "layer", "partition", "partitionType", "version"}},
        {"checksum,compressedDataSize,,",
         {"checksum", "compressedDataSize", "dataHandle", "layer", "partition", "partitionType", "version"}},
        {"DataSize,size,additionalMetadata", base},
        {",,", base},
        {"", base},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        const auto got = client.Get(QUERY + "tiles/partitions?version=0&partition=16&additionalFields=" + c.fields);
        ASSERT_EQ(got->status, 200);
        // The body needs a name of its own because the entry below is a reference into it.
        const auto body = json(got);
        const auto& entry = body.at("partitions").at(0).as_object();
        std::vector<std::string> keys;
        for (const auto& member : entry) keys.emplace_back(member.key());
        EXPECT_EQ(sorted(keys), c.keys);
    }
    const auto all = json(client.Get(QUERY + "tiles/partitions?version=0&partition=16&additionalFields=checksum,crc,"
                                             "dataSize,compressedDataSize"));
    // Objects in Boost.JSON are equal whatever the order of their members, so this checks the
    // values and not their order.
    EXPECT_EQ(
        all.at("partitions").at(0),
        boost::json::parse(R"({"checksum":"0a0b","crc":"cafe","compressedDataSize":40,"dataHandle":"tiles-16-v0",)"
                           R"("dataSize":100,"layer":"tiles","partition":"16","partitionType":"reference",)"
                           R"("version":0})"));

    // A volatile layer takes no version (1.5 counts as absent) and gives version -1.
    const auto now = client.Get(QUERY + "vtiles/partitions?version=1.5&partition=4");
    EXPECT_EQ(now->status, 200);
    EXPECT_EQ(json(now).at("partitions").at(0).at("version").as_int64(), -1);
    // A version that can be read is refused here, where the unreadable one above was passed over.
    const auto refused = client.Get(QUERY + "vtiles/partitions?version=3&partition=4");
    EXPECT_EQ(refused->status, 400);
    EXPECT_EQ(errorOf(refused), "requirement failed: 'version' not supported for volatile layer [vtiles]");
}

TEST_F(QueryApiServletTest, ChangesById) {
    const auto changed = client.Get(QUERY +
                                    "tiles/changes?startVersion=0&endVersion=1&partition=16&partition=64"
                                    "&partition=4");
    ASSERT_EQ(changed->status, 200);
    std::map<std::string, std::string> handles;
    // Kept in a variable because the loop runs over an array inside it; a temporary could be gone
    // before the first step.
    const auto body = json(changed);
    for (const auto& entry : body.at("partitions").as_array()) {
        handles[std::string(entry.at("partition").as_string())] = std::string(entry.at("dataHandle").as_string());
    }
    // The deletion carries the empty handle; 4 did not change.
    EXPECT_EQ(handles, (std::map<std::string, std::string>{{"16", "tiles-16-v1"}, {"64", ""}}));

    const std::string since = std::to_string(querytest::VolatileTime);
    struct Case {
        std::string path;
        int status;
        std::string error;  // of a 400 with a JSON body; the number of partitions of a 200
    };
    // The start time is inclusive: asking from the partitions' own millisecond finds both, one
    // millisecond later finds none. A sinceTime that is no number is reported as missing. The
    // version range has to move forward, so 1 to 1 is refused, and each kind of layer refuses the
    // parameter that belongs to the other kind.
    const std::vector<Case> cases = {
        {"vtiles/changes?sinceTime=" + since + "&partition=4&partition=16", 200, "2"},
        {"vtiles/changes?sinceTime=" + std::to_string(querytest::VolatileTime + 1) + "&partition=4", 200, "0"},
        {"vtiles/changes?sinceTime=abc&partition=4", 400,
         "requirement failed: Required parameter 'sinceTime' is missing"},
        {"vtiles/changes?startVersion=0&sinceTime=" + since + "&partition=4", 400,
         "requirement failed: 'startVersion' not supported for volatile layer [vtiles]"},
        {"tiles/changes?endVersion=1&partition=4", 400,
         "requirement failed: Required parameter 'startVersion' is missing"},
        {"tiles/changes?startVersion=1&endVersion=1&partition=4", 400,
         "requirement failed: End version must be greater than start version."},
        {"tiles/changes?startVersion=0&endVersion=1&sinceTime=5&partition=4", 400,
         "requirement failed: 'sinceTime' not supported for versioned layer [tiles]"},
        {"tiles/changes?startVersion=0&endVersion=7&partition=4", 400, "Version 7 does not exist"},
        {"str/changes?startVersion=0&endVersion=1&partition=4", 400,
         "Invalid layer type. str (of type stream) is not of type versioned or volatile."},
        {"nope/changes?startVersion=0&endVersion=1&partition=4", 404, "Layer nope does not exist."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto got = client.Get(QUERY + c.path);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->status, c.status);
        if (c.status == 200) {
            // For a 200 the error column holds the expected number of partitions as text.
            EXPECT_EQ(std::to_string(json(got).at("partitions").as_array().size()), c.error);
        } else {
            EXPECT_EQ(errorOf(got), c.error);
        }
    }
}

TEST_F(QueryApiServletTest, EarlyRefusalsHaveEmptyBodies) {
    // These fail for want of a partition id or because a number in the path cannot be read:
    // letters, leading blanks (%20), a fraction, or 20 digits, which are more than 64 bits can
    // hold. The paths with cat9 would give 404 if the catalog were looked up first.
    const std::vector<std::string> paths = {
        QUERY + "tiles/partitions?version=0",
        QUERY + "tiles/changes?startVersion=0&endVersion=1",
        "/query/v1/catalogs/cat9/layers/tiles/partitions?version=0",  // before the catalog is looked for
        QUERY + "tiles/versions/0/quadkeys/abc/depths/1",
        QUERY + "tiles/versions/0/quadkeys/%20%205/depths/1",
        QUERY + "tiles/versions/0/quadkeys/99999999999999999999/depths/1",
        QUERY + "tiles/versions/x/quadkeys/4/depths/1",
        QUERY + "tiles/versions/0/quadkeys/4/depths/1.0",
        QUERY + "vtiles/quadkeys/4/depths/two",
        QUERY + "vtiles/quadkeys/abc/depths/1",
        "/query/v1/catalogs/cat9/layers/vtiles/quadkeys/4/depths/two",  // before the catalog is looked for
    };
    for (const auto& path : paths) {
        SCOPED_TRACE(path);
        const auto got = client.Get(path);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->status, 400);
        EXPECT_EQ(got->body, "");
        EXPECT_FALSE(got->has_header("Content-Type")) << "an empty body is no JSON";
    }
    // With an id present the same unknown catalog gets past the early check and gives 404 with an
    // error text.
    const auto missing = client.Get("/query/v1/catalogs/cat9/layers/tiles/partitions?version=0&partition=1");
    EXPECT_EQ(missing->status, 404);
    EXPECT_EQ(errorOf(missing), "cat9 does not exist");
}

TEST_F(QueryApiServletTest, QuadTreeIndexKeys) {
    // Tile 4 (level 1) to depth 2: the root above it, itself "1", its children 4..7, its grandchildren 16..31.
    const auto index = client.Get(QUERY + "tiles/versions/0/quadkeys/4/depths/2", {{"Range", "bytes=0-3"}});
    ASSERT_EQ(index->status, 200);
    const auto body = json(index);
    EXPECT_EQ(body.at("parentQuads"),
              boost::json::parse(R"([{"dataHandle":"tiles-1-v0","partition":"1","version":0}])"));
    // A sub quad key is counted from the requested tile, which becomes "1". One level down this
    // takes 12 off the key, so 17 becomes 5; two levels down it takes off 48, so 79 becomes 31.
    // Key "5" therefore means tile 17, not the neighbouring tile 5, which is not in the answer.
    std::map<std::string, std::string> subQuads;  // sub quad key to handle
    for (const auto& entry : body.at("subQuads").as_array()) {
        EXPECT_FALSE(entry.as_object().contains("additionalMetadata"));
        subQuads[std::string(entry.at("subQuadKey").as_string())] = std::string(entry.at("dataHandle").as_string());
    }
    EXPECT_EQ(subQuads, (std::map<std::string, std::string>{{"1", "tiles-4-v0"},
                                                            {"4", "tiles-16-v0"},
                                                            {"5", "tiles-17-v0"},
                                                            {"16", "tiles-64-v0"},
                                                            {"31", "tiles-79-v0"}}));

    // At version 1: 16 in its rewritten state, 64 deleted; depth 0 gives the tile alone.
    const auto later = json(client.Get(QUERY + "tiles/versions/1/quadkeys/4/depths/2?additionalFields=dataSize"));
    // Tiles that version 1 did not touch keep version 0. The deleted tile 64, which was key "16"
    // above, is missing here, whereas the changes query reports it with an empty handle.
    std::map<std::string, std::int64_t> versions;
    for (const auto& entry : later.at("subQuads").as_array()) {
        versions[std::string(entry.at("subQuadKey").as_string())] = entry.at("version").as_int64();
    }
    EXPECT_EQ(versions, (std::map<std::string, std::int64_t>{{"1", 0}, {"4", 1}, {"5", 0}, {"31", 0}}));
    const auto alone = json(client.Get(QUERY + "tiles/versions/0/quadkeys/16/depths/0?additionalFields=dataSize"));
    EXPECT_EQ(alone.at("subQuads"), boost::json::parse(R"([{"dataHandle":"tiles-16-v0","dataSize":100,)"
                                                       R"("subQuadKey":"1","version":0}])"));
    // The parents are the whole chain up to the root, not just the tile directly above.
    EXPECT_EQ(sorted(column(alone.at("parentQuads"), "partition")), (std::vector<std::string>{"1", "4"}));

    // The level-0 tile has no parents; its children at level 1 are the tiles 4 and 5 (the name "016" is not 16).
    const auto root = json(client.Get(QUERY + "tiles/versions/0/quadkeys/1/depths/1"));
    EXPECT_TRUE(root.at("parentQuads").as_array().empty());
    EXPECT_EQ(sorted(column(root.at("subQuads"), "subQuadKey")), (std::vector<std::string>{"1", "4", "5"}));

    // The volatile index: every entry with version -1; a leading plus sign is accepted.
    const auto now = json(client.Get(QUERY + "vtiles/quadkeys/+16/depths/1"));
    EXPECT_EQ(entries(now.at("parentQuads")), entriesOf(R"([{"dataHandle":"vtiles-1","partition":"1","version":-1},)"
                                                        R"({"dataHandle":"vtiles-4","partition":"4","version":-1}])"));
    // Counted from tile 16, the tile itself is "1" and its child 64 is "4".
    EXPECT_EQ(entries(now.at("subQuads")), entriesOf(R"([{"dataHandle":"vtiles-16","subQuadKey":"1","version":-1},)"
                                                     R"({"dataHandle":"vtiles-64","subQuadKey":"4","version":-1}])"));
}

TEST_F(QueryApiServletTest, QuadTreeIndexRefusals) {
    const std::string depthMessage = "] cannot be less than 0 nor greater than 4";
    // A key gains two bits per level, so 1 shifted by 60 is a tile on level 30; two levels below
    // it is 32, one past the limit of 31.
    const std::string level30 = std::to_string(std::int64_t{1} << 60);
    struct Case {
        std::string path;
        int status;
        std::string error;
    };
    // Key 6 is well formed but lies outside the grid: level 1 has a single row, and 6 would be in
    // row 1. The depth appears in the text as the number read, so 07 is reported as 7. The layer
    // "gen" is asked for the bad depth 5 and still fails by its partitioning, which shows that
    // this check comes before the one on the depth.
    const std::vector<Case> cases = {
        {"tiles/versions/0/quadkeys/0/depths/1", 400, "OstrelQuad longKey has incorrect format: [0]"},
        {"tiles/versions/0/quadkeys/2/depths/1", 400, "OstrelQuad longKey has incorrect format: [2]"},
        {"tiles/versions/0/quadkeys/3/depths/1", 400, "OstrelQuad longKey has incorrect format: [3]"},
        {"tiles/versions/0/quadkeys/-4/depths/1", 400, "OstrelQuad longKey has incorrect format: [-4]"},
        {"tiles/versions/0/quadkeys/6/depths/1", 400, "Y is out of bounds. Must be [0..0], but given [1]."},
        {"tiles/versions/0/quadkeys/4/depths/5", 400, "requirement failed: Invalid depth parameter [5" + depthMessage},
        {"tiles/versions/0/quadkeys/4/depths/-1", 400,
         "requirement failed: Invalid depth parameter [-1" + depthMessage},
        {"tiles/versions/0/quadkeys/4/depths/07", 400, "requirement failed: Invalid depth parameter [7" + depthMessage},
        {"tiles/versions/0/quadkeys/" + level30 + "/depths/2", 400,
         "Quad zoom level is out of bounds. Must be [0..31], but given [32]."},
        {"gen/versions/0/quadkeys/4/depths/5", 400, "requirement failed: Unsupported partitioning scheme: generic"},
        {"plain/versions/0/quadkeys/4/depths/1", 400, "requirement failed: Unsupported partitioning scheme: <none>"},
        {"vtiles/versions/0/quadkeys/4/depths/1", 400,
         "requirement failed: Not a valid combination of layer type and query parameters"},
        {"tiles/quadkeys/4/depths/1", 400,
         "requirement failed: Not a valid combination of layer type and query parameters"},
        {"str/quadkeys/4/depths/1", 400,
         "requirement failed: Not a valid combination of layer type and query parameters"},
        {"tiles/versions/9/quadkeys/4/depths/1", 400, "Version 9 does not exist"},
        {"nope/quadkeys/4/depths/1", 404, "Layer not found: [nope]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto got = client.Get(QUERY + c.path);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->status, c.status);
        EXPECT_EQ(errorOf(got), c.error);
    }
    // Key 0 is refused with 400 in a known catalog; the 404 here shows that the catalog is looked
    // up before the key is judged.
    const auto missing = client.Get("/query/v1/catalogs/cat9/layers/tiles/quadkeys/0/depths/1");
    EXPECT_EQ(missing->status, 404);
    EXPECT_EQ(errorOf(missing), "cat9 does not exist");
}

}  // namespace
