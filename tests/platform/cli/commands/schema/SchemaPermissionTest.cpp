// "schema permission grant", "revoke" and "list" in process against the fake artifact and grants services.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "SchemaCommandsFixture.h"
#include "base/text/PercentEncoding.h"

namespace schema_permission_test {

namespace {

using namespace qev::test::schema;
using qev::test::CommandRun;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Runs the permission commands through run() and compares the exit code, the console texts and the
// requests that the fake platform recorded. For grant and revoke, a canned POST reply stands
// behind the permission path and the sent bodies are read back as JSON. For list, a GET handler
// hands out pages of grants and the recorded paths are decoded into readable lines. Records pile
// up over all run() calls of one test, so a test either clears them between steps or counts on the
// sum.
const std::string SCHEMA = "zri:ostrel:schema:::g:weather:1.0.0";
// The whole ZRI is one path segment, so each of its colons is written as %3A. The text must change
// together with SCHEMA, or the POST handler and bodies() no longer match what the command sends.
const std::string PERMISSION = ARTIFACT + "/schema/zri%3Aostrel%3Aschema%3A%3A%3Ag%3Aweather%3A1.0.0/permission";
const std::string GRANTS = "/account/v1.1/grants/resources/";

class SchemaPermission : public SchemaCommandsFixture {
protected:
    // By default every change succeeds. A test that needs another outcome registers its own
    // handler for the same method and path, which takes the place of this one.
    void SetUp() override {
        SchemaCommandsFixture::SetUp();
        platform().on("POST", PERMISSION, support::Reply::json("{}"));
    }
    // The bodies come back in the order of sending. Parsing them makes the comparison independent
    // of key order and spacing, while the order inside the permissions array still counts.
    std::vector<boost::json::value> bodies() const {
        std::vector<boost::json::value> out;
        for (const auto& request : platform().requestsTo("POST", PERMISSION))
            out.push_back(boost::json::parse(request.body));
        return out;
    }
    // The permissions text goes into the array as it is, so the caller supplies the quotes and
    // commas, as in "READ","SHARE". Token and type get their quotes here. For "READ", true, u1 and
    // User the result is
    // {"permissions":["READ"],"permitted":true,"principal":{"token":"u1","type":"User"}}.
    static boost::json::value change(const std::string& permissions, bool permitted, const std::string& token,
                                     const std::string& type) {
        return boost::json::parse(R"({"permissions":[)" + permissions + R"(],"permitted":)" +
                                  (permitted ? "true" : "false") + R"(,"principal":{"token":")" + token +
                                  R"(","type":")" + type + R"("}})");
    }
};

TEST_F(SchemaPermission, GrantAndRevokeOnePrincipalAtATime) {
    // One --user takes two values, and --group uses the form with an equals sign. Three principals
    // must give three separate requests.
    const auto granted =
        run({"schema", "permission", "grant", SCHEMA, "--user", "u1", "u2", "--group=g1", "--read", "--share"});
    ASSERT_EQ(granted.exitCode, 0) << granted.err;
    const std::string on = " to the schema " + zriText(SCHEMA) + "\n";
    // The group comes first although --group follows --user on the command line, so the order goes
    // by kind of principal and only then by position.
    EXPECT_EQ(granted.out, "Granted read, share access for a group g1" + on +
                               "Granted read, share access for a user u1" + on +
                               "Granted read, share access for a user u2" + on);
    EXPECT_THAT(bodies(), ElementsAre(change(R"("READ","SHARE")", true, "g1", "Group"),
                                      change(R"("READ","SHARE")", true, "u1", "User"),
                                      change(R"("READ","SHARE")", true, "u2", "User")));

    // Without this the three grants would still be in bodies() when the revocation is checked.
    platform().clearRecords();
    const auto revoked =
        run({"schema", "permission", "revoke", SCHEMA, "--app", "a1", "--read", "--modify", "--share"});
    ASSERT_EQ(revoked.exitCode, 0) << revoked.err;
    EXPECT_EQ(revoked.out, "Revoked read, modify, share access for an app a1" + on);
    // Revoking posts to the same path as granting; only "permitted":false tells the two apart.
    EXPECT_THAT(bodies(), ElementsAre(change(R"("READ","MODIFY","SHARE")", false, "a1", "App")));

    platform().clearRecords();
    const auto quiet = run({"schema", "permission", "grant", SCHEMA, "--user", "u1", "--modify", "--quiet"});
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.out, "");
    // --quiet silences the text, but the change itself must still be sent.
    EXPECT_EQ(bodies().size(), 1u);
}

