// The flow commands on flows themselves and their deploy and undeploy runs, in process against the fake flow
// service: requests with their bodies and identifiers, every output format, the option checks and their exit codes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "FlowTestSupport.h"
#include "support/InterruptProbe.h"
#include "support/TempDir.h"

namespace {

using qev::test::CommandRun;
using qev::test::TempDir;
using qev::test::flow::FlowCommands;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// The service's answer to a new flow and to the first POST of an update. It leaves out creator,
// created and resources, so the JSON form has to fill in null, null and an empty array for them.
const char* const CREATED = R"({"name":"n","zri":"zri:ostrel:flow:::f1","versionId":"0"})";

// The name argument goes into every body, while the rest depends on the source. A round matches
// exactly one request, which works because sent() hands over just the requests made since its last
// call. It also drops the /flow/v0 prefix under which the answers are registered.
TEST_F(FlowCommands, CreateSendsOneBodyPerSource) {
    answer("POST", "/flow/v0/flows", CREATED);
    TempDir dir;
    // The file's name must lose to the argument "n", and the unknown key "extra" must not reach
    // the service.
    const std::string config = dir.write("flow.json", R"({"name":"other","comments":"c","extra":1})").string();
    struct Case {
        std::vector<std::string> args;
        std::string body;
    };
    // The filler differs by source and is easy to break. With no source the description is "Empty
    // description" and an empty topology is added; with a file a missing description stays
    // missing; with a pattern it is a single space. A pattern version that is not given is sent as
    // the word "latest". The bodies are compared as text, so the order of the keys counts too.
    for (
        const auto& c : std::vector<Case>{
            {{}, R"({"flow":{"resources":[],"topology":{},"name":"n","description":"Empty description"}})"},
            {{"--config", config}, R"({"flow":{"comments":"c","resources":[],"name":"n"}})"},
            {{"--pattern", PATTERN},
             R"({"fromPattern":{"zri":"zri:ostrel:flow-pattern:::p1","versionId":"latest","name":"n","description":" "}})"},
            {{"--pattern=" + std::string(PATTERN), "--pattern-version", "3"},
             R"({"fromPattern":{"zri":"zri:ostrel:flow-pattern:::p1","versionId":"3","name":"n","description":" "}})"},
        }) {
        // The source options are appended after the common words, so that the empty first case
        // runs a plain "flow create n".
        std::vector<std::string> args{"flow", "create", "n"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CommandRun result = run(args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, "Flow zri:ostrel:flow:::f1 has been created\n");
        EXPECT_THAT(sent(), ElementsAre("POST /flows " + c.body));
    }
    EXPECT_EQ(run({"flow", "create", "n", "--quiet"}).out, "zri:ostrel:flow:::f1\n");
    // The JSON form has its own key order, not that of the answer, where name comes first. Fields
    // missing from the answer appear as null, and resources as an empty array.
    EXPECT_EQ(run({"flow", "create", "n", "--json"}).out,
              "{\n"
              "    \"zri\": \"zri:ostrel:flow:::f1\",\n"
              "    \"versionId\": \"0\",\n"
              "    \"creator\": null,\n"
              "    \"created\": null,\n"
              "    \"name\": \"n\",\n"
              "    \"resources\": []\n"
              "}\n");
}

// No answers are registered here, since a refused command must stop before it talks to the
// service. Exit code 3 goes with conflicting or missing source options and unparsable files, and 1
// with a missing argument, a missing file or a bad number. A malformed ZRI gives 1 for delete,
// show and the --pattern of create, but 3 for update and deploy.
TEST_F(FlowCommands, RefusalsComeBeforeAnyRequest) {
    TempDir dir;
    // An empty object is a valid configuration, so the cases that use this file fail on their
    // option mix and not on the file's content.
    const std::string config = dir.write("flow.json", "{}").string();
    // An unclosed array makes the parser itself fail. The message must name the file by the path
    // that was given.
    const std::string notJson = dir.write("bad.json", "[").string();
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    // The version options are tied to their own source: --flow with --pattern-version is refused
    // although exactly one source is present. An empty message means that the case checks the exit
    // code and the absence of requests, as an empty substring is found in any text.
    for (const auto& c : std::vector<Case>{
             {{"flow", "create", "n", "--config", config, "--pattern", PATTERN},
              3,
              "Only one option --config or --pattern must be specified"},
             {{"flow", "create", "n", "--pattern-version", "2"},
              3,
              "The --pattern must be specified if the --pattern-version is provided"},
             {{"flow", "create", "n", "--config", notJson}, 3, "Cannot parse " + notJson + " configuration file"},
             {{"flow", "create", "n", "--config", dir.path().string() + "/none.json"}, 1, "does not exist"},
             {{"flow", "create", "n", "--pattern", "not-a-zri"}, 1, ""},
             {{"flow", "create"}, 1, ""},
             {{"flow", "update", "no-zri", "--config", config}, 3, ""},
             {{"flow", "update", FLOW}, 3, "One of --config, --pattern, --flow must be provided"},
             {{"flow", "update", FLOW, "--config", config, "--flow", FLOW},
              3,
              "Only one of --config, --pattern, --flow is allowed"},
             {{"flow", "update", FLOW, "--config", config, "--flow-version", "2"},
              3,
              "The --flow must be specified if the --flow-version is provided"},
             {{"flow", "update", FLOW, "--flow", FLOW, "--pattern-version", "2"},
              3,
              "The --pattern must be specified if the --pattern-version is provided"},
             {{"flow", "delete", "no-zri"}, 1, ""},
             {{"flow", "show", "no-zri"}, 1, ""},
             {{"flow", "deploy", "no-zri"}, 3, ""},
             {{"flow", "deploy", FLOW, "--config", notJson}, 3, "Cannot parse " + notJson + " configuration file"},
             {{"flow", "deploy", FLOW, "--timeout", "-1"}, 1, "should be positive"},
             {{"flow", "list", "--quiet", "--json"}, 1, "Only one option"},
         }) {
        const CommandRun result = run(c.args);
        // A case needs at least two words, because args[1] labels the failure. The shortest one,
        // "flow create", has just that.
        EXPECT_EQ(result.exitCode, c.exitCode) << c.args[1] << " " << c.message << "\n" << result.err;
        EXPECT_THAT(result.err, HasSubstr(c.message));
        EXPECT_THAT(sent(), IsEmpty()) << c.message;
    }
}

// An update makes two writes in a fixed order: first the source's name and description go to the
// flow itself, then the definition goes to its versions. The version body therefore carries
// neither name nor description.
TEST_F(FlowCommands, UpdateTakesTheSourcesNameThenMakesANewVersion) {
    answer("POST", FLOW_PATH, CREATED);
    // This answer says version 8 while the one before says 0, so the printed "Version 8" proves
    // that the number comes from the second POST.
    answer("POST", std::string(FLOW_PATH) + "/versions",
           R"({"name":"n","zri":"zri:ostrel:flow:::f1","versionId":"8"})");
    // The ZRI in this answer differs from the one on the command line. The version body must
    // repeat the command line's, so a change that copies it from the answer fails here.
    answer("GET", PATTERN_PATH, R"({"name":"pattern name","description":"pd","zri":"zri:p"})");
    // The source flow is looked up under "latest", and its versionId 7 is what fromFlow must then
    // name. Colons in a path are percent-encoded, so ":::source" is registered as
    // "%3A%3A%3Asource".
    answer("GET", "/flow/v0/flows/zri%3Aostrel%3Aflow%3A%3A%3Asource/versions/latest",
           R"({"name":"source","description":"sd","versionId":"7"})");
    TempDir dir;
    const std::string config =
        dir.write("flow.json", R"({"name":"file name","description":"fd","comments":"c"})").string();
    const std::string versions = "POST /flows/zri%3Aostrel%3Aflow%3A%3A%3Af1/versions ";
    const std::string detail = "POST /flows/zri%3Aostrel%3Aflow%3A%3A%3Af1 ";
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> requests;
    };
    // A file supplies name and description itself and needs no read, while a pattern or a flow
    // costs one GET ahead of the writes. The version is fixed differently: fromPattern passes
    // "latest" on, but fromFlow sends the number that was read, here 7.
    for (const auto& c : std::vector<Case>{
             {{"--config", config},
              {detail + R"({"name":"file name","description":"fd"})",
               versions + R"({"flow":{"comments":"c","resources":[]}})"}},
             {{"--pattern", PATTERN},
              {"GET /patterns/zri%3Aostrel%3Aflow-pattern%3A%3A%3Ap1?withLatestVersion=false",
               detail + R"({"name":"pattern name","description":"pd"})",
               versions + R"({"fromPattern":{"zri":"zri:ostrel:flow-pattern:::p1","versionId":"latest"}})"}},
             {{"--flow", "zri:ostrel:flow:::source"},
              {"GET /flows/zri%3Aostrel%3Aflow%3A%3A%3Asource/versions/latest",
               detail + R"({"name":"source","description":"sd"})",
               versions + R"({"fromFlow":{"zri":"zri:ostrel:flow:::source","versionId":"7"}})"}},
         }) {
        std::vector<std::string> args{"flow", "update", FLOW};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CommandRun result = run(args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, "Version 8 of flow zri:ostrel:flow:::f1 has been created\n");
        // The vectors are compared in order, so a version created before the flow's details are
        // posted fails the test.
        EXPECT_EQ(sent(), c.requests);
    }
    // Quiet gives the new version's ID, not the flow's ZRI that a quiet create prints, so scripts
    // can pass it on as a version.
    EXPECT_EQ(run({"flow", "update", FLOW, "--config", config, "--quiet"}).out, "8\n");
}

TEST_F(FlowCommands, DeleteAndShow) {
    // A 204 reply has no body, so the ZRI in the printed line can come from nothing but the
    // argument.
    platform().on("DELETE", FLOW_PATH, support::Reply{204, ""});
    const CommandRun deleted = run({"flow", "delete", FLOW});
    EXPECT_EQ(deleted.out, "Flow zri:ostrel:flow:::f1 has been deleted\n");
    EXPECT_EQ(run({"flow", "delete", FLOW, "--quiet"}).out, std::string(FLOW) + "\n");
    // This call collects both deletions at once and shows that --quiet changes the output and not
    // the request.
    EXPECT_THAT(sent(), ElementsAre("DELETE /flows/zri%3Aostrel%3Aflow%3A%3A%3Af1",
                                    "DELETE /flows/zri%3Aostrel%3Aflow%3A%3A%3Af1"));

    // Topology and an empty resources array are in the answer but must leave no trace in the plain
    // listing.
    answer("GET", std::string(FLOW_PATH) + "/versions/latest",
           R"({"name":"n","zri":"zri:ostrel:flow:::f1","versionId":"7","creator":"me",
               "topology":{"nodes":[],"links":[]},"resources":[]})");
    EXPECT_EQ(run({"flow", "show", FLOW}).out,
              "Details of the 7 flow version:\n"
              "ZRI                      zri:ostrel:flow:::f1\n"
              "name                     n\n"
              "creator                  me\n"
              "versionId                7\n");
    // Quiet suppresses the details entirely, unlike delete, which still prints the ZRI.
    EXPECT_EQ(run({"flow", "show", FLOW, "--quiet"}).out, "");
    EXPECT_THAT(run({"flow", "show", FLOW, "--json"}).out, HasSubstr("\"versionId\": \"7\""));
    // Catalog resources as the catalog commands show catalogs; a definition that is no created catalog by its
    // plain fields.
    answer("GET", std::string(FLOW_PATH) + "/versions/latest",
           R"({"versionId":"7","resources":[
               {"resourceSettings":{"category":"catalog","resource":{"id":"draft"}}},
               {"resourceSettings":{"category":"catalog","resource":{"id":"c1","zri":"zri:ostrel:data:::c1",
                "name":"C","summary":"S","description":"D","tags":[],"version":1,
                "created":"2024-01-01T00:00:00Z","layers":[]}}}]})");
    // The new answer replaces the earlier one on the same path. The first resource has just an id
    // and is listed by its raw fields; the second is complete and gets the catalog layout. There,
    // values missing from the answer show as defaults, such as false, <empty> or -1 for the
    // metadata versions, and the creation time loses its zero seconds: 00:00:00Z becomes 00:00Z.
    EXPECT_EQ(run({"flow", "show", FLOW}).out,
              "Details of the 7 flow version:\n"
              "versionId                7\n"
              "\n"
              "Resources:\n"
              "\n"
              "category                 catalog\n"
              "id                       draft\n"
              "\n"
              "category                 catalog\n"
              "ID                       c1\n"
              "name                     C\n"
              "ZRI                      zri:ostrel:data:::c1\n"
              "summary                  S\n"
              "description              D\n"
              "notifications enabled?   false\n"
              "tags                     <empty>\n"
              "billing tags             <empty>\n"
              "created                  2024-01-01T00:00Z\n"
              "config version           1\n"
              "metadata version         -1\n"
              "metadata minimum version -1\n"
              "layers                   \n"
              "type ID   name\n"
              "replication              \n"
              "role                ID\n");
    // Styled on a terminal: bold labels, the resource name's leading parts in grey.
    harness_.terminal(true);
    // The label is padded to 25 columns before it is styled, so the spaces lie between the bold-on
    // and bold-off codes. Padding the styled text instead would count the escape characters and
    // shift the values. The last answer has no ZRI for the flow itself, so the match comes from
    // the catalog's block.
    EXPECT_THAT(run({"flow", "show", FLOW}).out, HasSubstr("\x1B[1mZRI                      \x1B[22m"));
}

