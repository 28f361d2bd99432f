// "permission list" in process against the fake account service: the grouping by resource, the column widths, the
// filter, and the quiet and JSON forms.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "PermissionCommandsFixture.h"

namespace {

using namespace qev::test::permission;
using H = ostrel::platform::cli::ConsoleFormatHelper;
using ::testing::HasSubstr;

const std::string AUTHORIZATION_PATH = "/account/v1/app/me/authorization";
// A bare member without braces around it, so a test can splice it into a whole answer, either
// alone or before other members.
const std::string APP = R"("app":{"clientId":"c1","name":"App","zri":"zri:ostrel:account::myrealm:app/c1"})";
// The app as printed: values the answer does not hold are left out.
const std::string APP_PRINTED = APP;

// Pastes its arguments into the JSON unescaped, so they must not hold quotes or backslashes. A
// permission that lacks its resource or effect cannot be built here; the tests write such objects
// out by hand.
std::string permission(const std::string& resource, const std::string& effect, const std::string& action) {
    return R"({"id":"PERM-1","effect":")" + effect + R"(","action":")" + action + R"(","resource":")" + resource +
           R"(","serviceId":"svc"})";
}

class PermissionListCommand : public PermissionCommandsFixture {
protected:
    // Takes permission objects already joined by commas. The policy l1 and the empty plans come
    // along so that a test can tell whether the JSON form keeps or drops them. It must be called
    // before the run that reads the answer.
    void answer(const std::string& permissions) {
        platform().on("GET", AUTHORIZATION_PATH,
                      support::Reply::json("{" + APP + R"(,"permissions":[)" + permissions +
                                           R"(],"policies":[{"id":"l1"}],"plans":[]})"));
    }
    // Pads before styling, so whatever the bold style adds does not count towards the column
    // width. A deny width of 0 means a table without that column.
    static std::string header(int resource, int allow, int deny = 0) {
        return boldText(H::padRight("ZRI", resource)) + boldText(H::padRight("allow", allow)) +
               (deny ? boldText(H::padRight("deny", deny)) : "");
    }
};

// Rows follow the first appearance of a resource: b comes before a, and b's write permissions join
// its first row although a lies between them. The repeated write is kept. The effect is compared
// with its case, so "Allow" gives the long name a row with an empty allow cell, and PERM-9, which
// has no resource, gets no row at all.
TEST_F(PermissionListCommand, GroupsThePermissionsByResourceInTheirOrder) {
    const std::string longName = "zri:ostrel:data:::catalog-with-a-long-name-of-52-chr";  // 52 characters
    ASSERT_EQ(longName.size(), 52u);
    answer(permission("zri:ostrel:data:::b", "allow", "read") + "," +
           permission("zri:ostrel:data:::a", "allow", "read") + "," +
           permission("zri:ostrel:data:::b", "allow", "write") + "," +
           permission("zri:ostrel:data:::b", "allow", "write") + "," + permission(longName, "Allow", "read") + "," +
           R"({"id":"PERM-9","effect":"allow","action":"list"})");
    const auto verbose = run({"permission", "list"});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    // The first column is 57 wide, five more than the 52-character name; the tests with short
    // names expect 45.
    EXPECT_EQ(verbose.out, header(57, 45) + "\n" + zriText(H::padRight("zri:ostrel:data:::b", 57)) +
                               H::padRight("read,write,write", 45) + "\n" +
                               zriText(H::padRight("zri:ostrel:data:::a", 57)) + H::padRight("read", 45) + "\n" +
                               zriText(H::padRight(longName, 57)) + H::padRight("", 45) + "\n");
    // Counted before the runs below, which ask for the same path again.
    const auto request = platform().requestsTo("GET", AUTHORIZATION_PATH);
    ASSERT_EQ(request.size(), 1u);
    EXPECT_EQ(request[0].query, "includeAllPermissions=true");

    EXPECT_EQ(run({"permission", "list", "--quiet"}).out,
              "zri:ostrel:data:::b allow:read allow:write allow:write \nzri:ostrel:data:::a allow:read \n" + longName +
                  " \n");
    // Six permissions, because the unfiltered JSON form also keeps PERM-9, which the table and the
    // quiet lines leave out.
    const auto all = json(run({"permission", "list", "--json"}).out);
    EXPECT_EQ(all.at("permissions").as_array().size(), 6u);
    EXPECT_FALSE(all.at("permissions").at(0).as_object().contains("customerId"));
    EXPECT_EQ(all.at("policies").at(0).at("id"), "l1");
}

