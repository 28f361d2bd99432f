/*
 * Runs the secret commands against the fake platform and checks exit code, printed text and the
 * HTTP requests that arrive. A test first registers the platform's answers, then runs a command
 * line, then reads the recorded requests. Those records pile up within a test, so loops that look
 * at the first request clear them at the start of each round. Input the client itself refuses must
 * leave no request behind.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "../app/AppCommandsFixture.h"
#include "base/text/Base64.h"

namespace qev::test::app {
namespace {

using support::Reply;
// The line end of captured output (CommandHarness).
const std::string NL = "\n";
const std::string SECRET_ZRI = "zri:qev:authentication::org1:secret/s1";
// The ZRI has to stay one path segment, so its colons and its slash are percent-encoded: ":"
// becomes %3A and "/" becomes %2F.
const std::string SECRET_PATH = AUTH + "/secrets/zri%3Aqev%3Aauthentication%3A%3Aorg1%3Asecret%2Fs1";
const std::string SECRET_ANSWER =
    R"({"id":"s1","type":"aws","name":"s1","zri":"zri:qev:authentication::org1:secret/s1","sha256":"ab",)"
    R"("enabled":true})";

// Adds two helpers to the app fixture: one puts secret content on disk, the other turns the secret
// of a request body back into bytes.
class SecretCommandsTest : public AppCommandsFixture {
protected:
    // Binary mode keeps "\r\n" and NUL bytes as given. The temporary stream closes at the end of
    // its statement, so the file is complete before the path is returned. A second call with the
    // same name replaces the content.
    std::string file(const std::string& name, const std::string& bytes) const {
        const auto path = harness_.home().path() / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    // Fill is optional because the command sends base64 without "=" signs.
    static std::string decoded(const boost::json::value& body) {
        return ::base::text::base64Decode<std::string>(
            std::string(body.at("secret").as_string()),
            {::base::text::Base64Alphabet::URL_SAFE, ::base::text::Base64Fill::OPTIONAL});
    }
};

// Content goes through byte for byte: final newlines, CRLF, blank-only text and bytes that are not
// text must all survive the base64 round trip.
TEST_F(SecretCommandsTest, CreateSendsTheFileBytesUnchanged) {
    platform().on("POST", AUTH + "/secrets", Reply::json(SECRET_ANSWER, 201));
    // The last entry needs its explicit length of 4: built from the bare literal, the string would
    // end at the leading NUL and be empty.
    const std::string contents[] = {"[default]\naws_access_key_id = A\n", "line1\r\nline2\r\n", "  \n",
                                    std::string("\x00\xff\xfe\x01", 4)};
    for (const auto& content : contents) {
        // Makes the first recorded request the one of this round; the registered answer stays in
        // force.
        platform().clearRecords();
        const CommandRun result = run({"secret", "create", "s1", file("content", content), "aws"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, "Secret " + zriText(SECRET_ZRI) + " has been created\n");
        ASSERT_EQ(apiRequests().size(), 1u);
        const auto body = json(apiRequests()[0].body);
        EXPECT_EQ(decoded(body), content);
        // The 4-byte content would end in "==" if padded, so this check does fail when fill is
        // added.
        EXPECT_EQ(std::string(body.at("secret").as_string()).find('='), std::string::npos);
        EXPECT_EQ(body.at("id"), "s1");
        EXPECT_EQ(body.at("name"), "s1");
        EXPECT_EQ(body.at("type"), "aws");
        // The name of the local file is not sent; a filename goes out only when --filename is
        // given.
        EXPECT_FALSE(body.as_object().contains("filename"));
        EXPECT_EQ(apiRequests()[0].query, "");
        // The encoded secret must not be echoed to the user.
        EXPECT_EQ(result.out.find(std::string(body.at("secret").as_string())), std::string::npos);
    }
}

// Options work both as --name=value and as two arguments. The type is lower-cased before sending,
// and --grant-read-to travels in the query, not in the body.
TEST_F(SecretCommandsTest, CreateOptionsAndOutputs) {
    platform().on("POST", AUTH + "/secrets", Reply::json(SECRET_ANSWER, 201));
    const CommandRun asJson =
        run({"secret", "create", "s1", file("c", "x"), "CUSTOM", "--filename=f.ini", "--expires", "2030-01-01T00:00:00",
             "--grant-read-to", "zri:qev:account::org1:app/a1", "--json"});
    ASSERT_EQ(asJson.exitCode, 0) << asJson.err;
    EXPECT_EQ(json(asJson.out), json(SECRET_ANSWER));
    const auto body = json(apiRequests()[0].body);
    EXPECT_EQ(body.at("type"), "custom");
    EXPECT_EQ(body.at("filename"), "f.ini");
    EXPECT_EQ(body.at("expires"), "2030-01-01T00:00:00");
    EXPECT_EQ(apiRequests()[0].query, "grantReadTo=zri%3Aqev%3Aaccount%3A%3Aorg1%3Aapp%2Fa1");
    EXPECT_EQ(run({"secret", "create", "s1", file("c", "x"), "aws", "--quiet"}).out, SECRET_ZRI + "\n");
}

// Exit code 3 or 1 depends on where the input is refused: a missing file gives 3 as the main
// parameter of create, but 1 as --secret-content of update. An empty message matches any error
// text, so those rows check the exit code alone.
TEST_F(SecretCommandsTest, BadInputIsRefusedBeforeAnyRequest) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    const std::string content = file("c", "x");
    const Case cases[] = {
        {{"secret", "create", "s1", content, "gcp"}, 3, "Unsupported secret type: gcp"},
        {{"secret", "create", "s1", (harness_.home().path() / "missing").string(), "aws"}, 3, "does not exist"},
        {{"secret", "create", "", content, "aws"}, 1, "parameter cannot be empty"},
        {{"secret", "create", "s1", content}, 1, ""},
        {{"secret", "create", "s1", content, "aws", "--grant-read-to", "app1"}, 1, ""},
        {{"secret", "update", SECRET_ZRI, "--type", "file"}, 3, "Supported values are: [aws, custom]"},
        {{"secret", "update", SECRET_ZRI, "--secret-content", "/no/such/file"}, 1, ""},
        {{"secret", "update", "s1"}, 1, ""},
        {{"secret", "delete", "not a zri"}, 1, ""},
        {{"secret", "list", "--enabled", "yes"}, 1, "Unsupported boolean type: yes"},
    };
    for (const auto& c : cases) {
        const CommandRun result = run(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.args.back() << ": " << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
    // Nothing clears the records in the loop, so this covers all the cases together.
    EXPECT_TRUE(apiRequests().empty());
}

// A value that was not given is absent from the PATCH body rather than null; without options the
// body is "{}". The expected "YQpi" is base64 of the three bytes of "a\nb", which need no fill.
TEST_F(SecretCommandsTest, UpdateSendsOnlyTheGivenValues) {
    platform().on("PATCH", SECRET_PATH, Reply::json(SECRET_ANSWER));
    struct Case {
        std::vector<std::string> options;
        std::string body;
    };
    const Case cases[] = {
        {{}, "{}"},
        {{"--name", "n"}, R"({"name":"n"})"},
        {{"--type=AWS", "--filename", "f", "--expires", "2031"}, R"({"type":"aws","filename":"f","expires":"2031"})"},
        {{"--secret-content", file("c", "a\nb")}, R"({"secret":"YQpi"})"},
    };
    for (const auto& c : cases) {
        platform().clearRecords();
        std::vector<std::string> args{"secret", "update", SECRET_ZRI};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CommandRun result = run(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, "Secret " + zriText(SECRET_ZRI) + " has been updated\n");
        EXPECT_EQ(json(apiRequests().at(0).body), json(c.body));
    }
    EXPECT_EQ(run({"secret", "update", SECRET_ZRI, "--quiet"}).out, SECRET_ZRI + "\n");
}

// Each command runs twice, with and without --quiet, hence two equal request lines. Quiet prints
// nothing here, while create and update still print the ZRI.
TEST_F(SecretCommandsTest, DeleteEnableDisableSendOneRequestEach) {
    platform().on("DELETE", SECRET_PATH, Reply::json("", 204));
    platform().on("POST", SECRET_PATH + "/enable", Reply::json("", 204));
    platform().on("POST", SECRET_PATH + "/disable", Reply::json("", 204));
    const std::pair<std::string, std::string> cases[] = {
        {"delete", "DELETE " + SECRET_PATH}, {"enable", "POST " + SECRET_PATH + "/enable"},
        {"disable", "POST " + SECRET_PATH + "/disable"}};
    for (const auto& [command, line] : cases) {
        platform().clearRecords();
        const CommandRun verbose = run({"secret", command, SECRET_ZRI});
        ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
        // Adding "d" forms all three words: deleted, enabled, disabled.
        EXPECT_EQ(verbose.out, "Secret " + zriText(SECRET_ZRI) + " has been " + command + "d\n");
        EXPECT_EQ(run({"secret", command, SECRET_ZRI, "--quiet"}).out, "");
        EXPECT_EQ(requestLines(), (std::vector<std::string>{line, line}));
    }
}

TEST_F(SecretCommandsTest, ListFollowsPagesAndFiltersByEnabled) {
    // Only a request without a query gets the first page. Its token p2 leads to the second page,
    // which has no token and so ends the listing.
    platform().on("GET", AUTH + "/secrets", [](const support::RecordedRequest& request) {
        if (request.query.empty()) {
            return Reply::json(R"({"limit":1,"total":3,"pageToken":"p2","items":[{"zri":"zri:a:b::c:secret/1",)"
                               R"("enabled":true}]})");
        }
        return Reply::json(R"({"limit":2,"total":3,"items":[{"zri":"zri:a:b::c:secret/2","enabled":false},)"
                           R"({"zri":"zri:a:b::c:secret/3","enabled":true}]})");
    });
    const CommandRun verbose = run({"secret", "list"});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    EXPECT_EQ(verbose.out, zriText("zri:a:b::c:secret/1") + NL + zriText("zri:a:b::c:secret/2") + NL +
                               zriText("zri:a:b::c:secret/3") + NL + "\n");
    EXPECT_EQ(requestLines(), (std::vector<std::string>{"GET " + AUTH + "/secrets",
                                                        "GET " + AUTH + "/secrets?pageToken=p2"}));
    // The value is read without regard to case. The filter works on the received items: the fake
    // sends enabled and disabled secrets alike, and only secret/2 may be printed.
    EXPECT_EQ(run({"secret", "list", "--enabled", "FALSE", "--quiet"}).out, "zri:a:b::c:secret/2\n");
    // Finding secret/1 here also shows that the filter is not sent, as a first request with a
    // query would get the second page.
    EXPECT_EQ(json(run({"secret", "list", "--enabled=true", "--json"}).out),
              json(R"({"secrets":[{"zri":"zri:a:b::c:secret/1","enabled":true},)"
                   R"({"zri":"zri:a:b::c:secret/3","enabled":true}]})"));
}

// Two runs make two requests, so no further page is asked for after an empty one.
TEST_F(SecretCommandsTest, AnEmptyFirstPageEndsTheListing) {
    platform().on("GET", AUTH + "/secrets", Reply::json(R"({"limit":0,"total":0,"items":[]})"));
    EXPECT_EQ(run({"secret", "list", "--quiet"}).out, "");
    EXPECT_EQ(json(run({"secret", "list", "--json"}).out), json(R"({"secrets":[]})"));
    EXPECT_EQ(apiRequests().size(), 2u);
}

}  // namespace
}  // namespace qev::test::app
