// catalog permission grant, revoke and list in process against the fake platform's grants and sharing services.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "CatalogAdminFixture.h"
#include "base/json/JsonWriter.h"
#include "base/text/PercentEncoding.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/util/ConsoleFormatHelper.h"
#include "support/InMemoryClient.h"

namespace catalog_permission_test {

namespace {

using namespace qev::test::catalog;
using ostrel::platform::cli::apiclient::GroupManagementClientFactory;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

// The encoded resource name is appended directly, hence the slash at the end. SHARE below is no
// prefix of this path, because "v1." and "v1/" differ after the 1, so routes and filters on SHARE
// never catch a grant.
const std::string GRANTS = "/account/v1.1/grants/resources/";
const std::string SHARE = "/account/v1/";
// The second name under which a permission is granted. Commands act on the catalog itself and on
// this name, so the expected requests come in pairs.
const std::string ALL = CATALOG + ":*";

// A broken escape becomes a visible marker instead of an exception, so the comparison fails and
// shows which request was malformed.
std::string decoded(const std::string& text) {
    return base::text::percentDecodeStrict(text).value_or("<bad escape>");
}

// Fixture for grant and revoke with an existing catalog and services that accept everything. Tests
// run a command, then compare its output and the account requests it left behind. The static
// helpers build expected values in the same form in which accountCalls and shareBodies return the
// recorded ones, so both sides have to change together.
class CatalogPermission : public CatalogAdminFixture {
protected:
    void SetUp() override {
        CatalogAdminFixture::SetUp();
        catalogExists(true);
        // Registered by prefix because resource, entity and action are all part of the path. The
        // sharing service's DELETE further down has one fixed path and names the entity in its
        // query, so an exact route is enough there.
        platform().onPrefix("POST", GRANTS, [](const support::RecordedRequest&) { return support::Reply::json("{}"); });
        platform().onPrefix("DELETE", GRANTS,
                            [](const support::RecordedRequest&) { return support::Reply::json("", 204); });
        platform().onPrefix("POST", SHARE, [](const support::RecordedRequest&) { return support::Reply::json("{}"); });
        platform().on("DELETE", SHARE + "permissions", support::Reply::json("", 204));
    }

    // The requests to the grants and sharing services: "METHOD path?query", decoded, in order of arrival.
    std::vector<std::string> accountCalls() const {
        std::vector<std::string> calls;
        for (const auto& request : apiRequests()) {
            // Keeps the existence check and other traffic out of the list, so tests can state the
            // complete sequence of account requests. A search with rfind from position 0 matches
            // only at the start of the string.
            if (request.path.rfind("/account/", 0) != 0) continue;
            calls.push_back(request.method + " " + decoded(request.path) +
                            (request.query.empty() ? "" : "?" + decoded(request.query)));
        }
        return calls;
    }
    // The bodies of the share requests, as JSON values.
    std::vector<boost::json::value> shareBodies() const {
        std::vector<boost::json::value> bodies;
        for (const auto& request : apiRequests()) {
            // The method alone would not do, since grants are POST requests too; the path prefix
            // separates the two services. Parsing the bodies lets tests compare values regardless
            // of spacing.
            if (request.method == "POST" && request.path.rfind(SHARE, 0) == 0) {
                bodies.push_back(boost::json::parse(request.body));
            }
        }
        return bodies;
    }
    static boost::json::value json(const std::string& text) { return boost::json::parse(text); }
    // Gives the decoded line that accountCalls produces for one grant or revoke, so the resource
    // is passed in plain form with its colons and star.
    static std::string grant(const std::string& method, const std::string& resource, const std::string& id,
                             const std::string& action, const std::string& type) {
        return method + " " + GRANTS + resource + "/entities/" + id + "/actions/" + action + "?entityType=" + type;
    }
    static std::string permission(const std::string& action, const std::string& resource, const std::string& service) {
        return R"({"action":")" + action + R"(","effect":"allow","resource":")" + resource + R"(","serviceId":")" +
               service + R"("})";
    }
    // The entity is passed with its article, as in "a user u1" or "an app a1", because the article
    // depends on the type.
    static std::string granted(const std::string& actions, const std::string& entity) {
        return "Granted " + actions + " access for " + entity + " to the catalog " + zriText(CATALOG) + "\n";
    }
};

