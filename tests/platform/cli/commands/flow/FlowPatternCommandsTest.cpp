// The flow pattern and pattern version commands in process against the fake flow service: requests, every output
// format, refusals and their exit codes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FlowTestSupport.h"
#include "support/TempDir.h"

namespace {

using qev::test::CommandRun;
using qev::test::TempDir;
using qev::test::flow::FlowCommands;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using FlowPatternCommands = FlowCommands;

// Used for creations and for both POSTs of an update. Its version 2 is the number the update
// messages must print, and its ZRI is the one a creation reports.
const char* const PATTERN_ANSWER = R"({"name":"p","zri":"zri:ostrel:flow-pattern:::p1","versionId":"2"})";

// The name argument replaces the one in the file. From a flow, the chosen version is read first,
// because its description has to be copied into the request.
TEST_F(FlowPatternCommands, CreateFromAFileOrAFlowVersion) {
    answer("POST", "/flow/v0/patterns", PATTERN_ANSWER);
    answer("GET", std::string(FLOW_PATH) + "/versions/3", R"({"name":"f","description":"flow d","versionId":"3"})");
    TempDir dir;
    // The two files separate a missing description from an empty one. The missing one is sent as a
    // single space, while the empty one is kept as it is, so a test for emptiness alone would mix
    // them up.
    const std::string noDescription = dir.write("a.json", R"({"name":"file","comments":"c"})").string();
    const std::string emptyDescription = dir.write("b.json", R"({"description":""})").string();
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> requests;
    };
    // A file needs one request, a flow version two. The fromFlow body takes the ZRI and version 3
    // from the options but the description "flow d" from the answer, and the name remains the
    // argument "P".
    for (
        const auto& c : std::vector<Case>{
            {{"--config", noDescription},
             {R"(POST /patterns {"flow":{"comments":"c","resources":[],"name":"P","description":" "}})"}},
            {{"--config", emptyDescription},
             {R"(POST /patterns {"flow":{"resources":[],"name":"P","description":""}})"}},
            {{"--flow-zri", FLOW, "--flow-version", "3"},
             {"GET /flows/zri%3Aostrel%3Aflow%3A%3A%3Af1/versions/3",
              R"(POST /patterns {"fromFlow":{"zri":"zri:ostrel:flow:::f1","versionId":"3","name":"P","description":"flow d"}})"}},
        }) {
        std::vector<std::string> args{"flow", "pattern", "create", "P"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CommandRun result = run(args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, "Flow pattern zri:ostrel:flow-pattern:::p1 has been created\n");
        EXPECT_EQ(sent(), c.requests);
    }
    // Quiet prints the ZRI from the service's answer, ready for use in the next command.
    EXPECT_EQ(run({"flow", "pattern", "create", "P", "--config", noDescription, "--quiet"}).out,
              "zri:ostrel:flow-pattern:::p1\n");
}

// Nothing is registered for these cases, so they must end before a request is made. Conflicting or
// incomplete source options give 3, while a negative number or a missing argument gives 1. A
// malformed ZRI gives 1 for delete and show, but 3 for update and for listing or deleting
// versions.
TEST_F(FlowPatternCommands, RefusalsComeBeforeAnyRequest) {
    TempDir dir;
    const std::string config = dir.write("p.json", "{}").string();
    // An empty array is valid JSON but not an object, and it is refused with the same message as a
    // file that cannot be parsed.
    const std::string array = dir.write("array.json", "[]").string();
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    // Where the message is empty, the exit code and the absence of requests are what is checked. A
    // flow as the source needs an explicit version here, whereas an update from a flow takes its
    // latest.
    for (const auto& c : std::vector<Case>{
             {{"create", "P", "--config", config, "--flow-zri", FLOW},
              3,
              "Only one option --config or --flow-zri must be specified"},
             {{"create", "P"}, 3, "Either --config or --flow-zri must be specified"},
             {{"create", "P", "--flow-zri", FLOW},
              3,
              "The --flow-version must be specified if the --flow-zri is provided"},
             {{"create", "P", "--flow-zri", FLOW, "--flow-version", "-1"},
              1,
              "Parameter --flow-version should be positive (found -1)"},
             {{"create", "P", "--config", array}, 3, "Cannot parse " + array + " pattern configuration file"},
             {{"update", PATTERN}, 3, "One of --config, --pattern, --flow must be provided"},
             {{"update", PATTERN, "--config", config, "--flow", FLOW},
              3,
              "Only one of --config, --pattern, --flow is allowed"},
             {{"update", PATTERN, "--flow", FLOW, "--pattern-version", "1"},
              3,
              "The --pattern must be specified if the --pattern-version is provided"},
             {{"update", "nope", "--config", config}, 3, ""},
             {{"delete", "nope"}, 1, ""},
             {{"show", "nope"}, 1, ""},
             {{"version", "list", "nope"}, 3, ""},
             {{"version", "show", PATTERN}, 1, ""},
             {{"version", "delete", "nope", "1"}, 3, ""},
         }) {
        // The cases begin after "flow pattern", which is put in front of them here.
        std::vector<std::string> args{"flow", "pattern"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CommandRun result = run(args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.message << "\n" << result.err;
        EXPECT_THAT(result.err, HasSubstr(c.message));
        EXPECT_THAT(sent(), IsEmpty()) << c.message;
    }
    // --flow-version 0 passes the option check.
    answer("GET", std::string(FLOW_PATH) + "/versions/0", R"({"versionId":"0"})");
    answer("POST", "/flow/v0/patterns", PATTERN_ANSWER);
    // Success needs both answers above, so the 0 has travelled into the path /versions/0 and was
    // not taken for a missing option.
    EXPECT_EQ(run({"flow", "pattern", "create", "P", "--flow-zri", FLOW, "--flow-version", "0"}).exitCode, 0);
}

// As with flows, the source's name and description are posted to the pattern first and the new
// version follows. Both kinds of source are read before anything is written, so a source that
// cannot be found leaves the pattern as it was.
TEST_F(FlowPatternCommands, UpdateFromAPatternOrAFlow) {
    answer("GET", "/flow/v0/patterns/zri%3Aostrel%3Aflow-pattern%3A%3A%3Asource",
           R"({"name":"source","description":"sd"})");
    // The flow is read as "latest" and reports version 7, which the fromFlow body must name
    // instead of the word.
    answer("GET", std::string(FLOW_PATH) + "/versions/latest", R"({"name":"f","description":"fd","versionId":"7"})");
    answer("POST", PATTERN_PATH, PATTERN_ANSWER);
    answer("POST", std::string(PATTERN_PATH) + "/versions", PATTERN_ANSWER);
    const std::string target = "/patterns/zri%3Aostrel%3Aflow-pattern%3A%3A%3Ap1";
    EXPECT_EQ(run({"flow", "pattern", "update", PATTERN, "--pattern", "zri:ostrel:flow-pattern:::source"}).out,
              "Version 2 of flow pattern zri:ostrel:flow-pattern:::p1 has been created\n");
    // A pattern as the source is passed on as version "latest", since this read asks for no
    // version and its answer has none.
    EXPECT_THAT(
        sent(),
        ElementsAre(
            "GET /patterns/zri%3Aostrel%3Aflow-pattern%3A%3A%3Asource?withLatestVersion=false",
            "POST " + target + R"( {"name":"source","description":"sd"})",
            "POST " + target +
                R"(/versions {"fromPattern":{"zri":"zri:ostrel:flow-pattern:::source","versionId":"latest"}})"));
    // Quiet prints the version number alone. The preceding sent() has emptied the record, so the
    // next check sees this run's three requests.
    EXPECT_EQ(run({"flow", "pattern", "update", PATTERN, "--flow", FLOW, "--quiet"}).out, "2\n");
    EXPECT_THAT(sent(), ElementsAre("GET /flows/zri%3Aostrel%3Aflow%3A%3A%3Af1/versions/latest",
                                    "POST " + target + R"( {"name":"f","description":"fd"})",
                                    "POST " + target +
                                        R"(/versions {"fromFlow":{"zri":"zri:ostrel:flow:::f1","versionId":"7"}})"));
}

TEST_F(FlowPatternCommands, DeleteShowAndList) {
    // The reply has no body, so the printed ZRI is the one from the command line.
    platform().on("DELETE", PATTERN_PATH, support::Reply{204, ""});
    EXPECT_EQ(run({"flow", "pattern", "delete", PATTERN}).out,
              "Flow pattern zri:ostrel:flow-pattern:::p1 has been deleted\n");
    EXPECT_EQ(run({"flow", "pattern", "delete", PATTERN, "--quiet"}).out, std::string(PATTERN) + "\n");
    // The force parameter is written out even when it is false.
    EXPECT_THAT(sent(), ElementsAre("DELETE /patterns/zri%3Aostrel%3Aflow-pattern%3A%3A%3Ap1?force=false",
                                    "DELETE /patterns/zri%3Aostrel%3Aflow-pattern%3A%3A%3Ap1?force=false"));

    // Fields the answer lacks, such as the creation date, get no line at all.
    answer("GET", PATTERN_PATH, R"({"name":"p","zri":"zri:ostrel:flow-pattern:::p1","comments":"c"})");
    EXPECT_EQ(run({"flow", "pattern", "show", PATTERN}).out,
              "Details of the flow pattern:\n"
              "ZRI                      zri:ostrel:flow-pattern:::p1\n"
              "name                     p\n"
              "comments                 c\n");
    // The quiet form prints nothing but still makes the request, so its exit code can tell whether
    // the pattern exists.
    EXPECT_EQ(run({"flow", "pattern", "show", PATTERN, "--quiet"}).out, "");
    EXPECT_THAT(sent(), ElementsAre("GET /patterns/zri%3Aostrel%3Aflow-pattern%3A%3A%3Ap1?withLatestVersion=false",
                                    "GET /patterns/zri%3Aostrel%3Aflow-pattern%3A%3A%3Ap1?withLatestVersion=false"));

    // The count equals the total, so one page is enough although the answer gives no limit. The
    // names and ZRIs are chosen so that "dev" hits the second item by its name and the third by
    // its ZRI, but misses "DEV" because of the case.
    answer("GET", "/flow/v0/patterns",
           R"({"count":3,"total":3,"items":[{"name":"DEV","zri":"zri:x:a"},
               {"name":"my-dev-pattern","zri":"zri:x:b","created":"2024-01-01T00:00:00Z"},
               {"name":"q","zri":"zri:x:dev","created":"2024-02-01T00:00:00Z"}]})");
    // The newest comes first, against the order of the answer. A column is its longest value plus
    // 5: "zri:x:dev" has 9 characters, so the name starts after 14.
    EXPECT_EQ(run({"flow", "pattern", "list", "dev"}).out,
              "ZRI           name               created\n"
              "zri:x:dev     q                  2024-02-01T00:00:00Z\n"
              "zri:x:b       my-dev-pattern     2024-01-01T00:00:00Z\n"
              "\n"
              "Use qev flow pattern show <flow pattern ZRI> to display more information about a flow pattern\n");
    // The quiet list ends with an extra empty line, which the quiet list of flows does not have.
    // The undated item comes last.
    EXPECT_EQ(run({"flow", "pattern", "list", "--quiet", "--linkable"}).out, "zri:x:dev\nzri:x:b\nzri:x:a\n\n");
    // The linkable parameter is sent in both runs, as false when the option is not given.
    EXPECT_THAT(sent(), ElementsAre("GET /patterns?linkable=false&offset=0", "GET /patterns?linkable=true&offset=0"));
    answer("GET", "/flow/v0/patterns", R"({"count":0,"total":0,"items":[]})");
    // Without rows the columns shrink to the margin of 5, and the hint is left out. The quiet form
    // below prints nothing, so the extra empty line belongs to a list with entries.
    EXPECT_EQ(run({"flow", "pattern", "list"}).out, "ZRI  name created\n");
    EXPECT_EQ(run({"flow", "pattern", "list", "--quiet"}).out, "");
    EXPECT_EQ(run({"flow", "pattern", "list", "--json"}).out, "{\"items\": []}\n");
    EXPECT_THAT(run({"flow", "pattern", "list", "--help"}).out,
                HasSubstr("Example: qev flow pattern list my-flow-pattern"));
}

// Covers listing, showing and deleting versions in turn on one pattern. Each answer is registered
// just before the runs that need it.
TEST_F(FlowPatternCommands, Versions) {
    const std::string versions = std::string(PATTERN_PATH) + "/versions";
    // Two of the items have no date, so the listing has to leave the created column blank and
    // still keep the comments aligned.
    answer("GET", versions,
           R"({"count":3,"total":3,"items":[{"versionId":"3","created":"2024-03-01T00:00:00Z","comments":"third"},
               {"versionId":"2"},{"versionId":"1","comments":"first"}]})");
    EXPECT_EQ(run({"flow", "pattern", "version", "list", PATTERN}).out,
              "versionId  created                       comments\n"
              "3          2024-03-01T00:00:00Z          third\n"
              "2                                        \n"
              "1                                        first\n"
              "\n"
              "Use qev flow pattern version show <pattern ZRI> <pattern version ID> to display more information about "
              "a flow pattern version\n");
    // No extra empty line follows here, in contrast to the quiet list of patterns.
    EXPECT_EQ(run({"flow", "pattern", "version", "list", PATTERN, "--quiet"}).out, "3\n2\n1\n");
    // The service is asked for descending versions, which gives an order even though undated items
    // could not be sorted by date. The colon in the sort value is percent-encoded.
    EXPECT_THAT(
        sent(),
        ElementsAre("GET /patterns/zri%3Aostrel%3Aflow-pattern%3A%3A%3Ap1/versions?offset=0&sort=version%3Adesc",
                    "GET /patterns/zri%3Aostrel%3Aflow-pattern%3A%3A%3Ap1/versions?offset=0&sort=version%3Adesc"));

    // The heading takes the version ID, and the same value is repeated among the fields.
    answer("GET", versions + "/3", R"({"name":"p","versionId":"3"})");
    EXPECT_EQ(run({"flow", "pattern", "version", "show", PATTERN, "3"}).out,
              "Details of the 3 flow pattern version:\n"
              "name                     p\n"
              "versionId                3\n");
    EXPECT_EQ(run({"flow", "pattern", "version", "show", PATTERN, "3", "--quiet"}).out, "");

    // "latest" and "all" are path segments like a number, so each needs an answer of its own.
    for (const std::string version : {"latest", "3", "all"})
        platform().on("DELETE", versions + "/" + version, support::Reply{204, ""});
    // Throws away the requests of the two show runs, so that the last check sees deletions alone.
    sent();
    // "latest" has a wording of its own; with the number's pattern it would read "Version latest".
    EXPECT_EQ(run({"flow", "pattern", "version", "delete", PATTERN, "latest"}).out,
              "Latest version of flow pattern zri:ostrel:flow-pattern:::p1 has been deleted\n");
    EXPECT_EQ(run({"flow", "pattern", "version", "delete", PATTERN, "3"}).out,
              "Version 3 of flow pattern zri:ostrel:flow-pattern:::p1 has been deleted\n");
    // Quiet repeats the version argument as it was given, even when it is a word and not a number.
    EXPECT_EQ(run({"flow", "pattern", "version", "delete", PATTERN, "all", "--quiet"}).out, "all\n");
    const std::string path = "DELETE /patterns/zri%3Aostrel%3Aflow-pattern%3A%3A%3Ap1/versions/";
    // The words reach the service unchanged: "latest" is not looked up first, and "all" is one
    // request and not one per version.
    EXPECT_THAT(sent(), ElementsAre(path + "latest", path + "3", path + "all"));
}

}  // namespace