// The dates are deliberately out of order across the two pages, so sorting page by page would not
// give the expected listing.
TEST_F(FlowCommands, ListReadsEveryPageSortsNewestFirstAndFilters) {
    // A handler is needed because both pages live under one path and differ in the query alone.
    platform().onPrefix("GET", "/flow/v0/flows", [](const support::RecordedRequest& request) {
        // The offset counts pages and not items: after a first page of two items the next request
        // is offset=1, not offset=2. Two items plus one reach the total of 3, and reading stops.
        if (request.query == "offset=0") {
            return support::Reply::json(
                R"({"offset":0,"limit":2,"count":2,"total":3,"items":[
                    {"name":"old","zri":"zri:ostrel:flow:::old","created":"2024-01-01T00:00:00Z"},
                    {"name":"none","zri":"zri:ostrel:flow:::none"}]})");
        }
        return support::Reply::json(
            R"({"offset":1,"limit":2,"count":1,"total":3,"items":[
                {"name":"New dev","zri":"zri:ostrel:flow:::dev-1","created":"2024-06-01T10:00:00+02:00"}]})");
    });
    // The flow without a date goes last. Dates are printed as the service sent them, with their
    // +02:00 kept. A column is as wide as its longest value plus 10: the 23 characters of
    // "zri:ostrel:flow:::dev-1" put the name at column 33, counted from zero.
    EXPECT_EQ(run({"flow", "list"}).out,
              "ZRI                              name             created\n"
              "zri:ostrel:flow:::dev-1          New dev          2024-06-01T10:00:00+02:00\n"
              "zri:ostrel:flow:::old            old              2024-01-01T00:00:00Z\n"
              "zri:ostrel:flow:::none           none             \n"
              "\n"
              "Use qev flow show <flow ZRI> to display more information about a flow\n");
    EXPECT_THAT(sent(), ElementsAre("GET /flows?offset=0", "GET /flows?offset=1"));
    EXPECT_EQ(run({"flow", "list", "--quiet"}).out,
              "zri:ostrel:flow:::dev-1\nzri:ostrel:flow:::old\nzri:ostrel:flow:::none\n");
    // The filter works on the pages already read. Had it been added to the query, the handler
    // would no longer see exactly "offset=0" and the "old" flow further down could not be found.
    EXPECT_EQ(run({"flow", "list", "dev"}).out,
              "ZRI                              name             created\n"
              "zri:ostrel:flow:::dev-1          New dev          2024-06-01T10:00:00+02:00\n"
              "\n"
              "Use qev flow show <flow ZRI> to display more information about a flow\n");
    // Matching is case-sensitive: "new" does not find "New dev", and an empty quiet result prints
    // nothing, not even a line break.
    EXPECT_EQ(run({"flow", "list", "new", "--quiet"}).out, "");
    // A list entry has no resources key, although the JSON of a created flow shows an empty array
    // for it.
    EXPECT_EQ(run({"flow", "list", "old", "--json"}).out,
              "{\"items\": [{\n"
              "    \"zri\": \"zri:ostrel:flow:::old\",\n"
              "    \"versionId\": null,\n"
              "    \"creator\": null,\n"
              "    \"created\": \"2024-01-01T00:00:00Z\",\n"
              "    \"name\": \"old\"\n"
              "}]}\n");
    EXPECT_THAT(run({"flow", "list", "--help"}).out, HasSubstr("Example: qev flow list my-flow"));
}

