// The local configuration API over HTTP on loopback, over a temporary catalog folder: lifecycle, status links,
// served documents, refusals, layer patch and delete, listing and subsets.
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "ConfigTestSupport.h"
#include "base/json/JsonWriter.h"
#include "platform/data/local/dataservice/server/config/ConfigApiServlet.h"

namespace {

using namespace ostrel::platform::data::local;
using configtest::catalogBody;
using configtest::catalogPath;
using configtest::ConfigClient;
using configtest::layerBody;
using configtest::object;
using configtest::text;

// Shared by the posted layer bodies, the expected documents and the schemaZri filter of the
// listing, so the three texts stay equal when the value changes.
constexpr const char* Schema = "zri:ostrel:schema::acct:g:a:1";

// One layer of each type the tests create, joined by commas for use inside a layers array. The
// third argument of layerBody is appended within the layer's object, so each such fragment starts
// with a comma. Two values are chosen because they are not served as posted: the ttl 5400000 is
// one and a half hours but is served with ttlHours 1, and the parallelization 4 comes back as 1.
const std::string AllTypes =
    layerBody("v", "versioned",
              std::string(R"(,"contentType":"application/x-protobuf","partitioning":{"scheme":"ostreltile",)") +
                  R"("tileLevels":[12]},"coverage":{"adminAreas":["DE"]},"schema":{"zri":")" + Schema +
                  R"("},"tags":["a"],"digest":"sha256","crc":"crc32c")") +
    "," + layerBody("vol", "volatile", R"(,"ttl":5400000)") + "," +
    layerBody("s", "stream",
              R"(,"contentType":"text/plain","contentEncoding":"gzip","streamProperties":{"parallelization":4})") +
    "," +
    layerBody("i", "index",
              R"(,"indexProperties":{"ttl":"1.month","indexDefinitions":[{"name":"tile","type":"ostreltile",)"
              R"("zoomLevel":8},{"name":"time","type":"timewindow","duration":3600000}]})") +
    "," + layerBody("o", "objectstore");

// Each test gets a fresh service and folder, since the fixture is built anew for every test, so
// ids such as "cat1" can be used again without a conflict. The service starts with the catalog
// "uninit" beside those the tests create, which matters to whatever lists all catalogs.
class LocalConfigApiTest : public ::testing::Test {
protected:
    LocalConfigApiTest()
        : service_({dataservice::server::config::ConfigApiServlet::api()}, {"uninit"}),
          http_(service_.service().port()) {}

    // Creates a catalog and waits for its job.
    void create(const std::string& body) {
        // The flag makes a finished creation answer 201 instead of 303, so the check below tells
        // success from a failed job, which answers 410. The assertions leave this helper, not the
        // calling test: after a failure here the test runs on and fails again at its next read.
        const auto done = http_.finish(http_.post("/config/v1/catalogs?flags=noRedirects", body));
        ASSERT_TRUE(done);
        ASSERT_EQ(done->status, 201) << done->body;
    }
    // Reads the catalog as a client sees it, so comparisons before and after a change go through
    // the served document and not through stored state. Two results compared with == are equal
    // whatever the order of their members; tests that care about order compare the written text
    // instead.
    boost::json::object catalog(const std::string& id) {
        const auto got = http_.get(catalogPath(id));
        EXPECT_TRUE(got);
        EXPECT_EQ(got->status, 200) << got->body;
        return object(got->body);
    }
    boost::json::object layer(const std::string& catalogId, const std::string& layerId) {
        // The document needs a name of its own: the loop walks a reference into it, which would
        // dangle if it were taken from the temporary that catalog returns.
        const auto served = catalog(catalogId);
        for (const auto& l : served.at("layers").as_array()) {
            if (l.as_object().at("id") == layerId.c_str()) return l.as_object();
        }
        // A missing layer fails the test without ending it. The empty object returned then makes a
        // following at("...") throw, which ends the test there.
        ADD_FAILURE() << "no layer " << layerId;
        return {};
    }
    std::string error(const httplib::Result& answer) { return text(boost::json::parse(answer->body), "error"); }

    // Must stay declared before http_: members are initialised in the order of their declaration,
    // and the client is built from the port of the running service.
    servertest::LocalService service_;
    ConfigClient http_;
};

