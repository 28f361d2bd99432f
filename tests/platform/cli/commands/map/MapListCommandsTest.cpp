/*
 * Runs the map listing and project commands against canned replies and compares what they print,
 * mostly as whole text, so column widths and blank lines count too. MapCommands points the service
 * lookup at the fake platform; a listing test then registers a body under /flow/v0, runs commands
 * and reads the requests back through calls() or tokenScopes(). Those requests add up over all
 * runs of one test, so their order matters. Registering a route again changes the answer for the
 * runs that follow.
 */
#include "MapFixture.h"

namespace {

using ::testing::ElementsAre;

// The entries are chosen for the search: "roads" is in the resource name of the first and only in
// the display name of the third, while the second has it in neither.
const char* const BASE_MAPS = R"({"limit":10,"count":3,"items":[
    {"zri":"zri:ostrel::::roads-eu","name":"Roads Europe","id":"roads-eu","layers":[{"layerType":"stream","id":"s"}]},
    {"zri":"zri:ostrel::::rails","name":"Rails","id":"rails"},
    {"zri":"zri:ostrel::::coast","name":"Coast roads","id":"coast"}]})";

// The two projects differ in what they leave out: the first has no mapProjectZri, the second no
// description. Among the resources, one has an empty ZRI and one has no value at all.
const char* const PROJECTS = R"({"items":[
    {"state":"operationsReady","projectZri":"zri:ostrel:authorization::acme:project/other",
     "configuration":{"name":"other","description":"Other project"},"resources":[]},
    {"state":"mapReady","projectZri":"zri:ostrel:authorization::acme:project/roads","projectId":"roads",
     "mapProjectZri":"zri:ostrel:map-project::acme:roads",
     "configuration":{"name":"roads","baseMapSource":"osm"},
     "resources":[
        {"format":"livemap","value":{"zri":"zri:ostrel:data::acme:roads-live"},"phases":["build","publish"]},
        {"format":"release","value":{"zri":""},"phases":["build"]},
        {"format":"routing","phases":[]}]}]})";

class MapListCommands : public MapCommands {};

TEST_F(MapListCommands, MapListAsksForTheGivenOrDefaultSourcesAndFiltersByResourceNameOrName) {
    platform().on("GET", "/flow/v0/baseMaps", support::Reply::json(BASE_MAPS));
    const auto all = run({"map", "list"});
    ASSERT_EQ(all.exitCode, 0) << all.err;
    // The first column is as wide as the longest ZRI plus five blanks: 22 characters for roads-eu
    // make 27.
    EXPECT_EQ(all.out, "ZRI                        name" + nl + "zri:ostrel::::roads-eu     Roads Europe" + nl +
                           "zri:ostrel::::rails        Rails" + nl + "zri:ostrel::::coast        Coast roads" + nl);

    const auto filtered = run({"map", "list", "roads", "--base-map-source=osm"});
    ASSERT_EQ(filtered.exitCode, 0) << filtered.err;
    EXPECT_EQ(filtered.out, "ZRI                        name" + nl + "zri:ostrel::::roads-eu     Roads Europe" + nl +
                                "zri:ostrel::::coast        Coast roads" + nl);
    // An empty source counts as not given, so the request falls back to the full default list.
    // Quiet output has neither title nor names.
    const auto quiet = run({"map", "list", "Rails", "--quiet", "--base-map-source="});
    EXPECT_EQ(quiet.out, "zri:ostrel::::rails" + nl);
    // The search word is in none of the requests: the service returns all entries and the command
    // filters them itself.
    EXPECT_THAT(calls(), ElementsAre("GET /baseMaps?source=ostrel,osm,japan,korea,private", "GET /baseMaps?source=osm",
                                     "GET /baseMaps?source=ostrel,osm,japan,korea,private"));
}

