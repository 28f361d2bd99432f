// "catalog layer partition put" and "delete" of the shipped binary against the fake platform: a folder with its
// index rules on an index layer, an id:path list with standard input on a versioned layer, and a deletion followed
// to its end.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <string>
#include <vector>

#include "support/E2eHome.h"
#include "support/FakeAccountService.h"
#include "support/QevRunner.h"
#include "support/TempDir.h"

namespace layer_partition_write_commands_test {

namespace {

using qev::test::QevRunner;
using qev::test::RunResult;
using qev::test::TempDir;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

// The strings below are built from this one. Globals of one file are initialised in the order they
// stand, so it has to come first.
const std::string kCatalog = "zri:ostrel:data:::roads";
const std::string kConfigPath = "/config/v1/catalogs/" + kCatalog;
const std::string kIndexPath = "/index/v1/layers/idx";
const std::string kPublish = "/publish/v2";

// The extra text goes in just before the closing brace, so it must be empty or begin with a comma,
// as the indexProperties of the index layer do.
std::string layerDoc(const std::string& id, const std::string& type, const std::string& extra = "") {
    return R"({"id":")" + id + R"(","layerType":")" + type +
           R"(","volume":{"volumeType":"durable"},"partitioning":{"scheme":"generic"},"name":"n","summary":"s",)"
           R"("description":"d","contentType":"application/octet-stream","created":"2021-03-04T05:06:07Z")" +
           extra + "}";
}

// Two layers are enough for these tests: "topology" is versioned and "idx" is an index layer with
// one string attribute, "kind". The folder rules and the delete filter below use that attribute
// name, so a change here has to be made there too.
const std::string kConfiguration =
    R"({"version":7,"zri":")" + kCatalog +
    R"(","id":"roads","name":"Roads","summary":"S","description":"D","created":"2021-03-04T05:06:07Z","layers":[)" +
    layerDoc("topology", "versioned") + "," +
    layerDoc("idx", "index",
             R"(,"indexProperties":{"ttl":"7.days","indexDefinitions":[{"name":"kind","type":"string"}]})") +
    "]}";

// Only the state varies. Catalog version 8 follows the 7 that the configuration and the metadata
// answer give.
std::string publication(const std::string& state) {
    return R"({"id":"pub-1","details":{"state":")" + state +
           R"(","message":"m","started":1,"modified":2,"expires":3},"layerIds":["topology"],"catalogId":"roads",)"
           R"("catalogVersion":8})";
}

// SetUp gives the fake platform an answer for each request of a successful put, and a test then
// replaces or adds the few answers it needs. After a run the tests read the requests recorded by
// the platform, which show what the binary sent and how often. The record grows over the runs of
// one test, so counts have to be checked before the next run adds to them.
class LayerPartitionWriteE2e : public ::testing::Test {
protected:
    void SetUp() override {
        support::FakePlatform& fake = service_.platform();
        const std::string listing = fake.apiListing({{"config", "v1"},
                                                     {"metadata", "v1"},
                                                     {"query", "v1"},
                                                     {"publish", "v2"},
                                                     {"blob", "v1"},
                                                     {"index", "v1"}});
        // The handler runs after SetUp has returned, so it holds its own copy of the listing; a
        // reference to the local string would dangle.
        fake.onPrefix("GET", "/lookup/v1/",
                      [listing](const support::RecordedRequest&) { return support::Reply::json(listing); });
        fake.on("HEAD", kConfigPath, support::Reply::json(""));
        fake.on("GET", kConfigPath, support::Reply::json(kConfiguration));
        fake.on("GET", "/metadata/v1/versions/latest", support::Reply::json(R"({"version":7})"));
        // The publication starts as "initialized", and the GET below reports "succeeded" from the
        // first request on, so a put has no intermediate state to wait through.
        fake.on("POST", kPublish + "/publications", support::Reply::json(publication("initialized")));
        fake.on("PUT", kPublish + "/publications/pub-1", support::Reply::json("", 204));
        fake.on("GET", kPublish + "/publications/pub-1", support::Reply::json(publication("succeeded")));
        fake.onPrefix("POST", kPublish + "/layers/",
                      [](const support::RecordedRequest&) { return support::Reply::json("", 204); });
        // Matched by prefix because the binary picks the data handle at the end of the path, and
        // the test can't know it beforehand.
        fake.onPrefix("PUT", "/blob/v1/layers/",
                      [](const support::RecordedRequest&) { return support::Reply::json("", 200); });
        fake.on("POST", kIndexPath, support::Reply::json("", 201));
        config_ = qev::test::writeE2eHome(home_, service_, fake.url());
    }