// Follows one creation through its whole life: the 202 with a status link, the finished job behind
// that link, then the served catalog. The conflict and the lookups at the end need "cat1" to
// exist, so they come last.
TEST_F(LocalConfigApiTest, CreatePollReadAndTheServedDocument) {
    const auto written = http_.post("/config/v1/catalogs", catalogBody("cat1", AllTypes));
    ASSERT_TRUE(written);
    ASSERT_EQ(written->status, 202) << written->body;
    const auto link = object(written->body);
    const auto token = text(link, "configToken");
    // The token has the form of a random UUID: 8-4-4-4-12 lower-case hex digits, with the version
    // digit 4 at the start of the third group.
    EXPECT_TRUE(std::regex_match(token, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[0-9a-f]{4}-[0-9a-f]{12}")));
    // Compared as text, so the order of the members is part of the check; the token is random and
    // is therefore put in from the answer itself.
    EXPECT_EQ(base::json::writeCompactInOrder(link),
              R"({"href":")" + http_.base() + "/config/v1/status/" + token + R"(","configToken":")" + token +
                  R"(","title":"creating catalog cat1","type":"urn:qev-types:status"})");
    // The catalog exists from the moment the write is answered.
    EXPECT_EQ(http_.head(catalogPath("cat1"))->status, 200);

    const auto done = http_.finish(written);
    // Without the noRedirects flag a finished creation is a redirect: the address of the catalog
    // is given both in the Location header and as the item's href.
    ASSERT_EQ(done->status, 303) << done->body;
    const auto address = http_.base() + catalogPath("cat1");
    EXPECT_EQ(done->get_header_value("Location"), address);
    EXPECT_EQ(done->body,
              R"({"item":{"href":")" + address +
                  R"(","zri":"zri:local:data:::cat1","title":"Catalog Creation","type":"urn:qev-types:status"},)"
                  R"("status":"success"})");
    // The result can be read again after the job was seen to finish, with the same body: reading a
    // status does not use it up.
    EXPECT_EQ(http_.get(configtest::pathOf(text(link, "href")))->body, done->body);

    const auto got = http_.get(catalogPath("cat1"));
    ASSERT_EQ(got->status, 200);
    EXPECT_EQ(got->get_header_value("Content-Type"), "application/json; charset=UTF-8");
    auto served = object(got->body);
    const auto created = text(served, "created");
    EXPECT_TRUE(std::regex_match(created, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{3})?Z)"))) << created;
    // The time of creation differs on each run, so only its form is checked above and a fixed text
    // takes its place. Assigning to a member that exists keeps its position, which the text
    // comparison below relies on.
    served["created"] = "X";
    // Layers carry no creation time of their own here: each is served with the epoch, unlike the
    // catalog, whose real time was just replaced by "X".
    const std::string none = R"("created":"1970-01-01T00:00:00.000Z")";
    const std::string sd = R"("name":"L )";
    // Pins members and their order, including what the body never named. A layer without
    // partitioning is served with an empty object and has no partitioningScheme. The volume
    // follows from the layer type: "volatile" for the volatile layer, "durable" for the other
    // four. The hours are rounded down: 5400000 / 3600000 = 1.5 gives ttlHours 1, while ttl keeps
    // the exact number. The version of a new catalog is 0.
    EXPECT_EQ(
        base::json::writeCompactInOrder(served),
        std::string(R"({"id":"cat1","zri":"zri:local:data:::cat1","name":"Name cat1","summary":"Summary",)") +
            R"("description":"Description","tags":["t1"],"billingTags":[],"created":"X","replication":{},"layers":[)" +
            R"({"id":"v","zri":"zri:local:data:::cat1:v",)" + sd + R"(v","summary":"s","description":"d",)" + none +
            R"(,"coverage":{"adminAreas":["DE"]},"schema":{"zri":")" + Schema +
            R"("},"contentType":"application/x-protobuf","partitioningScheme":"ostreltile",)"
            R"("partitioning":{"scheme":"ostreltile","tileLevels":[12]},"layerType":"versioned","digest":"sha256",)"
            R"("crc":"crc32c","tags":["a"],"volume":{"volumeType":"durable"}},)" +
            R"({"id":"vol","zri":"zri:local:data:::cat1:vol",)" + sd + R"(vol","summary":"s","description":"d",)" +
            none +
            R"(,"partitioning":{},"layerType":"volatile","ttlHours":1,"ttl":5400000,"volume":{"volumeType":"volatile"}},)" +
            R"({"id":"s","zri":"zri:local:data:::cat1:s",)" + sd + R"(s","summary":"s","description":"d",)" + none +
            R"(,"contentType":"text/plain","contentEncoding":"gzip","partitioning":{},"layerType":"stream",)"
            R"("streamProperties":{"parallelization":1},"volume":{"volumeType":"durable"}},)" +
            R"({"id":"i","zri":"zri:local:data:::cat1:i",)" + sd + R"(i","summary":"s","description":"d",)" + none +
            R"(,"partitioning":{},"layerType":"index","indexProperties":{"ttl":"1.month","indexDefinitions":[)"
            R"({"name":"tile","type":"ostreltile","zoomLevel":8},{"name":"time","type":"timewindow",)"
            R"("duration":3600000}]},"volume":{"volumeType":"durable"}},)" +
            R"({"id":"o","zri":"zri:local:data:::cat1:o",)" + sd + R"(o","summary":"s","description":"d",)" + none +
            R"(,"partitioning":{},"layerType":"objectstore","volume":{"volumeType":"durable"}}],"version":0})");

    // A second creation of the id is a conflict; an unknown catalog is not found.
    const auto again = http_.post("/config/v1/catalogs", catalogBody("cat1"));
    // The conflict is the answer to the write itself, with no job to wait for, unlike two layers
    // of one id, which are only found by the job.
    EXPECT_EQ(again->status, 409);
    EXPECT_EQ(error(again), "Catalog cat1 already exists");
    EXPECT_EQ(http_.head(catalogPath("nope"))->status, 404);
    const auto missing = http_.get(catalogPath("nope"));
    EXPECT_EQ(missing->status, 404);
    EXPECT_EQ(error(missing), "nope does not exist");
    // Service, region and account of a local name are not looked at; the partition is, letter case included.
    EXPECT_EQ(http_.head("/config/v1/catalogs/zri:local:other:eu:acct:cat1")->status, 200);
    // The capital letter makes "Local" another partition, so the name counts as a remote one
    // although a local "cat1" exists. A text that is no resource name at all is a 400 below, not a
    // 404.
    const auto cloud = http_.get("/config/v1/catalogs/zri:Local:data:::cat1");
    EXPECT_EQ(cloud->status, 404);
    EXPECT_EQ(error(cloud), "Client tried to access cloud data, but remote access is disabled");
    EXPECT_EQ(http_.head("/config/v1/catalogs/zri:Local:data:::cat1")->status, 404);
    EXPECT_EQ(http_.get("/config/v1/catalogs/not-a-name")->status, 400);
}

