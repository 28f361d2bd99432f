// The layer subscription commands in process against the fake platform's configuration API: the subscription sent,
// the type word checked while the command runs, the client-side filters and the outputs in every format.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <string>
#include <vector>

#include "base/json/JsonWriter.h"
#include "platform/cli/CommandRegistry.h"
#include "support/CommandHarness.h"

namespace layer_subscription_test {

namespace {

using namespace ostrel::platform::cli;
using qev::test::CommandHarness;
using qev::test::CommandRun;
using ::testing::HasSubstr;

// Drives the subscription commands from the word catalog downwards and compares exit codes,
// printed text and recorded requests with literal values. A test first registers replies by method
// and path, then runs a command, then reads its result and what the fake platform recorded.
// Replies, records and the terminal setting belong to the fixture's harness, so they carry over
// from run to run within a test. Output is expected with styles unless the test has switched the
// terminal off.
const std::string kConfig = "/config/v1";
const std::string kSub1 = "zri:ostrel:data:::sub-one";
const std::string kSub2 = "zri:ostrel:data:::sub-two";

// A resource name as verbose output colours it: everything up to the last part in bright black.
std::string coloured(const std::string& zri) {
    // For kSub1 the last colon is at index 17, so cut is 18: the prefix is grey and sub-one stays
    // plain. Without a colon npos + 1 wraps to 0, which leaves the grey part empty.
    const auto cut = zri.rfind(':') + 1;
    return "\x1b[90m" + zri.substr(0, cut) + "\x1b[0m" + zri.substr(cut);
}

// Code 22 ends bold, whereas coloured() ends with a full reset; the exact comparisons depend on
// that difference.
std::string bold(const std::string& text) {
    return "\x1B[1m" + text + "\x1B[22m";
}

// A subscription as the configuration API reports it.
std::string subscriptionDoc(const std::string& zri, const std::string& name, const std::string& source,
                            const std::string& destination, const std::string& type,
                            const std::string& description = "") {
    // The updated time has zero seconds, which the outputs print as 06:07Z, while the created time
    // keeps its .120 fraction. An empty description leaves the member out altogether. Arguments go
    // in unescaped, so they must not hold quotes or backslashes.
    return R"({"subscriptionName":")" + name + R"(","subscriptionZri":")" + zri + R"(",)" +
           (description.empty() ? "" : R"("description":")" + description + R"(",)") + R"("sourceCatalog":")" + source +
           R"(","sourceLayer":"l1","destinationCatalog":")" + destination +
           R"(","destinationLayer":"l2","owner":{"organisation":{"id":"org-1"},"creator":{"id":"user-1"}},)"
           R"("version":3,"created":"2023-04-05T06:07:08.120Z","updated":"2023-04-05T06:07:00Z",)"
           R"("status":{"state":"active","message":"all good"},"interactiveMapSubscription":{"type":")" +
           type + R"("}})";
}

class LayerSubscription : public ::testing::Test {
protected:
    // Signs the runs in and serves the configuration API.
    void SetUp() override { harness_.platform(); }
    support::FakePlatform& platform() { return harness_.platform(); }
    // Taken by value because the three command words are inserted in front; callers pass only what
    // follows them, such as list --quiet.
    CommandRun run(std::vector<std::string> args) const {
        args.insert(args.begin(), {"catalog", "layer", "subscription"});
        return harness_.run(args);
    }
    // Joins the documents with commas into one items array, so an empty vector still gives valid
    // JSON. Each document must already be a complete JSON object.
    void serveList(const std::vector<std::string>& docs) {
        std::string items;
        for (const auto& d : docs) items += (items.empty() ? "" : ",") + d;
        platform().on("GET", kConfig + "/subscriptions", support::Reply::json(R"({"items":[)" + items + "]}"));
    }

    CommandHarness harness_{registerCommandFamilies};
};