TEST_F(FlowCommands, AnEmptyListingAndOneThatShrinksWhileItIsRead) {
    answer("GET", "/flow/v0/flows", R"({"offset":0,"limit":20,"count":0,"total":0,"items":[]})");
    // With no rows the heading still appears, but without the hint about flow show. The columns
    // shrink to the bare margin of 10, as the longest value has length 0.
    EXPECT_EQ(run({"flow", "list"}).out, "ZRI       name      created\n");
    EXPECT_EQ(run({"flow", "list", "--quiet"}).out, "");
    EXPECT_EQ(run({"flow", "list", "--json"}).out, "{\"items\": []}\n");
    // The first page promises three items and delivers one; every later page is empty and reports
    // a total of 1. A reader that waited for the promised three would ask forever, so an empty
    // page has to end the loop.
    platform().on("GET", "/flow/v0/flows", [](const support::RecordedRequest& request) {
        if (request.query == "offset=0") {
            return support::Reply::json(R"({"limit":1,"count":1,"total":3,"items":[{"name":"a"}]})");
        }
        return support::Reply::json(R"({"limit":1,"count":0,"total":1,"items":[]})");
    });
    // Drops the requests of the three runs above, which would otherwise stand before the two
    // expected below.
    platform().clearRecords();
    const CommandRun shrunk = run({"flow", "list", "--quiet"});
    EXPECT_EQ(shrunk.exitCode, 0) << shrunk.err;
    EXPECT_THAT(sent(), ElementsAre("GET /flows?offset=0", "GET /flows?offset=1"));
}