TEST_F(CatalogPermission, GrantHandlesGroupsThenUsersThenAppsWithTwinGrantsAndAShareRequest) {
    // The user is typed before the group on purpose: the output and the requests follow the
    // command's own order of group, user, app, not the order of the options.
    const auto result = run({"catalog", "permission", "grant", CATALOG, "--user", "u1", "--group", "g1", "--app", "a1",
                             "--read", "--write"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, granted("read, write", "a group g1") + granted("read, write", "a user u1") +
                              granted("read, write", "an app a1"));
    const auto calls = accountCalls();
    // Three entities times five requests: two actions on two names make four grants, plus one
    // share request. The slices below index up to 14, so a wrong count must end the test here.
    ASSERT_EQ(calls.size(), 15u);
    // Per entity: the two actions in parallel (each on the catalog, then on its ":*" name), then the share request.
    const std::vector<std::pair<std::string, std::string>> entities{{"g1", "group"}, {"u1", "user"}, {"a1", "app"}};
    for (std::size_t e = 0; e < entities.size(); ++e) {
        const auto& [id, type] = entities[e];
        // For the second entity, e = 1, this takes calls 5 to 8 as the grants and leaves call 9 as
        // the share request.
        const std::vector<std::string> grants(calls.begin() + static_cast<long>(e * 5),
                                              calls.begin() + static_cast<long>(e * 5 + 4));
        // Compared without order, since the two actions run in parallel and their requests may
        // interleave differently from run to run.
        EXPECT_THAT(grants, UnorderedElementsAre(grant("POST", CATALOG, id, "readResource", type),
                                                 grant("POST", ALL, id, "readResource", type),
                                                 grant("POST", CATALOG, id, "writeResource", type),
                                                 grant("POST", ALL, id, "writeResource", type)));
        // Within a single action the order is fixed, and that is all this loop checks. A missing
        // request would make find return the end iterator, but the match above has already
        // reported that.
        for (const std::string action : {"readResource", "writeResource"}) {
            const auto first = std::find(grants.begin(), grants.end(), grant("POST", CATALOG, id, action, type));
            const auto twin = std::find(grants.begin(), grants.end(), grant("POST", ALL, id, action, type));
            EXPECT_LT(first, twin) << action;
        }
        EXPECT_EQ(calls[e * 5 + 4], "POST " + SHARE + type + "/" + id + "/authorization/share/permissions");
    }
    // Read and write hand nothing to the sharing service, yet the request is still sent with an
    // empty list, once for each entity.
    const auto none = json(R"({"permissions":[]})");
    EXPECT_THAT(shareBodies(), ElementsAre(none, none, none));
}

// Shows how the flags decide three things at once: the text, the requests to the grants service
// and the body of the share request. The flag --manage brings share along without being asked, and
// share itself never goes through the grants service when granted.
TEST_F(CatalogPermission, ChoiceOfActions) {
    struct Case {
        std::vector<std::string> flags;
        std::string out;
        std::vector<std::string> grantedActions;  // through the grants service, each on the catalog and ":*"
        std::string shareBody;
    };
    // Share permissions belong to the service "authorization" and cover both names, the catalog
    // first. The order matters, because arrays are compared element by element.
    const std::string shareBoth = R"({"permissions":[)" + permission("share", CATALOG, "authorization") + "," +
                                  permission("share", ALL, "authorization") + "]}";
    // Expected for manage without read, ahead of the result line. The third case adds --read and
    // loses the warning; the last one is quiet and prints neither the warning nor the result.
    const std::string warning = ostrel::platform::cli::ConsoleFormatHelper(true).formatWarningMessage(
        "It is recommended to provide also read permission when manage permission is provided. You can't access "
        "catalog details or access it through portal without read permission");
    for (const auto& c : std::vector<Case>{
             {{"--read"}, granted("read", "a user u1"), {"readResource"}, R"({"permissions":[]})"},
             {{"--manage"}, warning + "\n" + granted("manage, share", "a user u1"), {"manageResource"}, shareBoth},
             {{"--read", "--manage", "--share"},
              granted("read, manage, share", "a user u1"),
              {"readResource", "manageResource"},
              shareBoth},
             {{"--share"}, granted("share", "a user u1"), {}, shareBoth},
             {{"--manage", "--quiet"}, "", {"manageResource"}, shareBoth},
         }) {
        // The first flag alone would be ambiguous: "--manage 1" and "--manage 2" tell the plain
        // case from the quiet one.
        SCOPED_TRACE(c.flags.front() + " " + std::to_string(c.flags.size()));
        platform().clearRecords();
        std::vector<std::string> args{"catalog", "permission", "grant", CATALOG, "--user", "u1"};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        const auto result = run(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, c.out);
        // A multiset ignores the order of parallel requests but still counts them, so a grant sent
        // twice fails the test. A plain set would hide it.
        std::multiset<std::string> expected;
        for (const auto& action : c.grantedActions) {
            expected.insert(grant("POST", CATALOG, "u1", action, "user"));
            expected.insert(grant("POST", ALL, "u1", action, "user"));
        }
        std::multiset<std::string> grants;
        for (const auto& call : accountCalls()) {
            if (call.rfind("POST " + GRANTS, 0) == 0) grants.insert(call);
        }
        EXPECT_EQ(grants, expected);
        // Exactly one share request is expected in every case, even when its list is empty.
        EXPECT_THAT(shareBodies(), ElementsAre(json(c.shareBody)));
    }
}

// With --cross-realm the permissions travel inside the share request instead. The same --read that
// leaves that request empty in an ordinary grant fills it here with readResource on both names,
// and the grants service is not called.
TEST_F(CatalogPermission, CrossRealmGrantSharesEveryActionAndSendsNoGrant) {
    const auto result = run({"catalog", "permission", "grant", CATALOG, "--app", "a9", "--read", "--cross-realm"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, granted("read", "an app a9"));
    EXPECT_THAT(accountCalls(), ElementsAre("POST " + SHARE + "app/a9/authorization/share/permissions"));
    const auto bodies = shareBodies();
    // Guards the access to the first body, which would be out of range if no share request had
    // been sent.
    ASSERT_EQ(bodies.size(), 1u);
    const auto& permissions = bodies[0].at("permissions").as_array();
    ASSERT_EQ(permissions.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(permissions[i].at("action").as_string(), "readResource");
        EXPECT_EQ(permissions[i].at("effect").as_string(), "allow");
        // The catalog's own entry comes first and its ":*" entry second.
        EXPECT_EQ(permissions[i].at("resource").as_string(), i == 0 ? CATALOG : ALL);
    }
}

// Granting share goes through the sharing service alone, but revoking it clears both places: two
// deletions at the grants service, then two at the sharing service. Other actions, as the second
// half shows, touch the grants service only.
TEST_F(CatalogPermission, RevokingShareAlsoRemovesWhatTheSharingServiceHolds) {
    const auto result = run({"catalog", "permission", "revoke", CATALOG, "--user", "u1", "--share"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Revoked share access for a user u1 to the catalog " + zriText(CATALOG) + "\n");
    // What a grant of share made: the grants of both names, and the sharing service's own records of both.
    EXPECT_THAT(accountCalls(), ElementsAre(grant("DELETE", CATALOG, "u1", "share", "user"),
                                            grant("DELETE", ALL, "u1", "share", "user"),
                                            "DELETE " + SHARE + "permissions?zri=" + CATALOG + "&userId=u1",
                                            "DELETE " + SHARE + "permissions?zri=" + ALL + "&userId=u1"));

    // Starts a fresh record, since the list compared below must hold nothing but the two deletions
    // of the read grant.
    platform().clearRecords();
    const auto read = run({"catalog", "permission", "revoke", CATALOG, "--group", "g1", "--read"});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    EXPECT_THAT(accountCalls(), ElementsAre(grant("DELETE", CATALOG, "g1", "readResource", "group"),
                                            grant("DELETE", ALL, "g1", "readResource", "group")));
}

// No permission flag is given and none is needed. The sharing service's DELETE carries only the
// resource and the entity, not an action, so a single request removes whatever was shared on that
// name, and the message therefore lists all four permissions.
TEST_F(CatalogPermission, CrossRealmRevokeRemovesEverySharedPermission) {
    const auto result = run({"catalog", "permission", "revoke", CATALOG, "--group", "g2", "--cross-realm"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out,
              "Revoked read, write, manage, share access for a group g2 to the catalog " + zriText(CATALOG) + "\n");
    EXPECT_THAT(accountCalls(), ElementsAre("DELETE " + SHARE + "permissions?zri=" + CATALOG + "&groupId=g2",
                                            "DELETE " + SHARE + "permissions?zri=" + ALL + "&groupId=g2"));
}

// Each command line breaks one rule and must be refused before any account request goes out.
// Missing or conflicting options end with 3, an empty option value with 1.
TEST_F(CatalogPermission, RulesBetweenOptionsAndRefusedValues) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    // Hides the fixture's helper of the same name inside this test; here it is the common start of
    // the command line.
    const std::vector<std::string> grant{"catalog", "permission", "grant", CATALOG};
    const std::vector<std::string> revoke{"catalog", "permission", "revoke", CATALOG};
    // Takes the first list by value, so the additions go into a copy and the two common starts can
    // be reused by the other cases.
    const auto with = [](std::vector<std::string> base, const std::vector<std::string>& more) {
        base.insert(base.end(), more.begin(), more.end());
        return base;
    };
    // The flag --cross-realm has opposite rules in the two commands: a revoke refuses permission
    // flags beside it, while the cross-realm grant tested above is given --read.
    for (const auto& c : std::vector<Case>{
             {with(grant, {"--read"}), 3, "You must specify at least one of the parameters --user, --group or --app"},
             {with(grant, {"--user", "u1"}), 3,
              "You must specify at least one of the permissions --read, --write, --manage"},
             {with(revoke, {"--user", "u1"}), 3,
              "You must specify at least one of the permissions --read, --write, --manage"},
             {with(revoke, {"--user", "u1", "--read", "--cross-realm"}), 3,
              "Neither --read, --write, --manage, --share flag can be specified when --cross-realm is enabled"},
             {with(grant, {"--user", "", "--read"}), 1, "--user parameter cannot be empty"},
             {with(revoke, {"--read"}), 3, "You must specify at least one of the parameters --user, --group or --app"},
         }) {
        SCOPED_TRACE(c.message);
        platform().clearRecords();
        const auto result = run(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_THAT(result.err, HasSubstr(c.message));
        EXPECT_TRUE(accountCalls().empty());
    }
}

TEST_F(CatalogPermission, FailuresOfOneEntityEndTheCommand) {
    // The second user fails: the first keeps its grants and its line.
    platform().onPrefix("POST", GRANTS, [](const support::RecordedRequest& request) {
        // The slashes around u2 limit the failure to exactly that entity, so the requests for u1
        // and u3 would succeed.
        if (request.path.find("/entities/u2/") != std::string::npos) return support::Reply::json(R"({"e":1})", 400);
        return support::Reply::json("{}");
    });
    // Users are handled one after another in the order typed. The line for u1 is already printed
    // when u2 fails, and u3 is never reached, which the loop over the calls confirms.
    const auto failed = run({"catalog", "permission", "grant", CATALOG, "--user", "u1", "u2", "u3", "--read"});
    EXPECT_EQ(failed.exitCode, 3);
    EXPECT_EQ(failed.out, granted("read", "a user u1"));
    EXPECT_THAT(failed.err, HasSubstr("Cannot grant read access for a user u2 to the catalog " + CATALOG));
    for (const auto& call : accountCalls()) EXPECT_EQ(call.find("/u3/"), std::string::npos) << call;

    // Replaces the accepting reply from SetUp. A 401 gets a message about the credentials, not the
    // general text that a failed grant receives.
    platform().on("DELETE", SHARE + "permissions", support::Reply::json(R"({"e":1})", 401));
    const auto refused = run({"catalog", "permission", "revoke", CATALOG, "--app", "a1", "--cross-realm"});
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_THAT(refused.err, HasSubstr("These credentials do not authorize access to the resource " + CATALOG));

    catalogExists(false);
    // The earlier runs left account requests behind; without clearing them the check for none at
    // the end could not hold.
    platform().clearRecords();
    const auto missing = run({"catalog", "permission", "grant", CATALOG, "--user", "u1", "--read"});
    EXPECT_EQ(missing.exitCode, 4);
    EXPECT_TRUE(accountCalls().empty());
}

// The grants listing: `total` grants in pages of `pageSize`; the page token is the index of the next page.
class CatalogPermissionList : public CatalogAdminFixture {
protected:
    void serve(int total, int pageSize = 100) {
        // The numbers are captured by value because the handler is called long after serve has
        // returned.
        platform().onPrefix("GET", GRANTS, [total, pageSize](const support::RecordedRequest& request) {
            int page = 0;
            const auto at = request.query.find("pageToken=");
            // The text "pageToken=" has 10 characters, so the number starts at + 10. The
            // conversion stops at the first character that is no digit, so a following parameter
            // does no harm. Without a token the page stays 0.
            if (at != std::string::npos) page = std::stoi(request.query.substr(at + 10));
            std::string data;
            for (int i = page * pageSize; i < std::min(total, (page + 1) * pageSize); ++i) {
                if (!data.empty()) data += ",";
                data +=
                    R"({"entityId":{"id":"u)" + std::to_string(i) + R"(","zri":"zri:ostrel:account::u)" +
                    std::to_string(i) +
                    R"(","realmZri":"zri:ostrel:account::r1","type":"user"},"permissions":[{"action":"readResource"}]})";
            }
            std::string body = R"({"total":)" + std::to_string(total) + R"(,"data":[)" + data + "]";
            // A token is sent only while grants remain. With 250 grants in pages of 100, page 1
            // ends at 200 and names page 2; page 2 would end at 300 and names none, which finishes
            // the listing.
            if ((page + 1) * pageSize < total) body += R"(,"pageToken":")" + std::to_string(page + 1) + R"(")";
            return support::Reply::json(body + "}");
        });
    }
    // Gives the recorded listing requests in order, leaving out whatever else the command asked
    // the platform.
    std::vector<support::RecordedRequest> listings() const {
        std::vector<support::RecordedRequest> found;
        for (const auto& request : apiRequests()) {
            if (request.method == "GET" && request.path.rfind(GRANTS, 0) == 0) found.push_back(request);
        }
        return found;
    }
};

// The paging and the refusals of the listing, against an in-memory grants client: no token endpoint, no lookup and
// no HTTP. `total` grants in pages of 100; the page token is the index of the next page.
class CatalogPermissionListPaging : public ::testing::Test {
protected:
    // Puts the scripted connection in place of the group management client. Both members are
    // initialised before this body runs, although grants is declared after harness.
    CatalogPermissionListPaging() { harness.restClient<GroupManagementClientFactory>(grants); }

    // Scripts one reply per page in advance, each under the exact request line expected for it, so
    // a wrong query finds no matching reply. A total of 0 would script nothing at all.
    void serve(int total) {
        // The listed characters stay as they are, while a colon is written as %3A. The key has to
        // match the encoded form that the client sends.
        const std::string entities = "GET /grants/resources/" + base::text::percentEncode(CATALOG, ".-*_") +
                                     "/entities?includeCrossRealmGrants=true";
        for (int page = 0; page * 100 < total; ++page) {
            std::string data;
            // The index runs on across pages: with 250 grants, page 1 holds u100 to u199 and page
            // 2 ends with u249.
            for (int i = page * 100; i < std::min(total, (page + 1) * 100); ++i) {
                if (!data.empty()) data += ",";
                data += R"({"entityId":{"id":"u)" + std::to_string(i) + R"(","zri":"zri:ostrel:account::u)" +
                        std::to_string(i) + R"(","type":"user"},"permissions":[{"action":"readResource"}]})";
            }
            std::string body = R"({"total":)" + std::to_string(total) + R"(,"data":[)" + data + "]";
            if ((page + 1) * 100 < total) body += R"(,"pageToken":")" + std::to_string(page + 1) + R"(")";
            // The first page is requested without a token, so its key is the bare line; later
            // pages add their number.
            grants->onJson(page == 0 ? entities : entities + "&pageToken=" + std::to_string(page), body + "}");
        }
    }

    qev::test::CommandHarness harness{catalogFamilies};
    std::shared_ptr<support::ScriptedConnection> grants = std::make_shared<support::ScriptedConnection>();
};

