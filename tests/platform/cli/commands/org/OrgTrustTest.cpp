// "org trust ..." in process against the fake account service.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <string>
#include <vector>

#include "OrgCommandsFixture.h"

namespace {

using namespace qev::test::org;
using ::testing::HasSubstr;

const std::string SOURCE = "zri:ostrel-dev:account::R1:realm/R1";
const std::string TARGET = "zri:ostrel-dev:account::R2:realm/R2";
const std::string PROJECT = "zri:ostrel-dev:authorization::R1:project/p1";
// Holds SOURCE and TARGET in percent-encoded form, written out by hand, so a change to either
// constant has to be made here too.
const std::string TRUST_PATH = ACCOUNT + "/crossRealmTrusts/sources/zri%3Aostrel-dev%3Aaccount%3A%3AR1%3Arealm%2FR1"
                                         "/targets/zri%3Aostrel-dev%3Aaccount%3A%3AR2%3Arealm%2FR2";
// Leaves out requiresLinkableResourceWithTargetProject on purpose: the show and list tests use it
// to see how an absent requirement is read.
const std::string REALMS_TRUST = R"({"sourceRealm":")" + SOURCE + R"(","targetRealm":")" + TARGET + R"("})";

// Adds nothing to the shared fixture, because each test registers the trust answers it needs. Most
// tests go through the text, quiet and JSON forms of one command against the same endpoint.
class OrgTrust : public OrgCommandsFixture {};

TEST_F(OrgTrust, CreateSendsTheRequirementAndEchoesTheArguments) {
    platform().on("POST", TRUST_PATH, support::Reply::json(REALMS_TRUST));
    const auto verbose = run({"org", "trust", "create", SOURCE, TARGET});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    EXPECT_EQ(verbose.out, "Cross-realm trust between " + zriText(SOURCE) + " and " + zriText(TARGET) +
                               " has been created\n");
    auto requests = accountRequests();
    ASSERT_EQ(requests.size(), 1u);
    // Bodies are compared as parsed JSON, so spacing and the order of keys don't matter. Without
    // the option the requirement is still sent, as an explicit false.
    EXPECT_EQ(boost::json::parse(requests[0].body),
              boost::json::parse(R"({"requiresLinkableResourceWithTargetProject":false})"));
    // 36 is the length of a UUID in its hyphenated text form. A missing header counts as length 0
    // and fails the check.
    EXPECT_EQ(requests[0].header("X-Correlation-ID").value_or("").size(), 36u);

    // Drops the recorded requests so that requests[0] below belongs to the next run. The
    // registered POST answer stays in use.
    platform().clearRecords();
    EXPECT_EQ(run({"org", "trust", "create", SOURCE, TARGET, "--target-project-required", "true", "--quiet"}).out,
              SOURCE + "," + TARGET + "\n");
    requests = accountRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(boost::json::parse(requests[0].body),
              boost::json::parse(R"({"requiresLinkableResourceWithTargetProject":true})"));
    // The JSON form prints the service's answer, which is where targetRealm comes from.
    EXPECT_EQ(boost::json::parse(run({"org", "trust", "create", SOURCE, TARGET, "--json"}).out).at("targetRealm"),
              boost::json::value(TARGET));

    // One command lacks the target and the other has an empty one. The first list spells out its
    // type because the element type of the loop's range is deduced from it; the second list is
    // then converted.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"org", "trust", "create", SOURCE}, {"org", "trust", "delete", SOURCE, ""}}) {
        platform().clearRecords();
        // Exit code 1 marks wrong arguments, caught before the account v1.1 service is asked.
        EXPECT_EQ(run(args).exitCode, 1);
        EXPECT_TRUE(accountRequests().empty());
    }
}

TEST_F(OrgTrust, DeleteInBothForms) {
    // The 204 answer has no body, so both forms must build their output from the arguments.
    platform().on("DELETE", TRUST_PATH, support::Reply::json("", 204));
    EXPECT_EQ(run({"org", "trust", "delete", SOURCE, TARGET}).out,
              "Cross-realm trust between " + zriText(SOURCE) + " and " + zriText(TARGET) + " has been deleted\n");
    EXPECT_EQ(run({"org", "trust", "delete", SOURCE, TARGET, "--quiet"}).out, SOURCE + "," + TARGET + "\n");
    // Takes the place of the 204 answer. The point is that no "has been deleted" line appears
    // after an error; the exact exit code is left open.
    platform().on("DELETE", TRUST_PATH, support::Reply::json(R"({"title":"no trust"})", 404));
    const auto failed = run({"org", "trust", "delete", SOURCE, TARGET});
    EXPECT_NE(failed.exitCode, 0);
    EXPECT_EQ(failed.out, "");
}

TEST_F(OrgTrust, ShowNamesProjectsOrRealms) {
    // Each case pairs an answer with the two text lines and the quiet line expected for it.
    // Without a sourceProject the source realm is named and the requirement reads as not set. With
    // one, the project replaces the realm in both the text and the quiet form, and the requirement
    // line ends in a blank.
    const struct {
        std::string answer;
        std::string second;
        std::string third;
        std::string quiet;
    } cases[] = {
        {REALMS_TRUST, boldText("Source realm ") + SOURCE + " and " + boldText("target realm ") + TARGET,
         "and doesn't require linkable resource with target project", SOURCE + "," + TARGET},
        {R"({"sourceRealm":")" + SOURCE + R"(","sourceProject":")" + PROJECT + R"(","targetRealm":")" + TARGET +
             R"(","requiresLinkableResourceWithTargetProject":true})",
         boldText("Source project ") + zriText(PROJECT) + " and " + boldText("target realm ") + TARGET,
         "and requires linkable resource with target project ", PROJECT + "," + TARGET},
    };
    for (const auto& c : cases) {
        platform().on("GET", TRUST_PATH, support::Reply::json(c.answer));
        const auto verbose = run({"org", "trust", "show", SOURCE, TARGET});
        ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
        EXPECT_EQ(verbose.out, "Trust has been established between:\n" + c.second + "\n" + c.third + "\n\n");
        EXPECT_EQ(run({"org", "trust", "show", SOURCE, TARGET, "--quiet"}).out, c.quiet + "\n");
        // The record reads an absent requirement as false.
        auto expected = boost::json::parse(c.answer).as_object();
        // Completes the expected object where the answer is silent: the first case gains the field
        // with false, the second already has it and stays as it is. Object comparison ignores the
        // order of keys.
        if (!expected.contains("requiresLinkableResourceWithTargetProject")) {
            expected["requiresLinkableResourceWithTargetProject"] = false;
        }
        EXPECT_EQ(boost::json::parse(run({"org", "trust", "show", SOURCE, TARGET, "--json"}).out), expected);
    }
}