// A deployment that reports the states in turn on its reads.
void scriptPlan(support::FakePlatform& platform, const std::string& path, const std::string& idKey,
                std::vector<std::string> states) {
    // The counter sits behind a shared pointer because the lambda is not mutable and its captured
    // copies are const. Copies of the handler then also advance the same count.
    auto reads = std::make_shared<std::size_t>(0);
    platform.on("GET", path, [states, reads, idKey](const support::RecordedRequest&) {
        // Once the list is used up the last state repeats, so {"deploying"} describes a plan that
        // does not finish. With {"a","b"} the reads give a, b, b and so on. The list must not be
        // empty, or at() throws on the first read.
        const std::string& state = states.at(std::min(*reads, states.size() - 1));
        ++*reads;
        // With idKey "deploymentId" and state "deployed" the body ends in
        // "deploymentId":"d-1","planState":"deployed". The versionId is 4 whatever path is
        // scripted.
        return support::Reply::json(R"({"zri":"zri:ostrel:flow:::f1","versionId":"4",")" + idKey +
                                    R"(":"d-1","planState":")" + state + R"("})");
    });
}

// Creating a plan does not start it: the command posts the plan, posts its execution and then
// reads it until the state is final.
TEST_F(FlowCommands, DeployCreatesExecutesAndWaitsForThePlan) {
    const std::string versions = std::string(FLOW_PATH) + "/versions";
    // The plan is requested for "latest", but the answer names version 4, and the later requests
    // must use that number. Otherwise a version added meanwhile could redirect them.
    answer("POST", versions + "/latest/deployments",
           R"({"versionId":"4","deploymentId":"d-1","planState":"inReview"})");
    platform().on("POST", versions + "/4/deployments/d-1/operations/execute", support::Reply{204, ""});
    scriptPlan(platform(), versions + "/4/deployments/d-1", "deploymentId", {"inReview", "deploying", "deployed"});
    const CommandRun result = run({"flow", "deploy", FLOW});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out,
              "Flow deployment plan has been deployed\n"
              "\n"
              "Details of the flow deployment plan:\n"
              "  deploymentId             d-1\n"
              "  planState                deployed\n"
              "  zri                      zri:ostrel:flow:::f1\n"
              "  versionId                4\n");
    const std::string plan = "/flows/zri%3Aostrel%3Aflow%3A%3A%3Af1/versions/4/deployments/d-1";
    // Without a settings file the body is the default ttl alone. The three GETs match the three
    // scripted states, so reading ends at "deployed".
    EXPECT_THAT(sent(),
                ElementsAre("POST /flows/zri%3Aostrel%3Aflow%3A%3A%3Af1/versions/latest/deployments "
                            R"({"ttl":86400})",
                            "POST " + plan + "/operations/execute", "GET " + plan, "GET " + plan, "GET " + plan));
    // Three reads need two sleeps: the first read follows the execution at once, and no sleep
    // comes after the final state.
    EXPECT_EQ(clock_->sleeps(),
              (std::vector<std::chrono::milliseconds>{std::chrono::seconds(10), std::chrono::seconds(10)}));
    // Settings of a file as they are; quiet and JSON forms.
    TempDir dir;
    const std::string config = dir.write("settings.json", R"({"deploymentEnvironment":"dev"})").string();
    // The script is not rewound between runs. Its three states are used up, so this run and the
    // JSON one below read "deployed" straight away.
    EXPECT_EQ(run({"flow", "deploy", FLOW, "--config", config, "--quiet"}).out, "deployed\n");
    // The plan's creation is the first request of the run. The file's object is matched up to its
    // closing brace, which shows that no default ttl is mixed into given settings.
    EXPECT_THAT(sent().front(), HasSubstr(R"(/deployments {"deploymentEnvironment":"dev"})"));
    EXPECT_THAT(run({"flow", "deploy", FLOW, "--json"}).out, HasSubstr("\"planState\": \"deployed\""));
}

