// The "app", "secret" and "device" commands of the shipped binary against the fake authentication service: requests,
// outputs, the bytes of a secret file, request logging that masks what is secret, and refusals with their exit codes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/text/Base64.h"
#include "support/E2eHome.h"
#include "support/FakeAccountService.h"
#include "support/QevRunner.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using qev::test::QevRunner;
using qev::test::RunResult;
using qev::test::TempDir;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string AUTH = "/authentication/v1.1";
const std::string APP = "zri:qev:account::org1:app/a1";
// The slash in app/a1 is escaped as %2F along with the colons, so the whole name stays one path
// segment and /accessKeys can follow it. AUTH must stay defined above this line, since constants
// in one file are initialized in order.
const std::string APP_PATH = AUTH + "/apps/zri%3Aqev%3Aaccount%3A%3Aorg1%3Aapp%2Fa1";

class AppSecretDeviceCommandsE2e : public ::testing::Test {
protected:
    void SetUp() override {
        support::FakePlatform& fake = service_.platform();
        const std::string url = fake.url();
        // The lookup answers with the fake's own address plus AUTH, which is how the commands come
        // to the routes that the tests register under AUTH.
        fake.on("GET", "/lookup/v1/platform/apis/authentication/v1.1",
                support::Reply::json(R"([{"api":"authentication","version":"v1.1","baseURL":")" + url + AUTH + R"("}])"));
        config_ = qev::test::writeE2eHome(home_, service_, url);
        // This folder becomes the binary's working directory, so a test can name an input file by
        // a relative path such as "credentials".
        fs::create_directories(work_.path());
    }

    // QEV_VERBOSE is set only when a level is given. The tests about secrets pass "body", so that
    // request and response bodies are candidates for the log and masking is really put to work.
    RunResult qev(const std::vector<std::string>& args, const std::string& verbose = "") const {
        QevRunner runner = QevRunner::fromEnvironment("QEV_BINARY");
        runner.isolatedIn(home_.path().string()).env("QEV_CONFIG", config_).workDir(work_.path().string());
        if (!verbose.empty()) runner.env("QEV_VERBOSE", verbose);
        return runner.run(args);
    }

    support::FakeAccountService service_{"e2e-key", "e2e-secret"};
    TempDir home_;
    TempDir work_;
    std::string config_;
};

TEST_F(AppSecretDeviceCommandsE2e, AppCreateAndList) {
    service_.platform().on("POST", AUTH + "/apps",
                           support::Reply::json(R"({"clientId":"a1","name":"n","zri":")" + APP + R"(","status":"active"})", 201));
    service_.platform().on("GET", AUTH + "/apps",
                           support::Reply::json(R"({"items":[{"id":"a1","zri":")" + APP + R"(","name":"n"}]})"));
    const auto created = qev({"app", "create", "n", "--quiet"});
    ASSERT_EQ(created.exitCode, 0) << created.err;
    EXPECT_EQ(created.out, APP + "\n");
    const auto list = qev({"app", "list", "--write", "--json"});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    // The service's field names are not passed through: "items" becomes "apps" and each "id"
    // becomes "appId".
    EXPECT_EQ(boost::json::parse(list.out), boost::json::parse(R"({"apps":[{"appId":"a1","zri":")" + APP + R"(","name":"n"}]})"));
    const auto requests = service_.platform().requestsTo("GET", AUTH + "/apps");
    ASSERT_EQ(requests.size(), 1u);
    // --write turns into action=write, and limit=100 is sent although no limit was given.
    EXPECT_EQ(requests[0].query, "action=write&limit=100");
    EXPECT_THAT(requests[0].header("Authorization").value_or(""), HasSubstr("Bearer "));
    // Two refusals with different codes: combining --read with --manage gives 3, an unknown value
    // for --trusted-domains gives 1.
    EXPECT_EQ(qev({"app", "list", "--read", "--manage"}).exitCode, 3);
    EXPECT_EQ(qev({"app", "update", APP, "--trusted-domains", "sometimes"}).exitCode, 1);
}

