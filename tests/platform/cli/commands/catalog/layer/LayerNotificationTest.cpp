// The layer notification commands in process against the fake platform: the notification API looked up per
// resource, the request bodies, the bearer token on the wire and the outputs in every format.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <string>
#include <vector>

#include "platform/cli/CommandRegistry.h"
#include "support/CommandHarness.h"

namespace {

using namespace ostrel::platform::cli;
using qev::test::CommandHarness;
using qev::test::CommandRun;
using ::testing::HasSubstr;

// Runs the create, delete and list commands for layer subscriptions in process and compares exit
// codes, printed text and the JSON bodies that were sent. SetUp() answers each resource lookup
// with a base URL chosen by the resource's name, so the path of a later request tells whose
// service was addressed: "/by-source" for create, "/by-notes" for delete and list. A test
// registers its answer under that path, runs the command and then reads the recorded requests.
// Tables share one harness, so the records are cleared before each run that must send exactly one
// request.
const std::string kNotificationCatalog = "zri:ostrel:data:::notes";
// SetUp() looks for the word "source" in this name to tell the two catalogs apart, so it must stay
// here and out of the notification catalog's name.
const std::string kSourceCatalog = "zri:ostrel:data:::source";
const std::string kLookupPrefix = "/lookup/v1/resources/";

class LayerNotification : public ::testing::Test {
protected:
    void SetUp() override {
        auto& fake = harness_.platform();
        // Copied into the handler below, which is still called after SetUp() has returned.
        const std::string url = fake.url();
        // Every resource gets the notification API under a base URL naming the resource, so a test can tell which
        // resource it was looked up for.
        fake.onPrefix("GET", kLookupPrefix, [url](const support::RecordedRequest& request) {
            const std::string rest = request.path.substr(kLookupPrefix.size());
            // Keeps the part up to the next slash: a rest of "zri:ostrel:data:::source/x" gives
            // "zri:ostrel:data:::source". Without a slash find() returns npos and the whole rest
            // is taken.
            const std::string resource = rest.substr(0, rest.find('/'));
            // Any name without "source" in it gets the notes address, not just the notification
            // catalog.
            const std::string tag = resource.find("source") != std::string::npos ? "by-source" : "by-notes";
            return support::Reply::json(R"([{"api":"notification","version":"v2","baseURL":")" + url + "/" + tag +
                                        R"(","parameters":{}}])");
        });
    }
    support::FakePlatform& platform() { return harness_.platform(); }
    // The group words go in front of the test's own copy of the arguments, so callers start with
    // the command name.
    CommandRun run(std::vector<std::string> args) const {
        args.insert(args.begin(), {"catalog", "layer", "notification"});
        return harness_.run(args);
    }
    std::vector<support::RecordedRequest> requestsTo(const std::string& method, const std::string& path) {
        return platform().requestsTo(method, path);
    }

    CommandHarness harness_{registerCommandFamilies};
};

TEST_F(LayerNotification, CreateSendsOneAttributeToTheSourceCatalogsServiceWithTheBearerTokenOnly) {
    // The answer is the bare identifier as text, not JSON; the three output forms below are built
    // from it.
    platform().on("POST", "/by-source/subscriptions", support::Reply::text("sub-1", 200));
    struct Case {
        std::vector<std::string> extra;
        std::string area;
        std::string resultType;
        std::string out;
    };
    // Without options the area is "all" and the type FULL. The types are typed in lower case and
    // sent in upper case. The third area needs the longer raw string delimiter, because its text
    // contains a closing parenthesis followed by a quote, which would end a plain raw string.
    for (const auto& c : std::vector<Case>{
             {{}, R"({"subscriptionType":"all"})", "FULL", "Subscription sub-1 has been created\n"},
             {{"--subscription-type", "list", "--quiet"}, R"({"subscriptionType":"all"})", "LIST", "sub-1\n"},
             {{"--subscription-area=wkt:POINT (1 2)", "--subscription-type=short", "--json"},
              R"x({"wkt":"POINT (1 2)","subscriptionType":"wkt"})x",
              "SHORT",
              "{\"subscriptionId\": \"sub-1\"}\n"},
         }) {
        platform().clearRecords();
        // The layers are given as l2, l1, out of alphabetical order, so the body check also shows
        // that their order is kept and that both share one attribute.
        std::vector<std::string> args{"create",       kNotificationCatalog, "stream-1", "--source-catalog",
                                      kSourceCatalog, "--source-layers",    "l2",       "l1"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const CommandRun result = run(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, c.out);
        const auto posts = requestsTo("POST", "/by-source/subscriptions");
        ASSERT_EQ(posts.size(), 1u);
        // Comparing parsed values ignores spacing and the order of members, but the order inside
        // arrays still counts.
        EXPECT_EQ(
            boost::json::parse(posts[0].body),
            boost::json::parse(R"({"attributes":[{"layerIds":["l2","l1"],"subscriptionArea":)" + c.area +
                               R"(,"subscriptionResultType":")" + c.resultType + R"("}],"notificationCatalogZRI":")" +
                               kNotificationCatalog + R"(","notificationStreamLayerId":"stream-1"})"));
        // The empty authorization value of the call never replaces the bearer token.
        const auto authorization = posts[0].headerValues("Authorization");
        // Exactly one value: a second Authorization header beside the token would fail here.
        ASSERT_EQ(authorization.size(), 1u);
        EXPECT_THAT(authorization[0], ::testing::StartsWith("Bearer token-"));
    }
}

