// The hidden "map" commands of the shipped binary against the fake platform (token endpoint, API lookup and the
// map-making service): their requests, outputs, messages and exit codes. Every scripted state is final at once, so
// no run waits.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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

const std::string SERVICE = "/flow/v0";
const std::string PROJECT = "zri:ostrel:authorization::acme:project/roads";
const std::string MAP_PROJECT = "/mapProjects/zri%3Aostrel%3Amap-project%3A%3Aacme%3Aroads";

class MapCommandsE2e : public ::testing::Test {
protected:
    void SetUp() override {
        support::FakePlatform& fake = service_.platform();
        const std::string url = fake.url();
        fake.on("GET", "/lookup/v1/platform/apis/flow/v0",
                support::Reply::json(R"([{"api":"flow","version":"v0","baseURL":")" + url + SERVICE + R"("}])"));
        fake.on("GET", SERVICE + "/baseMaps",
                support::Reply::json(R"({"items":[{"zri":"zri:ostrel::::roads","name":"Roads"}]})"));
        fake.on("GET", SERVICE + "/mapProjects",
                support::Reply::json(R"({"items":[{"state":"mapReady","projectZri":")" + PROJECT +
                                     R"(","configuration":{"name":"roads"},"resources":[]}]})"));
        fake.on("POST", SERVICE + "/mapProjects",
                support::Reply::json(R"({"state":"operationsReady","projectZri":")" + PROJECT + R"("})"));
        fake.on("GET", SERVICE + MAP_PROJECT + "/operations",
                support::Reply::json(R"({"items":[{"operation":"build","state":"completed","mode":"onDemand"}]})"));
        fake.on("GET", SERVICE + MAP_PROJECT + "/operationsMetadata", support::Reply::json(R"({"items":[]})"));
        config_ = qev::test::writeE2eHome(home_, service_, url);
    }

    RunResult qev(const std::vector<std::string>& args) const {
        QevRunner runner = QevRunner::fromEnvironment("QEV_BINARY");
        runner.isolatedIn(home_.path().string()).env("QEV_CONFIG", config_);
        return runner.run(args, "", {});
    }

    support::FakeAccountService service_{"e2e-key", "e2e-secret"};
    TempDir home_;
    std::string config_;
};

TEST_F(MapCommandsE2e, CommandsInTheirFormats) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string out;
        std::string err;
    };
    for (const auto& c : std::vector<Case>{
             {{"map", "list", "--quiet"}, 0, "zri:ostrel::::roads\n", ""},
             {{"map", "project", "list", "--quiet"}, 0, PROJECT + "\n", ""},
             {{"map", "project", "show", PROJECT, "--quiet"}, 0, "roads\n", ""},
             {{"map", "project", "create", "roads", "--base-map-source=osm", "--quiet"}, 0, PROJECT + "\n", ""},
             {{"map", "project", "process", "wait", PROJECT, "build", "--quiet"}, 0, "completed\n", ""},
             {{"map", "project", "process", "list", PROJECT, "--quiet"}, 0, "build\n", ""},
             {{"map", "project", "create", "roads"}, 1, "", "The --base-map-source parameter is required"},
             {{"map", "project", "process", "wait", PROJECT, "build", "--timeout=-10"}, 1, "", "--timeout"},
             {{"map", "project", "process", "activate", PROJECT, "build", "--mode=fast"}, 1, "", "--mode"},
             {{"map", "project", "show", "zri:ostrel:authorization::acme:project/none"}, 4, "", "No map project found"},
         }) {
        SCOPED_TRACE(c.args[1] + " " + c.args[2]);
        const RunResult result = qev(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        if (c.exitCode == 0) {
            EXPECT_EQ(result.out, c.out);
        } else {
            EXPECT_THAT(result.err, HasSubstr(c.err));
        }
    }
    std::vector<std::string> lines;
    for (const auto& request : service_.platform().requests()) {
        if (request.path.rfind(SERVICE, 0) != 0) continue;
        lines.push_back(request.method + " " + request.path.substr(SERVICE.size()) +
                        (request.query.empty() ? "" : "?" + request.query));
        EXPECT_EQ(request.header("Accept"), "application/json");
        EXPECT_EQ(request.header("Authorization").value_or("").rfind("Bearer ", 0), 0u);
    }
    EXPECT_EQ(lines,
              (std::vector<std::string>{"GET /baseMaps?source=ostrel,osm,japan,korea,private", "GET /mapProjects",
                                        "GET /mapProjects", "POST /mapProjects", "GET " + MAP_PROJECT + "/operations",
                                        "GET " + MAP_PROJECT + "/operations",
                                        "GET " + MAP_PROJECT + "/operationsMetadata", "GET /mapProjects"}));
}

TEST_F(MapCommandsE2e, TheGroupIsLeftOutOfTheHelp) {
    const RunResult help = qev({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_THAT(help.out, ::testing::Not(HasSubstr("Manages map-related resources")));
}

}  // namespace