TEST_F(MapListCommands, MapListJsonHoldsTheKeptCatalogsAndAnEmptyPageGivesTheTitleOnly) {
    platform().on("GET", "/flow/v0/baseMaps", support::Reply::json(BASE_MAPS));
    // The search keeps one of three entries, and the JSON has to hold the filtered items, not the
    // service's reply as it came.
    const auto json = run({"map", "list", "rails", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const auto result = boost::json::parse(json.out).as_object();
    ASSERT_EQ(result.at("items").as_array().size(), 1u);
    EXPECT_EQ(result.at("items").as_array()[0].at("id"), "rails");

    platform().on("GET", "/flow/v0/baseMaps", support::Reply::json(R"({"items":[]})"));
    // With no rows to measure, the title shrinks to its own words and the run prints no further
    // message.
    EXPECT_EQ(run({"map", "list"}).out, "ZRI  name" + nl);
    EXPECT_EQ(boost::json::parse(run({"map", "list", "--json"}).out), boost::json::parse(R"({"items":[]})"));
}

TEST_F(MapListCommands, ProjectListShowsTheProjectsWithTheHint) {
    platform().on("GET", "/flow/v0/mapProjects", support::Reply::json(PROJECTS));
    const auto listed = run({"map", "project", "list"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    // The second project has no description, so its row ends in the padding after the name. The
    // hint follows after an empty line.
    EXPECT_EQ(listed.out, "ZRI                                              name      description" + nl +
                              "zri:ostrel:authorization::acme:project/other     other     Other project" + nl +
                              "zri:ostrel:authorization::acme:project/roads     roads     " + nl + nl +
                              "Use qev map project show <project ZRI> to display more information about a map project" +
                              nl);
    EXPECT_EQ(run({"map", "project", "list", "roads", "--quiet"}).out,
              "zri:ostrel:authorization::acme:project/roads" + nl);
    // Both runs send the same request, so the name "roads" is matched after the reply has arrived.
    EXPECT_THAT(calls(), ElementsAre("GET /mapProjects", "GET /mapProjects"));

    platform().on("GET", "/flow/v0/mapProjects", support::Reply::json(R"({"items":[]})"));
    // An empty list drops the hint and keeps the title; with --quiet nothing at all is printed.
    EXPECT_EQ(run({"map", "project", "list"}).out, "ZRI  name description" + nl);
    EXPECT_EQ(run({"map", "project", "list", "--quiet"}).out, "");
}

TEST_F(MapListCommands, ProjectShowPicksTheProjectAskedForUnderItsScope) {
    platform().on("GET", "/flow/v0/mapProjects", support::Reply::json(PROJECTS));
    const auto shown = run({"map", "project", "show", PROJECT});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    // The release resource is left out because its ZRI is empty, while routing, which has no
    // value, keeps its row with blank columns. Phases are joined with a comma.
    EXPECT_EQ(shown.out, "Details of the zri:ostrel:authorization::acme:project/roads map project:" + nl +
                             "name                     roads" + nl + "projectId                roads" + nl +
                             "projectZri               zri:ostrel:authorization::acme:project/roads" + nl +
                             "mapProjectZri            zri:ostrel:map-project::acme:roads" + nl +
                             "state                    mapReady" + nl + "baseMapSource            osm" + nl + nl +
                             "Resources: " + nl + "format           zri                                       phases" +
                             nl + "livemap          zri:ostrel:data::acme:roads-live          build,publish" + nl +
                             "routing                                                    " + nl);
    // The last token request so far belongs to the show above, so the project's ZRI must have been
    // sent as its scope.
    EXPECT_EQ(tokenScopes().back(), PROJECT);
    // Quiet output here is "roads" and not the ZRI that the quiet project list prints.
    EXPECT_EQ(run({"map", "project", "show", PROJECT, "--quiet"}).out, "roads" + nl);
    const auto json = boost::json::parse(run({"map", "project", "show", PROJECT, "--json"}).out).as_object();
    EXPECT_EQ(json.at("projectZri"), PROJECT);
    EXPECT_EQ(json.at("configuration").at("baseMapSource"), "osm");
}

TEST_F(MapListCommands, ProjectShowOfAnUnlistedProjectIsNotFound) {
    platform().on("GET", "/flow/v0/mapProjects", support::Reply::json(PROJECTS));
    // The ZRI is well formed, but PROJECTS holds only other and roads, so the command reports it
    // as not found with exit code 4.
    const auto missing = run({"map", "project", "show", "zri:ostrel:authorization::acme:project/rails"});
    EXPECT_EQ(missing.exitCode, 4);
    EXPECT_THAT(
        missing.err,
        ::testing::HasSubstr("No map project found for the given ZRI: zri:ostrel:authorization::acme:project/rails"));
    const auto none = run({"map", "project", "show"});
    EXPECT_EQ(none.exitCode, 1);
    // One request for two runs: the show without an argument fails on the command line before it
    // reaches the service.
    EXPECT_THAT(calls(), ElementsAre("GET /mapProjects"));
}

TEST_F(MapListCommands, TheMapGroupIsHiddenYetRunsWhenNamed) {
    EXPECT_THAT(run({"--help"}).out, ::testing::Not(::testing::HasSubstr("map ")));
    const auto group = run({"map", "--help"});
    EXPECT_EQ(group.exitCode, 0);
    // The group's own help works, but does not name its project child either.
    EXPECT_THAT(group.out, ::testing::Not(::testing::HasSubstr("project")));
}

}  // namespace