TEST_F(LocalConfigApiTest, StatusLinksCarryTheFlags) {
    struct Case {
        std::string flags;      // query of the write
        std::string linkQuery;  // what the status link ends with
        int finished;           // status of the finished job
    };
    // The flags are compared as one whole value and not as a list: "noRedirects,more" is carried
    // on the link unchanged, but the job still ends with a redirect. An empty value is carried
    // too, so "?flags=" differs from no query at all in the link though not in the result.
    const std::vector<Case> cases = {
        {"", "", 303},
        {"?flags=noRedirects", "?flags=noRedirects", 201},
        {"?flags=noRedirects,more", "?flags=noRedirects,more", 303},
        {"?flags=", "?flags=", 303},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        // Gives the ids "flags0" to "flags3", one for each case, since a second creation of an id
        // would be a conflict. The deletion after the loop relies on "flags0".
        const auto id = "flags" + std::to_string(n++);
        const auto written = http_.post("/config/v1/catalogs" + c.flags, catalogBody(id));
        const auto link = object(written->body);
        EXPECT_EQ(text(link, "href"), http_.base() + "/config/v1/status/" + text(link, "configToken") + c.linkQuery);
        const auto done = http_.finish(written);
        EXPECT_EQ(done->status, c.finished) << done->body;
        if (c.finished == 201) {
            // Without the redirect the item also lacks its "zri" member, so the two forms of
            // success differ in more than the status code.
            EXPECT_EQ(done->body,
                      R"({"item":{"href":")" + http_.base() + catalogPath(id) +
                          R"(","title":"Catalog Creation","type":"urn:qev-types:status"},"status":"success"})");
            // Flags on the status read itself change nothing.
            const auto again = http_.get(configtest::pathOf(text(link, "href")) + "&flags=other");
            // The link of this case already ends with a query, hence "&" and not "?". The answer
            // stays 201 because the flags of the write decide it.
            EXPECT_EQ(again->status, 201);
            EXPECT_EQ(again->body, done->body);
        }
    }
    // A deletion's link never carries the flags; its success has a link without address.
    const auto deleted = http_.del(catalogPath("flags0") + "?flags=noRedirects");
    const auto link = object(deleted->body);
    EXPECT_EQ(text(link, "href"), http_.base() + "/config/v1/status/" + text(link, "configToken"));
    // The title of a deletion holds the full resource name, where that of a creation holds the
    // bare id.
    EXPECT_EQ(text(link, "title"), "deleting catalog zri:local:data:::flags0");
    const auto done = http_.finish(deleted);
    // A finished deletion answers 200 whatever the flags: there is no catalog left to redirect to.
    EXPECT_EQ(done->status, 200);
    EXPECT_EQ(done->body, R"({"item":{"title":"Catalog Deletion","type":"urn:qev-types:status"},"status":"success"})");
    EXPECT_EQ(http_.head(catalogPath("flags0"))->status, 404);
    // The token is well formed but belongs to no job, so this tests the lookup and not the
    // parsing.
    EXPECT_EQ(http_.get("/config/v1/status/00000000-0000-4000-8000-000000000000")->status, 404);
}

// Every body here is refused by the answer to the POST itself, before there is a status link.
// Mistakes that are found only while the job runs are the subject of the next test.
TEST_F(LocalConfigApiTest, RefusedCreationsCreateNothing) {
    struct Case {
        std::string name;
        std::string body;
        int status;
        // Found anywhere in the answer's error, so a case can name just the telling part. An empty
        // text is found in any error and leaves the status as the only check on the answer.
        std::string error;  // a part of the error text
    };
    const auto one = [](const std::string& layer) { return catalogBody("cat2", layer); };
    // Most refusals are a 400; a 404 stands for a name looked up without success, as with the
    // scheme "quadtree" or an index definition without a type. The ids of 2 and 64 characters lie
    // just outside the allowed lengths. The same ttl can be right or wrong by layer: 3600000 is
    // taken on a plain volatile layer elsewhere, but refused here on a stream layer because it has
    // index definitions.
    const std::vector<Case> cases = {
        {"empty body", "", 400, "Invalid request body"},
        {"not JSON", "{\"id\":", 400, "Invalid request body"},
        {"not an object", "[1]", 400, "Invalid request body"},
        {"no description", R"({"id":"cat2","name":"n","summary":"s"})", 400, "description"},
        {"tags not a list", catalogBody("cat2", "", R"(,"tags":"t")"), 400, "tags"},
        {"volume without type", one(layerBody("l", "versioned", R"(,"volume":{})")), 400, "volumeType"},
        {"ttl with a fraction", one(layerBody("l", "volatile", R"(,"ttl":1.5)")), 400, "ttl"},
        {"id too short", catalogBody("ab"), 400, "requirement failed: Catalog ID must be at least 3"},
        {"id too long", catalogBody(std::string(64, 'a')), 400, "requirement failed: Catalog ID"},
        {"capital letter", catalogBody("Abc"), 400, "requirement failed: Catalog id may only contain"},
        {"underscore", catalogBody("a_b"), 400, "requirement failed: Catalog id may only contain"},
        {"layer type foo", one(layerBody("l", "foo")), 400, "Invalid layer type [foo]"},
        {"layer type with a capital", one(layerBody("l", "Versioned")), 400, "Invalid layer type [Versioned]"},
        {"partitioning quadtree", one(layerBody("l", "versioned", R"(,"partitioning":{"scheme":"quadtree"})")), 404,
         "No value found for 'quadtree'"},
        {"volume of another type", one(layerBody("l", "volatile", R"(,"volume":{"volumeType":"durable"})")), 400,
         "assertion failed: Invalid volume type"},
        {"index ttl number outside the table", one(layerBody("l", "index", R"(,"ttl":5000)")), 400,
         "5000 is not a valid TTL for index layers"},
        {"ttl number outside the table on a layer with index definitions",
         one(layerBody("l", "stream",
                       R"(,"ttl":3600000,"indexProperties":{"indexDefinitions":[{"name":"x","type":"int"}]})")),
         400, "3600000 is not a valid TTL for index layers"},
        {"index ttl text outside the table", one(layerBody("l", "index", R"(,"indexProperties":{"ttl":"bogus"})")), 400,
         "bogus is not a valid TTL string for index layers"},
        {"index definition without type",
         one(layerBody("l", "index", R"(,"indexProperties":{"indexDefinitions":[{"name":"x"}]})")), 404, "x"},
        {"time window without duration",
         one(layerBody("l", "index", R"(,"indexProperties":{"indexDefinitions":[{"name":"x","type":"timewindow"}]})")),
         400, "duration must be specified for a timewindow index"},
        {"layer id with a capital", one(layerBody("L", "versioned")), 400, "requirement failed: Layer ID may only"},
        {"unknown coverage code", one(layerBody("l", "versioned", R"(,"coverage":{"adminAreas":["ZZ"]})")), 400, "ZZ"},
        {"schema that is no resource name", one(layerBody("l", "versioned", R"(,"schema":{"zri":"schema"})")), 400, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = http_.post("/config/v1/catalogs", c.body);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status) << answer->body;
        EXPECT_NE(error(answer).find(c.error), std::string::npos) << answer->body;
        // Checked after each case and not once at the end, so that the trace names the body that
        // left a catalog behind.
        EXPECT_EQ(http_.head(catalogPath("cat2"))->status, 404);
    }
    // 63 characters are enough; a number ttl wins over an index text on a layer that is not an index layer.
    create(catalogBody(std::string(63, 'a')));
    create(catalogBody("cat3", layerBody("l", "volatile", R"(,"ttl":5000,"indexProperties":{"ttl":"bogus"})")));
    // The number is served as it was sent, although it is far below an hour and is no value of the
    // index table.
    EXPECT_EQ(layer("cat3", "l").at("ttl"), 5000);
    // Unknown members are ignored.
    create(catalogBody("cat4", layerBody("l", "versioned", R"(,"foo":1)"), R"(,"foo":{"bar":2})"));
}

