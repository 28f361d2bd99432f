// The reading service commands (list, show, manifest show, openapi show, version list) in process against the fake
// registry: their requests, the exact text of every output format, and their failures with exit codes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cli/commands/service/ServiceFixture.h"
#include "platform/cli/util/ConsoleFormatHelper.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The first service carries an unknown member, "surprise", which must not reach the output. The
// second lacks state and protocol, and its name of 57 characters is wider than the 50-character
// name column.
const std::string SERVICES =
    R"([{"name":"Routing","version":"7.87.0","zri":"zri:ostrel::org:service/routing","state":"Running",)"
    R"("protocol":"REST","surprise":true},)"
    R"({"name":"A service name that is sixty characters long, or so it is","version":"1.0.0","zri":"zri:s:2"}])";

// Fills up with blanks on the right and never cuts. The size check comes first because width -
// text.size() is unsigned and would wrap for a longer text. Callers put the separating blank into
// a cell's text, as in pad("Routing ", 50), which adds 42 blanks.
std::string pad(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// All formats are built from the same answer. In JSON a missing id or protocol is written as null,
// whereas a missing state is left out.
TEST_F(ServiceCommands, ListInEveryFormat) {
    platform().on("GET", std::string(REGISTRY) + "/services", support::Reply::json(SERVICES));
    // The header pads its last column too, to 66, while the ZRI in a row is printed without
    // padding.
    const std::string header = pad("name", 50) + pad("version", 15) + pad("ZRI", 66);
    // The long name pushes its row to the right: one blank separates it from the version, and
    // "1.0.0" is still filled up to 15 characters.
    const std::string text = header + "\n" + pad("Routing ", 50) + pad("7.87.0 ", 15) +
                             "zri:ostrel::org:service/routing\n"
                             "A service name that is sixty characters long, or so it is 1.0.0          zri:s:2\n\n"
                             "Use qev service show <service ZRI> to display more information about a service\n";
    // The members come in the JSON writer's order.
    const std::string json =
        "{\"services\": [\n"
        "    {\n"
        "        \"zri\": \"zri:ostrel::org:service/routing\",\n"
        "        \"protocol\": \"REST\",\n"
        "        \"name\": \"Routing\",\n"
        "        \"id\": null,\n"
        "        \"state\": \"Running\",\n"
        "        \"version\": \"7.87.0\"\n"
        "    },\n"
        "    {\n"
        "        \"zri\": \"zri:s:2\",\n"
        "        \"protocol\": null,\n"
        "        \"name\": \"A service name that is sixty characters long, or so it is\",\n"
        "        \"id\": null,\n"
        "        \"version\": \"1.0.0\"\n"
        "    }\n"
        "]}\n";
    struct Case {
        std::vector<std::string> flags;
        std::string out;
    };
    for (const auto& c : std::vector<Case>{{{}, text},
                                           {{"--json"}, json},
                                           {{"--quiet"}, "zri:ostrel::org:service/routing\nzri:s:2\n"},
                                           {{"--scope", "project-1"}, text}}) {
        std::vector<std::string> args{"service", "list"};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        const auto result = run(args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, c.out) << (c.flags.empty() ? "text" : c.flags.front());
    }
    // Four runs, four equal lines: --scope changes neither the path nor the query.
    EXPECT_EQ(registryRequests(), std::vector<std::string>(4, "GET /services"));
    expectFreshRequestIds();
}

// Styling applies to the terminal output only. An empty list prints the header without the closing
// hint, and --quiet prints nothing at all for it.
TEST_F(ServiceCommands, ListOnATerminalIsStyled) {
    // Overrides the pipe set by the fixture's constructor and has to come before the first run.
    harness_.terminal(true);
    platform().on("GET", std::string(REGISTRY) + "/services", support::Reply::json("[]"));
    const ostrel::platform::cli::ConsoleFormatHelper styled(true);
    // Bold goes around the padded text. Padding the styled text instead would count the control
    // sequences and make the visible columns too narrow.
    const std::string header =
        styled.bold(pad("name", 50)) + styled.bold(pad("version", 15)) + styled.bold(pad("ZRI", 66));
    EXPECT_EQ(run({"service", "list"}).out, header + "\n");
    EXPECT_EQ(run({"service", "list", "--quiet"}).out, "");
    EXPECT_EQ(run({"service", "list", "--json"}).out, "{\"services\": []}\n");

    // Registering the same method and path again replaces the empty list for the run below.
    platform().on("GET", std::string(REGISTRY) + "/services",
                  support::Reply::json(R"([{"name":"n","version":"1","zri":"zri:a:b"}])"));
    // Only the command inside the hint is bold; the words around it stay plain.
    EXPECT_EQ(run({"service", "list"}).out,
              header + "\n" + pad("n ", 50) + pad("1 ", 15) + styled.formatZri("zri:a:b") + "\n\nUse " +
                  styled.bold("qev service show <service ZRI>") + " to display more information about a service\n");
}

// The table needs a name for each service, so the failure comes from reading the answer, not from
// the request, and ends with exit code 3.
TEST_F(ServiceCommands, ListFailsAfterTheRequestWhenANameIsMissing) {
    platform().on("GET", std::string(REGISTRY) + "/services", support::Reply::json(R"([{"version":"1","zri":"z"}])"));
    const auto result = run({"service", "list"});
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_THAT(result.err, HasSubstr("The answer has no value for name"));
    // Counted before the JSON run, which sends a request of its own.
    EXPECT_EQ(registryRequests().size(), 1u);
    // The JSON output needs no name.
    EXPECT_EQ(run({"service", "list", "--json"}).exitCode, 0);
}

// Text, quiet and JSON output of one service. The creation time appears in JSON only, converted to
// UTC: 10:15:30+01:00 becomes 09:15:30Z.
TEST_F(ServiceCommands, ShowInEveryFormat) {
    platform().on("GET", std::string(REGISTRY) + "/services/zri%3Aa%3Ab%3A%3Ac%3Ad",
                  support::Reply::json(R"({"name":"Routing","zri":"zri:a:b::c:d","summary":"Routes",)"
                                       R"("state":"Offline","baseUrl":"https://r","version":"2.0.0","protocol":"REST",)"
                                       R"("tags":["a","b"],"created":"2018-12-05T10:15:30+01:00"})"));
    // Tags are joined with a comma and a blank, and an empty line closes the details.
    const std::string text =
        "Details of the service:\n"
        "name                     Routing\n"
        "ZRI                      zri:a:b::c:d\n"
        "summary                  Routes\n"
        "state                    Offline\n"
        "base URL                 https://r\n"
        "version                  2.0.0\n"
        "protocol                 REST\n"
        "tags                     a, b\n"
        "\n";
    EXPECT_EQ(run({"service", "show", "zri:a:b::c:d"}).out, text);
    EXPECT_EQ(run({"service", "show", "zri:a:b::c:d", "--quiet"}).out, "zri:a:b::c:d\n");
    const auto json = run({"service", "show", "zri:a:b::c:d", "--json"}).out;
    EXPECT_THAT(json, HasSubstr("\"created\": \"2018-12-05T09:15:30Z\""));
    EXPECT_THAT(json, HasSubstr("\"tags\": [\n        \"a\",\n        \"b\"\n    ]"));
    // The answer has no id; JSON shows it as null instead of dropping it.
    EXPECT_THAT(json, HasSubstr("\"id\": null"));
    expectFreshRequestIds();
}

// Missing values leave their rows in place, with the label still padded, so the blanks at the line
// ends belong to the expected text. A state of "unknown" is shown as an empty row as well.
TEST_F(ServiceCommands, ShowOfABareServiceHasEmptyRows) {
    platform().on("GET", std::string(REGISTRY) + "/services/bare", support::Reply::json(R"({"state":"unknown"})"));
    EXPECT_EQ(run({"service", "show", "bare"}).out,
              "Details of the service:\n"
              "name                     \n"
              "ZRI                      \n"
              "summary                  \n"
              "state                    \n"
              "base URL                 \n"
              "version                  \n"
              "protocol                 \n"
              "tags                     \n"
              "\n");
    // Without a ZRI in the answer, quiet prints not even a newline.
    EXPECT_EQ(run({"service", "show", "bare", "--quiet"}).out, "");
}

// The typed name is encoded as a single segment: "/" becomes %2F and the blank %20, while the dots
// stay. A raw slash would turn "../other x" into a path outside /services.
TEST_F(ServiceCommands, ATypedNameNeverChangesThePath) {
    platform().on("GET", std::string(REGISTRY) + "/services/..%2Fother%20x", support::Reply::json(R"({"name":"n"})"));
    EXPECT_EQ(run({"service", "show", "../other x", "--quiet"}).exitCode, 0);
    EXPECT_EQ(registryRequests(), std::vector<std::string>{"GET /services/..%2Fother%20x"});
}

// A document is printed unparsed with one newline added, so a manifest that already ends in a
// newline is followed by an empty line. An empty document prints nothing, not even that newline.
TEST_F(ServiceCommands, DocumentsAreShownAsSent) {
    const std::string manifest = "name: routing\nversion: 1\n";
    platform().on("GET", std::string(REGISTRY) + "/services/zri%3As/manifest",
                  support::Reply::text(manifest, 200, "text/plain"));
    platform().on("GET", std::string(REGISTRY) + "/services/zri%3As/openApi",
                  support::Reply::text("{\"openapi\":\"3.0.0\"}", 200, "application/json"));
    platform().on("GET", std::string(REGISTRY) + "/services/empty/manifest", support::Reply::text("", 200));
    EXPECT_EQ(run({"service", "manifest", "show", "zri:s"}).out, manifest + "\n");
    // Quiet hides the document but still sends the request, as the list of requests below shows.
    EXPECT_EQ(run({"service", "manifest", "show", "zri:s", "--quiet"}).out, "");
    EXPECT_EQ(run({"service", "openapi", "show", "zri:s"}).out, "{\"openapi\":\"3.0.0\"}\n");
    EXPECT_EQ(run({"service", "openapi", "show", "zri:s", "--quiet"}).out, "");
    const auto empty = run({"service", "manifest", "show", "empty"});
    EXPECT_EQ(empty.exitCode, 0);
    EXPECT_EQ(empty.out, "");
    // These commands do not take --json. The parser refuses it with exit code 1, and no third
    // openApi request appears below.
    EXPECT_EQ(run({"service", "openapi", "show", "zri:s", "--json"}).exitCode, 1);
    EXPECT_EQ(registryRequests(),
              (std::vector<std::string>{"GET /services/zri%3As/manifest", "GET /services/zri%3As/manifest",
                                        "GET /services/zri%3As/openApi", "GET /services/zri%3As/openApi",
                                        "GET /services/empty/manifest"}));
    expectFreshRequestIds();
}

// Unlike the service list, the JSON here leaves out missing members instead of writing null.
TEST_F(ServiceCommands, VersionListInEveryFormat) {
    platform().on("GET", std::string(REGISTRY) + "/services/zri%3As/versions",
                  support::Reply::json(R"([{"version":"1.0.0","updated":"2018-12-05T10:15:30+01:00",)"
                                       R"("versionDescription":"first"},{"version":"1.1.0"}])"));
    // The last column is not padded. Version 1.1.0 has no update time, so its cell is 30 blanks,
    // and nothing follows it for the description.
    EXPECT_EQ(run({"service", "version", "list", "zri:s"}).out,
              pad("version", 10) + pad("updated", 30) + "versionDescription\n" + pad("1.0.0 ", 10) +
                  pad("2018-12-05T09:15:30Z ", 30) + "first\n" + pad("1.1.0 ", 10) + pad(" ", 30) + "\n");
    EXPECT_EQ(run({"service", "version", "list", "zri:s", "--quiet"}).out, "1.0.0\n1.1.0\n");
    EXPECT_EQ(run({"service", "version", "list", "zri:s", "--json"}).out,
              "{\"serviceVersions\": [\n"
              "    {\n"
              "        \"versionDescription\": \"first\",\n"
              "        \"updated\": \"2018-12-05T09:15:30Z\",\n"
              "        \"version\": \"1.0.0\"\n"
              "    },\n"
              "    {\"version\": \"1.1.0\"}\n"
              "]}\n");
    // An entry without a version cannot be shown in the table, so the run fails with exit code 3
    // after the answer has arrived.
    platform().on("GET", std::string(REGISTRY) + "/services/v/versions", support::Reply::json(R"([{"updated":null}])"));
    const auto missing = run({"service", "version", "list", "v"});
    EXPECT_EQ(missing.exitCode, 3);
    EXPECT_THAT(missing.err, HasSubstr("The answer has no value for version"));
}

// Wrong command lines end with exit code 1, error answers of the registry with 3. In both cases
// standard output stays empty and the message goes to the error output.
TEST_F(ServiceCommands, RefusalsAndErrorAnswers) {
    for (const char* path : {"/services/gone", "/services/gone/manifest"}) {
        platform().on("GET", std::string(REGISTRY) + path,
                      support::Reply::json(R"({"title":"Not found","status":404})", 404));
    }
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    // The row with one parameter too many has an empty message, which any error text contains, so
    // only its exit code counts.
    for (const auto& c : std::vector<Case>{
             {{"service", "show"}, 1, "service ZRI"},
             {{"service", "manifest", "show"}, 1, "service ZRI"},
             {{"service", "openapi", "show"}, 1, "service ZRI"},
             {{"service", "version", "list"}, 1, "service ZRI"},
             {{"service", "show", "a", "b"}, 1, ""},
             {{"service", "list", "--csv"}, 1, "--csv"},
             {{"service", "show", "gone"}, 3, "Service returned error 404 while requesting ServiceApi#getService"},
             {{"service", "manifest", "show", "gone"}, 3, "Service returned error 404"},
         }) {
        // Names the failing row by its last argument.
        SCOPED_TRACE(c.args.back());
        const auto result = run(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_THAT(result.err, HasSubstr(c.message));
        EXPECT_EQ(result.out, "");
    }
}

TEST_F(ServiceCommands, HelpLeavesTheHiddenCommandsOut) {
    const auto help = run({"service", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    // The two blanks before and the one after tie the match to a command's own entry in the list,
    // so that a word such as "add" inside a description does not count.
    for (const char* shown : {"list", "show", "manifest", "openapi", "version"}) {
        EXPECT_THAT(help.out, HasSubstr(std::string("  ") + shown + " ")) << shown;
    }
    for (const char* hidden : {"add", "update", "delete"}) {
        EXPECT_THAT(help.out, Not(HasSubstr(std::string("  ") + hidden + " "))) << hidden;
    }
    // Hidden commands still work when typed and have their own help.
    EXPECT_THAT(run({"service", "add", "--help"}).out, HasSubstr("Adds a service"));
}

}  // namespace