TEST_F(SchemaPermission, AFailureOfTheServiceIsTriedAgainAsTheChangeIsSafeToRepeat) {
    for (const int status : {503, 500}) {
        SCOPED_TRACE(status);
        platform().clearRecords();
        // The flag is shared through a pointer because the lambda's own captures are constant. A
        // new one for each status lets each round fail exactly once.
        auto failed = std::make_shared<bool>(false);
        platform().on("POST", PERMISSION, [failed, status](const support::RecordedRequest&) {
            // std::exchange returns the old value: the first request sees false and gets the error
            // status, the second sees true and gets the success.
            if (std::exchange(*failed, true)) return support::Reply::json("{}");
            return support::Reply::json(R"({"e":1})", status);
        });
        const auto granted = run({"schema", "permission", "grant", SCHEMA, "--user", "u1", "--read"});
        EXPECT_EQ(granted.exitCode, 0) << granted.err;
        // One failed attempt and one repetition make two requests.
        EXPECT_EQ(bodies().size(), 2u);
    }
}

TEST_F(SchemaPermission, TheFirstRefusalEndsTheCommand) {
    // The principal's token in the body picks the reply: u2 is refused with 400, u3 with 401, and
    // all others succeed.
    platform().on("POST", PERMISSION, [](const support::RecordedRequest& request) {
        if (request.body.find("u2") != std::string::npos) return support::Reply::json(R"({"e":1})", 400);
        if (request.body.find("u3") != std::string::npos) return support::Reply::json(R"({"e":1})", 401);
        return support::Reply::json("{}");
    });
    const auto refused = run({"schema", "permission", "grant", SCHEMA, "--user", "u1", "u2", "u4", "--read"});
    EXPECT_EQ(refused.exitCode, 3);
    // The change for u1 was made before the refusal, so its line stays in the output even though
    // the command fails.
    EXPECT_EQ(refused.out, "Granted read access for a user u1 to the schema " + zriText(SCHEMA) + "\n");
    EXPECT_THAT(refused.err, HasSubstr("Cannot grant read access for a user u2 to the schema " + SCHEMA));
    // The two requests are those for u1 and u2. A 400 is not repeated as a 500 or 503 is, and u4
    // is never tried.
    EXPECT_EQ(bodies().size(), 2u);

    const auto unauthorized = run({"schema", "permission", "revoke", SCHEMA, "--user", "u3", "--read"});
    // A 401 has a text of its own, which names the resource instead of the access that was asked
    // for.
    EXPECT_THAT(unauthorized.err, HasSubstr("These credentials do not authorize access to the resource " + SCHEMA));
}

TEST_F(SchemaPermission, RefusalsBeforeAnyRequest) {
    // The rules between options are the command's own checks (3); the values are checked while parsing (1).
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    } cases[] = {
        {{"--read"}, 3, "You must specify at least one of the parameters --user, --group or --app"},
        {{"--user", "u1"}, 3, "You must specify at least one of the permissions --read, --modify, --share"},
        {{"--group", "g1", "--app", "--read"}, 1, "Expected a value after parameter --app"},
        {{"--user=", "--read"}, 1, "--user parameter cannot be empty"},
        {{"--user", "u1", "--x", "--read"}, 1, ""},
    };
    for (const auto& c : cases) {
        // The schema is valid in each case, so only the options appended here can cause the
        // refusal.
        std::vector<std::string> args = {"schema", "permission", "grant", SCHEMA};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto result = run(args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.message;
        EXPECT_THAT(result.err, HasSubstr(c.message));
    }
    const auto malformed = run({"schema", "permission", "grant", "not-a-zri", "--user", "u1", "--read"});
    EXPECT_NE(malformed.exitCode, 0);
    // The records were never cleared, so this one check covers all the cases above and the
    // malformed ZRI.
    EXPECT_TRUE(apiRequests().empty());
}