TEST_F(LocalConfigApiTest, AFailedCreationJobLeavesNoCatalog) {
    // Two layers with one id pass the checks of the POST, and the clash stops the job later. That
    // makes this body fit to test a creation that fails after it was accepted.
    const auto twice = layerBody("l", "versioned") + "," + layerBody("l", "volatile");
    const auto done = http_.finish(http_.post("/config/v1/catalogs", catalogBody("dup", twice)));
    EXPECT_EQ(done->status, 410);
    EXPECT_EQ(text(boost::json::parse(done->body), "status"), "failed");
    EXPECT_FALSE(text(boost::json::parse(done->body), "reason").empty());
    EXPECT_EQ(http_.head(catalogPath("dup"))->status, 404);
    // Creating the same id again shows that the failed job released it: a leftover catalog would
    // answer this with a 409.
    create(catalogBody("dup"));
}

TEST_F(LocalConfigApiTest, FullUpdate) {
    create(catalogBody("cat1", layerBody("v", "versioned") + "," + layerBody("o", "objectstore")));
    create(catalogBody("cat2"));
    // Taken before the refused update, whose body names "cat2", so a write that followed the body
    // instead of the path would show here.
    const auto before2 = catalog("cat2");

    // The path names the catalog: a body naming another one is refused and changes neither.
    const auto mismatch = http_.put(catalogPath("cat1"), catalogBody("cat2", layerBody("n", "versioned")));
    EXPECT_EQ(mismatch->status, 400);
    EXPECT_EQ(error(mismatch), "The catalog id cat2 of the body does not match the catalog cat1 of the path");
    EXPECT_EQ(catalog("cat2"), before2);
    EXPECT_EQ(catalog("cat1").at("layers").as_array().size(), 2u);

    // Leaving out a stored layer fails the job and changes nothing.
    const auto removing =
        http_.finish(http_.put(catalogPath("cat1"), catalogBody("cat1", layerBody("v", "versioned"))));
    // The update is accepted first and its job then fails, because the check needs the stored
    // layers to compare with. A layer can be removed through the layer's own DELETE instead, as
    // LayerDelete shows.
    EXPECT_EQ(removing->status, 410);
    EXPECT_NE(text(boost::json::parse(removing->body), "reason")
                  .find("It is not allowed to remove layers. Missing item(s) in new configuration: o"),
              std::string::npos)
        << removing->body;
    const auto typeChange = http_.finish(http_.put(
        catalogPath("cat1"), catalogBody("cat1", layerBody("v", "stream") + "," + layerBody("o", "objectstore"))));
    EXPECT_EQ(typeChange->status, 410);
    EXPECT_NE(typeChange->body.find("Cannot change layerType of layer: v"), std::string::npos);

    // A full replace: new texts, no tags, a new index layer with its definitions.
    const auto index = layerBody(
        "i", "index", R"(,"indexProperties":{"ttl":"7.days","indexDefinitions":[{"name":"n","type":"int"}]})");
    // Written out by hand because catalogBody always adds tags, and this update must leave them
    // out. layerBody already writes a name, so the appended "renamed" is a second member of that
    // key; the check further down relies on the last one winning.
    const auto written = http_.put(catalogPath("cat1") + "?flags=noRedirects",
                                   R"({"id":"cat1","name":"New","summary":"S2","description":"D2","layers":[)" +
                                       layerBody("v", "versioned", R"(,"name":"renamed")") + "," +
                                       layerBody("o", "objectstore") + "," + index + "]}");
    EXPECT_EQ(text(boost::json::parse(written->body), "title"), "updating catalog cat1");
    const auto done = http_.finish(written);
    // With the flag a finished update answers 200, where a finished creation answers 201.
    EXPECT_EQ(done->status, 200) << done->body;
    EXPECT_EQ(done->body, R"({"item":{"href":")" + http_.base() + catalogPath("cat1") +
                              R"(","title":"Catalog Update","type":"urn:qev-types:status"},"status":"success"})");
    const auto updated = catalog("cat1");
    EXPECT_EQ(updated.at("name"), "New");
    // An update replaces the catalog as a whole: the tag "t1" from the creation is gone because
    // the body did not repeat it. Layers are the exception, as leaving one out is refused.
    EXPECT_TRUE(updated.at("tags").as_array().empty());
    EXPECT_EQ(updated.at("layers").as_array().size(), 3u);
    EXPECT_EQ(layer("cat1", "v").at("name"), "renamed");
    EXPECT_EQ(base::json::writeCompactInOrder(layer("cat1", "i").at("indexProperties")),
              R"({"ttl":"7.days","indexDefinitions":[{"name":"n","type":"int"}]})");

    // A write to a name of another partition is a 400, while reading such a name is a 404. The
    // body is a good one for the local "cat1", so the path alone causes the refusal.
    const auto remote = http_.put("/config/v1/catalogs/zri:other:data:::cat1", catalogBody("cat1"));
    EXPECT_EQ(remote->status, 400);
    EXPECT_EQ(error(remote), "Updating remote catalog zri:other:data:::cat1 from local service is not supported");
    EXPECT_EQ(http_.put(catalogPath("gone"), catalogBody("gone"))->status, 404);
    const auto remoteDelete = http_.del("/config/v1/catalogs/zri:other:data:::cat1");
    EXPECT_EQ(remoteDelete->status, 400);
    EXPECT_EQ(error(remoteDelete), "Deleting remote catalog zri:other:data:::cat1 from local service is not supported");
    EXPECT_EQ(http_.del(catalogPath("gone"))->status, 404);
}

