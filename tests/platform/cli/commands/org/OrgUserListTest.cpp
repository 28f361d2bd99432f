// "org user list" in process against the fake account service: every page of the realm's users, as the table, the
// resource names and CSV.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OrgCommandsFixture.h"

namespace org_user_list_test {

namespace {

using namespace qev::test::org;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

const std::string MEMBERS = ACCOUNT + "/realms/" + REALM_SEGMENT + "/members";

// Serves a realm of two member pages and gives the tests a view of the member requests. Tests on
// special data register a single page over it.
class OrgUserList : public OrgCommandsFixture {
protected:
    // Two pages: the first with a token holding a blank, a member without details and a user with a repeated
    // role; the second with a name holding a comma and no roles.
    void SetUp() override {
        // The base has to run first, as platform() has no fake to return before it.
        OrgCommandsFixture::SetUp();
        platform().on("GET", MEMBERS, [](const support::RecordedRequest& request) {
            // Looks only for the presence of a token; its exact text is checked through
            // memberQueries().
            if (request.query.find("pageToken=") != std::string::npos) {
                return support::Reply::json(
                    R"({"data":[{"memberZri":"zri:u22","entityType":"user","info":{"userId":"U22",)"
                    R"("userZri":"zri:u22","firstname":"Bo","lastname":"Smith, Jr","email":"bo@x.io",)"
                    R"("state":"locked","roles":[]}}]})");
            }
            return support::Reply::json(
                R"({"pageToken":"t 2","count":2,"data":[{"memberZri":"zri:u1","entityType":"user","info":{)"
                R"("userId":"U1","userZri":"zri:u1","firstname":"Ann","lastname":"Lee","email":"ann@x.io",)"
                R"("state":"enabled","roles":["admin","dev","admin"]}},{"memberZri":"zri:bare","entityType":"user"}]})");
        });
    }
    // Returns the queries of the member requests in the order sent, over all runs since the
    // records were last cleared. The realm lookup goes to account v1 and is not among them.
    std::vector<std::string> memberQueries() const {
        std::vector<std::string> queries;
        for (const auto& request : accountRequests()) {
            if (request.path == MEMBERS) queries.push_back(request.query);
        }
        return queries;
    }
};

TEST_F(OrgUserList, ReadsEveryPageThenPrintsEachForm) {
    const auto table = run({"org", "user", "list"});
    ASSERT_EQ(table.exitCode, 0) << table.err;
    // Columns are as wide as their widest cell: 7, 12, 8 and 10, plus three bars, make the rule 40
    // long. The repeated "admin" is printed once, and the member without info gets no row.
    EXPECT_EQ(table.out,
              "user ID|name        |email   |org roles \n"
              "----------------------------------------\n"
              "U1     |Ann Lee     |ann@x.io|admin, dev\n"
              "U22    |Bo Smith, Jr|bo@x.io |          \n");
    // entityType has to be repeated with the token, and the blank in the token is sent as %20.
    // This is read before the CSV run adds its own requests.
    EXPECT_THAT(memberQueries(), ElementsAre("entityType=user", "entityType=user&pageToken=t%202"));

    const auto csv = run({"org", "user", "list", "--csv"});
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    // CSV has the account state, which the table lacks, and quotes the cells that hold a comma.
    EXPECT_EQ(csv.out,
              "user ID,name,email,org roles,account state\n"
              "U1,Ann Lee,ann@x.io,\"admin, dev\",enabled\n"
              "U22,\"Bo Smith, Jr\",bo@x.io,,locked\n");
    // zri:bare is missing here too, although that member does carry a resource name.
    EXPECT_EQ(run({"org", "user", "list", "--quiet"}).out, "zri:u1\nzri:u22\n");
}

TEST_F(OrgUserList, RolesAreCutAfterFiftyCharactersOnlyInTheTable) {
    // The limit is tested from both sides: U1 has exactly 50 characters of roles and stays whole,
    // U2 has 51 and is cut.
    const std::string fifty(50, 'r');
    platform().on("GET", MEMBERS,
                  support::Reply::json(R"({"data":[{"info":{"userId":"U1","roles":[")" + fifty +
                                       R"("]}},)"
                                       R"({"info":{"userId":"U2","firstname":"Solo","roles":[")" +
                                       fifty + R"(x"]}}]})"));
    const auto table = run({"org", "user", "list"});
    ASSERT_EQ(table.exitCode, 0) << table.err;
    // The cut text is 50 characters plus "...", so the column is 53 wide: the 9 of "org roles" are
    // filled up with 44 blanks and U1 with 3. The rule adds the widths 7, 4, 5 and 53 and three
    // bars, 72 in all.
    EXPECT_EQ(table.out, "user ID|name|email|" + std::string("org roles") + std::string(44, ' ') + "\n" +
                             std::string(7 + 4 + 5 + 53 + 3, '-') + "\n" + "U1     |    |     |" + fifty + "   \n" +
                             "U2     |Solo|     |" + fifty + "...\n");
    // CSV keeps all 51 characters.
    EXPECT_THAT(run({"org", "user", "list", "--csv"}).out, HasSubstr("U2,Solo,," + fifty + "x,\n"));
}

