// The "api" commands in process against the fake platform: lookup, project-management services and token endpoint.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/LineSeparator.h"
#include "platform/cli/CommandRegistry.h"
#include "platform/cli/commands/api/service/Show.h"
#include "platform/cli/commands/api/token/Get.h"
#include "support/CommandHarness.h"
#include "support/ForwardProxy.h"
#include "support/OutputLines.h"

namespace {

using namespace ostrel::platform::cli;
using qev::test::CommandHarness;
using qev::test::CommandRun;
using ::testing::HasSubstr;
using ::testing::Not;

// Wraps text in the terminal codes for bold on (1) and normal weight (22), as the commands print
// headings on a terminal.
std::string bold(const std::string& text) {
    return "\x1B[1m" + text + "\x1B[22m";
}

// The second entry has no base URL and a name of forty characters, so one reply covers both the
// absent value and the over-long cell.
const char* const kTwoApis =
    R"([{"api":"pipelines","version":"v2","baseURL":"https://pipelines.example/v2","parameters":{}},)"
    R"({"api":"a-very-long-api-name-of-forty-characters","version":"v1"}])";

// Runs commands in process through a harness whose registry holds the program's command families.
// A test first stubs the replies it needs on the fake platform, then calls run and checks the
// output, the exit code and the recorded requests.
class ApiCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // The lookup service gives each API the base URL <platform>/<api>/<version>.
        auto& fake = harness_.platform();
        fake.serveEveryApi();
    }
    support::FakePlatform& platform() { return harness_.platform(); }
    CommandRun run(const std::vector<std::string>& args) const { return harness_.run(args); }

    CommandHarness harness_{registerCommandFamilies};
};

// One stubbed listing is printed in three formats. In text, a single space still separates the
// forty-character name from its version, and the absent base URL leaves its cell empty.
TEST_F(ApiCommands, ListInEveryFormat) {
    platform().on("GET", "/lookup/v1/platform/apis", support::Reply::json(kTwoApis));
    const std::string text =
        bold("API                                     version             base URL") +
        "\n"
        "pipelines                               v2                  https://pipelines.example/v2\n"
        "a-very-long-api-name-of-forty-characters v1                  \n";
    // The absent base URL is written as null, keeping the keys the same for every entry. The
    // "parameters" object of the reply is not printed. The comparison is exact, so key order and
    // indentation matter.
    const std::string json =
        "{\"apis\": [\n"
        "    {\n"
        "        \"baseURL\": \"https://pipelines.example/v2\",\n"
        "        \"api\": \"pipelines\",\n"
        "        \"version\": \"v2\"\n"
        "    },\n"
        "    {\n"
        "        \"baseURL\": null,\n"
        "        \"api\": \"a-very-long-api-name-of-forty-characters\",\n"
        "        \"version\": \"v1\"\n"
        "    }\n"
        "]}\n";
    struct Case {
        std::vector<std::string> flags;
        std::string out;
    };
    // Quiet output is one base URL per line. The second API has none and still gets its line,
    // which gives the empty line at the end.
    for (const auto& c : std::vector<Case>{
             {{}, text},
             {{"--json"}, json},
             {{"--quiet"}, "https://pipelines.example/v2\n\n"},
         }) {
        std::vector<std::string> args{"api", "list"};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        CommandRun result = run(args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, c.out) << (c.flags.empty() ? "text" : c.flags.front());
    }
    // The lookup client asks for a token without scope.
    for (const auto& request : platform().requests()) {
        // The fake records every request, including the lookups, so those to other paths are
        // skipped.
        if (request.path != "/oauth2/token") continue;
        EXPECT_EQ(request.formFields().count("scope"), 0u);
    }
}

