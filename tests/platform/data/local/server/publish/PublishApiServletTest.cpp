// The publish routes over HTTP on the loopback test server, with the service behind them: statuses, bodies read
// before any lookup, the path's catalog handed down.
#include <gtest/gtest.h>

#include <string>

#include "platform/data/local/dataservice/db/blob/BlobApi.h"
#include "platform/data/local/dataservice/db/metadata/MetadataApi.h"
#include "platform/data/local/dataservice/server/publish/PublishApiServlet.h"
#include "platform/data/local/server/blob/BlobTestSupport.h"
#include "support/Polling.h"
#include "support/RawHttp.h"
#include "support/TextCount.h"

namespace ostrel::platform::data::local::dataservice::server::publish {
namespace {

using blobtest::errorOf;
using blobtest::json;

// The routes put the catalog in the path, so a test reaches another catalog by writing out a
// different prefix. Publications sit under /publications, while partition uploads go through
// /layers/<layer>/publications/<id>/partitions.
const std::string CATALOG = "/publish/v2/catalogs/cat1";

// Requires an object that holds the key with a string value. A missing key or a value of another
// kind throws, which fails the test at the lookup instead of comparing against a made-up default.
std::string textOf(const boost::json::value& value, const char* key) {
    return std::string(value.as_object().at(key).as_string());
}

// Each test gets its own fixture object, hence its own service with only the publish API mounted.
// The helpers go through HTTP for everything they do, so a state they report is one that a client
// could read.
struct PublishApiServletTest : ::testing::Test {
    blobtest::BlobService local{{PublishApiServlet::api()}};

