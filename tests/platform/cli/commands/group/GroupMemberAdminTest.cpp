// "group member ..." and "group admin ..." in process against the fake account service.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <string>
#include <vector>

#include "GroupCommandsFixture.h"

namespace {

using namespace qev::test::group;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// The role that the admin commands have to find by name in the answer of adminRole(). It contains
// colons and a slash, so entityPath() encodes it to keep it one path segment.
const std::string ROLE_ZRI = "zri:ostrel:authorization::R1:role/GroupAdmin-G";

// Covers two ways of belonging to a group: a member sits under the group's own path, while an
// administrator is an entity of the group's admin role under ROLES. The helpers build those two
// paths, and adminRole() sets the role lookup that the admin commands need before they can address
// an entity.
class GroupMembers : public GroupCommandsFixture {
protected:
    // The member is named by its whole encoded ZRI, not by the short ID typed on the command line;
    // userZri() and appZri() build that ZRI from the ID.
    std::string memberPath(const std::string& group, const std::string& zri) const {
        return groupPath(group) + "/members/" + encoded(zri);
    }
    std::string entityPath(const std::string& zri) const {
        return ROLES + "/" + encoded(ROLE_ZRI) + "/entities/" + encoded(zri);
    }
    // The right entry stands between two decoys. A match that ignores case would take "zri:other",
    // and one that keeps the last hit would take "zri:second"; only an exact match that stops at
    // the first hit gives ROLE_ZRI. Tests of admin commands call this before run().
    void adminRole() const {
        platform().on("GET", groupPath("G") + "/roles",
                      support::Reply::json(R"({"data":[{"name":"groupadmin","zri":"zri:other"},)"
                                           R"({"name":"GroupAdmin","zri":")" + ROLE_ZRI + R"("},)"
                                           R"({"name":"GroupAdmin","zri":"zri:second"}]})"));
    }
};

TEST_F(GroupMembers, AddAndRemoveUsersThenApps) {
    // Adding and removing differ only in the HTTP method and the wording, so one body checks both.
    // For "add" the method is POST and the text " has been added to the group G".
    for (const std::string verb : {"add", "remove"}) {
        const std::string method = verb == "add" ? "POST" : "DELETE";
        for (const auto& zri : {userZri("U1"), userZri("U2"), appZri("A1")}) {
            platform().on(method, memberPath("G", zri), support::Reply::json("", 204));
        }
        platform().clearRecords();
        // --app is typed before --user and --user takes two values, yet the output and the
        // requests below put the users first, in the order given, and the app last.
        const auto result = run({"group", "member", verb, "G", "--app", "A1", "--user", "U1", "U2"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::string done = verb == "add" ? " has been added to the group G\n" : " has been removed from the group G\n";
        EXPECT_EQ(result.out, "User U1" + done + "User U2" + done + "Application A1" + done);
        // The match is exact in number and order: a single realm lookup serves all three members,
        // and each of them gets its own request.
        EXPECT_THAT(calls(), ElementsAre("GET /account/v1/app/me", method + " " + memberPath("G", userZri("U1")),
                                         method + " " + memberPath("G", userZri("U2")),
                                         method + " " + memberPath("G", appZri("A1"))));
        EXPECT_EQ(run({"group", "member", verb, "G", "--user", "U1", "--quiet"}).out, "");
    }
}

TEST_F(GroupMembers, RefusalsComeBeforeAnyRequest) {
    // The two exit codes separate the kinds of refusal: 1 for a command line with a missing or
    // unsupported value, 3 when the options are well formed but name no member. Whatever the kind,
    // the loop expects no request at all, not even the realm lookup.
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    } cases[] = {
        {{"group", "member", "add", "G"}, 3, "Please provide the member you want to add with --app or --user option"},
        {{"group", "admin", "remove", "G"}, 3, "Please provide the member you want to add with --app or --user option"},
        {{"group", "member", "add", "G", "--user", ""}, 1, "--user parameter cannot be empty"},
        {{"group", "admin", "add", "G", "--app", "--user"}, 1, ""},
        {{"group", "member", "list", "G", "--type", "group"}, 1,
         "Unsupported group member type group\nSupported values are: [app, user, invite]"},
        {{"group", "admin", "list", "G", "--type", "team"}, 1, "Unsupported group member type team"},
        {{"group", "member", "list"}, 1, ""},
    };
    for (const auto& c : cases) {
        platform().clearRecords();
        const auto result = run(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_THAT(result.err, HasSubstr(c.message));
        EXPECT_TRUE(calls().empty()) << result.err;
    }
}

TEST_F(GroupMembers, ListSendsTheTypeAndPrintsEveryForm) {
    // Each entity type keeps its ID under another key: clientId, userId or inviteId. An app has
    // one name, people have a first and a last name, and the invite here has no last name.
    const std::string answer =
        R"({"data":[{"memberZri":"zri:ostrel:account::R1:app/A1","entityType":"app","info":{"clientId":"A1","name":"Reporter"}},)"
        R"({"memberZri":"zri:ostrel:account::R1:user/U1","entityType":"user","info":{"userId":"U1","firstname":"Ann","lastname":"Lee"}},)"
        R"({"memberZri":"zri:ostrel:account::R1:invite/I1","entityType":"invite","info":{"inviteId":"I1","firstname":"Bo"}}]})";
    platform().on("GET", groupPath("G") + "/members", support::Reply::json(answer));
    // Each title is padded before it is made bold, so the style codes do not count towards the
    // column width. The ZRI cells of the rows follow the same order.
    const std::string header = boldText(pad("type", 15)) + boldText(pad("ZRI", 95)) + boldText(pad("ID", 53)) +
                               boldText("name");
    const auto verbose = run({"group", "member", "list", "G"});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    // The invite's line ends in "Bo " because the space between first and last name is printed
    // even when the last name is missing.
    EXPECT_EQ(verbose.out,
              header + "\n" + pad("app ", 15) + zriText(pad("zri:ostrel:account::R1:app/A1", 95)) + pad("A1", 53) +
                  "Reporter\n" + pad("user ", 15) + zriText(pad("zri:ostrel:account::R1:user/U1", 95)) +
                  pad("U1", 53) + "Ann Lee\n" + pad("invite ", 15) +
                  zriText(pad("zri:ostrel:account::R1:invite/I1", 95)) + pad("I1", 53) + "Bo \n");
    EXPECT_THAT(calls().back(), "GET " + groupPath("G") + "/members");
    EXPECT_EQ(run({"group", "member", "list", "G", "--quiet"}).out,
              "zri:ostrel:account::R1:app/A1\nzri:ostrel:account::R1:user/U1\nzri:ostrel:account::R1:invite/I1\n");
    // The service's "data" array comes out under "members". at() throws if that key is missing,
    // which fails the test as well.
    EXPECT_EQ(boost::json::parse(run({"group", "member", "list", "G", "--json"}).out).at("members").as_array().size(), 3u);

    platform().clearRecords();
    // Only the request counts here, so the output is dropped. The type is accepted as "User" and
    // sent in lower case.
    run({"group", "member", "list", "G", "--type", "User"});
    EXPECT_EQ(calls().back(), "GET " + groupPath("G") + "/members?entityType=user");

    // With no members the table still has its header, the quiet form prints nothing, and the JSON
    // form keeps an empty array instead of leaving the key out.
    platform().on("GET", groupPath("G") + "/members", support::Reply::json(R"({"data":[]})"));
    EXPECT_EQ(run({"group", "member", "list", "G"}).out, header + "\n");
    EXPECT_EQ(run({"group", "member", "list", "G", "--quiet"}).out, "");
    EXPECT_EQ(boost::json::parse(run({"group", "member", "list", "G", "--json"}).out),
              boost::json::parse(R"({"members":[]})"));
}

// For a user the membership request has to come before the role request; an app gets the role
// request alone. No answer is set for a membership of the app, and the exact list of calls would
// show such a request.
TEST_F(GroupMembers, AdminAddMakesUsersMembersFirstAndAppsOnlyRoleHolders) {
    adminRole();
    platform().on("POST", memberPath("G", userZri("U1")), support::Reply::json("", 204));
    platform().on("POST", entityPath(userZri("U1")), support::Reply::json("", 204));
    platform().on("POST", entityPath(appZri("A1")), support::Reply::json("", 204));
    const auto result = run({"group", "admin", "add", "G", "--user", "U1", "--app", "A1"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "User U1 has been added to the group G as administrator\n"
                          "Application A1 has been added to the group G as administrator\n");
    // Five calls in all: the realm, the roles, two for the user and one for the app. Both lookups
    // happen before the first change is sent.
    EXPECT_THAT(calls(), ElementsAre("GET /account/v1/app/me", "GET " + groupPath("G") + "/roles",
                                     "POST " + memberPath("G", userZri("U1")), "POST " + entityPath(userZri("U1")),
                                     "POST " + entityPath(appZri("A1"))));
}

// Removing works in the reverse order of adding: the role is taken away first, and the membership
// follows only with --membership.
TEST_F(GroupMembers, AdminRemoveTakesTheMembershipOnlyWhenAsked) {
    adminRole();
    platform().on("DELETE", entityPath(userZri("U1")), support::Reply::json("", 204));
    // Set for both runs, so the plain run leaves the membership alone by its own choice and not
    // for want of an answer.
    platform().on("DELETE", memberPath("G", userZri("U1")), support::Reply::json("", 204));
    const std::string message = "User U1 has been removed from the group administrators for the group G\n";
    const auto plain = run({"group", "admin", "remove", "G", "--user", "U1"});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(plain.out, message);
    // The last call is the role request, which shows that no membership request came after it.
    EXPECT_EQ(calls().back(), "DELETE " + entityPath(userZri("U1")));

    platform().clearRecords();
    const auto withMembership = run({"group", "admin", "remove", "G", "--user", "U1", "--membership"});
    EXPECT_EQ(withMembership.out, message);
    const auto sent = calls();
    // Guards the index below: size() is unsigned, so with fewer than two calls size() - 2 would
    // wrap round to a huge number.
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[sent.size() - 2], "DELETE " + entityPath(userZri("U1")));
    EXPECT_EQ(sent.back(), "DELETE " + memberPath("G", userZri("U1")));
}

TEST_F(GroupMembers, NoAdminRoleOnTheFirstPageStopsEveryAdminCommand) {
    // "groupAdmin" differs from the wanted name only in its first letter, so it must not match.
    // The pageToken says that more roles exist, but the calls below show that the second page is
    // not fetched.
    platform().on("GET", groupPath("G") + "/roles",
                  support::Reply::json(R"({"pageToken":"more","data":[{"name":"groupAdmin","zri":"zri:x"}]})"));
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"group", "admin", "add", "G", "--user", "U1"},
          std::vector<std::string>{"group", "admin", "remove", "G", "--app", "A1"},
          std::vector<std::string>{"group", "admin", "list", "G"}}) {
        // Clears the calls of the previous command, since each command must show its own realm and
        // role lookup and nothing after them.
        platform().clearRecords();
        const auto result = run(args);
        EXPECT_EQ(result.exitCode, 3);
        EXPECT_THAT(result.err, HasSubstr("No admin role found for the group"));
        EXPECT_THAT(calls(), ElementsAre("GET /account/v1/app/me", "GET " + groupPath("G") + "/roles"));
    }
}

