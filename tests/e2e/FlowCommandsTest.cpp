// The flow commands of the shipped binary against the fake flow service: a few command lines end to end, with their
// requests, outputs, messages and exit codes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/E2eHome.h"
#include "support/FakeAccountService.h"
#include "support/QevRunner.h"
#include "support/TempDir.h"

namespace {

using qev::test::QevRunner;
using qev::test::RunResult;
using qev::test::TempDir;
using ::testing::HasSubstr;

// Drives the flow commands through a child process and compares the exact requests that reach a
// fake flow service. The fixture registers only the API lookup, which sends the binary to the
// fake; each test adds the replies it needs just before the command that uses them. flowRequests()
// returns what has arrived and then forgets it, so every call covers the commands run since the
// previous one.
const std::string FLOW_PATH = "/flow/v0/flows/zri%3Aostrel%3Aflow%3A%3A%3Af1";

// Holds a service, home folder and configuration of its own for each test, so no recorded request
// or reply passes from one test to another.
class FlowCommandsE2e : public ::testing::Test {
protected:
    void SetUp() override {
        support::FakePlatform& fake = service_.platform();
        const std::string url = fake.url();
        fake.on("GET", "/lookup/v1/platform/apis/flow/v0",
                support::Reply::json(R"([{"api":"flow","version":"v0","baseURL":")" + url + R"(/flow/v0"}])"));
        config_ = qev::test::writeE2eHome(home_, service_, url);
    }

    RunResult qev(const std::vector<std::string>& args) const {
        QevRunner runner = QevRunner::fromEnvironment("QEV_BINARY");
        runner.isolatedIn(home_.path().string()).env("QEV_CONFIG", config_);
        return runner.run(args, "", {});
    }

    // The flow service's requests, "METHOD path?query body".
    std::vector<std::string> flowRequests() {
        std::vector<std::string> lines;
        for (const auto& request : service_.platform().apiRequests()) {
            // Leaves out the requests that only prepare a command, such as the API lookup, so the
            // expected lists hold flow calls alone.
            if (request.path.rfind("/flow/v0/", 0) != 0) continue;
            // Checked for every flow request of every command, as a side effect of reading the
            // records.
            EXPECT_TRUE(request.header("X-Correlation-ID") && request.header("X-Request-ID"));
            // "/flow/v0" has 8 characters, so "/flow/v0/flows" becomes "/flows" with its leading
            // slash. Query and body are added only when there are any.
            lines.push_back(request.method + " " + request.path.substr(8) +
                            (request.query.empty() ? "" : "?" + request.query) +
                            (request.body.empty() ? "" : " " + request.body));
        }
        // Done after the loop has read the records; without it, the next call would return these
        // requests again.
        service_.platform().clearRecords();
        return lines;
    }