TEST_F(OrgTrust, ListReadsEveryPageWithTheLimitAsPageSize) {
    // Differs by source realm only, S0 to S24, so each item of the listing is distinct.
    const auto trust = [](int i) {
        return R"({"sourceRealm":"zri:ostrel-dev:account::S)" + std::to_string(i) +
               R"(:realm/S","targetRealm":")" + TARGET + R"("})";
    };
    // The handler holds the local lambda by reference, so it may only serve runs made within this
    // test body.
    platform().on("GET", ACCOUNT + "/crossRealmTrusts", [&trust](const support::RecordedRequest& request) {
        std::string items;
        const bool first = request.query.find("pageToken") == std::string::npos;
        const bool second = request.query.find("pageToken=t%2F2") != std::string::npos;
        // No token gives items 0 to 9, "t/2" gives 10 to 19 and anything else 20 to 24, where the
        // token ends. The three pages add up to 25.
        const int from = first ? 0 : second ? 10 : 20, to = first ? 10 : second ? 20 : 25;
        for (int i = from; i < to; ++i) items += (items.empty() ? "" : ",") + trust(i);
        // The slash in the token checks escaping: "t/2" has to come back as "t%2F2", or the
        // handler takes the request for the last page.
        const std::string token = first ? R"(,"pageToken":"t/2")" : second ? R"(,"pageToken":"t/3")" : "";
        return support::Reply::json(R"({"limit":10,"total":25,"items":[)" + items + "]" + token + "}");
    });
    const auto json = run({"org", "trust", "list", "--limit", "10", "--source-project", PROJECT, "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    // All 25 items arrive although --limit is 10, so the limit sets the size of a page and doesn't
    // cap the result.
    EXPECT_EQ(boost::json::parse(json.out).at("items").as_array().size(), 25u);
    const auto requests = accountRequests();
    ASSERT_EQ(requests.size(), 3u);
    // The project filter is escaped and the limit comes last. On later pages the token stands
    // directly before the limit.
    EXPECT_EQ(requests[0].query, "sourceProject=zri%3Aostrel-dev%3Aauthorization%3A%3AR1%3Aproject%2Fp1&limit=10");
    EXPECT_THAT(requests[1].query, HasSubstr("pageToken=t%2F2&limit=10"));
    EXPECT_THAT(requests[2].query, HasSubstr("pageToken=t%2F3&limit=10"));
}

TEST_F(OrgTrust, ListTextAndQuietForms) {
    // At 69 characters this name is longer than the 60 of its column.
    const std::string longProject = "zri:ostrel-dev:authorization::R1:project/a-project-whose-name-is-long";
    platform().on("GET", ACCOUNT + "/crossRealmTrusts",
                  support::Reply::json(R"({"items":[)" + REALMS_TRUST + R"(,{"sourceRealm":")" + SOURCE +
                                       R"(","sourceProject":")" + longProject + R"(","targetRealm":")" + TARGET +
                                       R"(","requiresLinkableResourceWithTargetProject":true}]})"));
    // Texts are padded first and styled afterwards, so the styling characters don't count towards
    // the 60.
    const std::string header = boldText(pad("source ZRI", 60)) + " " + boldText(pad("target ZRI", 60)) + " " +
                               boldText("requires linkable resource with target project");
    const auto verbose = run({"org", "trust", "list"});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    // The first row has only a realm and prints it unstyled; the second shows its project, styled,
    // in place of the realm. The absent requirement of the first row reads as false.
    EXPECT_EQ(verbose.out, header + "\n" + pad(SOURCE, 60) + " " + pad(TARGET, 60) + " false\n" +
                               zriText(pad(longProject, 60)) + " " + pad(TARGET, 60) + " true\n\nUse " +
                               boldText("qev org trust show <source ZRI> <target ZRI>") +
                               " to display more information about a cross-realm trust object\n");
    EXPECT_EQ(run({"org", "trust", "list", "--quiet"}).out,
              SOURCE + "," + TARGET + "\n" + longProject + "," + TARGET + "\n");
    // Without --limit the command asks for pages of 100.
    EXPECT_THAT(accountRequests().back().query, "limit=100");

    platform().on("GET", ACCOUNT + "/crossRealmTrusts", support::Reply::json(R"({"items":[]})"));
    // The closing hint about "qev org trust show" is left out when there are no rows, while the
    // heading stays.
    EXPECT_EQ(run({"org", "trust", "list"}).out, header + "\n");
    EXPECT_EQ(run({"org", "trust", "list", "--quiet"}).out, "");
    // JSON keeps the enclosing object with its "items" even when the list is empty.
    EXPECT_EQ(boost::json::parse(run({"org", "trust", "list", "--json"}).out), boost::json::parse(R"({"items":[]})"));
}

}  // namespace