// Which members a patch can change depends on the type of the layer; the others are accepted and
// ignored without an error. The cases run in order on one catalog, so each starts from what the
// earlier ones left.
TEST_F(LocalConfigApiTest, LayerPatchByLayerType) {
    create(catalogBody("pat", AllTypes));
    using Edit = std::function<void(boost::json::object&)>;
    struct Case {
        std::string layer;
        std::string patch;
        // Works on the layer as served just before the patch, so a case states its own change and
        // need not know the earlier ones.
        Edit expected;  // the served layer before, changed as the patch must change it
    };
    // For patches that succeed but must leave the served layer exactly as it was, such as a ttl on
    // a versioned layer or a checksum on one that has its own.
    const Edit same = [](boost::json::object&) {};
    // Some patches are taken in part. On "i", the empty indexDefinitions are ignored and the
    // stored ones stay, while ttl becomes "2.years"; leaving ttl out of indexProperties resets it
    // to "unlimited". On "v", the scheme "generic" is ignored but the tile levels are taken,
    // giving "ostreltile" with [5]. An empty coverage removes the member.
    const std::vector<Case> cases = {
        {"v", "{}", same},
        {"v", R"({"name":"N2"})", [](boost::json::object& l) { l["name"] = "N2"; }},
        {"vol", R"({"ttl":3600000})",
         [](boost::json::object& l) {
             // Written out although the value stays the same: the former 5400000 was already
             // rounded down to 1 hour, and 3600000 is exactly 1.
             l["ttlHours"] = 1;
             l["ttl"] = 3600000;
         }},
        {"v", R"({"ttl":3600000})", same},
        {"o", R"({"ttl":3600000})", same},
        {"i", R"({"ttl":3600000})", same},
        {"i", R"({"indexProperties":{"ttl":"2.years","indexDefinitions":[]}})",
         [](boost::json::object& l) { l["indexProperties"].as_object()["ttl"] = "2.years"; }},
        {"i", R"({"indexProperties":{}})",
         [](boost::json::object& l) { l["indexProperties"].as_object()["ttl"] = "unlimited"; }},
        {"s", R"({"contentType":"application/json","contentEncoding":"identity"})",
         [](boost::json::object& l) {
             l["contentType"] = "application/json";
             l["contentEncoding"] = "identity";
         }},
        {"v", R"({"contentType":"application/json","contentEncoding":"identity"})", same},
        {"v", R"({"crc":"md5","digest":"md5"})", same},
        {"o", R"({"crc":"md5","digest":"sha1"})",
         [](boost::json::object& l) {
             // Objectstore layers had neither: the patch sets both, after the served order.
             boost::json::object out;
             // The layer is rebuilt because a member added to an object goes to its end, while the
             // service writes digest and crc right after layerType. The comparison is of text, so
             // the place matters.
             for (const auto& m : l) {
                 if (m.key() == "layerType") {
                     out["layerType"] = m.value();
                     out["digest"] = "sha1";
                     out["crc"] = "md5";
                 } else {
                     out[m.key()] = m.value();
                 }
             }
             l = out;
         }},
        {"v", R"({"coverage":{}})",
         [](boost::json::object& l) {
             // Copied without the member instead of erased from the object: erasing may move the
             // last member into the gap, and the changed order would fail the comparison of text.
             boost::json::object out;
             for (const auto& m : l) {
                 if (m.key() != "coverage") out[m.key()] = m.value();
             }
             l = out;
         }},
        {"v", R"({"partitioning":{"scheme":"generic","tileLevels":[5]}})",
         [](boost::json::object& l) { l["partitioning"].as_object()["tileLevels"] = boost::json::array{5}; }},
        {"v", R"({"tags":["x","y"],"billingTags":["b"]})",
         [](boost::json::object& l) {
             l["tags"] = boost::json::array{"x", "y"};
             boost::json::object out;
             for (const auto& m : l) {
                 out[m.key()] = m.value();
                 // The layer had no billingTags before, so the new member has to be put in its
                 // served place, directly after tags.
                 if (m.key() == "tags") out["billingTags"] = boost::json::array{"b"};
             }
             l = out;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layer + " " + c.patch);
        // Must be read before the patch is sent, or the expected document would already hold the
        // change and be altered twice.
        auto expected = layer("pat", c.layer);
        c.expected(expected);
        const auto path = catalogPath("pat") + "/layers/" + c.layer + "?flags=noRedirects";
        const auto written = http_.patch(path, c.patch);
        EXPECT_EQ(text(boost::json::parse(written->body), "title"), "updating catalog pat");
        const auto done = http_.finish(written);
        EXPECT_EQ(done->status, 200) << done->body;
        // The whole layer is compared, so a patch that also touched a member it did not name fails
        // here.
        EXPECT_EQ(base::json::writeCompactInOrder(layer("pat", c.layer)), base::json::writeCompactInOrder(expected));
    }

    // Jobs that fail leave the layer as it was.
    struct Failing {
        std::string layer;
        std::string patch;
        std::string reason;
    };
    // These are accepted at first and fail in the job. The coverage code "ZZ" is an immediate 400
    // in a creation, but a 410 from the job here. The unknown layer is found by the job too, while
    // an unknown catalog is a 404 at once. The empty reason matches any text, so that case checks
    // the status alone.
    const std::vector<Failing> failing = {
        {"i", R"({"indexProperties":{"ttl":"bogus"}})", "bogus is not a valid TTL string for index layers"},
        {"v", R"({"coverage":{"adminAreas":["ZZ"]}})", "ZZ"},
        {"v", R"({"schema":{"zri":"bad"}})", ""},
        {"nope", R"({"name":"x"})", "Layer nope does not exist in catalog zri:local:data:::pat"},
    };
    const auto before = catalog("pat");
    for (const auto& f : failing) {
        SCOPED_TRACE(f.patch);
        const auto done = http_.finish(http_.patch(catalogPath("pat") + "/layers/" + f.layer, f.patch));
        EXPECT_EQ(done->status, 410);
        EXPECT_NE(text(boost::json::parse(done->body), "reason").find(f.reason), std::string::npos) << done->body;
    }
    EXPECT_EQ(catalog("pat"), before);

    // Refused at once: bodies that are no patch, catalogs that are missing or not local.
    EXPECT_EQ(http_.patch(catalogPath("pat") + "/layers/v", "")->status, 400);
    // A ttl of the wrong JSON type is refused while the body is read, so no job is started, unlike
    // a well-typed value that does not suit the layer.
    EXPECT_EQ(http_.patch(catalogPath("pat") + "/layers/v", R"({"ttl":"x"})")->status, 400);
    EXPECT_EQ(http_.patch(catalogPath("gone") + "/layers/v", "{}")->status, 404);
    const auto remote = http_.patch("/config/v1/catalogs/zri:other:data:::pat/layers/v", "{}");
    EXPECT_EQ(remote->status, 400);
    EXPECT_EQ(error(remote), "Updating remote catalog zri:other:data:::pat from local service is not supported");
}

// A layer with index definitions serves its time-to-live as an index text: a later update or patch to a number
// outside the table is refused, and the catalog stays readable.
TEST_F(LocalConfigApiTest, LaterChangesKeepAnIndexedLayersTtlInTheTable) {
    // Puts the ttl text directly before the index properties of a stream layer, so it is either
    // empty or a fragment that starts with a comma.
    const auto indexed = [](const std::string& ttl) {
        return catalogBody("sti", layerBody("s", "stream",
                                            ttl + R"(,"indexProperties":{"indexDefinitions":[)"
                                                  R"({"name":"x","type":"int"}]})"));
    };
    create(indexed(""));
    const auto before = catalog("sti");

    const auto patched = http_.finish(http_.patch(catalogPath("sti") + "/layers/s", R"({"ttl":3600000})"));
    // The same bad value is refused at different points: a patch is accepted and its job fails
    // with 410, while the full update below is a 400 at once.
    EXPECT_EQ(patched->status, 410);
    EXPECT_NE(text(boost::json::parse(patched->body), "reason").find("3600000 is not a valid TTL for index layers"),
              std::string::npos)
        << patched->body;
    EXPECT_EQ(catalog("sti"), before);

    // The update keeps the stored definitions, so its body need not name them to be refused.
    const auto updated =
        http_.put(catalogPath("sti"), catalogBody("sti", layerBody("s", "stream", R"(,"ttl":3600000)")));
    EXPECT_EQ(updated->status, 400);
    EXPECT_NE(error(updated).find("3600000 is not a valid TTL for index layers"), std::string::npos) << updated->body;
    EXPECT_EQ(catalog("sti"), before);

    // A time-to-live the table has is taken by both.
    const auto week = std::string(R"(,"ttl":604800000)");
    // Makes both successful jobs answer 200; without it they would be redirects.
    const auto noRedirects = std::string("?flags=noRedirects");
    EXPECT_EQ(http_.finish(http_.put(catalogPath("sti") + noRedirects, indexed(week)))->status, 200);
    EXPECT_EQ(http_.finish(http_.patch(catalogPath("sti") + "/layers/s" + noRedirects, R"({"ttl":604800000})"))->status,
              200);
    // 604800000 milliseconds are 7 * 24 * 3600000, so the number is served as the table's text
    // "7.days". The patch repeats the value of the update, so both have to have taken it for the
    // two results to be 200.
    EXPECT_EQ(text(layer("sti", "s").at("indexProperties"), "ttl"), "7.days");
}

TEST_F(LocalConfigApiTest, LayerDelete) {
    // The second layer is there to show that a deletion takes out the named layer and leaves its
    // neighbour.
    create(catalogBody("roads", layerBody("lanes", "objectstore") + "," + layerBody("kept", "versioned")));
    const auto written = http_.del("/config/v1/catalogs/zri:local:data:::roads/layers/lanes");
    EXPECT_EQ(text(boost::json::parse(written->body), "title"),
              "deleting layer lanes of catalog zri:local:data:::roads");
    const auto done = http_.finish(written);
    EXPECT_EQ(done->status, 303) << done->body;
    // Copies the array while the returned catalog still exists; a reference would be left dangling
    // at the end of this statement.
    const auto layers = catalog("roads").at("layers").as_array();
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers.at(0).as_object().at("id"), "kept");

    const auto missing = http_.finish(http_.del(catalogPath("roads") + "/layers/lanes"));
    // A layer that is already gone is found out by the job, so deleting twice gives a 410 there. A
    // catalog that does not exist is refused at once with a 404.
    EXPECT_EQ(missing->status, 410);
    EXPECT_NE(missing->body.find("Layer not found: [lanes], catalog: [zri:local:data:::roads]"), std::string::npos)
        << missing->body;
    EXPECT_EQ(http_.del(catalogPath("gone") + "/layers/x")->status, 404);
    const auto remote = http_.del("/config/v1/catalogs/zri:other:data:::roads/layers/kept");
    EXPECT_EQ(remote->status, 400);
    EXPECT_EQ(error(remote),
              "Deleting layer kept of remote catalog zri:other:data:::roads from local service is not supported");
}