// A deployment fails in two ways: by a final state other than "deployed", or by running out of
// time. Both give exit code 3 and leave standard output empty.
TEST_F(FlowCommands, DeployFailsOnAFailedStateAndAtItsTimeOut) {
    const std::string versions = std::string(FLOW_PATH) + "/versions";
    // This answer has no planState, so the last state named in a time-out message must come from a
    // read of the plan.
    answer("POST", versions + "/latest/deployments", R"({"versionId":"4","deploymentId":"d-1"})");
    platform().on("POST", versions + "/4/deployments/d-1/operations/execute", support::Reply{204, ""});
    using std::chrono::seconds;
    struct Case {
        std::vector<std::string> states;
        std::vector<std::string> extra;
        std::string message;
        std::vector<std::chrono::milliseconds> sleeps;  // of a time-out: the wait lasts the time asked
    };
    for (const auto& c : std::vector<Case>{
             {{"deployingWithErrors"}, {}, "Flow deployment has failed\n\nDetails of the flow deployment plan:"},
             {{"undeployed"}, {}, "Flow deployment has failed"},
             {{"somethingNew"}, {}, "planState                <none>"},
             {{"deploying"},
              {"--timeout", "30"},
              "The flow deployment plan has not finished within 30 seconds; its last state is deploying",
              {seconds(10), seconds(10), seconds(10)}},
             {{"deploying"},
              {"--timeout", "15"},
              "The flow deployment plan has not finished within 15 seconds; its last state is deploying",
              {seconds(10), seconds(5)}},
             {{"deploying"},
              {"--timeout", "1"},
              "The flow deployment plan has not finished within 1 second; its last state is deploying",
              {seconds(1)}},
             {{"deploying"},
              {"--timeout", "0"},
              "The flow deployment plan has not finished within 0 seconds; its last state is deploying",
              {}},
         }) {
        // Scripting the path again in every round replaces the handler and starts its read count
        // at zero.
        scriptPlan(platform(), versions + "/4/deployments/d-1", "deploymentId", c.states);
        std::vector<std::string> args{"flow", "deploy", FLOW};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        // The clock keeps the sleeps of earlier rounds too, so their number is noted here and
        // skipped in the comparison below.
        const std::size_t slept = clock_->sleeps().size();
        const CommandRun result = run(args);
        EXPECT_EQ(result.exitCode, 3) << c.message;
        EXPECT_THAT(result.err, HasSubstr(c.message));
        EXPECT_EQ(result.out, "");
        // The list is copied once so that both iterators below belong to the same vector.
        const auto sleeps = clock_->sleeps();
        // The cases without a --timeout end on their first state and leave the sleeps field unset,
        // so it is compared just for the time-outs.
        if (!c.extra.empty()) {
            EXPECT_EQ(std::vector<std::chrono::milliseconds>(sleeps.begin() + static_cast<std::ptrdiff_t>(slept),
                                                             sleeps.end()),
                      c.sleeps)
                << c.message;
        }
    }
}

