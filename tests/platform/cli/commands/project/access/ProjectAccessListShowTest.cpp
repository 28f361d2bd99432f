// "project access list" and "project access show" in process against the fake account service: paging with caps,
// the tables, quiet and JSON forms, and the refusals.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ProjectCommandsFixture.h"

namespace project_access_list_show_test {

namespace {

using namespace qev::test::project;
using H = ostrel::platform::cli::ConsoleFormatHelper;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// No trailing slash: this is the address of the list itself, and paths of single members add their
// own.
const std::string MEMBERS = PROJECT_PATH + "/members";

// One member entry as the service sends it. user(0) has the ID u0, the ZRI
// zri:ostrel:account::myrealm:user/u0 and a first name but no last name.
std::string user(int n) {
    return R"({"project":")" + PROJECT + R"(","member":"zri:ostrel:account::myrealm:user/u)" + std::to_string(n) +
           R"(","identityType":"user","info":{"userId":"u)" + std::to_string(n) + R"(","firstname":"Ann"}})";
}

std::string policy(int n) {
    return R"({"id":"q)" + std::to_string(n) + R"(","zri":"zri:ostrel:authorization::myrealm:policy/q)" +
           std::to_string(n) + R"(","type":"custom"})";
}

// Simulates a paged service, so tests can see from the recorded requests when the command stops
// asking for more.
class ProjectAccessListShow : public ProjectCommandsFixture {
protected:
    // `total` items made by `item`, in pages of `size`; the token names the index of the next page's first item.
    template <class Item>
    void paged(const std::string& path, int total, int size, Item item) {
        // Captures by value because the platform keeps the handler after paged() has returned,
        // when references to its parameters would dangle.
        platform().on("GET", path, [=](const support::RecordedRequest& request) {
            int from = 0;
            // "pageToken=" has ten characters, so the number starts at at + 10. "pageToken=60"
            // gives 60, and a request without a token starts at 0.
            if (const auto at = request.query.find("pageToken="); at != std::string::npos) {
                from = std::stoi(request.query.substr(at + 10));
            }
            std::string items;
            // With a total of 10 and a size of 2, token 8 yields items 8 and 9. The bound by total
            // keeps a short last page from inventing items.
            for (int i = from; i < std::min(total, from + size); ++i) items += (items.empty() ? "" : ",") + item(i);
            std::string body = R"({"items":[)" + items + "]";
            // The token is left out once nothing follows: from 8 with size 2 reaches 10, which is
            // not below the total. A token there would send the client to an empty page.
            if (from + size < total) body += R"(,"pageToken":")" + std::to_string(from + size) + R"(")";
            return support::Reply::json(body + "}");
        });
    }
    // Must use the same column widths as row(), namely 15, 99 and 45. The last column is not
    // padded.
    std::string header() const {
        return boldText(H::padRight("type", 15)) + boldText(H::padRight("ZRI", 99)) + boldText(H::padRight("ID", 45)) +
               boldText("name");
    }
    // Padding is applied before the ZRI markup, so the markup does not count towards the width.
    // The name is "Ann " with a space, as user() gives no last name.
    std::string row(int n) const {
        return H::padRight("user", 15) +
               zriText(H::padRight("zri:ostrel:account::myrealm:user/u" + std::to_string(n), 99)) +
               H::padRight("u" + std::to_string(n), 45) + "Ann ";
    }
};

// Pages of two and a limit of three: the first page gives u0 and u1, the second u2 and u3, and u3
// is cut off.
TEST_F(ProjectAccessListShow, ListsMembersUpToTheLimit) {
    paged(MEMBERS, 10, 2, user);
    const auto verbose = run({"project", "access", "list", PROJECT, "--limit", "3"});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    EXPECT_EQ(verbose.out, header() + "\n" + row(0) + "\n" + row(1) + "\n" + row(2) + "\n\nUse " +
                               boldText("qev project access show <project ZRI>") +
                               " to display more information about the access details of an identity in a project\n");
    // The limit is absent from the query because the command applies it itself. It stops after the
    // second page although a token for item 4 was offered.
    EXPECT_THAT(calls(), ElementsAre("GET " + MEMBERS, "GET " + MEMBERS + "?pageToken=2"));

    platform().clearRecords();
    // A limit of zero still fetches one page, then prints the header without rows or hint. The
    // quiet form prints nothing at all.
    EXPECT_EQ(run({"project", "access", "list", PROJECT, "--limit=0"}).out, header() + "\n");
    EXPECT_EQ(calls().size(), 1u);
    EXPECT_EQ(run({"project", "access", "list", PROJECT, "--limit=0", "--quiet"}).out, "");
    EXPECT_EQ(run({"project", "access", "list", PROJECT, "--limit=2", "--quiet"}).out,
              "zri:ostrel:account::myrealm:user/u0\nzri:ostrel:account::myrealm:user/u1\n");
    // Without a limit the command follows the tokens through all five pages and collects the ten
    // members.
    const auto all = json(run({"project", "access", "list", PROJECT, "--json"}).out);
    EXPECT_EQ(all.at("members").as_array().size(), 10u);
    // JSON passes an entry on with the fields the service sent.
    EXPECT_EQ(all.at("members").at(0), json(user(0)));
}

