/*
 * Runs the commands for an app's access keys and API keys and checks their output, down to the
 * column widths, and the requests behind it. The fixture sets the time zone to UTC because the
 * tests compare dates. Access keys and API keys have separate paths under the app, but their
 * delete, disable and enable commands behave alike and share one table. Updating an API key is a
 * read followed by a write: the current key is found in the list and its values fill in what the
 * options leave out.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "AppCommandsFixture.h"
#include "support/ScopedEnv.h"

namespace qev::test::app {
namespace app_key_test {
namespace {

using support::Reply;
// The line end of captured output (CommandHarness).
const std::string NL = "\n";
const std::string KEY_ZRI = "zri:qev:authentication::org1:accessKey/k1";
const std::string KEY_SEGMENT = "zri%3Aqev%3Aauthentication%3A%3Aorg1%3AaccessKey%2Fk1";
const std::string API_KEY_ZRI = "zri:qev:authentication::org1:apiKey/x***";
// The key's ZRI as a path segment: ":" and "/" are encoded, while "*" stays as it is.
const std::string API_KEY_SEGMENT = "zri%3Aqev%3Aauthentication%3A%3Aorg1%3AapiKey%2Fx***";

class AppKeyTest : public AppCommandsFixture {
protected:
    void SetUp() override {
        AppCommandsFixture::SetUp();
        qev::test::setEnvironment("TZ", "UTC");
        // Makes the C library take up the changed TZ; setting the variable alone need not affect
        // local time conversions that follow.
        tzset();
    }
    // Rewrites the credentials file in the harness's home without the user id, so that later runs
    // in the same test find none.
    void dropUserId() const {
        const auto path = harness_.home().path() / ".ostrel" / "credentials.properties";
        std::ifstream in(path);
        std::stringstream kept;
        for (std::string line; std::getline(in, line);) {
            // rfind with position 0 can match at the start of the line only, so this is a prefix
            // test. A longer key that begins with the same text would be dropped as well.
            if (line.rfind("ostrel.user.id", 0) != 0) kept << line << "\n";
        }
        in.close();
        // Opening the file for writing empties it, so all lines to keep must have been read by
        // now.
        std::ofstream(path) << kept.str();
    }
};

const std::string CREATED =
    R"({"accessKeyId":"KID","accessKeyZri":"zri:qev:authentication::org1:accessKey/k1","accessKeySecret":"S3CR3T",)"
    R"("clientId":"c1","tokenEndpointUrl":"https://t/oauth2/token","enabled":true,"createdTime":0})";

// The block has the form of a credentials file, one "name = value" per line. The user id is not in
// the service's answer but comes from the harness's own credentials, which is why dropUserId()
// changes it below.
TEST_F(AppKeyTest, AccessKeyCreatePrintsACredentialsBlock) {
    platform().on("POST", APP_PATH + "/accessKeys", Reply::json(CREATED, 201));
    const CommandRun verbose = run({"app", "key", "access", "create", APP_ZRI});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    EXPECT_EQ(verbose.out, "ostrel.user.id = harness-user" + NL + "ostrel.client.id = c1" + NL +
                               "ostrel.access.key.id = KID" + NL + "ostrel.access.key.secret = S3CR3T" + NL +
                               "ostrel.token.endpoint.url = https://t/oauth2/token\n");
    EXPECT_FALSE(apiRequests()[0].header("X-Request-ID").has_value());
    // With --quiet just the two lines about the new key remain.
    EXPECT_EQ(run({"app", "key", "access", "create", APP_ZRI, "--quiet"}).out,
              "ostrel.access.key.id = KID" + NL + "ostrel.access.key.secret = S3CR3T\n");
    EXPECT_EQ(json(run({"app", "key", "access", "create", APP_ZRI, "--json"}).out).at("accessKeySecret"), "S3CR3T");

    dropUserId();
    const CommandRun noUser = run({"app", "key", "access", "create", APP_ZRI});
    ASSERT_EQ(noUser.exitCode, 0) << noUser.err;
    // A missing user id is printed as "null" and does not fail the run. The leading line break in
    // the search text requires some output before the block.
    EXPECT_NE(noUser.out.find("\nostrel.user.id = null" + NL), std::string::npos) << noUser.out;
    // The notice is looked for in both streams together, so the test does not settle which of them
    // carries it.
    EXPECT_NE((noUser.out + noUser.err).find("The access key was not shared with the associated user account"),
              std::string::npos);
    const CommandRun quiet = run({"app", "key", "access", "create", APP_ZRI, "--quiet"});
    EXPECT_EQ((quiet.out + quiet.err).find("not shared"), std::string::npos);
}

// The fake gives the same two keys whatever the options, so the single key left by --enabled=false
// or true shows that the command itself filters the list.
TEST_F(AppKeyTest, AccessKeyListFiltersAndPadsItsColumns) {
    platform().on("GET", APP_PATH + "/accessKeys",
                  Reply::json(R"({"items":[{"accessKeyZri":")" + KEY_ZRI +
                              R"(","enabled":true,"createdTime":86400000},)"
                              R"({"accessKeyZri":"zri:a:b::c:accessKey/k2","enabled":false,"createdTime":0}]})"));
    const CommandRun verbose = run({"app", "key", "access", "list", APP_ZRI});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    // The key column is as wide as the longest ZRI plus 5. KEY_ZRI has 41 characters, so the
    // column takes 46, and the shorter second ZRI is padded to the same width.
    const int width = static_cast<int>(KEY_ZRI.size()) + 5;
    // Keys are padded first and styled afterwards, so style codes do not count towards the width.
    // The created time is in milliseconds: 86400000 is one day, shown as 1970-01-02 00:00.
    EXPECT_EQ(verbose.out, boldText(padded("key", width)) + boldText(padded("enabled", 10)) + boldText("created") +
                               NL + zriText(padded(KEY_ZRI, width)) + padded("true", 10) + "1970-01-02 00:00" + NL +
                               zriText(padded("zri:a:b::c:accessKey/k2", width)) + padded("false", 10) +
                               "1970-01-01 00:00\n");
    EXPECT_EQ(apiRequests()[0].query, "");
    EXPECT_EQ(run({"app", "key", "access", "list", APP_ZRI, "--enabled=false", "--quiet"}).out,
              "zri:a:b::c:accessKey/k2\n");
    EXPECT_EQ(json(run({"app", "key", "access", "list", APP_ZRI, "--enabled", "true", "--json"}).out)
                  .at("keys")
                  .as_array()
                  .size(),
              1u);
}

TEST_F(AppKeyTest, AnAppWithoutKeysShowsTheHeaderAlone) {
    platform().on("GET", APP_PATH + "/accessKeys", Reply::json(R"({"items":[]})"));
    // With no key the longest ZRI counts as 0, which leaves a key column of 5.
    EXPECT_EQ(run({"app", "key", "access", "list", APP_ZRI}).out,
              boldText(padded("key", 5)) + boldText(padded("enabled", 10)) + boldText("created") + "\n");
    EXPECT_EQ(run({"app", "key", "access", "list", APP_ZRI, "--quiet"}).out, "");
    EXPECT_EQ(json(run({"app", "key", "access", "list", APP_ZRI, "--json"}).out), json(R"({"keys":[]})"));
}

// Delete uses the DELETE method on the key's path, while disable and enable are POSTs to a path
// below it. None of them reads the key first, so one request is all that may be recorded.
TEST_F(AppKeyTest, KeyChangesSendOneRequestEach) {
    struct Case {
        std::vector<std::string> args;
        std::string method;
        std::string path;
        std::string message;
    };
    const std::string access = APP_PATH + "/accessKeys/" + KEY_SEGMENT;
    const std::string api = APP_PATH + "/apiKeys/" + API_KEY_SEGMENT;
    const Case cases[] = {
        {{"access", "delete", APP_ZRI, KEY_ZRI}, "DELETE", access, "Access key " + zriText(KEY_ZRI) + " has been deleted"},
        {{"access", "disable", APP_ZRI, KEY_ZRI}, "POST", access + "/disable", "Access key " + zriText(KEY_ZRI) + " has been disabled"},
        {{"access", "enable", APP_ZRI, KEY_ZRI}, "POST", access + "/enable", "Access key " + zriText(KEY_ZRI) + " has been enabled"},
        {{"api", "delete", APP_ZRI, API_KEY_ZRI}, "DELETE", api, "API key " + zriText(API_KEY_ZRI) + " has been deleted"},
        {{"api", "disable", APP_ZRI, API_KEY_ZRI}, "POST", api + "/disable", "API key " + zriText(API_KEY_ZRI) + " has been disabled"},
        {{"api", "enable", APP_ZRI, API_KEY_ZRI}, "POST", api + "/enable", "API key " + zriText(API_KEY_ZRI) + " has been enabled"},
    };
    for (const auto& c : cases) {
        platform().clearRecords();
        platform().on(c.method, c.path, Reply::json("", 204));
        std::vector<std::string> args{"app", "key"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CommandRun result = run(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, c.message + "\n");
        EXPECT_EQ(requestLines(), std::vector<std::string>{c.method + " " + c.path});
        // The last argument is the key, so the same command is run again with a malformed one. It
        // must end with 3 before sending anything, which keeps the request count at 1.
        args.back() = "not-a-zri";
        EXPECT_EQ(run(args).exitCode, 3);
        EXPECT_EQ(apiRequests().size(), 1u);
    }
}

// Follows one API key through create, list and update. In the service's answers an expiresAt of -1
// means that the key does not expire.
TEST_F(AppKeyTest, ApiKeyCreateListAndUpdate) {
    const std::string key = R"({"apiKeyId":"VALUE1","apiKey":")" + API_KEY_ZRI +
                            R"(","name":"k","enabled":true,"expiresAt":-1})";
    platform().on("POST", APP_PATH + "/apiKeys", Reply::json(key, 201));
    const CommandRun created = run({"app", "key", "api", "create", APP_ZRI, "k", "--expires-at", "2030"});
    ASSERT_EQ(created.exitCode, 0) << created.err;
    EXPECT_EQ(created.out, "API key " + zriText(API_KEY_ZRI) + " has been created\n");
    // The bare year "2030" is read as the start of that year in UTC, 1893456000000 in
    // milliseconds.
    EXPECT_EQ(json(apiRequests()[0].body), json(R"({"name":"k","expiresAt":1893456000000,"enabled":true})"));
    EXPECT_EQ(run({"app", "key", "api", "create", APP_ZRI, "k", "--quiet"}).out, API_KEY_ZRI + "\n");
    // Without --expires-at the field is left out of the create request, not sent as -1.
    EXPECT_EQ(json(apiRequests()[1].body), json(R"({"name":"k","enabled":true})"));

    platform().on("GET", APP_PATH + "/apiKeys",
                  Reply::json(R"({"items":[)" + key +
                              R"(,{"apiKeyId":"V2","apiKey":"zri:a:b::c:apiKey/2","name":"n2","enabled":false,)"
                              R"("expiresAt":86400000}]})"));
    const CommandRun list = run({"app", "key", "api", "list", APP_ZRI});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    const int width = static_cast<int>(API_KEY_ZRI.size()) + 5;
    // The ID column is sized from the ZRI and not from the IDs: half of the longest ZRI plus 5.
    // API_KEY_ZRI has 40 characters, which gives 45 for the key column and 25 for the ID.
    const int idWidth = static_cast<int>(API_KEY_ZRI.size()) / 2 + 5;
    // The first key has expiresAt -1, so its row ends after the padded "true" with an empty last
    // column. The second one's date has seconds and a "T", unlike the created column of the access
    // keys.
    EXPECT_EQ(list.out, boldText(padded("key", width)) + boldText(padded("ID", idWidth)) +
                            boldText(padded("enabled", 10)) + boldText("expires") + NL +
                            zriText(padded(API_KEY_ZRI, width)) + padded("VALUE1", idWidth) + padded("true", 10) + NL +
                            zriText(padded("zri:a:b::c:apiKey/2", width)) + padded("V2", idWidth) +
                            padded("false", 10) + "1970-01-02T00:00:00\n");

    platform().on("PATCH", APP_PATH + "/apiKeys/" + API_KEY_SEGMENT, Reply::json(key));
    platform().clearRecords();
    const CommandRun renamed = run({"app", "key", "api", "update", APP_ZRI, API_KEY_ZRI, "--name", "new"});
    ASSERT_EQ(renamed.exitCode, 0) << renamed.err;
    EXPECT_EQ(renamed.out, "API key " + zriText(API_KEY_ZRI) + " has been updated\n");
    // Request 0 is the GET of the key list and request 1 the PATCH. Only the name was given, so
    // the expiry of -1 is taken from the listed key and sent along.
    EXPECT_EQ(json(apiRequests().at(1).body), json(R"({"name":"new","expiresAt":-1})"));
    platform().clearRecords();
    const CommandRun expiry = run({"app", "key", "api", "update", APP_ZRI, API_KEY_ZRI, "--expires-at=none", "--quiet"});
    ASSERT_EQ(expiry.exitCode, 0) << expiry.err;
    EXPECT_EQ(expiry.out, "");
    // The other way round: "none" is sent as -1, and the name "k" comes from the listed key.
    EXPECT_EQ(json(apiRequests().at(1).body), json(R"({"name":"k","expiresAt":-1})"));
}

// Three stages of refusal: no option to change ends with 3 and no request, a key absent from the
// list ends with 3 after the GET and before any PATCH, and a malformed command line ends with 1.
TEST_F(AppKeyTest, ApiKeyUpdateRefusals) {
    platform().on("GET", APP_PATH + "/apiKeys", Reply::json(R"({"items":[]})"));
    const CommandRun none = run({"app", "key", "api", "update", APP_ZRI, API_KEY_ZRI});
    EXPECT_EQ(none.exitCode, 3);
    EXPECT_NE(none.err.find("You must specify at least one of the parameters --name or --expires-at"), std::string::npos);
    EXPECT_TRUE(apiRequests().empty());
    const CommandRun missing = run({"app", "key", "api", "update", APP_ZRI, API_KEY_ZRI, "--name", "n"});
    EXPECT_EQ(missing.exitCode, 3);
    EXPECT_NE(missing.err.find(" not found"), std::string::npos) << missing.err;
    EXPECT_EQ(apiRequests().size(), 1u);
    // Month 13, an empty name, a word that is neither true nor false, and a missing key name are
    // all refused while the arguments are read.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"app", "key", "api", "update", APP_ZRI, API_KEY_ZRI, "--expires-at", "2024-13"},
          std::vector<std::string>{"app", "key", "api", "update", APP_ZRI, API_KEY_ZRI, "--name="},
          std::vector<std::string>{"app", "key", "access", "list", APP_ZRI, "--enabled", "maybe"},
          std::vector<std::string>{"app", "key", "api", "create", APP_ZRI}}) {
        EXPECT_EQ(run(args).exitCode, 1) << args.back();
    }
    // Still the single GET from the missing key above, as the records were not cleared: none of
    // the four runs sent a request.
    EXPECT_EQ(apiRequests().size(), 1u);
}

}  // namespace
}  // namespace app_key_test
}  // namespace qev::test::app