TEST_F(LayerNotification, CreateRefusesBadValuesWhileTheCommandLineIsRead) {
    struct Case {
        std::vector<std::string> extra;
        std::string message;
    };
    // "FULL" is the form sent to the service, yet on the command line it is refused. In the second
    // area a colon stands between the coordinates where the accepted form has a space.
    for (const auto& c : std::vector<Case>{
             {{"--subscription-type", "FULL"}, "Unsupported subscription result type: FULL"},
             {{"--subscription-area", "wkt:POINT (1:2)"}, "Unsupported subscription area parameter: wkt:POINT (1:2)"},
             {{"--subscription-area", "some"}, "Unsupported subscription area parameter: some"},
         }) {
        std::vector<std::string> args{"create", kNotificationCatalog, "stream-1", "--source-catalog", kSourceCatalog};
        if (c.extra.front().rfind("--source-layers", 0) != 0) args.insert(args.end(), {"--source-layers", "l1"});
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const CommandRun result = run(args);
        // Values refused while the options are read end with 1, unlike the 3 for a refusal by the
        // service.
        EXPECT_EQ(result.exitCode, 1) << c.message;
        EXPECT_THAT(result.err, HasSubstr(c.message));
    }
    // The records are never cleared in this test, so the 0 covers all the runs together.
    EXPECT_EQ(platform().count("POST", "/by-source/subscriptions"), 0u);
}

TEST_F(LayerNotification, DeleteSendsAllOrTheNamedIdentifiersToTheNotificationCatalogsService) {
    platform().on("DELETE", "/by-notes/layers/stream-1", support::Reply::json(""));
    struct Case {
        std::vector<std::string> extra;
        std::string body;
        std::string out;
    };
    // `deleteAll` is true only where no --subscription-ids is given. Named identifiers are sent
    // sorted and without duplicates, while the message repeats them as typed: "s2 s1 s2" is sent
    // as s1, s2 but printed as "s2 s1 s2".
    for (const auto& c : std::vector<Case>{
             {{}, R"({"deleteAll":true})", "All subscriptions have been deleted\n"},
             {{"--quiet"}, R"({"deleteAll":true})", "all\n"},
             {{"--json"}, R"({"deleteAll":true})", "{\"subscriptionIds\": [\"all\"]}\n"},
             {{"--subscription-ids", "s1"},
              R"({"deleteAll":false,"subscriptionIds":["s1"]})",
              "Subscription s1 has been deleted\n"},
             {{"--subscription-ids", "s2", "s1", "s2"},
              R"({"deleteAll":false,"subscriptionIds":["s1","s2"]})",
              "Subscriptions s2 s1 s2 have been deleted\n"},
             {{"--subscription-ids", "all", "s1"},
              R"({"deleteAll":false,"subscriptionIds":["all","s1"]})",
              "All subscriptions have been deleted\n"},
             {{"--subscription-ids", "s1", "s2", "--quiet"},
              R"({"deleteAll":false,"subscriptionIds":["s1","s2"]})",
              "s1 s2\n"},
         }) {
        platform().clearRecords();
        std::vector<std::string> args{"delete", kNotificationCatalog, "stream-1"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const CommandRun result = run(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, c.out);
        const auto deletes = requestsTo("DELETE", "/by-notes/layers/stream-1");
        // Several identifiers still travel in one request, not in one each.
        ASSERT_EQ(deletes.size(), 1u);
        EXPECT_EQ(boost::json::parse(deletes[0].body), boost::json::parse(c.body));
    }
}

TEST_F(LayerNotification, ListPrintsTheIdentifiersOfTheStreamLayer) {
    struct Case {
        std::string answer;
        std::string flag;
        std::string out;
    };
    // The plain listing ends with an additional blank line that --quiet leaves out. With no
    // subscriptions both print nothing at all, while --json still prints a complete object with an
    // empty array.
    for (const auto& c : std::vector<Case>{
             {R"(["s1","s2"])", "", "s1\ns2\n\n"},
             {R"(["s1","s2"])", "--quiet", "s1\ns2\n"},
             {R"(["s1","s2"])", "--json", "{\"subscriptionIds\": [\n    \"s1\",\n    \"s2\"\n]}\n"},
             {"[]", "", ""},
             {"[]", "--quiet", ""},
             {"[]", "--json", "{\"subscriptionIds\": []}\n"},
         }) {
        // Registered again in each pass, as the answer differs between the cases.
        platform().on("GET", "/by-notes/layers/stream-1", support::Reply::json(c.answer));
        std::vector<std::string> args{"list", kNotificationCatalog, "stream-1"};
        // An empty flag stands for no option; pushing it would hand the command an empty extra
        // argument.
        if (!c.flag.empty()) args.push_back(c.flag);
        const CommandRun result = run(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, c.out) << c.answer << " " << c.flag;
    }
}

TEST_F(LayerNotification, FailuresOfTheServiceAndOfTheMainParameterEndWithExitThree) {
    platform().on("GET", "/by-notes/layers/stream-1", support::Reply::json(R"({"error":"nope"})", 403));
    CommandRun refused = run({"list", kNotificationCatalog, "stream-1"});
    EXPECT_EQ(refused.exitCode, 3);
    // The status number must reach the user, so a refusal can be told from other failures that
    // share exit code 3.
    EXPECT_THAT(refused.err, HasSubstr("403"));

    CommandRun malformed = run({"list", "not-a-zri", "stream-1"});
    // A malformed catalog name ends with 3, not with the 1 of a bad option value.
    EXPECT_EQ(malformed.exitCode, 3);
    EXPECT_EQ(malformed.out, "");
}

}  // namespace
