// "org app list" in process against the fake account service: every page of the realm's apps, and with
// --manager --csv each app's managers looked up in parallel and joined in the listing's order.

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

const std::string MEMBERS = ACCOUNT + "/realms/" + REALM_SEGMENT + "/members";

// Builds one member record. The text in extra must start with a comma; an empty one gives an app
// with neither description nor status. The client ID has a capital A and the ZRI a small one, so a
// mix-up of the two shows in the output.
std::string app(int i, const std::string& extra = R"(,"description":"an app","status":"active")") {
    return R"({"entityType":"app","info":{"clientId":"A)" + std::to_string(i) + R"(","clientZri":"zri:a)" +
           std::to_string(i) + R"(","name":"App )" + std::to_string(i) + R"(")" + extra + "}}";
}

// The path holds the app's ZRI with its colon encoded, so app 0 is found under zri%3Aa0.
std::string grantsPath(int i) {
    return ACCOUNT + "/grants/resources/zri%3Aa" + std::to_string(i) + "/entities";
}

class OrgApps : public OrgCommandsFixture {
protected:
    // Apps A0..A(n-1) on pages of ten; the middle of three pages may be empty with a token.
    void apps(int n) const {
        // The page token is the index of the next app, and the offset 10 skips the text
        // pageToken=. For 12 apps, the first page holds 0 to 9 with token 10; the second holds 10
        // and 11 and no token, since 10 + 10 is not below 12. The handler copies n because it is
        // called after this method has returned.
        platform().on("GET", MEMBERS, [n](const support::RecordedRequest& request) {
            const auto at = request.query.find("pageToken=");
            const int from = at == std::string::npos ? 0 : std::stoi(request.query.substr(at + 10));
            std::string data;
            for (int i = from; i < std::min(n, from + 10); ++i) data += (data.empty() ? "" : ",") + app(i);
            const std::string token = from + 10 < n ? R"(,"pageToken":")" + std::to_string(from + 10) + R"(")" : "";
            return support::Reply::json(R"({"data":[)" + data + "]" + token + "}");
        });
    }
};

TEST_F(OrgApps, ListsEveryPageInCsvAndQuietForms) {
    apps(12);
    const auto csv = run({"org", "app", "list", "--csv"});
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    EXPECT_THAT(csv.out, HasSubstr("app ID,name,description,status\nA0,App 0,an app,active\n"));
    // Read before the later runs add their own requests. The follow-up request must repeat the
    // entityType filter beside the token.
    const auto requests = accountRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].query, "entityType=app");
    EXPECT_EQ(requests[1].query, "entityType=app&pageToken=10");
    EXPECT_THAT(run({"org", "app", "list", "--quiet"}).out, HasSubstr("zri:a0\nzri:a1\n"));
    EXPECT_THAT(run({"org", "app", "list"}).out, HasSubstr("app ID"));

    // The option --manager needs --csv, and --quiet does not replace it. Records are cleared in
    // each round so that the empty list proves the refusal came before any request.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"org", "app", "list", "--manager"},
                                                 std::vector<std::string>{"org", "app", "list", "--manager", "--quiet"}}) {
        platform().clearRecords();
        const auto refused = run(args);
        EXPECT_EQ(refused.exitCode, 3);
        EXPECT_THAT(refused.err, HasSubstr("You must specify --csv parameter to use --manager"));
        EXPECT_TRUE(accountRequests().empty());
    }
}