class SchemaPermissionList : public SchemaCommandsFixture {
protected:
    // Pages of one grant each, `total` of them; the page token is the index of the next page.
    void serve(int total) {
        // With a total of 3, a request without a token gets u0 and the token "1", the token "1"
        // gives u1 and the token "2", and the token "2" gives u2 without a further token, which
        // ends the paging.
        platform().onPrefix("GET", GRANTS, [total](const support::RecordedRequest& request) {
            int page = 0;
            const auto at = request.query.find("pageToken=");
            // The 10 is the length of "pageToken=". std::stoi stops at the first character that is
            // not a digit, so a parameter behind the token does no harm.
            if (at != std::string::npos) page = std::stoi(request.query.substr(at + 10));
            std::string body = R"({"data":[{"entityId":{"id":"u)" + std::to_string(page) +
                               R"(","zri":"zri:ostrel:account::u)" + std::to_string(page) +
                               R"(","type":"user"},"permissions":[{"action":"readResource"}]}])";
            if (page + 1 < total) body += R"(,"pageToken":")" + std::to_string(page + 1) + R"(")";
            return support::Reply::json(body + "}");
        });
    }
    // Each grants request becomes the decoded resource, a question mark and the query; other
    // requests are skipped. A path that cannot be decoded shows up as "?" and so fails the
    // comparison.
    std::vector<std::string> listings() const {
        std::vector<std::string> out;
        for (const auto& request : apiRequests()) {
            if (request.path.rfind(GRANTS, 0) == 0) {
                out.push_back(base::text::percentDecodeStrict(request.path.substr(GRANTS.size())).value_or("?") + "?" +
                              request.query);
            }
        }
        return out;
    }
};

TEST_F(SchemaPermissionList, AllVersionsOfTheSchemaPageByPage) {
    serve(3);
    const auto withVersion = run({"schema", "permission", "list", SCHEMA, "--quiet"});
    ASSERT_EQ(withVersion.exitCode, 0) << withVersion.err;
    EXPECT_EQ(withVersion.out, "zri:ostrel:account::u0\nzri:ostrel:account::u1\nzri:ostrel:account::u2\n");
    // The version 1.0.0 is replaced by an asterisk, and the ZRI without a version below leads to
    // the same resource.
    const std::string all = "zri:ostrel:schema:::g:weather:*/entities";
    EXPECT_THAT(listings(),
                ElementsAre(all + "?includeCrossRealmGrants=true", all + "?includeCrossRealmGrants=true&pageToken=1",
                            all + "?includeCrossRealmGrants=true&pageToken=2"));
    platform().clearRecords();
    // The server still offers three pages, but the limit is reached with the first grant, so no
    // second page may be fetched. USER is sent in lower case.
    const auto limited =
        run({"schema", "permission", "list", "zri:ostrel:schema:::g:weather", "--limit=1", "--type", "USER", "--json"});
    ASSERT_EQ(limited.exitCode, 0) << limited.err;
    EXPECT_EQ(boost::json::parse(limited.out).at("entityGrants").as_array().size(), 1u);
    EXPECT_THAT(listings(), ElementsAre(all + "?entityType=user&includeCrossRealmGrants=true"));
}

TEST_F(SchemaPermissionList, APageWithoutGrantsEndsThePaging) {
    // Every reply offers another token, so a client that followed tokens alone would never finish.
    // The empty data array has to stop it after one request.
    platform().onPrefix("GET", GRANTS, [](const support::RecordedRequest&) {
        return support::Reply::json(R"({"data":[],"pageToken":"again"})");
    });
    const auto result = run({"schema", "permission", "list", SCHEMA, "--quiet"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(listings().size(), 1u);
}

TEST_F(SchemaPermissionList, Refusals) {
    // A ZRI of the wrong kind ends with 3, a bad option value with 1. The message repeats the ZRI
    // in the letter case it was given, as "Pipeline" shows.
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    } cases[] = {
        {{"zri:ostrel:pipeline:::p1"},
         3,
         "Invalid ZRI service for requested schema resource : zri:ostrel:pipeline:::p1"},
        {{"zri:ostrel:data:::c1"}, 3, "Unexpected value 'data'"},
        {{"zri:ostrel:Pipeline:::p1"},
         3,
         "Invalid ZRI service for requested schema resource : zri:ostrel:Pipeline:::p1"},
        {{SCHEMA, "--type", "robot"}, 1, "Unsupported entity type: robot"},
        {{SCHEMA, "--limit", "-5"}, 1, "Parameter --limit should be positive (found -5)"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"schema", "permission", "list"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto result = run(args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.message;
        EXPECT_THAT(result.err, HasSubstr(c.message));
    }
    // This has to come before the last run, which adds a listing of its own.
    EXPECT_TRUE(listings().empty());
    // The service names the resource type in any letter case.
    platform().onPrefix("GET", GRANTS,
                        [](const support::RecordedRequest&) { return support::Reply::json(R"({"data":[]})"); });
    const auto capitals = run({"schema", "permission", "list", "zri:ostrel:SCHEMA:::g:weather", "--quiet"});
    EXPECT_EQ(capitals.exitCode, 0) << capitals.err;
    // The refused cases left no listing, so the single one belongs to the ZRI in capitals.
    EXPECT_EQ(listings().size(), 1u);
}

}  // namespace

}  // namespace schema_permission_test
