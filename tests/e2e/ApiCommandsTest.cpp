// The "api" commands of the shipped binary against the fake platform (token endpoint, API lookup and the
// project-management services), in every output format, with their failure texts and exit codes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/E2eHome.h"
#include "support/FakeAccountService.h"
#include "support/QevRunner.h"
#include "support/RawServer.h"
#include "support/TempDir.h"

namespace {

using qev::test::QevRunner;
using qev::test::RunResult;
using qev::test::TempDir;
using ::testing::HasSubstr;
using Env = std::map<std::string, std::optional<std::string>>;

// Each test gets its own fake platform, home folder and configuration. SetUp registers the answers
// before the binary first runs, and qev() starts it against them.
class ApiCommandsE2e : public ::testing::Test {
protected:
    void SetUp() override {
        support::FakePlatform& fake = service_.platform();
        const std::string url = fake.url();
        // The account URL leads back to the fake, so service requests made after the lookup arrive
        // at the routes below. The pipelines URL is only text for the listing and is not
        // contacted.
        fake.on(
            "GET", "/lookup/v1/platform/apis",
            support::Reply::json(R"([{"api":"account","version":"v1.1","baseURL":")" + url +
                                 R"(/account/v1.1"},{"api":"pipelines","version":"v2","baseURL":"https://p/v2"}])"));
        fake.on(
            "GET", "/lookup/v1/platform/apis/account/v1.1",
            support::Reply::json(R"([{"api":"account","version":"v1.1","baseURL":")" + url + R"(/account/v1.1"}])"));
        // The resource name forms a single path segment with every colon written as %3A, so the
        // three colons before c1 become %3A%3A%3A.
        fake.on("GET", "/lookup/v1/resources/zri%3Aostrel-dev%3Adata%3A%3A%3Ac1/apis",
                support::Reply::json(R"([{"api":"notification","version":"v2","baseURL":"https://n/v2"}])"));
        fake.on("GET", "/account/v1.1/services/SERVICE-1",
                support::Reply::json(R"({"serviceId":"SERVICE-1","serviceIdAlias":"cat","resourceTypes":["catalog"],)"
                                     R"("allowedActions":[{"action":"read","resourceRequired":true}]})"));
        // Backs the failure row for the service ID "missing", where the 404 has to turn into exit
        // code 3 and a message naming the request.
        fake.on("GET", "/account/v1.1/services/missing",
                support::Reply::json(R"({"title":"Service not found","status":404})", 404));
        config_ = qev::test::writeE2eHome(home_, service_, url);
    }

    // Builds a new runner for each call, so variables passed in extra for one table row do not
    // carry over to the next.
    RunResult qev(const std::vector<std::string>& args, const Env& extra = {}) const {
        QevRunner runner = QevRunner::fromEnvironment("QEV_BINARY");
        runner.isolatedIn(home_.path().string()).env("QEV_CONFIG", config_);
        return runner.run(args, "", extra);
    }

    support::FakeAccountService service_{"e2e-key", "e2e-secret"};
    TempDir home_;
    std::string config_;
};

TEST_F(ApiCommandsE2e, EveryCommandInEveryFormat) {
    struct Case {
        std::vector<std::string> args;
        Env env;
        std::string out;  // the exact output, or a part of it when `exact` is false
        bool exact;
    };
    const std::string url = service_.platform().url();
    // With OSTREL_TOKEN set, the token is known beforehand and the whole text can be compared.
    // Without it the token comes from the fake service, so those rows look only for the prefix
    // "token-". QEV_OUTPUT=json asks for the same form as --json.
    for (const auto& c : std::vector<Case>{
             {{"api", "token", "get", "--quiet"}, {{"OSTREL_TOKEN", "env-token"}}, "env-token\n", true},
             {{"api", "token", "get"},
              {{"OSTREL_TOKEN", "env-token"}},
              "Token: env-token\nToken Expires at: +1000000000-12-31T23:59:59.999999999Z\n",
              true},
             {{"api", "token", "get", "--json"},
              {{"OSTREL_TOKEN", "env-token"}},
              "\"expiresAt\": \"+1000000000-12-31T23:59:59.999999999Z\"",
              false},
             {{"api", "token", "get", "--quiet"}, {}, "token-", false},
             {{"api", "token", "get"}, {{"QEV_OUTPUT", "json"}}, "\"accessToken\": \"token-", false},
             {{"api", "list", "--quiet"}, {}, url + "/account/v1.1\nhttps://p/v2\n", true},
             {{"api", "list", "--json"}, {}, "\"baseURL\": \"https://p/v2\"", false},
             {{"api", "list"}, {}, "pipelines                               v2                  https://p/v2\n", false},
             {{"api", "get", "zri:ostrel-dev:data:::c1", "--quiet"}, {}, "notification v2 https://n/v2\n\n", true},
             {{"api", "get", "zri:ostrel-dev:data:::c1", "--json"}, {}, "\"api\": \"notification\"", false},
             {{"api", "get", "zri:ostrel-dev:data:::c1"}, {}, "notification                            v2", false},
             {{"api", "service", "show", "--service-id", "SERVICE-1", "--quiet"}, {}, "", true},
             {{"api", "service", "show", "--service-id=SERVICE-1", "--json"}, {}, "\"serviceIdAlias\": \"cat\"", false},
             {{"api", "service", "show", "--service-id", "SERVICE-1"}, {}, "serviceIdAlias           ", false},
         }) {
        RunResult result = qev(c.args, c.env);
        std::string label;
        for (const auto& arg : c.args) label += arg + " ";
        EXPECT_EQ(result.exitCode, 0) << label << result.err;
        // The quiet service row expects no output at all. As a substring, "" is found in every
        // text, so that row proves something only through the exact comparison.
        if (c.exact) {
            EXPECT_EQ(result.out, c.out) << label;
        } else {
            EXPECT_THAT(result.out, HasSubstr(c.out)) << label;
        }
    }
    RunResult json = qev({"api", "service", "show", "--service-id", "SERVICE-1", "--json"});
    // Comparing parsed values ignores spacing and the order of object keys, but still notices a
    // missing, added or changed field.
    EXPECT_EQ(boost::json::parse(json.out),
              boost::json::parse(R"({"serviceId":"SERVICE-1","serviceIdAlias":"cat","resourceTypes":["catalog"],)"
                                 R"("allowedActions":[{"action":"read","resourceRequired":true}]})"));
}

TEST_F(ApiCommandsE2e, FailureTextsAndExitCodes) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string err;
    };
    // An absent option and an empty one are told apart: without --service-id the command asks for
    // one of two options, while --service-id "" gets a message of its own. Rows that expect only
    // "ERROR" pin the exit code and leave the wording open.
    for (const auto& c : std::vector<Case>{
             {{"api", "get", "not-a-name"}, 3, "ERROR: requirement failed"},
             {{"api", "get"}, 1, "ERROR"},
             {{"api", "service", "show"}, 3, "ERROR: Either --service-id or --service-id-alias is required."},
             {{"api", "service", "show", "--service-id", ""}, 3, "ERROR: Service ID cannot be empty."},
             {{"api", "service", "show", "--service-id-alias", ""}, 3, "ERROR: Service ID Alias cannot be empty."},
             {{"api", "service", "show", "--service-id", "missing"},
              3,
              "Service returned error 404 while requesting ServicesApi#getServiceInfoById(String,String)"},
             {{"api", "service", "show", "--scope", "p", "--service-id", "x"}, 1, "ERROR"},
             {{"api", "token", "get", "--scope", "x", "--credentials", "/nonexistent/creds"}, 2, "ERROR"},
         }) {
        RunResult result = qev(c.args);
        std::string label;
        for (const auto& arg : c.args) label += arg + " ";
        EXPECT_EQ(result.exitCode, c.exitCode) << label << result.err;
        EXPECT_THAT(result.err, HasSubstr(c.err)) << label;
    }
}

