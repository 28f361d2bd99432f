// "catalog layer add", "update" and "show" of the shipped binary against the fake platform: the requests sent, the
// outputs in every format, the refusals and their exit codes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "support/E2eHome.h"
#include "support/FakeAccountService.h"
#include "support/QevRunner.h"
#include "support/TempDir.h"

namespace layer_commands_test {

namespace {

using qev::test::QevRunner;
using qev::test::RunResult;
using qev::test::TempDir;
using ::testing::HasSubstr;

// Tests how layers are added, updated and shown, using one fixed catalog of two layers that the
// fake platform serves for each run. Adding sends the whole configuration back with PUT, while
// updating sends one layer with PATCH, and the tests tell the two apart through sent. Both writes
// are answered with a link to a status document that already reports success. The expected values
// depend on the fixed catalog: its version, its layer order and its ttl are repeated in the
// checks, so a change there must be carried into the tests.
const std::string kCatalog = "zri:ostrel:data:::roads";
const std::string kPath = "/config/v1/catalogs/" + kCatalog;

// Builds one layer as JSON text. The extra fields are pasted in just before the closing brace, so
// a non-empty value must begin with a comma, as in ,"ttl":600000.
std::string layerDoc(const std::string& id, const std::string& type, const std::string& extra = "") {
    return R"({"id":")" + id + R"(","layerType":")" + type +
           R"(","volume":{"volumeType":"durable"},"partitioning":{"scheme":"generic"},"name":"n","summary":"s",)"
           R"("description":"d","contentType":"application/x-protobuf","created":"2021-03-04T05:06:07Z")" +
           extra + "}";
}

// The version 7 and the order topology, live matter to the tests: adding a layer is expected to
// give version 8 with the new layer at index 2. The constant uses kCatalog and so must stay below
// it.
const std::string kConfiguration =
    R"({"version":7,"zri":")" + kCatalog +
    R"(","id":"roads","name":"Roads","summary":"S","description":"D","created":"2021-03-04T05:06:07Z","layers":[)" +
    layerDoc("topology", "versioned", R"(,"digest":"SHA-256","crc":"CRC-32C")") + "," +
    layerDoc("live", "stream", R"(,"ttl":600000)") + "]}";

// Holds the fake service, the temporary home and the path of the configuration for one test. The
// answers registered in SetUp are enough for the tests here, so none of them adds its own.
class LayerCommandsE2e : public ::testing::Test {
protected:
    void SetUp() override {
        support::FakePlatform& fake = service_.platform();
        const std::string url = fake.url();
        // Any lookup, whether for the platform or for one resource, gets the same answer and so
        // leads to the config service of the fake.
        fake.onPrefix("GET", "/lookup/v1/", [url](const support::RecordedRequest&) {
            return support::Reply::json(R"([{"api":"config","version":"v1","baseURL":")" + url +
                                        R"(/config/v1","parameters":{}}])");
        });
        fake.on("HEAD", kPath, support::Reply::json(""));
        fake.on("GET", kPath, support::Reply::json(kConfiguration));
        // One reply serves both kinds of write. Its link points to /status/done, which says
        // success on the first request.
        const support::Reply accepted = support::Reply::json(R"({"href":")" + url + R"(/status/done"})");
        fake.on("GET", "/status/done", support::Reply::json(R"({"status":"success"})"));
        fake.on("PUT", kPath, accepted);
        fake.onPrefix("PATCH", kPath + "/layers/", [accepted](const support::RecordedRequest&) { return accepted; });
        config_ = qev::test::writeE2eHome(home_, service_, url);
    }

    RunResult qev(const std::vector<std::string>& args) {
        QevRunner runner = QevRunner::fromEnvironment("QEV_BINARY");
        runner.isolatedIn(home_.path().string()).env("QEV_CONFIG", config_);
        return runner.run(args, "", {});
    }

    // Filters the request log by method alone, without looking at the path, so an empty result
    // means that no request with this method was sent anywhere on the fake platform.
    std::vector<support::RecordedRequest> sent(const std::string& method) {
        std::vector<support::RecordedRequest> out;
        for (const auto& request : service_.platform().requests()) {
            if (request.method == method) out.push_back(request);
        }
        return out;
    }

    support::FakeAccountService service_{"e2e-key", "e2e-secret"};
    TempDir home_;
    std::string config_;
};

