// "org invitation list" in process against the fake account service.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "OrgCommandsFixture.h"

namespace {

using namespace qev::test::org;
using ::testing::HasSubstr;

const std::string INVITES = ACCOUNT + "/realms/" + REALM_SEGMENT + "/invites";

// Gives each test the same three pages of invitations; a test that needs another answer registers
// it over this one before its run.
class OrgInvitations : public OrgCommandsFixture {
protected:
    void SetUp() override {
        // Has to come first: it sets the fake platform that platform() dereferences, which is null
        // until then.
        OrgCommandsFixture::SetUp();
        // Three pages, the middle one empty but with a token: every page is read.
        platform().on("GET", INVITES, [](const support::RecordedRequest& request) {
            if (request.query.empty()) {
                return support::Reply::json(
                    R"({"pageToken":"p 2","data":[{"zri":"zri:i1","firstName":"Ann","lastName":"Lee, Jr.",)"
                    R"("emailAddress":"ann@example.com","createdTime":0}]})");
            }
            // The token "p 2" holds a blank to show that it is escaped on its way back. A query
            // that is neither empty nor this one gets the last page, which has no token.
            if (request.query == "pageToken=p%202") return support::Reply::json(R"({"pageToken":"p3","data":[]})");
            return support::Reply::json(
                R"({"data":[{"zri":"zri:i2","lastName":"Bo","emailAddress":"bo@example.com","createdTime":1709287230123},)"
                R"({"zri":"zri:i3","firstName":"Cy","lastName":"Di","emailAddress":"cy@example.com"}]})");
        });
    }
};

TEST_F(OrgInvitations, EveryPageInCsvAndQuietForms) {
    const auto csv = run({"org", "invitation", "list", "--csv"});
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    // A createdTime of 0 is a real date and prints as the epoch, while an absent one leaves the
    // cell empty. A missing first name prints as "null". Milliseconds are kept: 1709287230123 ends
    // in "30.123".
    EXPECT_EQ(csv.out,
              "name,email,date sent\n"
              "\"Ann Lee, Jr.\",ann@example.com,1970-01-01T00:00:00.000\n"
              "null Bo,bo@example.com,2024-03-01T10:00:30.123\n"
              "Cy Di,cy@example.com,\n");
    const auto requests = accountRequests();
    // Three requests show that the token alone decides whether to go on, not the empty data of the
    // middle page.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].query, "");
    EXPECT_EQ(requests[1].query, "pageToken=p%202");
    EXPECT_EQ(requests[2].query, "pageToken=p3");
    EXPECT_EQ(run({"org", "invitation", "list", "--quiet"}).out, "zri:i1\nzri:i2\nzri:i3\n");
    const auto verbose = run({"org", "invitation", "list"});
    EXPECT_EQ(verbose.exitCode, 0);
    // Only the cell texts are checked here, not the layout of the table.
    for (const std::string cell : {"date sent", "Ann Lee, Jr.", "2024-03-01T10:00:30.123", "cy@example.com"}) {
        EXPECT_THAT(verbose.out, HasSubstr(cell));
    }
}

TEST_F(OrgInvitations, NoInvitationsAndFailures) {
    // Replaces the paged answer of SetUp. Without invitations the CSV form still prints its
    // heading, and the quiet form prints nothing.
    platform().on("GET", INVITES, support::Reply::json(R"({"data":[]})"));
    EXPECT_EQ(run({"org", "invitation", "list", "--csv"}).out, "name,email,date sent\n");
    EXPECT_EQ(run({"org", "invitation", "list", "--quiet"}).out, "");
    platform().on("GET", INVITES, support::Reply::json(R"({"error":"Forbidden"})", 403));
    const auto refused = run({"org", "invitation", "list", "--csv"});
    EXPECT_EQ(refused.exitCode, 3);
    // On a refusal even the CSV heading is held back.
    EXPECT_EQ(refused.out, "");
}

}  // namespace