TEST_F(ProjectAccessListShow, ListsTheMembersOfAPolicyAndEachKind) {
    // With --policy the command asks another address, which holds the encoded policy ZRI, instead
    // of filtering the full member list.
    const std::string policyPath =
        PROJECT_PATH + "/policies/zri%3Aostrel%3Aauthorization%3A%3Amyrealm%3Apolicy%2Fq1/members";
    platform().on(
        "GET", policyPath,
        support::Reply::json(
            R"({"items":[{"member":"zri:ostrel:account::myrealm:app/a1","identityType":"app","info":{"clientId":"a1","name":"App"}},)"
            R"({"member":"zri:ostrel:authorization::myrealm:group/g1","identityType":"group","info":{"groupId":"g1","name":"Team"}}]})"));
    const auto verbose =
        run({"project", "access", "list", PROJECT, "--policy", "zri:ostrel:authorization::myrealm:policy/q1"});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    // An app takes its ID from clientId and a group from groupId; both take the name from info.
    EXPECT_THAT(verbose.out,
                HasSubstr(H::padRight("app", 15) + zriText(H::padRight("zri:ostrel:account::myrealm:app/a1", 99)) +
                          H::padRight("a1", 45) + "App\n"));
    EXPECT_THAT(verbose.out, HasSubstr(H::padRight("g1", 45) + "Team\n"));
    EXPECT_THAT(calls(), ElementsAre("GET " + policyPath));
}

// "access show" has a built-in cap of 100 policies. Pages of 60 need two requests for it, and the
// last 20 of the 120 received are dropped.
TEST_F(ProjectAccessListShow, ShowsThePoliciesOfAMemberCappedAtAHundred) {
    const std::string path = MEMBERS + "/zri%3Aostrel-dev%3Aaccount%3A%3Amyrealm%3Auser%2Fu1/policies";
    paged(path, 250, 60, policy);
    const auto quiet = run({"project", "access", "show", PROJECT, "--user", "u1", "--quiet"});
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
    // Quiet output has one policy per line, so counting newlines counts policies.
    EXPECT_EQ(std::count(quiet.out.begin(), quiet.out.end(), '\n'), 100);
    EXPECT_THAT(calls(), ElementsAre("GET " + path, "GET " + path + "?pageToken=60"));

    platform().clearRecords();
    // Registers the same path again with pages of 100. The first page fills the cap exactly, so
    // the token it offers must not be followed.
    paged(path, 250, 100, policy);
    const auto verbose = run({"project", "access", "show", PROJECT, "--user", "u1"});
    EXPECT_EQ(calls().size(), 1u);
    // The ZRI column is the longest ZRI shown plus 5. That is q99 with 44 characters, so 49; a
    // policy beyond the cap, such as q100, would widen it by one.
    const int width = static_cast<int>(std::string("zri:ostrel:authorization::myrealm:policy/q99").size()) + 5;
    EXPECT_THAT(verbose.out,
                HasSubstr("\n" + boldText(H::padRight("ZRI", width)) + boldText("type") + "\n" +
                          zriText(H::padRight("zri:ostrel:authorization::myrealm:policy/q0", width)) + "custom\n"));
}

TEST_F(ProjectAccessListShow, ShowsNoProjectPoliciesWithTheHint) {
    platform().on("GET", PROJECT_PATH + "/attachedPolicies", support::Reply::json(R"({"items":[]})"));
    const auto verbose = run({"project", "access", "show", PROJECT, "--project"});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    // With no rows the column width falls to 0 + 5. The hint is printed even so, unlike in the
    // member list cut to zero.
    EXPECT_EQ(verbose.out, "\n" + boldText(H::padRight("ZRI", 5)) + boldText("type") + "\n\nUse " +
                               boldText("qev project policy show <project ZRI> <policy ZRI>") +
                               " to display more information about a project policy\n");
    EXPECT_EQ(json(run({"project", "access", "show", PROJECT, "--project", "--json"}).out), json(R"({"policies":[]})"));
}

TEST_F(ProjectAccessListShow, RefusesBeforeAnyRequest) {
    // "show" wants exactly one target, whereas "grant" accepts several. A negative limit is
    // refused, while zero is allowed.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"show", PROJECT, "--user", "u1", "--app", "a1"}, "Only one of --user, --app, --group, --project is allowed"},
        {{"show", PROJECT}, "One of --user, --app, --group, --project must be provided"},
        {{"show", PROJECT, "--group="}, "cannot be empty"},
        {{"list", PROJECT, "--policy", "nope"}, ""},
        {{"list", PROJECT, "--limit", "-1"}, "--limit"},
    };
    for (const auto& c : cases) {
        platform().clearRecords();
        std::vector<std::string> args{"project", "access"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto result = run(args);
        EXPECT_NE(result.exitCode, 0) << c.message;
        EXPECT_THAT(result.err, HasSubstr(c.message));
        // Reads the unfiltered record, so a realm lookup would fail the test too.
        EXPECT_TRUE(platform().apiRequests().empty()) << c.message;
    }
}

// An identity type the record does not know reads as absent, so the entry cannot be shown; --json still can.
TEST_F(ProjectAccessListShow, RefusesToFormatAnUnknownMemberType) {
    platform().on("GET", MEMBERS,
                  support::Reply::json(R"({"items":[{"member":"m","identityType":"robot","info":{}}]})"));
    const auto result = run({"project", "access", "list", PROJECT});
    // The service answered well, yet a table row cannot be built without a known type, so the run
    // ends in 3 and names the field.
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_THAT(result.err, HasSubstr("identityType"));
    EXPECT_EQ(run({"project", "access", "list", PROJECT, "--json"}).exitCode, 0);
}

}  // namespace

}  // namespace project_access_list_show_test