// An interrupt of the process during a sleep between polls ends the command with a failure, not the process.
TEST_F(FlowCommands, AnInterruptDuringTheWaitForThePlanFailsTheCommand) {
    QEV_SKIP_WITHOUT_CONSOLE();
    const std::string versions = std::string(FLOW_PATH) + "/versions";
    // Needed by undeploy, which looks up the newest version number before it plans; deploy posts
    // to "latest" directly.
    answer("GET", versions + "/latest", R"({"versionId":"4"})");
    answer("POST", versions + "/latest/deployments", R"({"versionId":"4","deploymentId":"d-1"})");
    answer("POST", versions + "/4/undeployments", R"({"versionId":"4","undeploymentId":"d-1"})");
    platform().on("POST", versions + "/4/deployments/d-1/operations/execute", support::Reply{204, ""});
    platform().on("POST", versions + "/4/undeployments/d-1/operations/execute", support::Reply{204, ""});
    // One repeated unfinished state keeps the command waiting, so nothing but the interrupt can
    // end it well before a time-out.
    scriptPlan(platform(), versions + "/4/deployments/d-1", "deploymentId", {"deploying"});
    scriptPlan(platform(), versions + "/4/undeployments/d-1", "undeploymentId", {"undeploying"});
    for (const auto* command : {"deploy", "undeploy"}) {
        // The waits of 10 s between polls.
        auto clock =
            std::make_shared<qev::test::InterruptProbeClock>(std::chrono::milliseconds(9500), std::chrono::seconds(10));
        // Every command gets a clock of its own, so that the second run does not start from the
        // first one's state.
        harness_.clock(clock);
        const CommandRun result = qev::test::runInterrupted(*clock, [&] { return run({"flow", command, FLOW}); });
        EXPECT_EQ(result.exitCode, 3) << command << ": " << result.err;
        EXPECT_THAT(result.err, HasSubstr("Asynchronous operation polling was interrupted")) << command;
    }
}