// Patches of one catalog that arrive together all take effect: no read-modify-write overtakes another.
TEST_F(LocalConfigApiTest, ConcurrentPatchesOfOneCatalogLoseNothing) {
    constexpr int Layers = 16;
    std::string layers;
    for (int i = 0; i < Layers; ++i) layers += (i ? "," : "") + layerBody("l" + std::to_string(i), "volatile");
    create(catalogBody("many", layers));
    // Sized before the threads start, so that each thread writes its own element without a lock
    // and nothing is moved in memory meanwhile.
    std::vector<std::string> links(Layers);
    std::vector<std::string> answers(Layers);
    std::vector<std::thread> threads;
    for (int i = 0; i < Layers; ++i) {
        threads.emplace_back([&, i] {
            // Each thread has its own client, so the patches go out side by side instead of
            // waiting for one shared connection.
            ConfigClient own(service_.service().port());
            const auto answer = own.patch(
                catalogPath("many") + "/layers/l" + std::to_string(i),
                R"({"name":"renamed )" + std::to_string(i) + R"(","ttl":)" + std::to_string(3600000 * (i + 1)) + "}");
            // The threads only record what they got, and the checks wait until after the join: an
            // assertion in here would leave just the lambda, not the test.
            if (answer && answer->status == 202) links[i] = answer->body;
            else answers[i] = answer ? std::to_string(answer->status) + " " + answer->body : "no answer";
        });
    }
    for (auto& t : threads) t.join();
    for (int i = 0; i < Layers; ++i) {
        const auto& link = links[i];
        ASSERT_FALSE(link.empty()) << answers[i];
        // Waits for each job in turn. The layers are read only once all jobs are done, as a job
        // still running could change the catalog between two reads.
        EXPECT_EQ(http_.finishLink(link)->status, 303);
    }
    for (int i = 0; i < Layers; ++i) {
        const auto l = layer("many", "l" + std::to_string(i));
        // A job that wrote back a catalog it had read before another job's change would undo that
        // change, and the other layer would show its first name again.
        EXPECT_EQ(l.at("name"), ("renamed " + std::to_string(i)).c_str());
        // The ttl is i + 1 whole hours, for example 57600000 for i = 15, which gives 16. The
        // distinct values show that a patch reached its own layer.
        EXPECT_EQ(l.at("ttlHours"), i + 1);
    }
}