TEST_F(PermissionListCommand, ShowsTheDenyColumnOnlyWhenSomethingIsDenied) {
    answer(permission("zri:ostrel:data:::a", "allow", "read") + "," +
           permission("zri:ostrel:data:::b", "deny", "write") + "," +
           permission("zri:ostrel:data:::b", "deny", "delete"));
    const auto verbose = run({"permission", "list"});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    // A resource with nothing on one side still gets a padded blank cell there, which keeps the
    // columns aligned.
    EXPECT_EQ(verbose.out, header(45, 45, 45) + "\n" + zriText(H::padRight("zri:ostrel:data:::a", 45)) +
                               H::padRight("read", 45) + H::padRight("", 45) + "\n" +
                               zriText(H::padRight("zri:ostrel:data:::b", 45)) + H::padRight("", 45) +
                               H::padRight("write,delete", 45) + "\n");
    EXPECT_EQ(run({"permission", "list", "--quiet"}).out,
              "zri:ostrel:data:::a allow:read \nzri:ostrel:data:::b deny:write deny:delete \n");
}

TEST_F(PermissionListCommand, FiltersByAPartOfTheResourceWithItsCase) {
    answer(permission("zri:ostrel:data:::Cat-a", "allow", "read") + "," +
           permission("zri:ostrel:data:::cat-b", "allow", "read") +
           R"(,{"id":"PERM-9","effect":"allow","action":"x"})");
    // "at-b" is found inside "cat-b" but not in "Cat-a", and PERM-9 has no resource to search.
    EXPECT_EQ(run({"permission", "list", "at-b", "--quiet"}).out, "zri:ostrel:data:::cat-b allow:read \n");
    const auto none = json(run({"permission", "list", "CAT", "--json"}).out);
    // With a filter the JSON form holds only the app and the matching permissions: the policies
    // and plans sent by answer() are gone. Parsed values are compared, so the order of the members
    // does not matter.
    EXPECT_EQ(none, json("{" + APP_PRINTED + R"(,"permissions":[]})"));
    EXPECT_EQ(run({"permission", "list", "CAT"}).out, header(45, 45) + "\n");
    EXPECT_EQ(run({"permission", "list", "CAT", "--quiet"}).out, "");
}

TEST_F(PermissionListCommand, TreatsAnAnswerWithoutPermissionsAsEmptyAndRefusesBrokenOnes) {
    platform().on("GET", AUTHORIZATION_PATH, support::Reply::json("{" + APP + "}"));
    EXPECT_EQ(run({"permission", "list"}).out, header(45, 45) + "\n");
    EXPECT_EQ(json(run({"permission", "list", "x", "--json"}).out), json("{" + APP_PRINTED + R"(,"permissions":[]})"));

    // Without an effect the table cannot choose a column and the run fails, while the unfiltered
    // JSON form below still succeeds on the same answer.
    platform().on(
        "GET", AUTHORIZATION_PATH,
        support::Reply::json("{" + APP + R"(,"permissions":[{"resource":"zri:ostrel:data:::a","action":"r"}]})"));
    const auto broken = run({"permission", "list"});
    EXPECT_EQ(broken.exitCode, 3);
    EXPECT_THAT(broken.err, HasSubstr("JSONObject[\"effect\"] not found."));
    EXPECT_EQ(run({"permission", "list", "--json"}).exitCode, 0);

    platform().on("GET", AUTHORIZATION_PATH, support::Reply::json(R"({"message":"no"})", 403));
    const auto refused = run({"permission", "list"});
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_EQ(refused.out, "");
    // Wrong usage ends with 1 instead of 3, even though the service still answers 403 here.
    EXPECT_EQ(run({"permission", "list", "--json", "--quiet"}).exitCode, 1);
    EXPECT_EQ(run({"permission", "list", "a", "b"}).exitCode, 1);
}

TEST_F(PermissionListCommand, ExplainsGroupAndRealmAccessInItsHelp) {
    const auto help = run({"permission", "list", "--help"});
    EXPECT_THAT(help.out, HasSubstr("An app can receive access to resources also through a membership in a group or a "
                                    "realm-wide policy"));
    const auto group = run({"permission", "--help"});
    EXPECT_THAT(group.out, HasSubstr("qev catalog permission grant\nqev catalog permission revoke\n"
                                     "qev schema permission grant\nqev schema permission revoke"));
    EXPECT_THAT(group.out, HasSubstr("report"));
}

}  // namespace