// Unlike deploy, this command first reads which version is the newest, then creates the plan under
// that number. "deployed" is where an undeployment may start, so here it means keep waiting.
TEST_F(FlowCommands, UndeployPlansTheNewestVersionAndWaitsThroughDeployed) {
    const std::string versions = std::string(FLOW_PATH) + "/versions";
    answer("GET", versions + "/latest", R"({"versionId":"5"})");
    answer("POST", versions + "/5/undeployments", R"({"versionId":"5","undeploymentId":"d-1"})");
    platform().on("POST", versions + "/5/undeployments/d-1/operations/execute", support::Reply{204, ""});
    scriptPlan(platform(), versions + "/5/undeployments/d-1", "undeploymentId", {"deployed", "undeployed"});
    const CommandRun result = run({"flow", "undeploy", FLOW, "--quiet"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "undeployed\n");
    const std::string plan = "/flows/zri%3Aostrel%3Aflow%3A%3A%3Af1/versions/5/undeployments/d-1";
    // The scripted plan reports version 4, yet both reads stay on version 5: the path comes from
    // the creation's answer and is not rebuilt from what a read returns.
    EXPECT_THAT(sent(),
                ElementsAre("GET /flows/zri%3Aostrel%3Aflow%3A%3A%3Af1/versions/latest",
                            R"(POST /flows/zri%3Aostrel%3Aflow%3A%3A%3Af1/versions/5/undeployments {"ttl":86400})",
                            "POST " + plan + "/operations/execute", "GET " + plan, "GET " + plan));
    EXPECT_THAT(run({"flow", "undeploy", FLOW}).out, HasSubstr("Flow deployment plan has been undeployed\n\n"));
    // The same word is judged by the operation: "deploying" keeps a deployment waiting but makes
    // an undeployment fail at once.
    scriptPlan(platform(), versions + "/5/undeployments/d-1", "undeploymentId", {"deploying"});
    const CommandRun failed = run({"flow", "undeploy", FLOW});
    EXPECT_EQ(failed.exitCode, 3);
    EXPECT_THAT(failed.err, HasSubstr("Flow undeployment plan has failed"));
}

TEST_F(FlowCommands, TheFamilyIsHiddenButRuns) {
    // The word must be absent from the whole top-level help, so a description of another command
    // that mentions it would fail here as well.
    EXPECT_THAT(run({"--help"}).out, Not(HasSubstr("flow")));
    const CommandRun group = run({"flow", "--help"});
    EXPECT_EQ(group.exitCode, 0);
    // The group's own help works but names none of its children. The check is by substring, so
    // "deploy" covers undeploy too.
    for (const char* child : {"create", "delete", "list", "show", "update", "deploy", "pattern", "version"}) {
        EXPECT_THAT(group.out, Not(HasSubstr(child)));
    }
    EXPECT_THAT(run({"flow", "version", "deployment", "--help"}).out, Not(HasSubstr("execute")));
    // A hidden command three levels down must still be found and answer its help.
    EXPECT_EQ(run({"flow", "pattern", "version", "list", "--help"}).exitCode, 0);
}

}  // namespace