TEST_F(GroupMembers, AdminListFiltersByTypeAndPrintsEveryForm) {
    adminRole();
    // The entityZri values "e1" and "e2" appear nowhere in the expected output: the printed ZRI
    // comes from clientZri or userZri inside info.
    platform().on(
        "GET", ROLES + "/" + encoded(ROLE_ZRI) + "/entities",
        support::Reply::json(
            R"({"data":[{"entityZri":"e1","entityType":"app","info":{"clientZri":"zri:ostrel:account::R1:app/A1","clientId":"A1","name":"Reporter"}},)"
            R"({"entityZri":"e2","entityType":"user","info":{"userZri":"zri:ostrel:account::R1:user/U1","userId":"U1","firstname":"Ann","lastname":"Lee"}}]})"));
    // The ZRI and ID columns are narrower than in the member list: 79 and 43 here against 95 and
    // 53 there.
    const std::string header = boldText(pad("type", 15)) + boldText(pad("ZRI", 79)) + boldText(pad("ID", 43)) +
                               boldText("name");
    const std::string appLine =
        pad("app ", 15) + zriText(pad("zri:ostrel:account::R1:app/A1", 79)) + pad("A1", 43) + "Reporter";
    const std::string userLine =
        pad("user ", 15) + zriText(pad("zri:ostrel:account::R1:user/U1", 79)) + pad("U1", 43) + "Ann Lee";
    // The fake has one answer holding both entities, so the shorter outputs come from filtering
    // inside the command. "APP" matches the type "app", so case does not count, and "invite" is a
    // valid type that simply leaves the header alone.
    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"group", "admin", "list", "G"}, header + "\n" + appLine + "\n" + userLine + "\n"},
        {{"group", "admin", "list", "G", "--type", "APP"}, header + "\n" + appLine + "\n"},
        {{"group", "admin", "list", "G", "--type", "invite"}, header + "\n"},
        {{"group", "admin", "list", "G", "--quiet"},
         "zri:ostrel:account::R1:app/A1\nzri:ostrel:account::R1:user/U1\n"},
    };
    for (const auto& c : cases) {
        const auto result = run(c.args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, c.out);
    }
    // Of the two entities only the user is left, so the filter applies to the JSON form too. The
    // array is called "admins" here, not "members".
    EXPECT_EQ(boost::json::parse(run({"group", "admin", "list", "G", "--type", "user", "--json"}).out)
                  .at("admins")
                  .as_array()
                  .size(),
              1u);
    EXPECT_EQ(boost::json::parse(run({"group", "admin", "list", "G", "--type", "invite", "--json"}).out),
              boost::json::parse(R"({"admins":[]})"));
}

}  // namespace