// Creation needs two replies: the POST answers with a token alone, and the status request for that
// token carries the ZRI. The printed ZRI therefore shows that the command followed the token.
TEST_F(LayerSubscription, CreateSendsTheSubscriptionAndPrintsItsZriInEveryFormat) {
    platform().on("POST", kConfig + "/subscriptions", support::Reply::json(R"({"statusToken":"tok"})"));
    platform().on("GET", kConfig + "/subscriptions/status/tok",
                  support::Reply::json(R"({"status":"active","subscriptionZri":")" + kSub1 + R"("})"));
    // The description is a ready JSON fragment with its trailing comma, or empty when the body
    // must not have the member.
    struct Case {
        std::vector<std::string> extra;
        std::string type;
        std::string description;
        std::string out;
    };
    // The word feature on the command line becomes perFeature in the body in all three cases; the
    // extra options change the description and the output form.
    for (const auto& c : std::vector<Case>{
             {{}, "perFeature", "", "Subscription " + coloured(kSub1) + " has been created\n"},
             {{"--quiet"}, "perFeature", "", kSub1 + "\n"},
             {{"--json", "--description=Carries a to b"},
              "perFeature",
              R"("description":"Carries a to b",)",
              "{\"zri\": \"" + kSub1 + "\"}\n"},
         }) {
        // Drops the requests of the previous case, so the body check below sees this run's POST
        // and not one with another description.
        platform().clearRecords();
        std::vector<std::string> args{
            "create", "sub-one", "feature", "zri:ostrel:data:::a", "l1", "zri:ostrel:data:::b", "l2"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const CommandRun result = run(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, c.out);
        // Without this flag a run that sent no POST would pass, as the loop would compare nothing.
        bool sent = false;
        for (const auto& r : platform().requests()) {
            // The records also hold the status request, which has no subscription body to compare.
            if (r.method != "POST" || r.path != kConfig + "/subscriptions") continue;
            sent = true;
            // Compared as text, so the order of the members counts too: a description stands
            // between the name and the source catalog.
            EXPECT_EQ(r.body, R"({"subscriptionName":"sub-one",)" + c.description +
                                  R"("sourceCatalog":"zri:ostrel:data:::a","sourceLayer":"l1",)"
                                  R"("destinationCatalog":"zri:ostrel:data:::b","destinationLayer":"l2",)"
                                  R"("interactiveMapSubscription":{"type":")" +
                                  c.type + R"("}})");
        }
        EXPECT_TRUE(sent);
    }
}

// A refusal while the command runs exits with 3, whereas a missing argument exits with 1.
TEST_F(LayerSubscription, CreateChecksTheTypeWordWhileItRunsAndSendsNothing) {
    // An empty message matches any error text, so such a case checks the exit code alone.
    struct Case {
        std::string type;
        std::string source;
        int exitCode;
        std::string message;
    };
    // Feature fails on its capital letter and changes on one letter too many, so the word must
    // match exactly. The last case has a valid type and fails on its source catalog.
    for (const auto& c : std::vector<Case>{
             {"Feature", "zri:ostrel:data:::a", 3,
              "Unsupported subscription type: Feature. Supported values are: [transaction, feature, change]"},
             {"changes", "zri:ostrel:data:::a", 3, "Unsupported subscription type: changes"},
             {"change", "not-a-zri", 3, ""},
         }) {
        const CommandRun result = run({"create", "sub-one", c.type, c.source, "l1", "zri:ostrel:data:::b", "l2"});
        EXPECT_EQ(result.exitCode, c.exitCode) << c.type;
        EXPECT_THAT(result.err, HasSubstr(c.message));
    }
    // The destination catalog and layer are left out.
    const CommandRun tooFew = run({"create", "sub-one", "change", "zri:ostrel:data:::a", "l1"});
    EXPECT_EQ(tooFew.exitCode, 1);
    // Counted after all four runs, so none of them may have reached the POST.
    EXPECT_EQ(platform().count("POST", kConfig + "/subscriptions"), 0u);
}

// Like creation, deletion goes through a token: the DELETE returns gone, and the status request
// for it reports deleted. That reply has no ZRI, so the one printed comes from the command's own
// argument.
TEST_F(LayerSubscription, DeletePrintsTheZriOrTheArgumentAsTyped) {
    platform().on("DELETE", kConfig + "/subscriptions/" + kSub1, support::Reply::json(R"({"statusToken":"gone"})"));
    platform().on("GET", kConfig + "/subscriptions/status/gone", support::Reply::json(R"({"status":"deleted"})"));
    CommandRun verbose = run({"delete", kSub1});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    EXPECT_EQ(verbose.out, "Subscription " + coloured(kSub1) + " has been deleted\n");
    CommandRun quiet = run({"delete", kSub1, "--quiet"});
    EXPECT_EQ(quiet.out, kSub1 + "\n");
    // One DELETE for the verbose run and one for the quiet run; quiet changes the output, not the
    // request.
    EXPECT_EQ(platform().count("DELETE", kConfig + "/subscriptions/" + kSub1), 2u);

    // A malformed ZRI exits with 1 here, while create gives 3 for its malformed source catalog.
    CommandRun malformed = run({"delete", "not-a-zri"});
    EXPECT_EQ(malformed.exitCode, 1);

    // The body is not JSON, so the command has to report the failure without being able to parse
    // the reply.
    platform().on("DELETE", kConfig + "/subscriptions/" + kSub2, support::Reply::json("nope", 400));
    CommandRun failed = run({"delete", kSub2});
    EXPECT_EQ(failed.exitCode, 3);
    EXPECT_THAT(failed.err, HasSubstr("Failed to delete subscription"));
}

