// The map-making REST interfaces against the fake platform: the request line, body and headers of every operation,
// the query-map forms, resource names kept as one path segment, and the answers read with the record rules.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/CliRecordSupport.h"
#include "platform/cli/aaa/WireCases.h"
#include "platform/cli/mapmaking/api/BaseMapCatalogsApi.h"
#include "platform/cli/mapmaking/api/MapProcessingOperationsApi.h"
#include "platform/cli/mapmaking/api/MapProjectsApi.h"
#include "support/FakePlatform.h"

namespace {

using namespace ostrel::platform::cli;
using namespace ostrel::platform::cli::mapmaking;
using Query = std::map<std::string, std::string>;
using api::BaseMapCatalogsApi;
using api::MapProcessingOperationsApi;
using api::MapProjectsApi;

// Calls the interface operations through a real client and compares the requests that reach a fake
// server. The fixture makes that server answer everything below this prefix, and the client's
// address already includes it, so the expected request lines start after it. Two tests check only
// what is sent; the last one installs its own answers and checks how they are read.
const std::string base = "/flow/v0";
const std::string projectZri = "zri:ostrel:map-project::org:p-1";
// The same name with its five colons written as %3A; the hyphens stay. It is spelled out by hand
// so that the expectation does not depend on the encoding under test.
const std::string projectSegment = "zri%3Aostrel%3Amap-project%3A%3Aorg%3Ap-1";

// The test framework builds a new fixture for each test, so answers installed by one test do not
// reach another. The platform must stay declared before the client: members are initialized in
// declaration order, and the client's initializer asks the platform for its address.
struct MapMakingApiTest : ::testing::Test {
    MapMakingApiTest() { support::answerEverything(platform, base); }
    support::FakePlatform platform;
    apiclient::RestClient client = support::restClientOver(platform.url() + base);
};

// Sets only the name and the base map source. The configuration has to be emplaced before its
// members are assigned, since it starts out empty.
model::ProjectSetupRequestBody setupBody() {
    model::ProjectSetupRequestBody body;
    body._configuration.emplace();
    body._configuration->name = boost::json::value("m");
    body._configuration->baseMapSource = model::ProjectConfiguration::BaseMapSourceEnum::NONE;
    return body;
}

TEST_F(MapMakingApiTest, BaseMapsAndProjects) {
    const std::optional<std::vector<model::Source>> noSources;
    // The empty types list is expected although setupBody never sets it: this member is written
    // even when untouched. Both setupProject rows share this body, because profiles travel only in
    // the query.
    const std::string setup = R"({"configuration":{"name":"m","types":[],"baseMapSource":"none"}})";
    model::MapProjectPatchRequestBody protect;
    protect.isProtected = true;
    model::BranchProjectSetupRequestBody branch;
    branch._configuration = boost::json::value(boost::json::object{{"name", "b"}});
    // Each row gives a label, the call, the request line relative to the prefix and, where one is
    // sent, the exact body.
    support::checkWire(
        platform, base,
        {
            {"listBaseMaps with the sources already encoded, commas kept",
             [&] {
                 // Values in a query map go out as given, so the caller encodes them; the comma in
                 // "ostrel,osm" is not turned into %2C.
                 BaseMapCatalogsApi::listBaseMaps.withQuery(client, Query{{"source", "ostrel,osm"}});
             },
             "GET /baseMaps?source=ostrel,osm"},
            {"listBaseMaps with its parameters",
             [&] {
                 // With typed parameters the list becomes one source pair per element, and values
                 // are encoded: the page token "t/1" is sent as t%2F1. Parameters without a value
                 // are left out, as the next row shows.
                 BaseMapCatalogsApi::listBaseMaps(client, std::vector{model::Source::OSTREL, model::Source::KELVOR}, 10,
                                                  "t/1");
             },
             "GET /baseMaps?source=ostrel&source=kelvor&limit=10&pageToken=t%2F1"},
            {"listBaseMaps without parameters",
             [&] { BaseMapCatalogsApi::listBaseMaps(client, noSources, std::nullopt, std::nullopt); }, "GET /baseMaps"},
            {"listProjects with an empty map sends no query",
             [&] { MapProjectsApi::listProjects.withQuery(client, Query{}); }, "GET /mapProjects"},
            {"listProjects with verbose false", [&] { MapProjectsApi::listProjects(client, false); },
             "GET /mapProjects?verbose=false"},
            {"getProject keeps the resource name one segment",
             [&] { MapProjectsApi::getProject(client, "zri:a/../b"); }, "GET /mapProjects/zri%3Aa%2F..%2Fb"},
            {"setupProject with profiles in the query map",
             [&] {
                 // The query map takes the place of the optional parameters only; the client and
                 // the body are still passed before it.
                 MapProjectsApi::setupProject.withQuery(client, setupBody(), Query{{"profiles", "p1"}});
             },
             "POST /mapProjects?profiles=p1", setup},
            {"setupProject without profiles", [&] { MapProjectsApi::setupProject(client, setupBody(), std::nullopt); },
             "POST /mapProjects", setup},
            {"setupBranchProject", [&] { MapProjectsApi::setupBranchProject(client, projectZri, branch); },
             "POST /mapProjects/" + projectSegment + "/branch/setup", R"({"configuration":{"name":"b"}})"},
            {"updateProject", [&] { MapProjectsApi::updateProject(client, projectZri, protect); },
             "PATCH /mapProjects/" + projectSegment, R"({"isProtected":true})"},
            {"deleteProject ignores the answer body", [&] { MapProjectsApi::deleteProject(client, projectZri); },
             "DELETE /mapProjects/" + projectSegment},
            {"getProjectActivities", [&] { MapProjectsApi::getProjectActivities(client, projectZri, 5, std::nullopt); },
             "GET /mapProjects/" + projectSegment + "/activities?limit=5"},
        });
}

// Resource names and operation names are encoded as path segments, so "a/b" becomes a%2Fb and
// cannot add a level to the path. In the query a blank becomes %20, not a plus sign. Zero is a
// value and not an absence: getLogs sends offset=0.
TEST_F(MapMakingApiTest, ProcessingOperations) {
    model::ActivationRequestBody activation;
    // The operation is named in the body as well as in the path; the two are separate arguments,
    // and this test gives both as "build".
    activation.operation = "build";
    activation.mode = model::OperatingModeEnum::ONTHEFLY;
    activation._configuration = model::JsonObject{{"level", 3}};
    // Prefix for the rows on single operations. operationsMetadata and operationsHistory are
    // siblings of this path, not children, so their rows build their own.
    const std::string operations = "/mapProjects/" + projectSegment + "/operations";
    support::checkWire(
        platform, base,
        {
            {"listOperations", [&] { MapProcessingOperationsApi::listOperations(client, projectZri); },
             "GET " + operations},
            {"getAvailableOperations", [&] { MapProcessingOperationsApi::getAvailableOperations(client, projectZri); },
             "GET /mapProjects/" + projectSegment + "/operationsMetadata"},
            {"getOperation", [&] { MapProcessingOperationsApi::getOperation(client, projectZri, "a/b"); },
             "GET " + operations + "/a%2Fb"},
            {"activateOperation sends its body in order",
             [&] { MapProcessingOperationsApi::activateOperation(client, projectZri, "build", activation); },
             "POST " + operations + "/build/activate",
             R"({"operation":"build","mode":"onTheFly","configuration":{"level":3}})"},
            {"deactivateOperation has no body and no content type",
             [&] { MapProcessingOperationsApi::deactivateOperation(client, projectZri, "build"); },
             "POST " + operations + "/build/deactivate"},
            {"getLogs", [&] { MapProcessingOperationsApi::getLogs(client, projectZri, "build", "r1", 0, 20, true); },
             "GET " + operations + "/build/logs?runId=r1&offset=0&limit=20&verbose=true"},
            {"getLogs with a query map",
             [&] { MapProcessingOperationsApi::getLogs.withQuery(client, projectZri, "build", Query{}); },
             "GET " + operations + "/build/logs"},
            {"getOperationRunDetails",
             [&] { MapProcessingOperationsApi::getOperationRunDetails(client, projectZri, "build", "r 1"); },
             "GET " + operations + "/build/runDetails?runId=r%201"},
            {"getOperationsHistory",
             [&] { MapProcessingOperationsApi::getOperationsHistory(client, projectZri, std::nullopt, "t", "build"); },
             "GET /mapProjects/" + projectSegment + "/operationsHistory?pageToken=t&operation=build"},
        });
}

TEST_F(MapMakingApiTest, AnswersAreReadWithTheRecordRules) {
    // Installed after the fixture's general answer for the same prefix; the checks below rely on
    // this more specific one being used.
    platform.on("GET", base + "/mapProjects/p/operations", [](const support::RecordedRequest&) {
        return support::Reply::json(R"({"items":[{"operation":"o","state":"frozen","mode":"onDemand","extra":1},)"
                                    R"({"operation":"p","state":"running","nextActions":["deactivate"]}]})");
    });
    // One known and one unknown layer type, nested inside a list item, to show that the layer rule
    // also holds for records read from an answer.
    platform.on("GET", base + "/baseMaps", [](const support::RecordedRequest&) {
        return support::Reply::json(
            R"({"limit":1,"count":1,"items":[{"zri":"zri:b","name":"B","layers":[{"layerType":"stream"},)"
            R"({"layerType":"holographic"}]}]})");
    });
    const auto operations = MapProcessingOperationsApi::listOperations(client, "p");
    ASSERT_TRUE(operations);
    // Fatal on failure, since the lines below index both items.
    ASSERT_EQ(operations->items->size(), 2u);
    // "frozen" is no known state and reads as empty, yet the item survives: its mode is still
    // read, and the undeclared key "extra" does no harm.
    EXPECT_EQ((*operations->items)[0].state, std::nullopt);
    EXPECT_EQ((*operations->items)[0].mode, model::OperatingModeEnum::ONDEMAND);
    EXPECT_EQ((*operations->items)[1].state, model::OperationStateEnum::RUNNING);
    EXPECT_EQ((*operations->items)[1].nextActions, std::vector<std::string>{"deactivate"});

    // An empty map adds no query, so the request matches the plain path registered above.
    const auto maps = BaseMapCatalogsApi::listBaseMaps.withQuery(client, Query{});
    ASSERT_TRUE(maps);
    ASSERT_EQ(maps->items->size(), 1u);
    // Refers into maps, which lives to the end of the test; the size check before it makes front()
    // valid.
    const auto& layers = *maps->items->front().layers;
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_TRUE(layers[0].has_value());
    // The unknown layer is kept as an empty element, which is why two layers are counted above.
    EXPECT_FALSE(layers[1].has_value());
}

}  // namespace