TEST_F(CatalogPermissionListPaging, PagesUpToTheLimit) {
    serve(250);
    struct Case {
        std::vector<std::string> limit;
        std::size_t pages;
        std::size_t listed;
    };
    // Request lines pile up over the cases and are not cleared, so each case is measured against
    // the previous total. The totals are 1, 3, 6 and 7.
    std::size_t asked = 0;
    // The default limit is 100, which one page covers. A limit of 150 needs the second page but
    // lists only half of it, 1000 stops when the 250 grants run out, and 0 still asks for one page
    // before listing nothing.
    for (const auto& c : std::vector<Case>{
             {{}, 1, 100}, {{"--limit", "150"}, 2, 150}, {{"--limit", "1000"}, 3, 250}, {{"--limit", "0"}, 1, 0}}) {
        SCOPED_TRACE(c.listed);
        std::vector<std::string> args{"catalog", "permission", "list", CATALOG, "--quiet"};
        args.insert(args.end(), c.limit.begin(), c.limit.end());
        const auto result = harness.run(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(grants->requestLines().size() - asked, c.pages);
        asked = grants->requestLines().size();
        // The quiet form prints one name per line, so the number of line breaks is the number of
        // grants listed.
        const auto lines = static_cast<std::size_t>(std::count(result.out.begin(), result.out.end(), '\n'));
        EXPECT_EQ(lines, c.listed);
        if (c.listed > 0) {
            EXPECT_THAT(result.out, HasSubstr("zri:ostrel:account::u0\n"));
        }
    }
}

TEST_F(CatalogPermissionListPaging, Refusals) {
    serve(1);
    // A negative limit is refused once the first page is in; a catalog name that is no resource name before any
    // request.
    const auto negative = harness.run({"catalog", "permission", "list", CATALOG, "--limit", "-1"});
    EXPECT_EQ(negative.exitCode, 3);
    // The single request is the first page, which shows that the limit is looked at only after
    // that page has arrived.
    EXPECT_EQ(grants->requestLines().size(), 1u);
    const auto invalid = harness.run({"catalog", "permission", "list", "not-a-zri"});
    EXPECT_NE(invalid.exitCode, 0);
    // Still the one request from the run before, so the invalid name was refused without asking
    // the service.
    EXPECT_EQ(grants->requestLines().size(), 1u);
    // A refusal of the service is the run's failure.
    grants->onJson("GET /grants/resources/zri%3Aostrel-dev%3Adata%3A%3A%3Ac2/entities?includeCrossRealmGrants=true",
                   R"({"title":"Forbidden","status":403})", 403);
    // Uses another catalog, whose scripted reply is the refusal; the page scripted by serve
    // belongs to CATALOG and is left alone.
    const auto refused = harness.run({"catalog", "permission", "list", "zri:ostrel-dev:data:::c2"});
    EXPECT_EQ(refused.exitCode, 3) << refused.err;
    // Nothing may reach the output, not even the table's heading, when the first page is refused.
    EXPECT_TRUE(refused.out.empty());
}

TEST_F(CatalogPermissionList, TheFirstRequestAsksForCrossRealmGrants) {
    serve(1);
    const auto result = run({"catalog", "permission", "list", CATALOG});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto first = listings();
    ASSERT_EQ(first.size(), 1u);
    // Compares the whole query, so a page token or an entity type in the first request would fail
    // as well.
    EXPECT_EQ(first[0].query, "includeCrossRealmGrants=true");
}

TEST_F(CatalogPermissionList, TableJsonAndQuietForms) {
    // The reply holds two special cases: u1 has readResource twice, and g7 has an action,
    // "custom", for which there is no short word.
    platform().onPrefix("GET", GRANTS, [](const support::RecordedRequest&) {
        return support::Reply::json(
            R"({"data":[)"
            R"({"entityId":{"id":"u1","zri":"zri:ostrel:account::u1","realmZri":"zri:ostrel:account::r1","type":"user"},)"
            R"("permissions":[{"action":"readResource"},{"action":"writeResource"},{"action":"readResource"}]},)"
            R"({"entityId":{"id":"g7","zri":"zri:ostrel:account::g7","realmZri":"zri:ostrel:account::r2","type":"group"},)"
            R"("permissions":[{"action":"manageResource"},{"action":"custom"}]}]})");
    });
    const auto table = run({"catalog", "permission", "list", CATALOG});
    ASSERT_EQ(table.exitCode, 0) << table.err;
    using ostrel::platform::cli::ConsoleFormatHelper;
    const auto pad = [](const std::string& text, int width) { return ConsoleFormatHelper::padRight(text, width); };
    // The ZRI columns are 27 wide, the 22 characters of the names plus 5. The table shows the
    // repeated action once, as "read, write", and prints the unknown action unchanged.
    EXPECT_EQ(table.out, boldText(pad("entity ZRI", 27)) + boldText(pad("type", 15)) + boldText(pad("realm ZRI", 27)) +
                             boldText("actions") + "\n" + zriText(pad("zri:ostrel:account::u1", 27)) + pad("user", 15) +
                             zriText(pad("zri:ostrel:account::r1", 27)) + "read, write\n" +
                             zriText(pad("zri:ostrel:account::g7", 27)) + pad("group", 15) +
                             zriText(pad("zri:ostrel:account::r2", 27)) + "manage, custom\n");

    const auto quiet = run({"catalog", "permission", "list", CATALOG, "--quiet"});
    EXPECT_EQ(quiet.out, "zri:ostrel:account::u1\nzri:ostrel:account::g7\n");

    const auto json = run({"catalog", "permission", "list", CATALOG, "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const auto parsed = boost::json::parse(json.out).as_object();
    const auto& grants = parsed.at("entityGrants").as_array();
    ASSERT_EQ(grants.size(), 2u);
    const auto& permissions = grants[0].as_object().at("permissions").as_array();
    ASSERT_EQ(permissions.size(), 3u);  // the JSON form keeps every permission
    // Actions appear in their short words in the JSON form too, so writeResource is read back as
    // "write".
    EXPECT_EQ(permissions[1].as_object().at("action").as_string(), "write");
    EXPECT_EQ(grants[1].as_object().at("permissions").as_array()[0].as_object().at("action").as_string(), "manage");
    EXPECT_EQ(grants[1].as_object().at("entityId").as_object().at("type").as_string(), "group");
}

// The exact text of the forms the test above leaves open: JSON with two grants and with one (each grant as the
// record mapper writes it, the actions in their short words), and the table without a terminal.
TEST_F(CatalogPermissionList, ExactJsonAndTableWithoutATerminal) {
    const std::string u1 = R"({"entityId":{"id":"u1","zri":"zri:ostrel:account::u1","realmZri":"zri:ostrel:account::r1",)"
                           R"("type":"user"},"permissions":[{"action":"readResource"},{"action":"writeResource"}]})";
    // This grant has no realm. The JSON form must then leave the key out, and the table must print
    // an empty cell.
    const std::string g7 = R"({"entityId":{"id":"g7","zri":"zri:ostrel:account::g7","type":"group"},)"
                           R"("permissions":[{"action":"manageResource"}]})";
    // The expected counterparts of the two grants above: the same records with the action names
    // shortened and everything else untouched.
    const std::string u1Written =
        R"({"entityId":{"id":"u1","zri":"zri:ostrel:account::u1","realmZri":"zri:ostrel:account::r1","type":"user"},)"
        R"("permissions":[{"action":"read"},{"action":"write"}]})";
    const std::string g7Written =
        R"({"entityId":{"id":"g7","zri":"zri:ostrel:account::g7","type":"group"},"permissions":[{"action":"manage"}]})";
    // Runs the expected text through the same writer as the command, so a difference points to
    // content or key order and not to hand-written spacing.
    const auto indented = [](const std::string& grants) {
        return base::json::writeIndented(boost::json::parse(R"({"entityGrants":)" + grants + "}")) + "\n";
    };
    using ostrel::platform::cli::ConsoleFormatHelper;
    const auto pad = [](const std::string& text, int width) { return ConsoleFormatHelper::padRight(text, width); };
    struct Case {
        std::string data;
        std::string flag;
        bool terminal;
        std::string out;
    };
    // In the table without a terminal the realm of g7 is 27 spaces, which keeps its actions under
    // their heading.
    for (const auto& c : std::vector<Case>{
             {u1 + "," + g7, "--json", true, indented("[" + u1Written + "," + g7Written + "]")},
             {g7, "--json", true, indented("[" + g7Written + "]")},
             {u1 + "," + g7, "", false,
              pad("entity ZRI", 27) + pad("type", 15) + pad("realm ZRI", 27) + "actions\n" +
                  pad("zri:ostrel:account::u1", 27) + pad("user", 15) + pad("zri:ostrel:account::r1", 27) +
                  "read, write\n" + pad("zri:ostrel:account::g7", 27) + pad("group", 15) + pad("", 27) + "manage\n"},
             {g7, "--quiet", false, "zri:ostrel:account::g7\n"},
         }) {
        // The data is copied into the handler, so the handler does not depend on the case list.
        // Each round replaces the previous reply.
        platform().onPrefix("GET", GRANTS, [data = c.data](const support::RecordedRequest&) {
            return support::Reply::json(R"({"data":[)" + data + "]}");
        });
        harness_.terminal(c.terminal);
        std::vector<std::string> args{"catalog", "permission", "list", CATALOG};
        // A case without a flag adds no argument, since an empty one would still be passed to the
        // command.
        if (!c.flag.empty()) args.push_back(c.flag);
        const auto result = run(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, c.out) << c.flag;
    }
}

TEST_F(CatalogPermissionList, QueryAndEdgeCases) {
    platform().onPrefix("GET", GRANTS, [](const support::RecordedRequest&) {
        return support::Reply::json(R"({"pageToken":"next"})");  // no data: the listing ends at once
    });
    const auto empty = run({"catalog", "permission", "list", CATALOG, "--type", "USER"});
    // The reply names a next page but carries no data. Following the token would ask the same
    // question again and again, so the missing data has to end the listing, and the run still
    // succeeds.
    ASSERT_EQ(empty.exitCode, 0) << empty.err;
    // With no rows the heading is printed alone, and the first three columns are 15 wide.
    EXPECT_EQ(empty.out, boldText(ostrel::platform::cli::ConsoleFormatHelper::padRight("entity ZRI", 15)) +
                             boldText(ostrel::platform::cli::ConsoleFormatHelper::padRight("type", 15)) +
                             boldText(ostrel::platform::cli::ConsoleFormatHelper::padRight("realm ZRI", 15)) +
                             boldText("actions") + "\n");
    // Checked here because the JSON run below sends a listing request of its own; it also guards
    // the access to the first element.
    ASSERT_EQ(listings().size(), 1u);
    // The type was typed as USER and is sent in lower case, ahead of the cross-realm parameter.
    EXPECT_EQ(listings()[0].query, "entityType=user&includeCrossRealmGrants=true");

    const auto json = run({"catalog", "permission", "list", CATALOG, "--json"});
    // An empty listing stays on one line, so the text is spelled out here.
    EXPECT_EQ(json.out, "{\"entityGrants\": []}\n");

    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    // The first name is a well-formed resource name of another service and is refused with 3.
    // Option values that cannot be read, an unknown type or a limit that is no number, end with 1.
    for (const auto& c : std::vector<Case>{
             {{"catalog", "permission", "list", "zri:ostrel-dev:pipeline:::p1"},
              3,
              "Invalid ZRI service for requested catalog resource : zri:ostrel-dev:pipeline:::p1"},
             {{"catalog", "permission", "list", CATALOG, "--type", "robot"}, 1, "Unsupported entity type: robot"},
             {{"catalog", "permission", "list", CATALOG, "--limit", "many"}, 1, "--limit"},
         }) {
        SCOPED_TRACE(c.message);
        const auto result = run(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_THAT(result.err, HasSubstr(c.message));
    }
}

}  // namespace

}  // namespace catalog_permission_test