TEST_F(LocalConfigApiTest, Listing) {
    // Left open after the bracket so that each layer can add its own codes; the caller closes the
    // array and the object.
    const std::string cover = R"(,"coverage":{"adminAreas":[)";
    // The names are picked for the order: capitals sort before small letters, so it is Empty,
    // Maps, Zeta, alpha, and differs from the order of the ids. "roads" has both codes on one
    // layer, while "maps" has them on two, which the coverage filter tells apart.
    create(R"({"id":"roads","name":"Zeta","summary":"Road network","description":"d","layers":[)" +
           layerBody("a", "versioned", cover + R"("DE","FR"]})") + "]}");
    create(R"({"id":"alpha-cat","name":"alpha","summary":"s","description":"d","layers":[)" +
           layerBody("b", "stream", cover + R"("DE"]})") + "]}");
    create(R"({"id":"maps","name":"Maps","summary":"s","description":"d","tags":["carto"],"layers":[)" +
           layerBody("c", "versioned", cover + R"("DE"]})") + "," +
           layerBody("d", "volatile", cover + R"("FR"]},"schema":{"zri":")" + Schema + "\"}") + "]}");
    create(R"({"id":"empty","name":"Empty","summary":"s","description":"d"})");
    // "uninit" exists without configuration: it is left out, it does not fail the listing.

    const auto ids = [&](const std::string& query) {
        const auto answer = http_.get("/config/v1/catalogs" + query);
        EXPECT_EQ(answer->status, 200) << answer->body;
        std::vector<std::string> out;
        const auto results = boost::json::parse(answer->body).as_object().at("results").as_object();
        for (const auto& item : results.at("items").as_array()) {
            const auto& o = item.as_object();
            // The short form has no id, so it is cut from the resource name: "zri:local:data:::"
            // is 17 characters long. This lets the same cases cover both forms of the listing.
            out.push_back(o.contains("id") ? text(o, "id") : text(o, "zri").substr(17));
        }
        return out;
    };
    using V = std::vector<std::string>;
    struct Case {
        std::string query;
        V expected;
    };
    // The first of two sortOrder values counts. Layer types are alternatives and keep their letter
    // case, while coverage codes ignore case and must all be on one layer: "de,FR" finds "roads"
    // but not "maps". A search ignores case and looks at texts and tags, but not at resource
    // names. With resourceType=layer, an empty search drops "empty", which has no layers. A limit
    // that is no number is ignored, and "%2B1" is read as +1.
    const std::vector<Case> cases = {
        {"", V{"empty", "maps", "roads", "alpha-cat"}},
        {"?sortOrder=desc", V{"alpha-cat", "roads", "maps", "empty"}},
        {"?sortOrder=desc&sortOrder=asc", V{"alpha-cat", "roads", "maps", "empty"}},
        {"?layerType=versioned", V{"maps", "roads"}},
        {"?layerType=stream,versioned,stream", V{"maps", "roads", "alpha-cat"}},
        {"?layerType=Versioned", V{}},
        {"?coverage=de,FR", V{"roads"}},
        {"?coverage=FR", V{"maps", "roads"}},
        {"?schemaZri=" + std::string(Schema), V{"maps"}},
        {"?q=ROAD", V{"roads"}},
        {"?q=CARTO", V{"maps"}},
        {"?q=ROAD&resourceType=layer", V{}},
        {"?q=&resourceType=layer", V{"maps", "roads", "alpha-cat"}},
        {"?q=", V{"empty", "maps", "roads", "alpha-cat"}},
        {"?q=zri:local", V{}},
        {"?limit=2", V{"empty", "maps"}},
        {"?limit=abc", V{"empty", "maps", "roads", "alpha-cat"}},
        {"?limit=", V{"empty", "maps", "roads", "alpha-cat"}},
        {"?limit=%2B1", V{"empty"}},
        {"?verbose=true&limit=1", V{"empty"}},
        {"?verbose=TRUE&layerType=stream", V{"alpha-cat"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(ids(c.query), c.expected);
    }

    // The short form links each local catalog; the verbose form holds the full catalogs.
    const auto shortForm = http_.get("/config/v1/catalogs?q=Zeta");
    EXPECT_EQ(shortForm->body, R"({"results":{"items":[{"href":")" + http_.base() + catalogPath("roads") +
                                   R"(","zri":"zri:local:data:::roads","title":"(Local) Zeta",)"
                                   R"("type":"urn:qev-types:catalog"}]}})");
    const auto verbose = boost::json::parse(http_.get("/config/v1/catalogs?verbose=true&q=Zeta")->body);
    // Comparing with the single read keeps the two documents the same without a second copy of the
    // expected text.
    EXPECT_EQ(verbose.at("results").at("items").at(0), boost::json::value(catalog("roads")));
    const auto none = http_.get("/config/v1/catalogs?verbose=true&q=nothing");
    EXPECT_EQ(none->body, R"({"results":{"items":[]}})");

    struct Refusal {
        std::string query;
        int status;
        std::string error;
    };
    // A limit that is a number below 1 is refused, while text that is no number was ignored above.
    // Names from a fixed set are a 404 when unknown, and case counts: "Layer" is not "layer", and
    // an empty resourceType is refused as well. When two are wrong, resourceType is reported
    // before sortBy.
    const std::vector<Refusal> refusals = {
        {"?limit=0", 400, "requirement failed: limit must be >= 1."},
        {"?limit=-5", 400, "requirement failed: limit must be >= 1."},
        {"?resourceType=Layer", 404, "No value found for 'Layer'"},
        {"?resourceType=", 404, "No value found for ''"},
        {"?sortBy=Created", 404, "No value found for 'Created'"},
        {"?sortOrder=up", 404, "No value found for 'up'"},
        {"?sortBy=x&resourceType=y", 404, "No value found for 'y'"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.query);
        const auto answer = http_.get("/config/v1/catalogs" + r.query);
        EXPECT_EQ(answer->status, r.status);
        EXPECT_EQ(error(answer), r.error);
    }
}