    // Sends JSON unless a test names another content type. The result is empty if the exchange
    // itself fails, so it has to hold a response before it is dereferenced.
    httplib::Result post(const std::string& path, const std::string& body,
                         const std::string& type = "application/json") {
        return local.client().Post(path, body, type);
    }
    // Opens a publication on cat1; its id.
    std::string open(const std::string& body) {
        const auto answer = post(CATALOG + "/publications", body);
        // EXPECT is used because gtest's ASSERT macros return without a value and cannot stand in
        // a function that returns a string. The body is printed since the refusal text is in it.
        EXPECT_EQ(answer->status, 200) << answer->body;
        return textOf(json(answer), "id");
    }
    std::string state(const std::string& id) {
        const auto answer = local.client().Get(CATALOG + "/publications/" + id);
        EXPECT_EQ(answer->status, 200) << answer->body;
        return textOf(json(answer).as_object().at("details"), "state");
    }
    // Reads the publication until its state is final (the submit job runs on the background pool).
    std::string finalState(const std::string& id) {
        // Kept outside the lambda so the last state read survives the polling. If polling gives
        // up, the result is still "submitted" and the caller's comparison fails showing that.
        std::string now;
        support::pollUntil([&] {
            now = state(id);
            return now != "submitted";
        });
        return now;
    }
};

// Walks one publication through its whole life: open, store the blob, upload the partition,
// submit, wait, then try to change it again. The order matters, because the upload names a blob
// that must already be stored and the submit closes the publication to further uploads.
TEST_F(PublishApiServletTest, OpenUploadSubmitAndRead) {
    const auto opened = post(CATALOG + "/publications?billingTag=b", R"({"layerIds":["ver"]})");
    ASSERT_EQ(opened->status, 200) << opened->body;
    // A prefix test: rfind with position 0 can match only at the start, so a charset parameter
    // after the media type is accepted.
    EXPECT_EQ(opened->get_header_value("Content-Type").rfind("application/json", 0), 0u);
    const auto reply = json(opened).as_object();
    const auto id = textOf(reply, "id");
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(textOf(reply, "catalogId"), "cat1");
    EXPECT_EQ(textOf(reply.at("details"), "state"), "initialized");
    EXPECT_EQ(reply.at("layerIds"), boost::json::parse(R"(["ver"])"));
    // The request named no dependencies, and the reply leaves the field out instead of sending
    // null or an empty list.
    EXPECT_FALSE(reply.contains("versionDependencies"));
    // The same read with and without a billing tag.
    EXPECT_EQ(local.client().Get(CATALOG + "/publications/" + id)->body,
              local.client().Get(CATALOG + "/publications/" + id + "?billingTag=x")->body);

    {
        // The blob is written straight into the catalog's database, as no blob route is mounted
        // here. Layer "ver", handle "h1" and three bytes agree with the partition uploaded next.
        auto catalog = local.local().openCatalog("cat1");
        db::blob::BlobApi(*catalog).put("ver", "h1", common::db::Bytes(3));
        catalog->close();
    }
    const auto uploaded = post(CATALOG + "/layers/ver/publications/" + id + "/partitions",
                               R"({"partitions":[{"partition":"p1","dataHandle":"h1","dataSize":3}]})");
    EXPECT_EQ(uploaded->status, 204) << uploaded->body;
    EXPECT_TRUE(uploaded->body.empty());
    // An object without partitions is a valid upload that adds nothing, and it gets the same 204
    // as a filled one.
    EXPECT_EQ(post(CATALOG + "/layers/ver/publications/" + id + "/partitions", "{}")->status, 204);

    // Submitting takes nothing from the body: text that is not JSON, under a non-JSON type, still
    // gives 204. Creating a publication with such a type is refused with 400.
    const auto submitted = local.client().Put(CATALOG + "/publications/" + id, "ignored", "text/plain");
    EXPECT_EQ(submitted->status, 204) << submitted->body;
    // The 204 only says that the submit was accepted. The version is written by the job, so the
    // metadata must not be checked before the final state is seen.
    EXPECT_EQ(finalState(id), "succeeded");
    auto catalog = local.local().openCatalog("cat1");
    // The first version of a catalog is 0, which is why the comparison is with an optional holding
    // 0 and not with an empty one.
    EXPECT_EQ(db::metadata::MetadataApi(*catalog).latestVersion(), std::optional<std::int64_t>(0));
    catalog->close();

    // Misuse of a finished publication.
    const auto cancelled = local.client().Delete(CATALOG + "/publications/" + id);
    EXPECT_EQ(cancelled->status, 400);
    EXPECT_EQ(errorOf(cancelled).rfind("requirement failed: Cannot move publication to state", 0), 0u)
        << errorOf(cancelled);
    // Even an upload without partitions is refused now, so the refusal depends on the
    // publication's state and not on what is being added.
    const auto late = post(CATALOG + "/layers/ver/publications/" + id + "/partitions", "{}");
    EXPECT_EQ(late->status, 400);
    EXPECT_EQ(errorOf(late).rfind("requirement failed: Cannot upload to publication: ", 0), 0u) << errorOf(late);
}

// A submit as plain clients send it: no body and no Content-Length. It is answered once, with the route's status.
TEST_F(PublishApiServletTest, ASubmitWithoutBodyIsAnsweredWithItsOwnStatus) {
    const auto id = open(R"({"layerIds":["ver"]})");
    // The request is written by hand so that no client library adds a Content-Length or a body.
    // The blank line ends it, and the server must answer without waiting for more bytes.
    const auto answer = qev::test::rawExchange(
        local.port(), "PUT " + CATALOG + "/publications/" + id + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", false, 1000);
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 204 ")) << answer;
    // Counts status lines in everything received. A second one would mean that the server had sent
    // another response to the same request.
    EXPECT_EQ(support::countOf(answer, "HTTP/1.1 "), 1u) << answer;
    // Shows that the submit really took effect, and that a publication with no partitions uploaded
    // can still succeed.
    EXPECT_EQ(finalState(id), "succeeded");
}

// Uploading to a layer outside the publication's own list is refused, and the refusal leaves the
// publication usable: it can still be cancelled afterwards. Cancelling is repeatable, as the
// second call gets 204 like the first and the state stays "cancelled".
TEST_F(PublishApiServletTest, CancelTwiceAndUnknownLayer) {
    const auto id = open(R"({"layerIds":["ver","vol"]})");
    const auto wrongLayer = post(CATALOG + "/layers/str/publications/" + id + "/partitions", "{}");
    EXPECT_EQ(wrongLayer->status, 400);
    EXPECT_EQ(errorOf(wrongLayer), "Invalid layer [str] for publication [" + id + "]");
    EXPECT_EQ(local.client().Delete(CATALOG + "/publications/" + id)->status, 204);
    EXPECT_EQ(local.client().Delete(CATALOG + "/publications/" + id)->status, 204);
    EXPECT_EQ(state(id), "cancelled");
}

// A publication is reached only through its own catalog's path.
TEST_F(PublishApiServletTest, AnotherCatalogsPathDoesNotReachThePublication) {
    local.local().openCatalog("cat2")->close();
    // Proves that cat2 can be found: an empty publication there is refused with 400 for its
    // missing layers, whereas an unknown catalog gives 404. The 404s below must therefore come
    // from the publication lookup.
    ASSERT_EQ(local.client().Post("/publish/v2/catalogs/cat2/publications", "{}", "application/json")->status, 400);
    const auto id = open(R"({"layerIds":["ver"]})");
    const std::string other = "/publish/v2/catalogs/cat2/publications/" + id;
    const std::string expected = "Publication id " + id + " does not exist";
    EXPECT_EQ(errorOf(local.client().Get(other)), expected);
    EXPECT_EQ(local.client().Get(other)->status, 404);
    EXPECT_EQ(local.client().Put(other, "", "application/json")->status, 404);
    EXPECT_EQ(local.client().Delete(other)->status, 404);
    const auto upload = post("/publish/v2/catalogs/cat2/layers/ver/publications/" + id + "/partitions", "{}");
    EXPECT_EQ(upload->status, 404);
    EXPECT_EQ(errorOf(upload), expected);
    // Read through the right catalog, the publication is still in its first state, so the submit
    // and the cancel sent through cat2 changed nothing.
    EXPECT_EQ(state(id), "initialized");
}

// Pins which check wins when a request is wrong in more than one way. For example, "[]" sent to
// the unknown catalog gives 400, while "{}" sent to the same path decodes and gives 404. Moving
// the catalog lookup ahead of body decoding would break the first of these.
TEST_F(PublishApiServletTest, RefusalsInTheOrderTheRoutesMeetThem) {
    struct Case {
        std::string path;
        std::string body;
        std::string type;
        int status;
        std::string error;  // the start of the error text
    };
    // Neither the catalog "nope" nor the publication "none" exists, so a 400 on these two paths
    // shows that the body was judged first.
    const std::string unknown = "/publish/v2/catalogs/nope/publications";
    const std::string upload = CATALOG + "/layers/ver/publications/none/partitions";
    const Case cases[] = {
        // Bodies that do not decode are refused before the catalog or publication is looked up.
        {unknown, "", "application/json", 400, "Invalid request body"},
        {unknown, "null", "application/json", 400, "Invalid request body"},
        {unknown, "[]", "application/json", 400, "Invalid request body"},
        {unknown, R"({"layerIds":["ver"]})", "text/plain", 400, "Invalid request body"},
        {unknown, R"({"layerIds":"ver"})", "application/json", 400, "Invalid request body"},
        {upload, R"({"partitions":[{"dataHandle":"h"}]})", "application/json", 400, "Invalid request body"},
        {upload, "not json", "application/json", 400, "Invalid request body"},
        // Then the operations.
        {unknown, "{}", "application/json", 404, "nope does not exist"},
        {upload, "{}", "application/json", 404, "Publication id none does not exist"},
        {CATALOG + "/publications", "{}", "application/json", 400,
         "requirement failed: Cannot initialize a publication with no layers"},
        {CATALOG + "/publications", R"({"layerIds":["idx"]})", "application/json", 400,
         "requirement failed: Index layers are not supported"},
        {CATALOG + "/publications", R"({"layerIds":["str","ver"]})", "application/json", 400,
         "requirement failed: Incompatible layer types used for a publication"},
        {CATALOG + "/publications", R"({"layerIds":["ver"],"versionDependencies":[{"version":1,"direct":true}]})",
         "application/json", 404, ""},
    };
    for (const auto& c : cases) {
        const auto answer = post(c.path, c.body, c.type);
        // Stops the test when there is no response at all, since the lines below dereference it.
        ASSERT_TRUE(answer) << c.path;
        EXPECT_EQ(answer->status, c.status) << c.path << " " << c.body << " " << answer->body;
        // Only the start is compared, so the rest of a message may vary. The body is read as a
        // JSON error in each case, which also covers the refusals of text/plain requests.
        EXPECT_EQ(errorOf(answer).rfind(c.error, 0), 0u) << errorOf(answer);
        EXPECT_EQ(answer->get_header_value("Content-Type").rfind("application/json", 0), 0u) << c.path;
    }
    EXPECT_EQ(local.client().Get(CATALOG + "/publications/none")->status, 404);
}

TEST_F(PublishApiServletTest, MethodsWithoutARoute) {
    // The path exists for POST, so a GET is answered with 405 and not 404. Allow may list several
    // methods, hence the search within it.
    const auto get = local.client().Get(CATALOG + "/publications");
    EXPECT_EQ(get->status, 405);
    EXPECT_NE(get->get_header_value("Allow").find("POST"), std::string::npos);
    // No publication "x" was opened, so OPTIONS is answered from the route alone, without looking
    // the id up.
    const auto options = local.client().Options(CATALOG + "/publications/x");
    EXPECT_EQ(options->status, 200);
    EXPECT_TRUE(options->body.empty());
}

}  // namespace
}  // namespace ostrel::platform::data::local::dataservice::server::publish
