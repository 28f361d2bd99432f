// The flow version commands and the deployment and undeployment plan commands of a version, in process against the
// fake flow service: requests, every output format, refusals and their exit codes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FlowTestSupport.h"
#include "support/TempDir.h"

namespace {

using qev::test::CommandRun;
using qev::test::TempDir;
using qev::test::flow::FlowCommands;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using FlowVersionCommands = FlowCommands;

const std::string VERSIONS = "/flows/zri%3Aostrel%3Aflow%3A%3A%3Af1/versions";

TEST_F(FlowVersionCommands, ListShowAndDeleteVersions) {
    answer("GET", std::string(FLOW_PATH) + "/versions",
           R"({"count":3,"total":3,"items":[{"versionId":"3","comments":"c3"},{"versionId":"2"},{"versionId":"1"}]})");
    EXPECT_EQ(
        run({"flow", "version", "list", FLOW}).out,
        "versionId  created   comments\n"
        "3                    c3\n"
        "2                    \n"
        "1                    \n"
        "\n"
        "Use qev flow version show <flow ZRI> <flow version ID> to display more information about a flow version\n");
    EXPECT_EQ(run({"flow", "version", "list", FLOW, "--quiet", "--deployed", "false"}).out, "3\n2\n1\n");
    EXPECT_EQ(run({"flow", "version", "list", FLOW, "--deployed=TRUE", "--json"}).exitCode, 0);
    EXPECT_THAT(sent(), ElementsAre("GET " + VERSIONS + "?offset=0&sort=version:desc",
                                    "GET " + VERSIONS + "?deployed=false&offset=0&sort=version:desc",
                                    "GET " + VERSIONS + "?deployed=TRUE&offset=0&sort=version:desc"));
    const CommandRun refused = run({"flow", "version", "list", FLOW, "--deployed", "yes"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_THAT(refused.err, HasSubstr("Unsupported boolean type: yes"));
    answer("GET", std::string(FLOW_PATH) + "/versions", R"({"count":0,"total":0,"items":[]})");
    EXPECT_EQ(run({"flow", "version", "list", FLOW}).out, "versionId created   comments\n");
    EXPECT_EQ(run({"flow", "version", "list", FLOW, "--json"}).out, "{\"items\": []}\n");

    answer("GET", std::string(FLOW_PATH) + "/versions/3", R"({"versionId":"3","name":"n"})");
    EXPECT_EQ(run({"flow", "version", "show", FLOW, "3"}).out,
              "Details of the 3 flow version:\nname                     n\nversionId                3\n");
    EXPECT_EQ(run({"flow", "version", "show", FLOW, "3", "--quiet"}).out, "");

    for (const std::string version : {"latest", "3"}) {
        platform().on("DELETE", std::string(FLOW_PATH) + "/versions/" + version, support::Reply{204, ""});
    }
    sent();
    EXPECT_EQ(run({"flow", "version", "delete", FLOW, "latest"}).out,
              "Latest version of flow zri:ostrel:flow:::f1 has been deleted\n");
    EXPECT_EQ(run({"flow", "version", "delete", FLOW, "3"}).out,
              "Version 3 of flow zri:ostrel:flow:::f1 has been deleted\n");
    EXPECT_EQ(run({"flow", "version", "delete", FLOW, "3", "--quiet"}).out, "3\n");
    EXPECT_THAT(sent(), ElementsAre("DELETE " + VERSIONS + "/latest", "DELETE " + VERSIONS + "/3",
                                    "DELETE " + VERSIONS + "/3"));
    const CommandRun malformed = run({"flow", "version", "delete", "not-a-zri", "3"});
    EXPECT_EQ(malformed.exitCode, 3);
    EXPECT_THAT(sent(), IsEmpty());
}

// The words of one kind of plan in its commands.
struct Kind {
    std::string group;  // deployment, undeployment
    std::string idKey;
    std::string created;
    std::string executed;
    std::string capitalised;
};

const std::vector<Kind> KINDS{
    {"deployment", "deploymentId", "Flow deployment plan has been created", "Flow deployment plan has been deployed",
     "Deployment"},
    {"undeployment", "undeploymentId", "Flow undeployment plan has been created",
     "Flow undeployment plan has been executed", "Undeployment"},
};

TEST_F(FlowVersionCommands, PlansOfAVersion) {
    TempDir dir;
    const std::string settings = dir.write("s.json", R"({"deploymentEnvironment":"dev","extra":true})").string();
    for (const auto& kind : KINDS) {
        SCOPED_TRACE(kind.group);
        const std::string plans = std::string(FLOW_PATH) + "/versions/3/" + kind.group + "s";
        const std::string plan =
            R"({"zri":"zri:ostrel:flow:::f1","versionId":"3",")" + kind.idKey + R"(":"d-1","planState":"inReview"})";
        answer("POST", plans, plan);
        const CommandRun created = run({"flow", "version", kind.group, "create", FLOW, "3"});
        EXPECT_EQ(created.exitCode, 0) << created.err;
        EXPECT_EQ(created.out, kind.created + "\n\nDetails of the flow " + kind.group +
                                   " plan:\n"
                                   "  " +
                                   kind.idKey + std::string(25 - kind.idKey.size(), ' ') +
                                   "d-1\n"
                                   "  planState                inReview\n"
                                   "  zri                      zri:ostrel:flow:::f1\n"
                                   "  versionId                3\n");
        EXPECT_EQ(run({"flow", "version", kind.group, "create", FLOW, "3", "--config", settings, "--quiet"}).out,
                  "d-1\n");
        const std::string path = VERSIONS + "/3/" + kind.group + "s";
        EXPECT_THAT(sent(), ElementsAre("POST " + path + R"( {"ttl":86400})",
                                        "POST " + path + R"( {"deploymentEnvironment":"dev"})"));

        answer("GET", plans,
               R"({"count":1,"total":1,"items":[{")" + kind.idKey +
                   R"(":"d-1","state":"deployed","created":"2024-01-01T00:00:00Z","duration":12}]})");
        const std::string idTitle = kind.idKey + std::string(18 - kind.idKey.size(), ' ');
        EXPECT_EQ(run({"flow", "version", kind.group, "list", FLOW, "3"}).out,
                  idTitle + "state" + std::string(18, ' ') + "created" + std::string(28, ' ') + "started" +
                      std::string(8, ' ') + "duration\n" + "d-1" + std::string(15, ' ') + "deployed" +
                      std::string(15, ' ') + "2024-01-01T00:00:00Z" + std::string(15 + 15, ' ') +
                      "12\n"
                      "\n"
                      "Use qev flow version " +
                      kind.group + " show <flow ZRI> <flow version> <" + kind.group +
                      " ID> to display more information about flow version " + kind.group + " plan\n");
        EXPECT_EQ(run({"flow", "version", kind.group, "list", FLOW, "3", "--state", "deployed,failed", "--quiet"}).out,
                  "d-1\n");
        EXPECT_THAT(sent(), ElementsAre("GET " + path + "?offset=0&sort=created:desc",
                                        "GET " + path + "?offset=0&sort=created:desc&states=deployed%2Cfailed"));

