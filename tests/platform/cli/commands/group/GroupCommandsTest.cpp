// "group create", "group delete" and "group list" in process against the fake account service.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <string>
#include <vector>

#include "GroupCommandsFixture.h"
#include "platform/cli/commands/group/GroupCommandGroup.h"

namespace {

using namespace qev::test::group;
using ostrel::platform::cli::commands::group::GroupCommandGroup;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Command runs follow one pattern here: platform().on() sets the answer for a method and path,
// run() executes a command line, and the test then checks the exit code, the printed text and what
// the fake recorded. calls() gives the recorded requests as "METHOD path" strings in the order
// they were sent, and clearRecords() empties that record while the answers stay set.
class GroupCommands : public GroupCommandsFixture {};

TEST_F(GroupCommands, CreateSendsOnlyTheNameAndPrintsEveryForm) {
    // A later on() for the same method and path takes over from this one, as the answer without an
    // ID does at the end of the test.
    platform().on("POST", GROUPS,
                  support::Reply::json(R"({"id":"GROUP-1","zri":"zri:g","name":"my team","realm":"R1"})"));
    const auto verbose = run({"group", "create", "my team"});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    EXPECT_EQ(verbose.out, "Group GROUP-1 has been created\n");
    const auto requests = platform().apiRequests();
    ASSERT_FALSE(requests.empty());
    // The realm lookup may come before the POST, so the last request is the one to look at. The
    // reference points into the local copy in requests, so the later runs cannot disturb it.
    const auto& create = requests.back();
    EXPECT_EQ(create.method, "POST");
    // Both sides are parsed, so key order and spacing do not matter, but an extra field in the
    // body, such as the realm, would fail.
    EXPECT_EQ(boost::json::parse(create.body), boost::json::parse(R"({"name":"my team"})"));
    EXPECT_EQ(create.header("Content-Type"), "application/json");
    EXPECT_EQ(create.header("Accept"), "application/json");

    EXPECT_EQ(run({"group", "create", "my team", "--quiet"}).out, "GROUP-1\n");
    EXPECT_EQ(boost::json::parse(run({"group", "create", "my team", "--json"}).out),
              boost::json::parse(R"({"id":"GROUP-1","zri":"zri:g","name":"my team","realm":"R1"})"));

    // An answer without an ID: the group was made, but the text forms cannot name it.
    platform().on("POST", GROUPS, support::Reply::json(R"({"name":"my team"})"));
    const auto noId = run({"group", "create", "my team"});
    EXPECT_EQ(noId.exitCode, 3);
    EXPECT_THAT(noId.err, HasSubstr("not found"));
}

TEST_F(GroupCommands, CreateAndDeleteWantTheirArgument) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"group", "create"}, std::vector<std::string>{"group", "delete"}}) {
        // Starts from an empty record, so that calls() can only show requests of this run.
        platform().clearRecords();
        const auto result = run(args);
        EXPECT_EQ(result.exitCode, 1) << args.back();
        EXPECT_TRUE(calls().empty()) << args.back();
    }
}

TEST_F(GroupCommands, DeleteAsksForTheRealmThenDeletesTheEncodedGroupName) {
    platform().on("DELETE", groupPath("GROUP-1"), support::Reply::json("", 204));
    const auto verbose = run({"group", "delete", "GROUP-1"});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    EXPECT_EQ(verbose.out, "Group GROUP-1 has been deleted\n");
    EXPECT_THAT(calls(), ElementsAre("GET /account/v1/app/me", "DELETE " + groupPath("GROUP-1")));

    const auto quiet = run({"group", "delete", "GROUP-1", "--quiet"});
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.out, "");

    platform().clearRecords();
    // The DELETE answer is still set from above, so only the command itself can stop after the
    // refused realm lookup.
    platform().on("GET", "/account/v1/app/me", support::Reply::json(R"({"error":"Forbidden"})", 403));
    const auto noRealm = run({"group", "delete", "GROUP-1"});
    EXPECT_EQ(noRealm.exitCode, 3);
    EXPECT_THAT(calls(), ElementsAre("GET /account/v1/app/me"));
}

TEST_F(GroupCommands, ListFiltersTheFirstPageByNameOrId) {
    // For the filter "dev", g-1 matches by name, dev-2 by ID although its name is "ops", and g-3
    // does not match because case counts. The pageToken and the total of 9 offer further pages
    // that the command must leave alone.
    platform().on("GET", GROUPS + "/me",
                  support::Reply::json(
                      R"({"total":9,"pageToken":"next","count":3,"data":[)"
                      R"({"id":"g-1","name":"my-dev-group"},{"id":"dev-2","name":"ops"},{"id":"g-3","name":"DEV team"},)"
                      R"({"id":"an-id-of-exactly-forty-eight-characters-00000000","name":"long"}]})"));
    // The space after an ID belongs to the cell before it is padded to 48. An ID of 48 characters
    // therefore still gets one space before the name and pushes that name one place to the right.
    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"group", "list"},
         boldText(pad("ID", 48) + "name") + "\n" + pad("g-1 ", 48) + "my-dev-group\n" + pad("dev-2 ", 48) + "ops\n" +
             pad("g-3 ", 48) + "DEV team\nan-id-of-exactly-forty-eight-characters-00000000 long\n"},
        {{"group", "list", "dev"},
         boldText(pad("ID", 48) + "name") + "\n" + pad("g-1 ", 48) + "my-dev-group\n" + pad("dev-2 ", 48) + "ops\n"},
        {{"group", "list", "dev", "--quiet"}, "g-1\ndev-2\n"},
        {{"group", "list", "nothing"}, boldText(pad("ID", 48) + "name") + "\n"},
        {{"group", "list", "nothing", "--quiet"}, ""},
    };
    for (const auto& c : cases) {
        platform().clearRecords();
        const auto result = run(c.args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, c.out) << c.args.back();
        EXPECT_THAT(calls(), ElementsAre("GET " + GROUPS + "/me")) << "one page, no page keys";
    }
    // The JSON form is rebuilt from the filtered groups: total, count and pageToken of the answer
    // are gone.
    EXPECT_EQ(boost::json::parse(run({"group", "list", "ops", "--json"}).out),
              boost::json::parse(R"({"groups":[{"id":"dev-2","name":"ops"}]})"));
    EXPECT_EQ(boost::json::parse(run({"group", "list", "nothing", "--json"}).out),
              boost::json::parse(R"({"groups":[]})"));
}

TEST(GroupMemberCheck, WantsAUserOrAnApp) {
    EXPECT_NO_THROW(GroupCommandGroup::validate({}, {"a1"}));
    EXPECT_NO_THROW(GroupCommandGroup::validate({"u1"}, {}));
    try {
        GroupCommandGroup::validate({}, {});
        // Reached only if validate() returns. An exception of another type would pass the catch
        // below and be reported by the test framework.
        FAIL() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Please provide the member you want to add with --app or --user option");
    }
}

}  // namespace