TEST_F(LayerSubscription, ListFiltersOnTheClientSideAndPrintsEveryFormat) {
    serveList({subscriptionDoc(kSub1, "one", "zri:ostrel:data:::a", "zri:ostrel:data:::b", "perFeature", "first"),
               subscriptionDoc(kSub2, "two-longer", "zri:ostrel:data:::A", "zri:ostrel:data:::b", "contentChange")});
    // The width must be at least the text's size: the subtraction is unsigned and would otherwise
    // wrap to a huge count.
    auto pad = [](const std::string& text, std::size_t width) { return text + std::string(width - text.size(), ' '); };
    // Widths: the longest ZRI (25) and name (10), each plus 20.
    const std::string header = bold(pad("ZRI ", 45) + pad("name ", 30) + "description");
    // Rows begin with a newline instead of ending with one, so the first newline here closes the
    // last row and the second leaves a blank line.
    const std::string hint = "\n\nUse " + bold("qev catalog layer subscription show <subscription ZRI>") +
                             " to display more information about a subscription\n";
    // Padding comes before colouring. The other way round, the nine characters of the escape codes
    // would count towards the 45 columns.
    const std::string row1 = "\n" + coloured(pad(kSub1, 45)) + pad("one", 30) + "first";
    const std::string row2 = "\n" + coloured(pad(kSub2, 45)) + pad("two-longer", 30);
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    // The word change selects contentChange and feature selects perFeature, and several filters
    // must all match. When nothing is left, quiet prints nothing, JSON prints an empty array, and
    // the table is its header alone, with columns of 0 + 20 characters and no hint.
    for (const auto& c : std::vector<Case>{
             {{}, header + row1 + row2 + hint},
             {{"--quiet"}, kSub1 + "\n" + kSub2 + "\n"},
             {{"--type", "change", "--quiet"}, kSub2 + "\n"},
             {{"--type=feature", "--destination-catalog", "zri:ostrel:data:::b", "--quiet"}, kSub1 + "\n"},
             // Letter case matters: a differs from A.
             {{"--source-catalog", "zri:ostrel:data:::A", "--quiet"}, kSub2 + "\n"},
             {{"--source-catalog", "zri:ostrel:data:::a", "--type", "change", "--quiet"}, ""},
             {{"--type", "transaction"}, bold("ZRI                 name                description") + "\n"},
             {{"--type", "transaction", "--json"}, "{\"items\": []}\n"},
         }) {
        std::vector<std::string> args{"list"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CommandRun result = run(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, c.out) << ::testing::PrintToString(c.args);
    }
    // Nothing of the filters is sent.
    for (const auto& r : platform().requests()) {
        // The served list holds both subscriptions, so the shorter outputs above come from
        // filtering in the command; the recorded query confirms that the type was not passed on.
        if (r.path == kConfig + "/subscriptions") {
            EXPECT_EQ(r.query.find("type"), std::string::npos) << r.query;
        }
    }
    // The same wrong word that makes create exit with 3 makes list exit with 1.
    const CommandRun badType = run({"list", "--type", "Feature"});
    EXPECT_EQ(badType.exitCode, 1);
    EXPECT_THAT(badType.err, HasSubstr("Unsupported subscription type: Feature"));
}

// The exact text of the forms the test above leaves open: JSON of several subscriptions and of one (each as the
// serializer writes it, its members in the serializer's order, which orders members of one hash bucket), and the
// table without a terminal.
TEST_F(LayerSubscription, ListExactJsonAndTableWithoutATerminal) {
    serveList({subscriptionDoc(kSub1, "one", "zri:ostrel:data:::a", "zri:ostrel:data:::b", "perFeature", "first"),
               subscriptionDoc(kSub2, "two-longer", "zri:ostrel:data:::A", "zri:ostrel:data:::b", "contentChange")});
    // Differs from subscriptionDoc() in the order, with version after the two times and before
    // owner, and in the shortened updated time.
    const auto written = [](const std::string& zri, const std::string& name, const std::string& source,
                            const std::string& type, const std::string& description) {
        return R"({"subscriptionName":")" + name + R"(","subscriptionZri":")" + zri + R"(",)" +
               (description.empty() ? "" : R"("description":")" + description + R"(",)") + R"("sourceCatalog":")" +
               source + R"(","sourceLayer":"l1","destinationCatalog":"zri:ostrel:data:::b","destinationLayer":"l2",)"
               R"("created":"2023-04-05T06:07:08.120Z","updated":"2023-04-05T06:07Z","version":3,)"
               R"("owner":{"organisation":{"id":"org-1"},"creator":{"id":"user-1"}},)"
               R"("status":{"state":"active","message":"all good"},"interactiveMapSubscription":{"type":")" +
               type + R"("}})";
    };
    const std::string one = written(kSub1, "one", "zri:ostrel:data:::a", "perFeature", "first");
    const std::string two = written(kSub2, "two-longer", "zri:ostrel:data:::A", "contentChange", "");
    // Boost.JSON keeps members in insertion order, so the indented text follows the order written
    // in the string.
    const auto indented = [](const std::string& items) {
        return base::json::writeIndented(boost::json::parse(R"({"items":)" + items + "}")) + "\n";
    };
    auto pad = [](const std::string& text, std::size_t width) { return text + std::string(width - text.size(), ' '); };
    struct Case {
        std::vector<std::string> args;
        bool terminal;
        std::string out;
    };
    // Without a terminal the table keeps its widths of 45 and 30 and loses just the escape codes.
    for (const auto& c : std::vector<Case>{
             {{"--json"}, true, indented("[" + one + "," + two + "]")},
             {{"--type", "change", "--json"}, true, indented("[" + two + "]")},
             {{}, false,
              pad("ZRI ", 45) + pad("name ", 30) + "description\n" + pad(kSub1, 45) + pad("one", 30) + "first\n" +
                  pad(kSub2, 45) + pad("two-longer", 30) +
                  "\n\nUse qev catalog layer subscription show <subscription ZRI> to display more information about a "
                  "subscription\n"},
         }) {
        std::vector<std::string> args{"list"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // The setting stays until it is changed, so each case sets it before its run.
        harness_.terminal(c.terminal);
        const CommandRun result = run(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, c.out) << ::testing::PrintToString(c.args);
    }
}