TEST_F(OrgApps, ManagersAreUsersThenAppsThenGroupsQuotedAsCsv) {
    platform().on("GET", MEMBERS,
                  support::Reply::json(R"({"data":[)" + app(0) + "," + app(1) + "," + app(2, "") + "]}"));
    // This fragment has no leading comma; the records below add one in front of it.
    const std::string allow = R"("permissions":[{"action":"manage","effect":"allow"}])";
    // The reply lists group, app and users, while the expected cell has user, app, group. U2 must
    // be missing from it: one entry denies manage, and the other allows Manage, which does not
    // match because case counts.
    platform().on("GET", grantsPath(0),
                  support::Reply::json(
                      R"({"data":[{"group":{"id":"G1","name":"Team"},)" + allow + R"(},)"
                      R"({"app":{"clientId":"M1","name":"pipe|name"},)" + allow + R"(},)"
                      R"({"user":{"userId":"U1","firstname":"Ann","lastname":"Lee, Jr.","email":"ann@x"},)" + allow + R"(},)"
                      R"({"user":{"userId":"U2"},"permissions":[{"action":"manage","effect":"deny"},{"action":"Manage","effect":"allow"}]}]})"));
    // A 403 marks this one app as Access denied and leaves the listing successful, unlike the 400
    // in the next test.
    platform().on("GET", grantsPath(1), support::Reply::json(R"({"error":"Forbidden"})", 403));
    platform().on("GET", grantsPath(2), support::Reply::json(R"({"data":[]})"));
    const auto csv = run({"org", "app", "list", "--manager", "--csv"});
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    // Names with a comma or a bar are quoted inside the cell, and those quotes are doubled because
    // the cell is quoted as a whole. Team needs none.
    EXPECT_EQ(csv.out,
              "app ID,name,description,status,managers\n"
              "A0,App 0,an app,active,\"USER|U1|\"\"Ann Lee, Jr.\"\"|ann@x;APP|M1|\"\"pipe|name\"\";GROUP|G1|Team|an "
              "app|active|zri:a0\"\n"
              "A1,App 1,an app,active,Access denied\n"
              "A2,App 2,,,\n");
    for (const auto& request : accountRequests()) {
        if (request.path.find("/grants/") != std::string::npos) {
            EXPECT_EQ(request.query, "");
        }
    }
}

// The lookup for app 0 succeeds, yet nothing may be printed: one failed lookup discards the whole
// listing instead of leaving a partial one.
TEST_F(OrgApps, AFailedLookupFailsTheListing) {
    apps(2);
    platform().on("GET", grantsPath(0), support::Reply::json(R"({"data":[]})"));
    platform().on("GET", grantsPath(1), support::Reply::json(R"({"error":"bad"})", 400));
    const auto failed = run({"org", "app", "list", "--manager", "--csv"});
    EXPECT_EQ(failed.exitCode, 3);
    EXPECT_THAT(failed.err, HasSubstr("Cannot get application managers"));
    EXPECT_EQ(failed.out, "");
}

// The 45 apps exceed two full batches of twenty, so the limit on parallel lookups is put to the
// test.
TEST_F(OrgApps, LookupsRunTwentyAtATimeAndKeepTheListingOrder) {
    apps(45);
    // Atomic because the handler is entered by several requests at the same time.
    std::atomic<int> running{0}, most{0};
    platform().onPrefix("GET", ACCOUNT + "/grants/", [&](const support::RecordedRequest& request) {
        const int now = ++running;
        int seen = most.load();
        // Raises the maximum without a lock. A failed exchange loads the current value into seen,
        // and the loop stops once that value is no longer below now.
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        const auto digits = request.path.substr(request.path.find("zri%3Aa") + 7);
        const int index = std::stoi(digits.substr(0, digits.find('/')));
        // Earlier apps take longer, 90 ms for app 0 down to 2 ms for app 44, so replies tend to
        // arrive out of order and the expected rows prove that the order is restored.
        std::this_thread::sleep_for(std::chrono::milliseconds(2 * (45 - index)));
        // Must come before the reply is returned. Otherwise the client could start its next lookup
        // while this one still counts, and the maximum could go beyond 20.
        --running;
        return support::Reply::json(R"({"data":[]})");
    });
    const auto csv = run({"org", "app", "list", "--manager", "--csv"});
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    std::string expected = "app ID,name,description,status,managers\n";
    for (int i = 0; i < 45; ++i) {
        expected += "A" + std::to_string(i) + ",App " + std::to_string(i) + ",an app,active,\n";
    }
    EXPECT_EQ(csv.out, expected);
    EXPECT_LE(most.load(), 20);
    // The lower bound merely shows that lookups overlap; it does not ask for the full twenty,
    // which would depend on timing.
    EXPECT_GE(most.load(), 2);
}

}  // namespace