TEST_F(ApiCommands, EmptyListing) {
    platform().on("GET", "/lookup/v1/platform/apis", support::Reply::json("[]"));
    // An empty list is written on one line instead of being spread out like a filled one.
    EXPECT_EQ(run({"api", "list", "--json"}).out, "{\"apis\": []}\n");
    EXPECT_EQ(run({"api", "list"}).out,
              bold("API                                     version             base URL") + "\n");
    // The text format keeps its heading when there are no rows; the quiet format prints nothing at
    // all, not even a newline.
    EXPECT_EQ(run({"api", "list", "--quiet"}).out, "");
}

TEST_F(ApiCommands, ListIntoAPipeHasAPlainHeader) {
    platform().on("GET", "/lookup/v1/platform/apis", support::Reply::json(kTwoApis));
    // Output that is not a terminal gets the same columns without the bold codes, so a program
    // reading the pipe sees plain text.
    harness_.terminal(false);
    EXPECT_EQ(run({"api", "list"}).out,
              "API                                     version             base URL\n"
              "pipelines                               v2                  https://pipelines.example/v2\n"
              "a-very-long-api-name-of-forty-characters v1                  \n");
}

TEST_F(ApiCommands, GetIsHiddenAndListsTheApisOfOneResource) {
    const std::string resource = "zri:ostrel-dev:data:::my-catalog";
    // A prefix stub, because the resource name forms part of the path; the checks at the end look
    // at how that path was built.
    platform().onPrefix("GET", "/lookup/v1/resources/",
                        [](const support::RecordedRequest&) { return support::Reply::json(kTwoApis); });
    CommandRun help = run({"api", "--help"});
    EXPECT_THAT(help.out, HasSubstr("list"));
    EXPECT_THAT(help.out, HasSubstr("service"));
    EXPECT_THAT(help.out, HasSubstr("token"));
    // This searches the whole help text for the letters "get", so a description containing a word
    // such as "target" would fail it as well.
    EXPECT_THAT(help.out, Not(HasSubstr("get")));

    // Quiet output here joins name, version and URL with spaces. The second API has no URL, so its
    // line ends in a space, and one more empty line closes the list.
    CommandRun quiet = run({"api", "get", resource, "--quiet", "--scope=project-1"});
    EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.out, "pipelines v2 https://pipelines.example/v2\na-very-long-api-name-of-forty-characters v1 \n\n");
    CommandRun text = run({"api", "get", resource});
    EXPECT_THAT(text.out, HasSubstr("pipelines                               v2                  https://"));
    // The checks inside the loop hold trivially if no lookup was recorded; this flag makes sure
    // that at least one was.
    bool asked = false;
    for (const auto& request : platform().requests()) {
        // The second run gives no scope, so only sign-ins that carry one are compared.
        if (request.path == "/oauth2/token" && request.formFields().count("scope")) {
            EXPECT_EQ(request.formFields().find("scope")->second, "project-1");
        }
        if (request.path.rfind("/lookup/v1/resources/", 0) != 0) continue;
        asked = true;
        // The scope belongs to the sign-in and must not turn up as a query parameter of the
        // lookup.
        EXPECT_EQ(request.query, "");
        EXPECT_NE(request.path.find("my-catalog/apis"), std::string::npos);
    }
    EXPECT_TRUE(asked);
}

TEST_F(ApiCommands, GetRefusesWhatIsNotAResourceNameBeforeAnyRequest) {
    // The number of requests is compared with its earlier value, so the test does not depend on
    // the setup having sent none.
    const auto before = platform().requests().size();
    CommandRun result = run({"api", "get", "my-catalog"});
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_THAT(result.err, HasSubstr("requirement failed"));
    EXPECT_EQ(platform().requests().size(), before);
    // Leaving the argument out is a usage error with code 1, while a malformed value is refused by
    // the command itself with code 3.
    EXPECT_EQ(run({"api", "get"}).exitCode, 1);
}