TEST_F(LayerSubscription, ShowPrintsTheDetailsInEveryFormat) {
    platform().on("GET", kConfig + "/subscriptions/" + kSub1,
                  support::Reply::json(
                      subscriptionDoc(kSub1, "one", "zri:ostrel:data:::a", "zri:ostrel:data:::b", "perTransaction")));
    // Keys may have at most 20 characters; the longest used, destinationCatalog, has 18.
    auto label = [](const std::string& key) { return "\n" + bold(key + std::string(20 - key.size(), ' ')); };
    // The first line's newline and the one that starts each label make the blank line. The owner
    // is printed as creator, then organisation, and the status as its state without the message.
    const std::string verbose =
        "Details of the " + coloured(kSub1) + " subscription:\n" + label("subscriptionName") + "one" +
        label("subscriptionZri") + kSub1 + label("sourceCatalog") + "zri:ostrel:data:::a" + label("sourceLayer") +
        "l1" + label("destinationCatalog") + "zri:ostrel:data:::b" + label("destinationLayer") + "l2" +
        label("created") + "2023-04-05T06:07:08.120Z" + label("updated") + "2023-04-05T06:07Z" + label("owner") +
        "user-1, org-1" + label("version") + "3" + label("type") + "perTransaction" + label("status") + "active\n";
    // JSON keeps the status message that the verbose form drops, and its members follow an order
    // of their own. An object with one simple member stays on one line, while one with two is
    // spread out.
    const std::string json =
        "{\n"
        "    \"owner\": {\n"
        "        \"creator\": {\"id\": \"user-1\"},\n"
        "        \"organisation\": {\"id\": \"org-1\"}\n"
        "    },\n"
        "    \"interactiveMapSubscription\": {\"type\": \"perTransaction\"},\n"
        "    \"sourceLayer\": \"l1\",\n"
        "    \"destinationCatalog\": \"zri:ostrel:data:::b\",\n"
        "    \"created\": \"2023-04-05T06:07:08.120Z\",\n"
        "    \"subscriptionName\": \"one\",\n"
        "    \"destinationLayer\": \"l2\",\n"
        "    \"subscriptionZri\": \"zri:ostrel:data:::sub-one\",\n"
        "    \"sourceCatalog\": \"zri:ostrel:data:::a\",\n"
        "    \"updated\": \"2023-04-05T06:07Z\",\n"
        "    \"version\": 3,\n"
        "    \"status\": {\n"
        "        \"state\": \"active\",\n"
        "        \"message\": \"all good\"\n"
        "    }\n"
        "}\n";
    struct Case {
        std::string flag;
        std::string out;
    };
    // Quiet prints the subscription's name here, not its ZRI as in create, delete and list.
    for (const auto& c : std::vector<Case>{{"", verbose}, {"--quiet", "one\n"}, {"--json", json}}) {
        std::vector<std::string> args{"show", kSub1};
        // An empty flag must not be passed on, as it would count as another argument.
        if (!c.flag.empty()) args.push_back(c.flag);
        const CommandRun result = run(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, c.out) << c.flag;
    }
    // Into a pipe: the same text without styles; a subscription without a name and a source layer, with a
    // description.
    std::string sparseDoc =
        subscriptionDoc(kSub2, "", "zri:ostrel:data:::a", "zri:ostrel:data:::b", "perFeature", "Carries a to b");
    // The searched text is 18 characters long: 13 for the quoted key, 1 for the colon and 4 for
    // the quoted l1. If subscriptionDoc() stopped writing it, find would return npos and replace
    // would throw.
    sparseDoc.replace(sparseDoc.find(R"("sourceLayer":"l1")"), 18, R"("sourceLayer":"")");
    platform().on("GET", kConfig + "/subscriptions/" + kSub2, support::Reply::json(sparseDoc));
    // Shared by both piped cases, whose documents agree from the destination layer to the version.
    const std::string tail =
        "\ndestinationLayer    l2"
        "\ncreated             2023-04-05T06:07:08.120Z"
        "\nupdated             2023-04-05T06:07Z"
        "\nowner               user-1, org-1"
        "\nversion             3";
    struct Piped {
        std::string zri;
        std::string out;
    };
    harness_.terminal(false);
    // An empty name or source layer drops its whole line, label included; a description appears
    // right after the ZRI.
    for (const auto& c : std::vector<Piped>{
             {kSub1,
              "Details of the zri:ostrel:data:::sub-one subscription:\n"
              "\nsubscriptionName    one"
              "\nsubscriptionZri     zri:ostrel:data:::sub-one"
              "\nsourceCatalog       zri:ostrel:data:::a"
              "\nsourceLayer         l1"
              "\ndestinationCatalog  zri:ostrel:data:::b" +
                  tail + "\ntype                perTransaction\nstatus              active\n"},
             {kSub2,
              "Details of the zri:ostrel:data:::sub-two subscription:\n"
              "\nsubscriptionZri     zri:ostrel:data:::sub-two"
              "\ndescription         Carries a to b"
              "\nsourceCatalog       zri:ostrel:data:::a"
              "\ndestinationCatalog  zri:ostrel:data:::b" +
                  tail + "\ntype                perFeature\nstatus              active\n"},
         }) {
        const CommandRun piped = run({"show", c.zri});
        ASSERT_EQ(piped.exitCode, 0) << piped.err;
        EXPECT_EQ(piped.out, c.out) << c.zri;
    }
    // With an empty name quiet prints not even a newline.
    EXPECT_EQ(run({"show", kSub2, "--quiet"}).out, "");
    harness_.terminal(true);

    // Takes the place of the successful reply registered for this path above, so it must come
    // after the piped runs.
    platform().on("GET", kConfig + "/subscriptions/" + kSub2, support::Reply::json("nope", 400));
    const CommandRun missing = run({"show", kSub2});
    EXPECT_EQ(missing.exitCode, 3);
    EXPECT_THAT(missing.err, HasSubstr("Failed to show subscription"));
}

}  // namespace

}  // namespace layer_subscription_test