    // No working directory is set here, so the tests pass absolute paths for their files.
    RunResult qev(const std::vector<std::string>& args, const std::string& input = "") {
        QevRunner runner = QevRunner::fromEnvironment("QEV_BINARY");
        runner.isolatedIn(home_.path().string()).env("QEV_CONFIG", config_);
        return runner.run(args, input, {});
    }

    // Returns the bodies of the blob uploads for one layer, in the order the platform recorded
    // them. Uploads from earlier runs in the same test are included.
    std::vector<std::string> storedPayloads(const std::string& layerId) {
        std::vector<std::string> out;
        for (const auto& r : service_.platform().requests()) {
            // rfind with position 0 can match only at the start, so this is a prefix test. The
            // "/data/" after the layer ID keeps a layer whose ID merely begins with the same
            // letters out.
            if (r.method == "PUT" && r.path.rfind("/blob/v1/layers/" + layerId + "/data/", 0) == 0) {
                out.push_back(r.body);
            }
        }
        return out;
    }

    support::FakeAccountService service_{"e2e-key", "e2e-secret"};
    TempDir home_;
    TempDir files_;
    std::string config_;
};

TEST_F(LayerPartitionWriteE2e, PutFromAFolderWritesIndexEntriesByTheFolderRules) {
    // The length is given because the literal starts with a NUL and would otherwise become an
    // empty string: two control bytes and "road" make 6.
    files_.write("in/roads-1.bin", std::string("\x00\x01road", 6));
    files_.write("in/rails-1.bin", "rail");
    // The mask matches roads-1.bin and not rails-1.bin. Files that match get the index field
    // kind=road.
    files_.write("in/index.properties", "fileMask=roads-.*\nindexType=string\nindexKey=kind\nindexValue=road\n");
    const RunResult r =
        qev({"catalog", "layer", "partition", "put", kCatalog, "idx", "--input=" + (files_.path() / "in").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "\nPartition roads-1.bin was successfully uploaded\n");
    // Exactly one upload: neither rails-1.bin nor the rules file itself may reach the layer.
    EXPECT_THAT(storedPayloads("idx"), ElementsAre(std::string("\x00\x01road", 6)));
    const auto writes = service_.platform().requestsTo("POST", kIndexPath);
    // Guards the access to writes[0] below.
    ASSERT_EQ(writes.size(), 1u);
    const boost::json::value body = boost::json::parse(writes[0].body);
    const auto& rows = body.as_array();
    ASSERT_EQ(rows.size(), 1u);
    // Comparing the whole object, and not just the value of "kind", also catches extra fields.
    EXPECT_EQ(boost::json::serialize(rows[0].as_object().at("fields")), R"({"kind":"road"})");
}

TEST_F(LayerPartitionWriteE2e, PutFromAnIdPathListAndStandardInputIsOnePublication) {
    const auto file = files_.write("a.txt", "from a file");
    // A "-" after the colon takes the contents from standard input. The IDs are given as b, a,
    // while the message names them as a, b.
    const RunResult r =
        qev({"catalog", "layer", "partition", "put", kCatalog, "topology", "--partitions", "b:" + file.string(), "a:-"},
            "from standard input");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "\nPartitions a, b were successfully uploaded\n");
    // The order of the two uploads is left open; both contents have to arrive once.
    EXPECT_THAT(storedPayloads("topology"), UnorderedElementsAre("from a file", "from standard input"));
    // Two partitions share one publication, so one POST opens it and one PUT is sent to it. The
    // quiet run below publishes again, so the counts are taken here.
    EXPECT_EQ(service_.platform().requestsTo("POST", kPublish + "/publications").size(), 1u);
    EXPECT_EQ(service_.platform().requestsTo("PUT", kPublish + "/publications/pub-1").size(), 1u);

    const RunResult quiet = qev({"catalog", "layer", "partition", "put", kCatalog, "topology", "--partitions",
                                 "b:" + file.string(), "--quiet"});
    EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.out, "");

    // A name in the same temporary folder that no test step writes.
    const auto absent = file.parent_path() / "no-such-file";
    const RunResult missing =
        qev({"catalog", "layer", "partition", "put", kCatalog, "topology", "--partitions", "b:" + absent.string()});
    EXPECT_EQ(missing.exitCode, 3);
    EXPECT_THAT(missing.err, HasSubstr("The file with partition contents " + absent.string() + " does not exist"));
}

