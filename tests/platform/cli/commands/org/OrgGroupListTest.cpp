// "org group list" in process against the fake account service: all pages of groups, and with --admin --csv the
// administrators of each group looked up in parallel and joined in the listing's order.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "OrgCommandsFixture.h"

namespace {

using namespace qev::test::org;
using ::testing::HasSubstr;
using ::testing::Not;

// The prefix is already percent-encoded and the id is appended as it stands, so only ids without
// characters that need escaping fit. With "g0" the segment ends in "group%2Fg0"; the encoded slash
// keeps the resource name in one path segment.
std::string groupSegment(const std::string& id) {
    return "zri%3Aostrel-dev%3Aauthorization%3A%3AR1%3Agroup%2F" + id;
}

class OrgGroups : public OrgCommandsFixture {
protected:
    // Groups g0..g(n-1) on pages of ten.
    void groups(int n) const {
        // The page token is simply the index of the next group. With n = 12 the first request gets
        // g0 to g9 and token "10", the second gets g10 and g11 and no token, which ends the
        // listing.
        platform().on("GET", ACCOUNT + "/groups", [n](const support::RecordedRequest& request) {
            // Whatever follows the first '=' is read as the offset, so the token has to be the
            // first parameter of the query.
            const int from = request.query.empty() ? 0 : std::stoi(request.query.substr(request.query.find('=') + 1));
            std::string data;
            for (int i = from; i < std::min(n, from + 10); ++i) {
                data += (data.empty() ? "" : ",") + std::string(R"({"id":"g)") + std::to_string(i) +
                        R"(","zri":"zri:g)" + std::to_string(i) + R"(","name":"Group )" + std::to_string(i) +
                        R"(","description":"d, )" + std::to_string(i) + R"("})";
            }
            // Strictly less, so ten groups make one full page without a token rather than a
            // second, empty page.
            const std::string token = from + 10 < n ? R"(,"pageToken":")" + std::to_string(from + 10) + R"(")" : "";
            return support::Reply::json(R"({"data":[)" + data + "]" + token + "}");
        });
    }
    // Sets the answer to the role lookup of one group. A test calls it again with the same id to
    // change that answer between runs.
    void roles(const std::string& id, const std::string& answer, int status = 200) const {
        platform().on("GET", ACCOUNT + "/groups/" + groupSegment(id) + "/roles", support::Reply::json(answer, status));
    }
};

TEST_F(OrgGroups, ListsEveryPageInCsvQuietAndTableForms) {
    groups(12);
    const auto csv = run({"org", "group", "list", "--csv"});
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    EXPECT_THAT(csv.out, HasSubstr("group ID,name,description\ng0,Group 0,\"d, 0\"\n"));
    // g11 exists only on the second page, so this row shows that the token was followed.
    EXPECT_THAT(csv.out, HasSubstr("g11,Group 11,\"d, 11\"\n"));
    // Checked before the next run, whose requests would add to the count.
    EXPECT_EQ(accountRequests().size(), 2u);
    const auto quiet = run({"org", "group", "list", "--quiet"});
    EXPECT_THAT(quiet.out, HasSubstr("zri:g0\nzri:g1\n"));
    const auto table = run({"org", "group", "list"});
    EXPECT_THAT(table.out, HasSubstr("group ID"));
    EXPECT_THAT(table.out, Not(HasSubstr("description")));

    // The administrators have no place in the table form, so --admin without --csv is refused.
    const auto refused = run({"org", "group", "list", "--admin"});
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_THAT(refused.err, HasSubstr("You must specify --csv parameter to use --admin"));
}