TEST_F(OrgUserList, AStateTheClientDoesNotKnowIsLeftEmptyAndAMissingNamePartLeftOut) {
    // "archived" is the unknown state and "deleted" a known one. Each user lacks a different half
    // of the name.
    platform().on("GET", MEMBERS,
                  support::Reply::json(R"({"data":[{"info":{"userId":"U1","lastname":"Lee","state":"archived"}},)"
                                       R"({"info":{"userId":"U2","firstname":"Bo","state":"deleted"}}]})"));
    const auto csv = run({"org", "user", "list", "--csv"});
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    // The half that is there stands alone, with no blank around it and no "null", unlike in the
    // invitation list.
    EXPECT_EQ(csv.out, "user ID,name,email,org roles,account state\nU1,Lee,,,\nU2,Bo,,,deleted\n");
}

TEST_F(OrgUserList, AnEmptyRealmAndAFailure) {
    platform().on("GET", MEMBERS, support::Reply::json(R"({"data":[]})"));
    // With no rows the headings alone set the widths: 7 + 4 + 5 + 9 and three bars give 28 dashes.
    EXPECT_EQ(run({"org", "user", "list"}).out, "user ID|name|email|org roles\n----------------------------\n");
    EXPECT_EQ(run({"org", "user", "list", "--csv"}).out, "user ID,name,email,org roles,account state\n");
    EXPECT_EQ(run({"org", "user", "list", "--quiet"}).out, "");

    // A failure on the second page prints nothing of the first.
    platform().on("GET", MEMBERS, [](const support::RecordedRequest& request) {
        // The first page succeeds and hands out a token, so the 403 comes when one user has
        // already been read. Rows must therefore wait until the last page is in.
        if (request.query.find("pageToken=") != std::string::npos) {
            return support::Reply::json(R"({"error":"boom"})", 403);
        }
        return support::Reply::json(R"({"pageToken":"p2","data":[{"info":{"userId":"U1","userZri":"zri:u1"}}]})");
    });
    const auto failed = run({"org", "user", "list", "--csv"});
    EXPECT_EQ(failed.exitCode, 3);
    EXPECT_EQ(failed.out, "");
    EXPECT_THAT(failed.err, HasSubstr("403"));

    // The realm is looked up first; without it no member request is sent.
    platform().clearRecords();
    // Replaces the realm answer that the base fixture registered. Clearing the records beforehand
    // matters, because the earlier runs left member requests that would spoil the check for none.
    platform().on("GET", "/account/v1/app/me", support::Reply::json(R"({"error":"denied"})", 403));
    EXPECT_EQ(run({"org", "user", "list"}).exitCode, 3);
    EXPECT_TRUE(memberQueries().empty());
}

}  // namespace

}  // namespace org_user_list_test