// The "extra" field is unknown to the command and appears in none of the expected outputs, so
// unknown fields are ignored and not passed through.
const char* const kService =
    R"({"serviceId":"SERVICE-1","serviceIdAlias":"catalogs","resourceTypes":["catalog","schema"],"extra":1,)"
    R"("allowedActions":[{"action":"readResource1","resourceRequired":true},{"action":"manage","resourceRequired":false}]})";

// Column widths come from the longest cell plus 25: "readResource1" has 13 characters, "false" has
// 5. The headings do not count: "resourceRequired" with its 16 would otherwise widen its column.
TEST_F(ApiCommands, ServiceShowByIdentifierInEveryFormat) {
    platform().on("GET", "/account/v1.1/services/SERVICE-1", support::Reply::json(kService));
    // Action column 13 + 25 wide, the flag column 5 + 25.
    const std::string text = "Details of the " + bold("SERVICE-1") + " service:\n" + bold("serviceId                ") +
                             "SERVICE-1\n" + bold("serviceIdAlias           ") + "catalogs\n" +
                             bold("resourceTypes            ") + "catalog, schema\n" +
                             bold("allowedActions           ") + "\n    " +
                             bold("action                                resourceRequired              ") +
                             "\n"
                             "    readResource1                         true                          \n"
                             "    manage                                false                         \n"
                             "\n";
    // Keys appear in the command's own order, not in that of the service's reply, where
    // "serviceId" comes first.
    const std::string json =
        "{\n"
        "    \"resourceTypes\": [\n"
        "        \"catalog\",\n"
        "        \"schema\"\n"
        "    ],\n"
        "    \"serviceIdAlias\": \"catalogs\",\n"
        "    \"allowedActions\": [\n"
        "        {\n"
        "            \"action\": \"readResource1\",\n"
        "            \"resourceRequired\": true\n"
        "        },\n"
        "        {\n"
        "            \"action\": \"manage\",\n"
        "            \"resourceRequired\": false\n"
        "        }\n"
        "    ],\n"
        "    \"serviceId\": \"SERVICE-1\"\n"
        "}\n";
    CommandRun shown = run({"api", "service", "show", "--service-id", "SERVICE-1"});
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_EQ(shown.out, text);
    EXPECT_EQ(run({"api", "service", "show", "--service-id=SERVICE-1", "--json"}).out, json);
    // Quiet mode has nothing to print for a service, so success shows in the exit code alone.
    EXPECT_EQ(run({"api", "service", "show", "--service-id", "SERVICE-1", "--quiet"}).out, "");
    for (const auto& request : platform().requests()) {
        if (request.path.rfind("/account/", 0) != 0) continue;
        // value_or turns an absent header into an empty text, so the check fails with size 0
        // instead of reading an empty optional.
        EXPECT_EQ(request.header("X-Correlation-ID").value_or("").size(), 36u);
        EXPECT_EQ(request.header("Accept"), "application/json");
    }
}

// Repeats the text layout without bold codes, then shows a service of which nothing but the
// identifier is known.
TEST_F(ApiCommands, ServiceShowIntoAPipeIsPlain) {
    platform().on("GET", "/account/v1.1/services/SERVICE-1", support::Reply::json(kService));
    platform().on("GET", "/account/v1.1/services/BARE", support::Reply::json(R"({"serviceId":"BARE"})"));
    harness_.terminal(false);
    EXPECT_EQ(run({"api", "service", "show", "--service-id", "SERVICE-1"}).out,
              "Details of the SERVICE-1 service:\n"
              "serviceId                SERVICE-1\n"
              "serviceIdAlias           catalogs\n"
              "resourceTypes            catalog, schema\n"
              "allowedActions           \n"
              "    action                                resourceRequired              \n"
              "    readResource1                         true                          \n"
              "    manage                                false                         \n"
              "\n");
    // Without alias, types or actions.
    EXPECT_EQ(run({"api", "service", "show", "--service-id", "BARE"}).out,
              "Details of the BARE service:\n"
              "serviceId                BARE\n"
              "serviceIdAlias           \n"
              "resourceTypes            <empty>\n"
              "allowedActions           \n"
              "    \n"
              "    \n"
              "\n");
    // Fields absent from the reply are left out of this JSON, unlike the API listing, which writes
    // null for an absent base URL. An object with one simple field stays on a single line.
    EXPECT_EQ(run({"api", "service", "show", "--service-id", "BARE", "--json"}).out, "{\"serviceId\": \"BARE\"}\n");
}