TEST_F(ApiCommandsE2e, ALookupAnswerWhoseLengthDoesNotFitOrWhoseBodyEndsEarlyFails) {
    // The largest accepted length, 2^63 - 1, is 9223372036854775807 with 19 digits, so the 20
    // digits of the first case cannot fit. In the second case 10 bytes are declared and the body
    // "[]" has 2, which leaves 8 outstanding.
    const std::pair<std::string, std::string> cases[] = {
        {"99999999999999999999", "Content-Length is not one length of at most 2^63 - 1 bytes: 99999999999999999999"},
        {"10", "transfer closed with 8 bytes remaining"},
    };
    for (const auto& [declared, reason] : cases) {
        // A named copy, because a lambda cannot capture a structured binding before C++20. The
        // handler then keeps its own copy of the text.
        const std::string length = declared;
        SCOPED_TRACE(length);
        // The whole answer as sent: an HTTP library would not write such a length.
        qev::test::RawServer lookup([length](const std::string&, int) {
            return qev::test::RawServer::Answer{
                "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + length + "\r\n\r\n[]", true};
        });
        // The runner is set up by hand because qev() always uses config_, whose lookup address is
        // the fake platform. This configuration sends lookups to the raw server and keeps service_
        // as the account service.
        const std::string config = qev::test::writeE2eHome(home_, service_, lookup.url());
        QevRunner runner = QevRunner::fromEnvironment("QEV_BINARY");
        runner.isolatedIn(home_.path().string()).env("QEV_CONFIG", config);
        const RunResult result = runner.run({"api", "list"}, "", {});
        EXPECT_EQ(result.exitCode, 3) << result.out << result.err;
        EXPECT_THAT(result.err, HasSubstr(reason));
        // The body "[]" is valid JSON by itself, so a client that overlooked the broken length
        // could take it for an empty list. Nothing may be printed from such an answer.
        EXPECT_EQ(result.out, "");
        // A broken answer to a lookup, which may be repeated, is asked again.
        EXPECT_GT(lookup.heads().size(), 1u);
    }
}

}  // namespace
