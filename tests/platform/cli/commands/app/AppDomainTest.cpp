/*
 * Covers the trusted domain commands from the parsing of a domain file to the requests sent for
 * it. The first tests call the parser and the list helpers directly; the others run whole commands
 * against the fake platform with a clock that records sleeps. For an add from a file the path is:
 * parse the lines, ask the service how many domains the app has, refuse if the sum passes 3000,
 * then send batches of at most nine. A single domain skips all this and goes into the path of one
 * request.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "AppCommandsFixture.h"
#include "platform/cli/commands/app/domain/AddDeleteBase.h"
#include "support/SleepRecordingClock.h"

namespace qev::test::app {
namespace app_domain_test {
namespace {

using ostrel::platform::cli::commands::app::domain::AddDeleteBase;
using ostrel::platform::cli::commands::app::domain::DomainFileValidator;
using support::Reply;
// The line end of captured output (CommandHarness).
const std::string NL = "\n";
const std::string DOMAINS_PATH = APP_PATH + "/trustedDomains";

// Lets a test give the file content as a string, since parseDomains reads from a stream.
std::vector<std::string> parse(const std::string& text) {
    std::istringstream in(text);
    return DomainFileValidator::parseDomains(in);
}

// A line is trimmed as a whole before it is split, so " a.com, b.com ," gives "a.com" but keeps
// the spaces in " b.com ". Empty pieces at the end of a line and blank lines yield nothing, and
// the "\r" of a Windows line end goes with the trim.
TEST(AppDomainFileTest, ReadsLinesSplitAtCommasAndRefusesNoneOrTooMany) {
    EXPECT_EQ(parse(" a.com, b.com ,\n\nc.com,,\r\nd.com"),
              (std::vector<std::string>{"a.com", " b.com ", "c.com", "d.com"}));
    // An empty piece between two others is kept, unlike one at the end of the line.
    EXPECT_EQ(parse("a,,b"), (std::vector<std::string>{"a", "", "b"}));
    // The inner catch checks the message and throws again, so that EXPECT_THROW can check the type
    // as well.
    EXPECT_THROW(
        {
            try {
                parse(" \n,\n");
            } catch (const std::invalid_argument& e) {
                EXPECT_STREQ(e.what(), "The CSV file must contain at least one trusted domain");
                throw;
            }
        },
        std::invalid_argument);
    // Even numbers end with a comma and odd ones with a line break, so each line holds two
    // domains. The last one, d2999, ends its line, so "one.more" below starts a new line and is
    // the 3001st domain, one over the limit.
    std::string many;
    for (int i = 0; i < 3000; ++i) many += "d" + std::to_string(i) + (i % 2 ? "\n" : ",");
    EXPECT_EQ(parse(many).size(), 3000u);
    EXPECT_THROW(parse(many + "one.more"), std::invalid_argument);
}

TEST(AppDomainFileTest, CleaningKeepsFirstPlacesAndBatchesHoldNine) {
    // Here each entry is trimmed before it is compared: "a " equals the earlier " a" and is
    // dropped, and the result holds the trimmed "a".
    EXPECT_EQ(AddDeleteBase::removeDuplicates({" a", "b", "a ", "c", "b"}), (std::vector<std::string>{"a", "b", "c"}));
    std::vector<std::string> ten;
    for (int i = 0; i < 10; ++i) ten.push_back(std::to_string(i));
    const auto batches = AddDeleteBase::partitionDomains(ten);
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].size(), 9u);
    EXPECT_EQ(batches[1], std::vector<std::string>{"9"});
    EXPECT_TRUE(AddDeleteBase::partitionDomains({}).empty());
}

// Adds a recording clock and a domain file to the app fixture. The base SetUp has to run too, as
// it creates the fake platform that the tests answer through.
class AppDomainTest : public AppCommandsFixture {
protected:
    void SetUp() override {
        AppCommandsFixture::SetUp();
        harness_.clock(clock_);
    }
    std::string domainFile(int count, int first = 0) const {
        std::string text;
        for (int i = first; i < first + count; ++i) text += "https://d" + std::to_string(i) + ".com\n";
        const auto path = harness_.home().path() / "domains.csv";
        std::ofstream(path) << text;
        return path.string();
    }
    std::shared_ptr<SleepRecordingClock> clock_ = std::make_shared<SleepRecordingClock>();
};

// The leading space of the typed domain reaches the service as %20, so a single domain is not
// trimmed, while the entries of a file are.
TEST_F(AppDomainTest, OneDomainIsSentAsTyped) {
    platform().on("PUT", DOMAINS_PATH + "/%20https%3A%2F%2Fa.com", Reply::json("", 204));
    platform().on("DELETE", DOMAINS_PATH + "/https%3A%2F%2Fa.com", Reply::json("", 204));
    const CommandRun add = run({"app", "domain", "add", APP_ZRI, "--domain", " https://a.com"});
    ASSERT_EQ(add.exitCode, 0) << add.err;
    EXPECT_EQ(add.out, "Trusted domain " + zriText(" https://a.com") + " added to app " + zriText(APP_ZRI) + "\n");
    const CommandRun del = run({"app", "domain", "delete", APP_ZRI, "--domain=https://a.com", "--quiet"});
    ASSERT_EQ(del.exitCode, 0) << del.err;
    EXPECT_EQ(del.out, "");
    EXPECT_EQ(requestLines(), (std::vector<std::string>{"PUT " + DOMAINS_PATH + "/%20https%3A%2F%2Fa.com",
                                                        "DELETE " + DOMAINS_PATH + "/https%3A%2F%2Fa.com"}));
}

TEST_F(AppDomainTest, BadChoicesAreRefusedBeforeAnyRequest) {
    const std::string file = domainFile(1);
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    // Exit code 1 stands for arguments refused while the command line is read, such as a file that
    // does not exist; 3 stands for a command that started and then rejected its input. An empty
    // message is found in any text, so those rows check the exit code alone.
    const Case cases[] = {
        {{"app", "domain", "add", APP_ZRI}, 3, "You must specify one, and only one, of the parameters"},
        {{"app", "domain", "delete", APP_ZRI, "--domain", "a", "--domain-list", file}, 3, "only one"},
        {{"app", "domain", "add", APP_ZRI, "--domain="}, 3, "--domain parameter cannot be empty"},
        {{"app", "domain", "add", APP_ZRI, "--domain-list", "/no/such.csv"}, 1, ""},
        {{"app", "domain", "show", APP_ZRI}, 1, ""},
        {{"app", "domain", "list", "not-a-zri"}, 3, "requirement failed"},
    };
    for (const auto& c : cases) {
        const CommandRun result = run(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.args.back() << ": " << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
    // The file exists, so it passes the check that refused "/no/such.csv", and its lack of domains
    // is found when it is parsed: exit code 3 with the parser's message.
    std::ofstream(harness_.home().path() / "empty.csv") << "\n";
    const CommandRun empty =
        run({"app", "domain", "add", APP_ZRI, "--domain-list", (harness_.home().path() / "empty.csv").string()});
    EXPECT_EQ(empty.exitCode, 3);
    EXPECT_NE(empty.err.find("The CSV file must contain at least one trusted domain"), std::string::npos);
    EXPECT_TRUE(apiRequests().empty());
}

TEST_F(AppDomainTest, AFileIsCountedAgainstTheLimitThenSentInBatches) {
    // The handler below holds this by reference, so setting it to 0 later changes the service's
    // answer without registering a new one.
    int total = 2995;
    platform().on("GET", DOMAINS_PATH, [&total](const support::RecordedRequest&) {
        return Reply::json(R"({"limit":1,"total":)" + std::to_string(total) + R"(,"items":["x"]})");
    });
    platform().on("POST", DOMAINS_PATH, Reply::json("", 204));
    // 2995 domains in the app and 6 in the file make 3001, one over the limit of 3000. The GET
    // asks for a page of one, because the count comes from "total" and not from the items.
    const CommandRun over = run({"app", "domain", "add", APP_ZRI, "--domain-list", domainFile(6)});
    EXPECT_EQ(over.exitCode, 3);
    EXPECT_NE(over.err.find("The maximum of number of trusted domains (3000) is exceeded given the 2995 trusted "
                            "domains app " +
                            APP_ZRI + " has and the additional 6 trusted domains in the CSV file"),
              std::string::npos)
        << over.err;
    EXPECT_EQ(requestLines(), std::vector<std::string>{"GET " + DOMAINS_PATH + "?limit=1"});

    platform().clearRecords();
    total = 0;
    const CommandRun ten = run({"app", "domain", "add", APP_ZRI, "--domain-list", domainFile(10)});
    ASSERT_EQ(ten.exitCode, 0) << ten.err;
    EXPECT_EQ(ten.out, "Trusted domains added to " + zriText(APP_ZRI) + "\n");
    const auto requests = apiRequests();
    // One GET for the count and two POSTs: ten domains split into nine and one, with d9 alone in
    // the last.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(json(requests[1].body).at("data").as_array().size(), 9u);
    EXPECT_EQ(json(requests[2].body), json(R"({"data":["https://d9.com"]})"));
}

// Twenty domains make batches of 9, 9 and 2. The first is accepted, the second fails with 503 on
// each try, and the run ends with exit code 3 and a report of what was done.
TEST_F(AppDomainTest, ABatchGivenUpOnFailsTheRunWithTheReportAndItsStatus) {
    platform().on("GET", DOMAINS_PATH, Reply::json(R"({"limit":1,"total":0,"items":[]})"));
    int posts = 0;
    platform().on("POST", DOMAINS_PATH, [&posts](const support::RecordedRequest&) {
        return ++posts == 1 ? Reply::json("", 204) : Reply::json(R"({"error":"busy"})", 503);
    });
    const CommandRun result = run({"app", "domain", "add", APP_ZRI, "--domain-list", domainFile(20)});
    EXPECT_EQ(result.exitCode, 3);
    std::string accepted;
    for (int i = 0; i < 9; ++i) accepted += R"({"trustedDomain":"https://d)" + std::to_string(i) + R"(.com"},)";
    // The accepted domains stand without a status. Of the failed batch, d0 to d8 being done, the
    // report names just its first domain, d9, with the status; d10 and later are not listed.
    EXPECT_NE(result.err.find(R"({"trustedDomains":[)" + accepted +
                              R"({"trustedDomain":"https://d9.com","status":503}]})"),
              std::string::npos)
        << result.err;
    // The first batch, then the second four times, each sent five times by the client (the service did nothing on
    // a 503); the third is not sent.
    EXPECT_EQ(posts, 1 + 4 * 5);
    const auto sleeps = clock_->sleeps();
    // Four tries of the second batch have three pauses between them. Counting the 550 ms entries
    // leaves out recorded sleeps of any other length.
    EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), std::chrono::milliseconds(550)), 3);
}

// A batch delete answered with a body counts as failed even though the status is 200: the body is
// printed and the exit code is 3. The whole batch travels in the query as one comma-separated
// list, encoded as %2C, and neither a count nor a second try is sent.
TEST_F(AppDomainTest, ABatchDeleteAnsweredWithABodyFailsWithIt) {
    platform().on("DELETE", DOMAINS_PATH,
                  Reply::json(R"({"items":[{"trustedDomain":"https://d0.com","status":404}]})", 200));
    const CommandRun result = run({"app", "domain", "delete", APP_ZRI, "--domain-list", domainFile(2)});
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_NE(result.err.find("\"status\": 404"), std::string::npos) << result.err;
    ASSERT_EQ(apiRequests().size(), 1u);
    EXPECT_EQ(apiRequests()[0].query, "list=https%3A%2F%2Fd0.com%2Chttps%3A%2F%2Fd1.com");
}

TEST_F(AppDomainTest, ShowAndListReadTheDomains) {
    platform().on("GET", DOMAINS_PATH + "/https%3A%2F%2Fa.com", Reply::json("", 200));
    const CommandRun show = run({"app", "domain", "show", APP_ZRI, "https://a.com"});
    ASSERT_EQ(show.exitCode, 0) << show.err;
    EXPECT_EQ(show.out, "App " + zriText(APP_ZRI) + " has trusted domain " + zriText("https://a.com") + "\n");
    // Two pages: the request without a query gets the token "t2", and the request that carries it
    // gets an answer without a token, which ends the listing.
    platform().on("GET", DOMAINS_PATH, [](const support::RecordedRequest& request) {
        if (request.query.empty()) return Reply::json(R"({"pageToken":"t2","items":["a.com"]})");
        return Reply::json(R"({"items":["b.com"]})");
    });
    platform().clearRecords();
    const CommandRun list = run({"app", "domain", "list", APP_ZRI});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    EXPECT_EQ(list.out, boldText("trustedDomains") + NL + "a.com" + NL + "b.com\n");
    EXPECT_EQ(requestLines(), (std::vector<std::string>{"GET " + DOMAINS_PATH, "GET " + DOMAINS_PATH + "?pageToken=t2"}));
    // With --quiet the heading is gone but its line end stays, so the output starts with an empty
    // line.
    EXPECT_EQ(run({"app", "domain", "list", APP_ZRI, "--quiet"}).out, NL + "a.com" + NL + "b.com\n");
    EXPECT_EQ(json(run({"app", "domain", "list", APP_ZRI, "--json"}).out),
              json(R"({"trustedDomains":["a.com","b.com"]})"));
}

}  // namespace
}  // namespace app_domain_test
}  // namespace qev::test::app