// Names sort by their UTF-16 code units: a character beyond the basic plane (a surrogate pair) comes before U+FF21,
// although its UTF-8 bytes are larger.
TEST_F(LocalConfigApiTest, NamesSortByUtf16CodeUnits) {
    // The raw string leaves the escape as it stands, so the service receives a JSON escape and has
    // to decode it before sorting.
    create(R"({"id":"wide","name":"\uFF21","summary":"s","description":"d"})");
    create(R"({"id":"smile","name":"\uD83D\uDE00","summary":"s","description":"d"})");
    create(R"({"id":"plain","name":"z","summary":"s","description":"d"})");
    const auto listed = boost::json::parse(http_.get("/config/v1/catalogs?verbose=true")->body);
    std::vector<std::string> ids;
    for (const auto& item : listed.at("results").at("items").as_array()) ids.push_back(text(item, "id"));
    // The first units are 007A, D83D and FF21, in this order. By UTF-8 bytes "wide", which starts
    // with EF, would come before "smile", which starts with F0.
    EXPECT_EQ(ids, (std::vector<std::string>{"plain", "smile", "wide"}));
}

TEST_F(LocalConfigApiTest, SubsetsAreAlwaysEmpty) {
    // None of these catalogs exists, and the last is not even a resource name, which other reads
    // refuse with 400. The subset routes do not look at the name.
    for (const std::string name : {"zri:local:data:::any", "zri:other:data:::x", "not-a-name"}) {
        SCOPED_TRACE(name);
        const auto base = "/config/v1/catalogs/" + name;
        // The limit is 2 to the power of 32, one more than 32 unsigned bits can hold, and the
        // areas have empty entries. Neither causes an error, and the page reports a limit of 0
        // instead of the one asked for.
        const auto page = http_.get(base + "/subsets?limit=4294967296&pageToken=t&areas=a,,b,");
        EXPECT_EQ(page->status, 200);
        EXPECT_EQ(page->body, R"({"total":0,"limit":0,"count":0,"items":[]})");
        const auto fingerprint = http_.get(base + "/subsetsFingerprint");
        EXPECT_EQ(fingerprint->status, 200);
        EXPECT_EQ(fingerprint->body, R"({"subsetsFingerprint":"","subsets":[],"areas":[]})");
        const auto one = http_.get(base + "/subsets/s1");
        // Asking for one subset by its id is the exception to the empty answers: there is none to
        // return, so it is a 404 that names the id.
        EXPECT_EQ(one->status, 404);
        EXPECT_EQ(one->body, R"({"error":"subsetId [s1] does not exist"})");
    }
}

}  // namespace
