// The ingest API over HTTP on the loopback test server: atomic batches, offsets from the store, refusals in the
// order the route meets them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/data/local/dataservice/db/stream/StreamApi.h"
#include "platform/data/local/dataservice/server/ingest/IngestApiServlet.h"
#include "platform/data/local/server/blob/BlobTestSupport.h"

namespace ostrel::platform::data::local::dataservice::server::ingest {
namespace {

using blobtest::errorOf;
using blobtest::json;

// Ends in a slash, so that a test appends the layer and the rest of the route, as in
// "str/partitions".
const std::string INGEST = "/ingest/v1/catalogs/cat1/layers/";

// `logs` is declared before the service, so it is set up before the server starts and is still
// there when the server stops.
struct IngestApiTest : ::testing::Test {
    // Trace level takes in the most detailed lines too, which gives the check that the trace id is
    // not logged its weight.
    servertest::LogLines logs{spdlog::level::trace};
    blobtest::BlobService local{{IngestApiServlet::api()}};

    httplib::Result post(const std::string& path, const std::string& body,
                         const std::string& type = "application/json") {
        return local.client().Post(path, body, type);
    }
    // Reads the catalog database directly instead of asking the API, so the checks rest on what
    // was stored and not on what the answer claims. The catalog is opened anew for each call and
    // closed before the messages are returned.
    std::vector<db::model::Stream::Partition> stored(const std::string& layer = "str") {
        auto catalog = local.local().openCatalog("cat1");
        auto messages = db::stream::StreamApi(*catalog).getPartitions(layer, 0, 1000);
        catalog->close();
        return messages;
    }
};

TEST_F(IngestApiTest, BatchesAreStoredInOrderWithOffsetsFromTheStore) {
    // Three kinds of message in one batch: inline data with its own timestamp, a handle with size
    // and checksum, and data that is present but empty.
    const auto answer = post(INGEST + "str/partitions?billingTag=b",
                             R"({"partitions":[{"partition":"a","data":"aGk=","timestamp":1700000000123},)"
                             R"({"partition":"b","dataHandle":"h-1","dataSize":5,"crc":"x"},)"
                             R"({"partition":"c","data":""}]})");
    ASSERT_EQ(answer->status, 200) << answer->body;
    EXPECT_EQ(answer->get_header_value("Content-Type").rfind("application/json", 0), 0u);
    const auto traceId = std::string(json(answer).as_object().at("traceId").as_string());
    // 36 is the length of a UUID text: 32 hex digits and 4 hyphens.
    EXPECT_EQ(traceId.size(), 36u);
    // The trace id is the whole answer; offsets are not reported to the sender.
    EXPECT_EQ(json(answer).as_object().size(), 1u);

    const auto messages = stored();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].partition(), "a");
    // The odd 123 milliseconds would be lost if the timestamp were cut to whole seconds.
    EXPECT_EQ(messages[0].timestamp(), std::chrono::system_clock::time_point(std::chrono::milliseconds(1700000000123)));
    EXPECT_EQ(messages[1].handle(), std::optional<std::string>("h-1"));
    EXPECT_EQ(messages[1].size(), std::optional<std::int64_t>(5));
    // An empty "data" string counts as inline data of zero bytes. An empty "dataHandle" is
    // different: the Refusals test shows it treated as no handle at all.
    EXPECT_EQ(messages[2].data(), std::vector<std::byte>{});
    // Only the sign and the rising order of the offsets are checked, since their values are the
    // store's choice.
    EXPECT_GT(messages[0].offset(), 0);
    EXPECT_LT(messages[0].offset(), messages[1].offset());
    EXPECT_LT(messages[1].offset(), messages[2].offset());

    // The same request again: a new trace id, the messages stored twice; the trace id is never logged.
    const auto again = post(INGEST + "str/partitions", R"({"partitions":[{"partition":"a","data":"aGk="}]})");
    ASSERT_EQ(again->status, 200);
    EXPECT_NE(std::string(json(again).as_object().at("traceId").as_string()), traceId);
    // Three messages from the first batch and one from the second; the equal partition "a" does
    // not replace the earlier one.
    EXPECT_EQ(stored().size(), 4u);
    EXPECT_EQ(logs.count(traceId), 0u);
}

// An empty list, a missing "partitions" and a null one all mean an empty batch and succeed. A body
// that is itself null is refused, as the Refusals test shows.
TEST_F(IngestApiTest, EmptyBatchesStoreNothing) {
    for (const char* body : {R"({"partitions":[]})", "{}", R"({"partitions":null})"}) {
        const auto answer = post(INGEST + "str/partitions", body);
        EXPECT_EQ(answer->status, 200) << body;
    }
    EXPECT_TRUE(stored().empty());
}