TEST_F(ApiCommands, ServiceShowByAliasTakesTheFirstItem) {
    // The stub replies with services only to the correctly encoded query, a space being sent as
    // "%20". Anything else gets a reply without "items", so a wrongly encoded alias fails the
    // test.
    platform().on("GET", "/account/v1.1/services", [](const support::RecordedRequest& request) {
        if (request.query == "serviceIdAlias=my%20alias") {
            return support::Reply::json(std::string(R"({"limit":10,"total":2,"items":[)") + kService +
                                        R"(,{"serviceId":"SERVICE-2"}]})");
        }
        return support::Reply::json(R"({"limit":10,"total":0})");
    });
    CommandRun found = run({"api", "service", "show", "--service-id-alias", "my alias", "--json"});
    EXPECT_EQ(found.exitCode, 0) << found.err;
    EXPECT_THAT(found.out, HasSubstr("\"serviceId\": \"SERVICE-1\""));
    // The reply holds two services; the second must not leak into the output.
    EXPECT_THAT(found.out, Not(HasSubstr("SERVICE-2")));
}

// Covers options refused before a request, replies that hold no service, an error status and an
// unknown option. The stubs differ for that reason: "empty" answers 200 with no body, "gone"
// answers 404, and the alias search finds an empty list.
TEST_F(ApiCommands, ServiceShowFailures) {
    platform().on("GET", "/account/v1.1/services/SERVICE-1", support::Reply::json(kService));
    platform().on("GET", "/account/v1.1/services/empty", support::Reply::text("", 200, "application/json"));
    platform().on("GET", "/account/v1.1/services", support::Reply::json(R"({"limit":10,"total":0,"items":[]})"));
    platform().on("GET", "/account/v1.1/services/gone",
                  support::Reply::json(R"({"title":"Not found","status":404})", 404));
    // Each case gives the options after "api service show", the exit code and a part of the
    // expected error text.
    struct Case {
        std::vector<std::string> options;
        int exitCode;
        std::string message;
    };
    // Being given and being non-empty are separate checks: an empty identifier is refused even
    // when a usable alias stands next to it. Code 3 marks failures of the command itself, code 1
    // an option that the parser does not know, such as "--scope" here.
    for (const auto& c : std::vector<Case>{
             {{}, 3, "Either --service-id or --service-id-alias is required."},
             {{"--service-id", ""}, 3, "Service ID cannot be empty."},
             {{"--service-id", "", "--service-id-alias", "catalogs"}, 3, "Service ID cannot be empty."},
             {{"--service-id-alias", ""}, 3, "Service ID Alias cannot be empty."},
             {{"--service-id", "empty"}, 3, "No service information available for the given service ID: empty"},
             {{"--service-id-alias", "none"},
              3,
              "No service information available for the given Service ID Alias: none"},
             {{"--service-id", "gone"},
              3,
              "Service returned error 404 while requesting ServicesApi#getServiceInfoById(String,String)"},
             {{"--scope", "p"}, 1, "--scope"},
         }) {
        std::vector<std::string> args{"api", "service", "show"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        CommandRun result = run(args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.message;
        EXPECT_THAT(result.err, HasSubstr(c.message));
    }
    // Both options: the identifier alone is asked for.
    platform().clearRecords();
    EXPECT_EQ(run({"api", "service", "show", "--service-id", "SERVICE-1", "--service-id-alias", "x"}).exitCode, 0);
    // The records were cleared because the cases above had already searched by alias. Counting
    // goes by the exact path, so the request for SERVICE-1 does not count as a search.
    EXPECT_EQ(platform().count("GET", "/account/v1.1/services"), 0u);
    EXPECT_EQ(platform().count("GET", "/account/v1.1/services/SERVICE-1"), 1u);
}

TEST_F(ApiCommands, ServiceWithoutActionsOrAlias) {
    // Empty lists are given here instead of absent fields, and the output has the same form as for
    // a service without them.
    platform().on("GET", "/account/v1.1/services/bare",
                  support::Reply::json(R"({"serviceId":"bare","allowedActions":[],"resourceTypes":[]})"));
    CommandRun result = run({"api", "service", "show", "--service-id", "bare"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Details of the " + bold("bare") + " service:\n" + bold("serviceId                ") +
                              "bare\n" + bold("serviceIdAlias           ") + "\n" + bold("resourceTypes            ") +
                              "<empty>\n" + bold("allowedActions           ") +
                              "\n"
                              "    \n"
                              "    \n"
                              "\n");
}

// Checks the helper that indents the actions table, called directly so that its treatment of empty
// and final lines can be seen.
TEST(IndentString, CutsAtLineEnds) {
    using commands::api::service::Show;
    // Lines end in the system's separator, as the table it indents writes them.
    const std::string nl = base::LINE_SEPARATOR;
    // Empty text still counts as one line and yields an indented empty one.
    EXPECT_LINES(Show::indentString("", 4), "    \n");
    EXPECT_LINES(Show::indentString("a" + nl + "b" + nl, 2), "  a\n  b\n");
    // The empty line in the middle is kept and indented, and the last line gets a separator
    // although the input had none.
    EXPECT_LINES(Show::indentString("a" + nl + nl + "b", 1), " a\n \n b\n");
    // Empty lines at the end are dropped, so two separators after "a" come out as one.
    EXPECT_LINES(Show::indentString("a" + nl + nl, 1), " a\n");
}

// Signs in through the token endpoint for the scope given on the command line and prints the token
// with its expiry.
TEST_F(ApiCommands, TokenGetSignsInForTheScope) {
    CommandRun text = run({"api", "token", "get", "--scope", "project-9"});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    // The number after "token-" is left open, so the check does not depend on how many tokens the
    // fake has issued.
    EXPECT_EQ(text.out.rfind("Token: token-", 0), 0u) << text.out;
    // The exact expiry depends on the time of the run, so only the first two digits of its year
    // are compared.
    EXPECT_THAT(text.out, HasSubstr("\nToken Expires at: 20"));
    EXPECT_EQ(platform().count("POST", "/oauth2/token"), 1u);
    for (const auto& request : platform().requests()) {
        if (request.path == "/oauth2/token") {
            EXPECT_EQ(request.formFields().find("scope")->second, "project-9");
        }
    }
}

TEST_F(ApiCommands, AnEmptyAttachedValueNeverTakesTheNextOption) {
    // "--service-id=" names an empty id: refused before any request, and "--json" stays an option.
    for (const auto& options : std::vector<std::vector<std::string>>{{"--service-id="}, {"--service-id=", "--json"}}) {
        // Records are cleared for each set of options, so the emptiness check below concerns this
        // run alone.
        platform().clearRecords();
        std::vector<std::string> args{"api", "service", "show"};
        args.insert(args.end(), options.begin(), options.end());
        CommandRun result = run(args);
        EXPECT_EQ(result.exitCode, 3) << result.err;
        // If the parser took the next argument as the value, the identifier would be "--json" and
        // a request would go out instead of this refusal.
        EXPECT_THAT(result.err, HasSubstr("Service ID cannot be empty."));
        // The message after the assertion is evaluated only when it fails, that is, when there is
        // a first request to show.
        EXPECT_TRUE(platform().requests().empty()) << platform().requests().front().path;
    }
    // An empty scope is no scope, and "--quiet" still chooses the output.
    platform().clearRecords();
    CommandRun token = run({"api", "token", "get", "--scope=", "--quiet"});
    EXPECT_EQ(token.exitCode, 0) << token.err;
    // Quiet output begins with the token itself, without the "Token: " label; had "--quiet" been
    // taken as the scope, the label and the expiry would be printed.
    EXPECT_EQ(token.out.rfind("token-", 0), 0u) << token.out;
    EXPECT_THAT(token.out, Not(HasSubstr("Expires")));
    for (const auto& request : platform().requests()) {
        if (request.path == "/oauth2/token") {
            EXPECT_EQ(request.formFields().count("scope"), 0u);
        }
    }
}

TEST_F(ApiCommands, ProxyCredentialsGoOutOnlyWhenTheProxyAsksForThem) {
    support::ForwardProxy proxy;
    proxy.requireCredentials("proxy-user", "proxy-pass");
    // The proxy's port is known only once it is running, so the profile file is written here,
    // before the command reads it.
    harness_.home().write(".ostrel/qevcli.ini",
                          "[default]\nproxy.host = 127.0.0.1\nproxy.port = " + std::to_string(proxy.port()) +
                              "\nproxy.username = proxy-user\nproxy.password = proxy-pass\n");
    platform().on("GET", "/account/v1.1/services/SERVICE-1", support::Reply::json(kService));
    CommandRun shown = run({"api", "service", "show", "--service-id", "SERVICE-1", "--quiet"});
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    // Both went through the proxy; the sign-in and the service request each went out first without the password
    // and were challenged.
    const auto lines = proxy.requestLines();
    // Sign-in and service request are looked for separately, as either of them could bypass the
    // proxy while the other used it.
    for (const std::string path : {"/oauth2/token", "/account/v1.1/services/SERVICE-1"}) {
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&path](const std::string& line) {
            return line.find(path) != std::string::npos;
        })) << path;
    }
    // At least one challenge for each of the two requests; a lower bound leaves room for further
    // requests through the proxy.
    EXPECT_GE(proxy.challenges(), 2);
}