TEST_F(AppSecretDeviceCommandsE2e, ASecretFileTravelsAsItsBytesAndIsNeverLogged) {
    const std::string content = "[default]\naws_secret_access_key = SECRETMARKER-e2e\n";
    // The temporary stream is closed at the end of this statement, so the content is complete on
    // disk before the binary reads it. Binary mode keeps the line ends as they are for the
    // comparison below.
    std::ofstream(work_.path() / "credentials", std::ios::binary) << content;
    service_.platform().on("POST", AUTH + "/secrets",
                           support::Reply::json(R"({"id":"s1","zri":"zri:qev:authentication::org1:secret/s1"})", 201));
    const auto created = qev({"secret", "create", "s1", "credentials", "aws"}, "body");
    ASSERT_EQ(created.exitCode, 0) << created.err;
    EXPECT_THAT(created.out, HasSubstr("has been created"));
    const auto requests = service_.platform().requestsTo("POST", AUTH + "/secrets");
    ASSERT_EQ(requests.size(), 1u);
    const std::string sent(boost::json::parse(requests[0].body).at("secret").as_string());
    // The secret travels in the URL-safe Base64 alphabet, and the decoder accepts it with or
    // without padding. Decoding must give back the file's exact bytes.
    EXPECT_EQ(base::text::base64Decode<std::string>(
                  sent, {base::text::Base64Alphabet::URL_SAFE, base::text::Base64Fill::OPTIONAL}),
              content);
    // Both forms need a check: the encoded text does not contain the marker, so a log of the raw
    // request body would pass the search for SECRETMARKER alone.
    EXPECT_THAT(created.out + created.err, Not(HasSubstr(sent)));
    EXPECT_THAT(created.out + created.err, Not(HasSubstr("SECRETMARKER")));
    EXPECT_EQ(qev({"secret", "create", "s1", "credentials", "gcp"}).exitCode, 3);
    // The count is still 1 from the first creation, so the gcp attempt was refused without a
    // request being sent.
    EXPECT_EQ(service_.platform().requestsTo("POST", AUTH + "/secrets").size(), 1u);
}

TEST_F(AppSecretDeviceCommandsE2e, TheNewAccessKeySecretIsPrintedOnceAndNotLogged) {
    service_.platform().on("POST", APP_PATH + "/accessKeys",
                           support::Reply::json(R"({"accessKeyId":"KID","accessKeySecret":"SECRETMARKER-ak",)"
                                                R"("clientId":"c1","tokenEndpointUrl":"https://t"})",
                                                201));
    const auto created = qev({"app", "key", "access", "create", APP, "--quiet"}, "body");
    ASSERT_EQ(created.exitCode, 0) << created.err;
    EXPECT_EQ(created.out, "ostrel.access.key.id = KID\nostrel.access.key.secret = SECRETMARKER-ak\n");
    // Only the error stream is searched, because standard output has to show the secret to the
    // user here.
    EXPECT_THAT(created.err, Not(HasSubstr("SECRETMARKER")));
}

TEST_F(AppSecretDeviceCommandsE2e, DeviceFindWithoutAMatchExitsZero) {
    service_.platform().on("GET", AUTH + "/devices", support::Reply::json(R"({"count":0,"items":[]})"));
    const auto found = qev({"device", "find", "--provider", "zri:qev:account::org1:provider/p", "--external-id", "x"});
    // An empty result is a valid answer and exits with 0, whereas leaving out --provider is a
    // usage failure with code 3.
    EXPECT_EQ(found.exitCode, 0) << found.err;
    EXPECT_EQ(found.out, "No device account found for given parameters\n");
    EXPECT_EQ(qev({"device", "find", "--external-id", "x"}).exitCode, 3);
}

}  // namespace