// The faulty message stands in the middle, with both data and a handle. Neither "a", which comes
// before it, nor "c" after it may be stored, so a batch is kept whole or not at all.
TEST_F(IngestApiTest, ARefusedMessageLeavesNothingOfItsBatch) {
    const auto answer = post(INGEST + "str/partitions",
                             R"({"partitions":[{"partition":"a","data":"AA=="},)"
                             R"({"partition":"b","data":"AA==","dataHandle":"h"},{"partition":"c","data":"AA=="}]})");
    EXPECT_EQ(answer->status, 400);
    EXPECT_EQ(errorOf(answer), "requirement failed: Either data or handle, but not both, must be defined.");
    EXPECT_TRUE(stored().empty());
}

TEST_F(IngestApiTest, Refusals) {
    struct Case {
        std::string path;
        std::string body;
        std::string type;
        int status;
        std::string error;  // the start of the error text
    };
    // A body with nothing wrong in it, for the cases where the path or the content type must be
    // the cause of the refusal.
    const std::string valid = R"({"partitions":[{"partition":"a","data":"AA=="}]})";
    // The cases follow the request through the route: body and content type, then catalog, layer,
    // and the messages themselves. The "ver" case sends a message with neither data nor handle and
    // still gets the error about the layer, so the layer's type is checked before the messages.
    // "STR" shows that layer ids are matched with their case.
    const Case cases[] = {
        {INGEST + "str/partitions", "", "application/json", 400, "Invalid request body"},
        {INGEST + "str/partitions", "null", "application/json", 400, "Invalid request body"},
        {INGEST + "str/partitions", "[1]", "application/json", 400, "Invalid request body"},
        {INGEST + "str/partitions", valid, "text/plain", 400, "Invalid request body"},
        {INGEST + "str/partitions", R"({"partitions":[{"data":"AA=="}]})", "application/json", 400,
         "Invalid request body"},
        // The body is read before the catalog is looked up.
        {"/ingest/v1/catalogs/nope/layers/str/partitions", R"({"partitions":"x"})", "application/json", 400,
         "Invalid request body"},
        {"/ingest/v1/catalogs/nope/layers/str/partitions", valid, "application/json", 404, "nope does not exist"},
        {INGEST + "STR/partitions", valid, "application/json", 400,
         "requirement failed: Layer STR not found in catalog cat1"},
        {INGEST + "ver/partitions", R"({"partitions":[{"partition":"a"}]})", "application/json", 400,
         "requirement failed: Only stream layer are supported"},
        {INGEST + "obj/partitions", valid, "application/json", 400,
         "requirement failed: Only stream layer are supported"},
        {INGEST + "str/partitions", R"({"partitions":[{"partition":"a","dataHandle":""}]})", "application/json", 400,
         "requirement failed: Either data or handle, but not both, must be defined."},
        {INGEST + "str/partitions", R"({"partitions":[{"partition":"a","dataHandle":"a/b"}]})", "application/json", 400,
         "requirement failed: DataHandle may only contain a-z, A-Z-, 0-9, . and '-' characters, dataHandle "
         "given: a/b"},
        {INGEST + "str/partitions", R"({"partitions":[{"partition":"a","data":"A A="}]})", "application/json", 400,
         "Invalid base64 data"},
    };
    for (const auto& c : cases) {
        const auto answer = post(c.path, c.body, c.type);
        // A failed connection gives an empty result, which must not be dereferenced below.
        ASSERT_TRUE(answer) << c.path;
        EXPECT_EQ(answer->status, c.status) << c.path << " " << c.body << " " << answer->body;
        // rfind with position 0 can match only at the start, so this is a prefix test: "Invalid
        // request body" may be followed by details.
        EXPECT_EQ(errorOf(answer).rfind(c.error, 0), 0u) << errorOf(answer);
        EXPECT_EQ(answer->get_header_value("Content-Type").rfind("application/json", 0), 0u);
    }
    // Checked once after all cases: if a refused request had left a message in "str", it would
    // show up here.
    EXPECT_TRUE(stored().empty());
}

TEST_F(IngestApiTest, OtherMethodsAndPreflight) {
    const auto get = local.client().Get(INGEST + "str/partitions");
    EXPECT_EQ(get->status, 405);
    // Searches the header instead of comparing it whole, so that other methods may be listed
    // beside POST.
    EXPECT_NE(get->get_header_value("Allow").find("POST"), std::string::npos);
    const auto options = local.client().Options(INGEST + "str/partitions");
    EXPECT_EQ(options->status, 200);
    EXPECT_TRUE(options->body.empty());
}

// The service's own list of APIs serves ingestion and publication.
TEST(IngestAmongTheServiceApis, Mounted) {
    // Mounts the service's full list in place of the ingest API alone, which the fixture above
    // uses.
    blobtest::BlobService local{localApis()};
    // The body "{}" is an empty batch, so a 200 proves that the route is mounted without storing a
    // message.
    const auto ingested = local.client().Post(INGEST + "str/partitions", "{}", "application/json");
    EXPECT_EQ(ingested->status, 200) << ingested->body;
    const auto opened =
        local.client().Post("/publish/v2/catalogs/cat1/publications", R"({"layerIds":["str"]})", "application/json");
    EXPECT_EQ(opened->status, 200) << opened->body;
}

}  // namespace
}  // namespace ostrel::platform::data::local::dataservice::server::ingest