TEST_F(ApiCommands, TokenGetOfTheEnvironmentInEveryFormat) {
    // The variable replaces the sign-in altogether, which the request count at the end confirms.
    harness_.env("OSTREL_TOKEN", "env-token-1");
    EXPECT_EQ(run({"api", "token", "get"}).out,
              "Token: env-token-1\nToken Expires at: +1000000000-12-31T23:59:59.999999999Z\n");
    // Quiet mode prints the bare token and a newline, ready for use in a script.
    EXPECT_EQ(run({"api", "token", "get", "--quiet"}).out, "env-token-1\n");
    EXPECT_EQ(run({"api", "token", "get", "--json"}).out,
              "{\n    \"accessToken\": \"env-token-1\",\n"
              "    \"expiresAt\": \"+1000000000-12-31T23:59:59.999999999Z\"\n}\n");
    EXPECT_EQ(platform().count("POST", "/oauth2/token"), 0u);
}

// Checks the expiry text directly with fixed times, which the command tests cannot do for a newly
// issued token.
TEST(TokenGet, ExpiryTexts) {
    using commands::api::token::Get;
    using namespace std::chrono;
    const auto at = sys_days(year(2024) / 5 / 6) + hours(7) + minutes(8) + seconds(9);
    EXPECT_EQ(Get::expiresAtText(at), "2024-05-06T07:08:09Z");
    // A fraction is written with three digits, the final zero included, and is left out when the
    // time falls on a whole second.
    EXPECT_EQ(Get::expiresAtText(at + milliseconds(120)), "2024-05-06T07:08:09.120Z");
    // The latest time_point stands for no expiry and gets a fixed text instead of its own calendar
    // date.
    EXPECT_EQ(Get::expiresAtText(system_clock::time_point::max()), "+1000000000-12-31T23:59:59.999999999Z");
}

}  // namespace