TEST_F(LayerPartitionWriteE2e, ADurableBlobConflictNamesThePartitionAndTheDataHandle) {
    // Uploads to this layer now get 409 in place of the 200 from SetUp. The contentLength in the
    // answer is the marker searched for in the error output below.
    service_.platform().onPrefix("PUT", "/blob/v1/layers/topology/data/", [](const support::RecordedRequest&) {
        return support::Reply::json(R"({"existingObject": {"contentLength": 5}})", 409);
    });
    const auto file = files_.write("a.txt", "other bytes");
    const RunResult r =
        qev({"catalog", "layer", "partition", "put", kCatalog, "topology", "--partitions", "p1:" + file.string()});
    EXPECT_EQ(r.exitCode, 3) << r.err;
    std::string handle;
    // The handle is read from the path of the recorded upload: what follows the prefix is the
    // handle. With several uploads the last one counts.
    for (const auto& request : service_.platform().requests()) {
        const std::string prefix = "/blob/v1/layers/topology/data/";
        if (request.method == "PUT" && request.path.rfind(prefix, 0) == 0) handle = request.path.substr(prefix.size());
    }
    // Without a recorded upload the expected message below would be built around an empty handle.
    ASSERT_FALSE(handle.empty());
    EXPECT_THAT(r.err, HasSubstr("Partition publishing failed. Conflict: the data handle " + handle +
                                 " of partition p1 is already taken in the durable blob store."));
    // The stored object's description comes once, as the cause.
    const auto first = r.err.find("contentLength");
    // Needed before the second search: npos + 1 wraps to 0, and that search would then start from
    // the beginning.
    ASSERT_NE(first, std::string::npos) << r.err;
    // Searching on from one character after the first hit finds a repeated description.
    EXPECT_EQ(r.err.find("contentLength", first + 1), std::string::npos) << r.err;
}

TEST_F(LayerPartitionWriteE2e, DeleteFollowsTheRequestToItsEnd) {
    support::FakePlatform& fake = service_.platform();
    // 202 means accepted, not finished. The binary has to take the ID d-1 from this answer and ask
    // for its state under the path below.
    fake.on("DELETE", kIndexPath, support::Reply::json(R"({"deleteId":"d-1"})", 202));
    // The final state at once: the shipped binary waits on the real clock between polls.
    fake.on("GET", kIndexPath + "/deleteRequest/d-1",
            support::Reply::json(R"({"deleteId":"d-1","state":"Succeeded","message":"","count":3})"));
    const RunResult r = qev({"catalog", "layer", "partition", "delete", kCatalog, "idx", "--filter=kind==road"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The 3 is the count in the state answer, not the number of partitions that the test created.
    EXPECT_EQ(r.out,
              "Please wait while the partitions are deleted. This may take several minutes\n"
              "3 partitions have been successfully deleted\n");
    // The first answer is already final, so a second request would mean that the binary polls on
    // after the end.
    EXPECT_EQ(fake.requestsTo("GET", kIndexPath + "/deleteRequest/d-1").size(), 1u);

    // With a timeout of 0 the command reports the request ID and stops waiting, even though the
    // fake would answer "Succeeded". The exit code stays 0, since the deletion was accepted and
    // may still go on.
    const RunResult none =
        qev({"catalog", "layer", "partition", "delete", kCatalog, "idx", "--filter=kind==road", "--timeout=0"});
    EXPECT_EQ(none.exitCode, 0) << none.err;
    EXPECT_THAT(none.out, HasSubstr("Delete partitions request d-1 takes longer than 0 seconds"));

    // The layer type decides here: topology is versioned, so the command is refused with 3.
    const RunResult versioned = qev({"catalog", "layer", "partition", "delete", kCatalog, "topology", "--filter=a==b"});
    EXPECT_EQ(versioned.exitCode, 3);
    EXPECT_THAT(versioned.err, HasSubstr("Partitions can be deleted only from the index layer"));
}

}  // namespace

}  // namespace layer_partition_write_commands_test