TEST_F(LayerCommandsE2e, AddWritesTheConfigurationBackWithEveryLayer) {
    // The options are given in both spellings, --summary=Sum and --description Desc, so both forms
    // are covered by one run.
    const RunResult added =
        qev({"catalog", "layer", "add", kCatalog, "events", "Events", "--stream", "--summary=Sum", "--description",
             "Desc", "--data-in", "2MB", "--data-out", "500KB", "--ttl", "7200000"});
    ASSERT_EQ(added.exitCode, 0) << added.err;
    EXPECT_EQ(added.out, "Layer events has been added to the catalog\n");
    const auto puts = sent("PUT");
    ASSERT_EQ(puts.size(), 1u);
    // The parsed value is kept in its own variable because body is only a reference into it and
    // would dangle if the value were a temporary.
    const boost::json::value parsed = boost::json::parse(puts[0].body);
    const boost::json::object& body = parsed.as_object();
    // The version sent is the one that was read plus one: 7 becomes 8.
    EXPECT_EQ(body.at("version").as_int64(), 8);
    const auto& layers = body.at("layers").as_array();
    ASSERT_EQ(layers.size(), 3u);
    // The crc of an untouched layer must still be there, because PUT carries the complete
    // configuration and a field dropped on the way would be missing from it.
    EXPECT_EQ(layers[0].as_object().at("crc").as_string(), "CRC-32C");
    const auto& events = layers[2].as_object();
    EXPECT_EQ(events.at("id").as_string(), "events");
    EXPECT_EQ(events.at("ttl").as_int64(), 7200000);
    // Sizes are converted with a factor of 1000: 2MB gives 2000 and 500KB gives 500. The
    // conversion to double accepts the number whether the JSON holds it as an integer or with a
    // fraction.
    EXPECT_EQ(events.at("streamProperties").as_object().at("dataInThroughputKbps").to_number<double>(), 2000.0);
    EXPECT_EQ(events.at("streamProperties").as_object().at("dataOutThroughputKbps").to_number<double>(), 500.0);
}

TEST_F(LayerCommandsE2e, RefusalsAndTheirExitCodes) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    // A missing required option ends with 1, while contradictions, forbidden changes and unknown
    // layers end with 3. Topology and LIVE differ from existing ids only in case, so they show
    // that ids are matched exactly.
    const std::vector<Case> cases = {
        {{"catalog", "layer", "add", kCatalog, "x", "X", "--summary", "s", "--description", "d", "--versioned",
          "--index"},
         3,
         "Only one layer type (--versioned, --volatile, --stream, --index, --objectstore, --interactivemap) must be "
         "specified"},
        {{"catalog", "layer", "add", kCatalog, "x", "X", "--description", "d", "--versioned"}, 1, "--summary"},
        {{"catalog", "layer", "update", kCatalog, "topology", "--digest", "md5"},
         3,
         "requirement failed: digest cannot be changed"},
        {{"catalog", "layer", "update", kCatalog, "live", "--ttl", "7.days"},
         3,
         "Unsupported TTL 7.days for Stream layer"},
        {{"catalog", "layer", "update", kCatalog, "Topology", "--name", "x"}, 3, "Specified layer not found"},
        {{"catalog", "layer", "show", kCatalog, "LIVE"}, 3, "A layer LIVE doesn't exist"},
    };
    for (const auto& c : cases) {
        const RunResult result = qev(c.args);
        // The arguments are printed on failure because the loop runs the whole table in one test
        // and the case would otherwise be hard to tell.
        EXPECT_EQ(result.exitCode, c.exitCode) << ::testing::PrintToString(c.args) << "\n" << result.err;
        EXPECT_THAT(result.err, HasSubstr(c.message)) << ::testing::PrintToString(c.args);
    }
    // A refusal has to come before anything is written, so neither kind of write may appear after
    // the whole table.
    EXPECT_TRUE(sent("PUT").empty());
    EXPECT_TRUE(sent("PATCH").empty());
}

TEST_F(LayerCommandsE2e, UpdateSendsOnlyTheEditedLayer) {
    const RunResult updated = qev({"catalog", "layer", "update", kCatalog, "live", "--ttl", "3600000", "--quiet"});
    ASSERT_EQ(updated.exitCode, 0) << updated.err;
    // With --quiet a successful update prints nothing, so the effect is visible only in the
    // recorded request.
    EXPECT_EQ(updated.out, "");
    const auto patches = sent("PATCH");
    ASSERT_EQ(patches.size(), 1u);
    // The path ends in the layer id, so the other layer of the catalog is not addressed at all.
    EXPECT_EQ(patches[0].path, kPath + "/layers/live");
    const boost::json::value patch = boost::json::parse(patches[0].body);
    EXPECT_EQ(patch.as_object().at("ttl").as_int64(), 3600000);
}

TEST_F(LayerCommandsE2e, ShowInEveryFormat) {
    const RunResult verbose = qev({"catalog", "layer", "show", kCatalog, "topology"});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    EXPECT_THAT(verbose.out, HasSubstr("Details of the topology layer:\n"));
    // Into a pipe the table comes without styles.
    EXPECT_THAT(verbose.out, HasSubstr("digest              SHA-256"));
    EXPECT_THAT(verbose.out, HasSubstr("CRC                 CRC-32C"));
    // The hint repeats the catalog and the layer of this call, so it can be copied and run as it
    // stands.
    EXPECT_THAT(verbose.out, HasSubstr("Use qev catalog layer partition list " + kCatalog +
                                       " topology to display information about partitions\n"));

    const RunResult quiet = qev({"catalog", "layer", "show", kCatalog, "live", "--quiet"});
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
    // The quiet form is the layer type and the partitioning scheme, followed by an empty line; the
    // exact comparison guards that second line break as well.
    EXPECT_EQ(quiet.out, "stream generic\n\n");

    const RunResult json = qev({"catalog", "layer", "show", kCatalog, "live", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const boost::json::value parsed = boost::json::parse(json.out);
    const boost::json::object& shown = parsed.as_object();
    EXPECT_EQ(shown.at("id").as_string(), "live");
    // In JSON the ttl stays the stored number, 600000, without conversion to another unit.
    EXPECT_EQ(shown.at("ttl").as_int64(), 600000);
}

}  // namespace

}  // namespace layer_commands_test