        answer("GET", plans + "/d-1", plan);
        EXPECT_THAT(run({"flow", "version", kind.group, "show", FLOW, "3", "d-1"}).out,
                    HasSubstr("Details of the flow " + kind.group + " plan:\n"));
        EXPECT_EQ(run({"flow", "version", kind.group, "show", FLOW, "3", "d-1", "--quiet"}).out, "");

        for (const std::string id : {"d-1", "latest", "ALL"}) {
            platform().on("DELETE", plans + "/" + id, support::Reply{204, ""});
        }
        platform().on("DELETE", plans, support::Reply{204, ""});
        sent();
        const std::string tail = "for the 3 version of the zri:ostrel:flow:::f1 flow has been deleted\n";
        EXPECT_EQ(run({"flow", "version", kind.group, "delete", FLOW, "3", "d-1"}).out,
                  kind.capitalised + " d-1 " + tail);
        EXPECT_EQ(run({"flow", "version", kind.group, "delete", FLOW, "3", "latest"}).out,
                  "The latest " + kind.group + " " + tail);
        EXPECT_EQ(run({"flow", "version", kind.group, "delete", FLOW, "3", "ALL"}).out,
                  kind.capitalised + " ALL " + tail);
        EXPECT_EQ(run({"flow", "version", kind.group, "delete", FLOW, "3", "all"}).out,
                  "All " + kind.group + "s for the 3 version of the zri:ostrel:flow:::f1 flow have been deleted\n");
        EXPECT_EQ(run({"flow", "version", kind.group, "delete", FLOW, "3", "all", "--quiet"}).out, "");
        EXPECT_THAT(sent(), ElementsAre("DELETE " + path + "/d-1", "DELETE " + path + "/latest",
                                        "DELETE " + path + "/ALL", "DELETE " + path, "DELETE " + path));

        // Execute runs an existing plan and waits for it.
        platform().on("POST", plans + "/d-1/operations/execute", support::Reply{204, ""});
        const std::string done = kind.group == "deployment" ? "deployed" : "undeployed";
        answer("GET", plans + "/d-1",
               R"({"versionId":"3",")" + kind.idKey + R"(":"d-1","planState":")" + done + R"("})");
        const CommandRun executed = run({"flow", "version", kind.group, "execute", FLOW, "3", "d-1"});
        EXPECT_EQ(executed.exitCode, 0) << executed.err;
        EXPECT_THAT(executed.out, HasSubstr(kind.executed + "\n\n"));
        EXPECT_EQ(run({"flow", "version", kind.group, "execute", FLOW, "3", "d-1", "--quiet"}).out, done + "\n");
        answer("GET", plans + "/d-1", R"({"versionId":"3",")" + kind.idKey + R"(":"d-1","planState":"failed"})");
        const CommandRun failed = run({"flow", "version", kind.group, "execute", FLOW, "3", "d-1"});
        EXPECT_EQ(failed.exitCode, 3);
        EXPECT_THAT(failed.err, HasSubstr(kind.group == "deployment" ? "Flow plan deployment has failed\n\n"
                                                                     : "Flow undeployment plan has failed\n\n"));
        sent();
        EXPECT_EQ(run({"flow", "version", kind.group, "create", FLOW}).exitCode, 1);
        EXPECT_EQ(run({"flow", "version", kind.group, "show", "bad", "3", "d-1"}).exitCode, 3);
        EXPECT_THAT(sent(), IsEmpty());
    }
}

}  // namespace