    support::FakeAccountService service_{"e2e-key", "e2e-secret"};
    TempDir home_;
    std::string config_;
};

TEST_F(FlowCommandsE2e, CreateListDeployAndDelete) {
    support::FakePlatform& fake = service_.platform();
    fake.on("POST", "/flow/v0/flows", support::Reply::json(R"({"zri":"zri:ostrel:flow:::f1","versionId":"0"})"));
    TempDir files;
    // The file names the flow "ignored" and the command line "my flow". The request below must
    // carry the latter, along with the file's description and an empty resource list.
    const std::string config = files.write("flow.json", R"({"name":"ignored","description":"d"})").string();
    RunResult created = qev({"flow", "create", "my flow", "--config", config, "--quiet"});
    EXPECT_EQ(created.exitCode, 0) << created.err;
    EXPECT_EQ(created.out, "zri:ostrel:flow:::f1\n");
    EXPECT_EQ(flowRequests(),
              std::vector<std::string>{R"(POST /flows {"flow":{"resources":[],"name":"my flow","description":"d"}})"});

    fake.on("GET", "/flow/v0/flows",
            support::Reply::json(R"({"count":1,"total":1,"items":[{"name":"my flow","zri":"zri:ostrel:flow:::f1"}]})"));
    RunResult listed = qev({"flow", "list"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    // Each column is as wide as its longest value plus 10 blanks: the ZRI has 20 characters, which
    // makes 30, and "my flow" has 7, which makes 17. The item has no creation time, so its last
    // column is empty.
    EXPECT_EQ(listed.out, "ZRI" + std::string(27, ' ') + "name" + std::string(13, ' ') + "created\n" +
                              "zri:ostrel:flow:::f1" + std::string(10, ' ') + "my flow" + std::string(10, ' ') +
                              "\n"
                              "\n"
                              "Use qev flow show <flow ZRI> to display more information about a flow\n");
    // A total of 1 is reached with the first page, so no request with a higher offset follows.
    EXPECT_EQ(flowRequests(), std::vector<std::string>{"GET /flows?offset=0"});

    // The deployment is asked for on "latest", but the reply names version 0 and deployment d-1,
    // and the next two paths are built from these.
    fake.on("POST", FLOW_PATH + "/versions/latest/deployments",
            support::Reply::json(R"({"versionId":"0","deploymentId":"d-1"})"));
    fake.on("POST", FLOW_PATH + "/versions/0/deployments/d-1/operations/execute", support::Reply{204, ""});
    fake.on("GET", FLOW_PATH + "/versions/0/deployments/d-1",
            support::Reply::json(R"({"versionId":"0","deploymentId":"d-1","planState":"deployed"})"));
    RunResult deployed = qev({"flow", "deploy", "zri:ostrel:flow:::f1", "--json"});
    EXPECT_EQ(deployed.exitCode, 0) << deployed.err;
    EXPECT_THAT(deployed.out, HasSubstr("\"planState\": \"deployed\""));
    // One request each to create the deployment, to execute it and to read its state, which is
    // already "deployed" at the first look.
    EXPECT_EQ(flowRequests().size(), 3u);

    // "all" is no deployment ID: the DELETE goes to the deployments of the version as a whole,
    // with nothing after that path.
    fake.on("DELETE", FLOW_PATH + "/versions/0/deployments", support::Reply{204, ""});
    RunResult deleted = qev({"flow", "version", "deployment", "delete", "zri:ostrel:flow:::f1", "0", "all"});
    EXPECT_EQ(deleted.exitCode, 0) << deleted.err;
    EXPECT_EQ(deleted.out, "All deployments for the 0 version of the zri:ostrel:flow:::f1 flow have been deleted\n");
}

TEST_F(FlowCommandsE2e, RefusalsAndFailures) {
    // The same malformed ZRI ends with 1 here but with 3 in "version list" below, so the two
    // commands refuse it at different stages.
    RunResult parse = qev({"flow", "show", "not-a-zri"});
    EXPECT_EQ(parse.exitCode, 1);
    RunResult check = qev({"flow", "create", "n", "--pattern-version", "2"});
    EXPECT_EQ(check.exitCode, 3);
    EXPECT_THAT(check.err, HasSubstr("The --pattern must be specified if the --pattern-version is provided"));
    RunResult malformed = qev({"flow", "version", "list", "not-a-zri"});
    EXPECT_EQ(malformed.exitCode, 3);
    // None of the three refusals may have reached the flow service. This has to be checked before
    // the next command, which does send a request.
    EXPECT_TRUE(flowRequests().empty());
    // Although the title speaks of a flow not found, the status is 400, and the run ends with the
    // general code 3.
    service_.platform().on("GET", FLOW_PATH + "/versions/latest",
                           support::Reply::json(R"({"title":"Flow not found"})", 400));
    RunResult failed = qev({"flow", "show", "zri:ostrel:flow:::f1"});
    EXPECT_EQ(failed.exitCode, 3);
    EXPECT_THAT(failed.err, HasSubstr("400"));
}

}  // namespace