TEST_F(OrgGroups, AdministratorsInOrderWithAccessDeniedAndQuoting) {
    groups(3);
    // The role name is matched with its case and the first match wins: "groupadmin" is passed
    // over, zri:r0 is taken and zri:second is not used.
    roles("g0", R"({"data":[{"name":"groupadmin","zri":"zri:lower"},{"name":"GroupAdmin","zri":"zri:r0"},)"
                R"({"name":"GroupAdmin","zri":"zri:second"}]})");
    platform().on("GET", ACCOUNT + "/roles/zri%3Ar0/entities",
                  support::Reply::json(
                      R"({"data":[{"entityType":"user","info":{"userId":"U1","firstname":"Ann","email":"a@x"}},)"
                      R"({"entityType":"app","info":{"clientId":"A1","name":"semi;colon"}}]})"));
    // A 403 on the roles of one group becomes the text "Access denied" in its row, and the run
    // still succeeds.
    roles("g1", R"({"error":"Forbidden"})", 403);
    roles("g2", R"({"data":[]})");
    const auto csv = run({"org", "group", "list", "--admin", "--csv"});
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    // Administrators are joined by ';', so a name that holds one is put in quotes of its own. CSV
    // then doubles these quotes and quotes the whole cell. The user's missing last name prints as
    // "null", and a group without roles ends in an empty cell.
    EXPECT_EQ(csv.out,
              "group ID,name,description,administrators\n"
              "g0,Group 0,\"d, 0\",\"USER|U1|Ann null|a@x;APP|A1|\"\"semi;colon\"\"\"\n"
              "g1,Group 1,\"d, 1\",Access denied\n"
              "g2,Group 2,\"d, 2\",\n");
}

TEST_F(OrgGroups, AFailedLookupOrAnUnknownAdministratorFailsTheWholeListing) {
    groups(2);
    roles("g0", R"({"data":[]})");
    // Unlike a 403, a 400 fails the run. Nothing reaches the output, not even the row of g0, whose
    // lookup succeeded.
    roles("g1", R"({"error":"boom"})", 400);
    auto failed = run({"org", "group", "list", "--admin", "--csv"});
    EXPECT_EQ(failed.exitCode, 3);
    EXPECT_THAT(failed.err, HasSubstr("Cannot get group administrators"));
    EXPECT_EQ(failed.out, "");

    // Now the role is found, but its one entity carries no entityType, so it can't be written as a
    // user or an app.
    roles("g1", R"({"data":[{"name":"GroupAdmin","zri":"zri:r1"}]})");
    platform().on("GET", ACCOUNT + "/roles/zri%3Ar1/entities", support::Reply::json(R"({"data":[{"info":{}}]})"));
    failed = run({"org", "group", "list", "--admin", "--csv"});
    EXPECT_EQ(failed.exitCode, 3);
    EXPECT_THAT(failed.err, HasSubstr("Cannot get group administrators"));
}

TEST_F(OrgGroups, LookupsRunTwentyAtATimeAndKeepTheListingOrder) {
    groups(45);
    // Atomic because the handler below is entered by several lookups at once.
    std::atomic<int> running{0}, most{0};
    // The trailing slash keeps the prefix from matching the listing request itself, which groups()
    // answers.
    platform().onPrefix("GET", ACCOUNT + "/groups/", [&](const support::RecordedRequest& request) {
        const int now = ++running;
        int seen = most.load();
        // Raises the maximum without a lock. A failed exchange reloads seen: with now = 5, a
        // rival's 4 means another try, while a rival's 7 ends the loop.
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        // Earlier groups answer later.
        const auto digits = request.path.substr(request.path.find("group%2Fg") + 9);
        // The 9 skips "group%2Fg", so a path ending in "group%2Fg7/roles" leaves "7/roles" and
        // index 7.
        const int index = std::stoi(digits.substr(0, digits.find('/')));
        // g0 waits 90 ms and g44 only 2 ms, so answers arrive out of listing order and rows
        // written on arrival would fail the comparison below.
        std::this_thread::sleep_for(std::chrono::milliseconds(2 * (45 - index)));
        --running;
        return support::Reply::json(R"({"data":[]})");
    });
    const auto csv = run({"org", "group", "list", "--admin", "--csv"});
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    std::string expected = "group ID,name,description,administrators\n";
    for (int i = 0; i < 45; ++i) {
        expected += "g" + std::to_string(i) + ",Group " + std::to_string(i) + ",\"d, " + std::to_string(i) + "\",\n";
    }
    EXPECT_EQ(csv.out, expected);
    // Twenty is the limit on lookups in flight. The lower bound asks only for some overlap, since
    // how many really meet depends on thread timing.
    EXPECT_LE(most.load(), 20);
    EXPECT_GE(most.load(), 2);
}

}  // namespace
