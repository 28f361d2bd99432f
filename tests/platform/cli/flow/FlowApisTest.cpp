// The REST interfaces of the flow service against the fake platform: every request line with its query, headers and
// body, the query-map forms, resource names that cannot change the path, and how answers and failures come back.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/json/JsonRecords.h"
#include "platform/cli/CliRecordSupport.h"
#include "platform/cli/apiclient/CliServiceException.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/flow/api/FlowPatternVersionsApi.h"
#include "platform/cli/flow/api/FlowPatternsApi.h"
#include "platform/cli/flow/api/FlowVersionDeploymentPlansApi.h"
#include "platform/cli/flow/api/FlowVersionDeploymentsApi.h"
#include "platform/cli/flow/api/FlowVersionUndeploymentPlansApi.h"
#include "platform/cli/flow/api/FlowVersionUndeploymentsApi.h"
#include "platform/cli/flow/api/FlowVersionsApi.h"
#include "platform/cli/flow/api/FlowsApi.h"
#include "support/CommandHarness.h"
#include "support/FakePlatform.h"

namespace {

using namespace ostrel::platform::cli;
using namespace ostrel::platform::cli::flow::api;
using namespace ostrel::platform::cli::flow::model;
using flow::QueryMap;

const std::string BASE = "/flow/v0";
const std::optional<std::string> C = "corr-1";
const std::optional<std::string> R = "req-1";
const std::string Z = "zri:ostrel:flow:eu:acc:my flow";
const std::string FLOW = "/flows/zri%3Aostrel%3Aflow%3Aeu%3Aacc%3Amy%20flow";
const std::string P = "zri:ostrel:flow-pattern:eu:acc:p";
const std::string PATTERN = "/patterns/zri%3Aostrel%3Aflow-pattern%3Aeu%3Aacc%3Ap";

// One call and the request it sends below BASE: "METHOD path?query" and the body ("" for none).
struct Case {
    std::string label;
    std::function<void(const apiclient::RestClient&)> call;
    std::string requestLine;
    std::string body = "";
};

// Answers every request with `{}` (HEAD and DELETE with no body) and checks each case's request: the line, the body
// (then with "Content-Type: application/json"), "Accept: application/json", the bearer token and both identifiers.
struct EchoPlatform {
    support::FakePlatform platform;
    apiclient::RestClient client = support::restClientOver(platform.url() + BASE);

    EchoPlatform() {
        for (const std::string method : {"GET", "POST"}) {
            platform.onPrefix(method, "/", [](const support::RecordedRequest&) { return support::Reply::json("{}"); });
        }
        for (const std::string method : {"HEAD", "DELETE"}) {
            platform.onPrefix(method, "/", [](const support::RecordedRequest&) { return support::Reply{204, ""}; });
        }
    }

    void check(const std::vector<Case>& cases) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.label);
            platform.clearRecords();
            c.call(client);
            const auto requests = platform.requests();
            ASSERT_EQ(requests.size(), 1u);
            const auto& request = requests.front();
            ASSERT_EQ(request.path.rfind(BASE, 0), 0u) << request.path;
            EXPECT_EQ(request.method + " " + request.path.substr(BASE.size()) +
                          (request.query.empty() ? "" : "?" + request.query),
                      c.requestLine);
            EXPECT_EQ(request.body, c.body);
            EXPECT_EQ(request.header("Content-Type"),
                      c.body.empty() ? std::nullopt : std::optional<std::string>("application/json"));
            EXPECT_EQ(request.header("Accept"), "application/json");
            EXPECT_EQ(request.header("Authorization"), "Bearer the-token");
            EXPECT_EQ(request.header("X-Correlation-ID"), C);
            EXPECT_EQ(request.header("X-Request-ID"), R);
        }
    }
};

FlowCreateBody createBody() {
    FlowCreateBody body;
    body.flow.emplace().name = "f";
    return body;
}

TEST(FlowApisTest, FlowsAndVersions) {
    EchoPlatform echo;
    FlowDetail detail;
    detail.name = "n";
    FlowUpdateBody update;
    update.fromFlow.emplace().zri = Z;
    const std::string updateJson = R"({"fromFlow":{"zri":"zri:ostrel:flow:eu:acc:my flow","versionId":null}})";
    echo.check({
        {"createFlow", [](auto& api) { FlowsApi::createFlow(api, C, R, createBody()); }, "POST /flows",
         R"({"flow":{"resources":[],"name":"f"}})"},
        {"deleteFlow with force only", [](auto& api) { FlowsApi::deleteFlow(api, Z, C, R, true, std::nullopt); },
         "DELETE " + FLOW + "?force=true"},
        {"deleteFlow with both flags", [](auto& api) { FlowsApi::deleteFlow(api, Z, C, R, false, true); },
         "DELETE " + FLOW + "?force=false&removeResources=true"},
        {"deleteFlow, query map", [](auto& api) { FlowsApi::deleteFlow.withQuery(api, Z, C, R, QueryMap{}); },
         "DELETE " + FLOW},
        {"deleteFlows", [](auto& api) { FlowsApi::deleteFlows(api, C, R, true); }, "DELETE /flows?force=true"},
        {"deleteFlows, query map",
         [](auto& api) {
             FlowsApi::deleteFlows.withQuery(api, C, R, QueryMap{{"force", "false"}});
         },
         "DELETE /flows?force=false"},
        {"flowExists", [](auto& api) { FlowsApi::flowExists(api, Z, C, R); }, "HEAD " + FLOW},
        {"getFlow", [](auto& api) { FlowsApi::getFlow(api, Z, C, R, true); },
         "GET " + FLOW + "?withLatestVersion=true"},
        {"getFlow, query map",
         [](auto& api) {
             FlowsApi::getFlow.withQuery(api, Z, C, R, QueryMap{{"withLatestVersion", "false"}});
         },
         "GET " + FLOW + "?withLatestVersion=false"},
        {"getFlows without parameters has no query",
         [](auto& api) {
             FlowsApi::getFlows(api, C, R, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
         },
         "GET /flows"},
        {"getFlows with every parameter",
         [](auto& api) { FlowsApi::getFlows(api, C, R, 2, 10, "name==a b", "created:desc", "k+1"); },
         "GET /flows?offset=2&limit=10&q=name%3D%3Da%20b&sort=created%3Adesc&kind=k%2B1"},
        {"getFlows, query map: values as given",
         [](auto& api) {
             FlowsApi::getFlows.withQuery(api, C, R, QueryMap{{"offset", "1"}, {"sort", "version%3Adesc"}});
         },
         "GET /flows?offset=1&sort=version%3Adesc"},
        {"updateFlow", [&](auto& api) { FlowsApi::updateFlow(api, Z, C, R, detail); }, "POST " + FLOW,
         R"({"name":"n"})"},
        {"deleteFlowVersion",
         [](auto& api) { FlowVersionsApi::deleteFlowVersion(api, Z, "3", C, R, std::nullopt, true); },
         "DELETE " + FLOW + "/versions/3?removeResources=true"},
        {"deleteFlowVersion, query map",
         [](auto& api) {
             FlowVersionsApi::deleteFlowVersion.withQuery(api, Z, "3", C, R, QueryMap{{"force", "true"}});
         },
         "DELETE " + FLOW + "/versions/3?force=true"},
        {"deleteFlowVersions", [](auto& api) { FlowVersionsApi::deleteFlowVersions(api, Z, C, R, true, false); },
         "DELETE " + FLOW + "/versions?force=true&removeResources=false"},
        {"deleteFlowVersions, query map",
         [](auto& api) { FlowVersionsApi::deleteFlowVersions.withQuery(api, Z, C, R, QueryMap{}); },
         "DELETE " + FLOW + "/versions"},
        {"flowVersionExists of the latest version",
         [](auto& api) { FlowVersionsApi::flowVersionExists(api, Z, "latest", C, R); },
         "HEAD " + FLOW + "/versions/latest"},
        {"getFlowVersion", [](auto& api) { FlowVersionsApi::getFlowVersion(api, Z, "0", C, R); },
         "GET " + FLOW + "/versions/0"},
        {"getFlowVersions with every parameter",
         [](auto& api) {
             FlowVersionsApi::getFlowVersions(api, Z, C, R, 0, 5, "q", "version:desc", true, true, false, false, true);
         },
         "GET " + FLOW +
             "/versions?offset=0&limit=5&q=q&sort=version%3Adesc&deployed=true&withDeployments=true&undeployed=false"
             "&withUndeployments=false&withOperations=true"},
        {"getFlowVersions with some",
         [](auto& api) {
             FlowVersionsApi::getFlowVersions(api, Z, C, R, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                              std::nullopt, true, std::nullopt, std::nullopt, std::nullopt);
         },
         "GET " + FLOW + "/versions?withDeployments=true"},
        {"getFlowVersions, query map",
         [](auto& api) {
             FlowVersionsApi::getFlowVersions.withQuery(api, Z, C, R, QueryMap{{"limit", "1"}});
         },
         "GET " + FLOW + "/versions?limit=1"},
        {"updateFlowVersion", [&](auto& api) { FlowVersionsApi::updateFlowVersion(api, Z, "2", C, R, update); },
         "POST " + FLOW + "/versions/2", updateJson},
        {"updateLatestFlowVersion", [&](auto& api) { FlowVersionsApi::updateLatestFlowVersion(api, Z, C, R, update); },
         "POST " + FLOW + "/versions", updateJson},
    });
}

TEST(FlowApisTest, DeploymentsUndeploymentsAndTheirPlans) {
    EchoPlatform echo;
    const std::string deployments = FLOW + "/versions/latest/deployments";
    const std::string undeployments = FLOW + "/versions/latest/undeployments";
    FlowUndeploymentSettings settings;
    settings.deploymentEnvironment = "dev";
    echo.check({
        {"createFlowVersionDeployment",
         [](auto& api) {
             FlowVersionDeploymentsApi::createFlowVersionDeployment(api, Z, "latest", FlowDeploymentSettings{}, C, R);
         },
         "POST " + deployments, R"({"ttl":86400})"},
        {"deleteFlowVersionDeployment",
         [](auto& api) { FlowVersionDeploymentsApi::deleteFlowVersionDeployment(api, Z, "latest", "0", C, R, true); },
         "DELETE " + deployments + "/0?force=true"},
        {"deleteFlowVersionDeployment, query map",
         [](auto& api) {
             FlowVersionDeploymentsApi::deleteFlowVersionDeployment.withQuery(api, Z, "latest", "0", C, R, QueryMap{});
         },
         "DELETE " + deployments + "/0"},
        {"deleteFlowVersionDeployments",
         [](auto& api) { FlowVersionDeploymentsApi::deleteFlowVersionDeployments(api, Z, "latest", C, R, false); },
         "DELETE " + deployments + "?force=false"},
        {"deleteFlowVersionDeployments, query map",
         [](auto& api) {
             FlowVersionDeploymentsApi::deleteFlowVersionDeployments.withQuery(api, Z, "latest", C, R,
                                                                               QueryMap{{"force", "true"}});
         },
         "DELETE " + deployments + "?force=true"},
        {"flowVersionDeploymentExists",
         [](auto& api) { FlowVersionDeploymentsApi::flowVersionDeploymentExists(api, Z, "latest", "1", C, R); },
         "HEAD " + deployments + "/1"},
        {"getFlowVersionDeployment",
         [](auto& api) { FlowVersionDeploymentsApi::getFlowVersionDeployment(api, Z, "latest", "latest", C, R); },
         "GET " + deployments + "/latest"},
        {"getFlowVersionDeployments",
         [](auto& api) {
             FlowVersionDeploymentsApi::getFlowVersionDeployments(api, Z, "latest", C, R, 1, 2, "q", "created:desc",
                                                                  "deployed,failed");
         },
         "GET " + deployments + "?offset=1&limit=2&q=q&sort=created%3Adesc&states=deployed%2Cfailed"},
        {"getFlowVersionDeployments, query map",
         [](auto& api) {
             FlowVersionDeploymentsApi::getFlowVersionDeployments.withQuery(api, Z, "latest", C, R,
                                                                            QueryMap{{"states", "inReview"}});
         },
         "GET " + deployments + "?states=inReview"},
        {"executeFlowVersionDeployment",
         [](auto& api) { FlowVersionDeploymentPlansApi::executeFlowVersionDeployment(api, Z, "latest", "0", C, R); },
         "POST " + deployments + "/0/operations/execute"},
        {"getFlowVersionDeploymentStatus",
         [](auto& api) { FlowVersionDeploymentPlansApi::getFlowVersionDeploymentStatus(api, Z, "latest", "0", C, R); },
         "GET " + deployments + "/0/status"},
        {"revokeFlowVersionDeployment",
         [](auto& api) { FlowVersionDeploymentPlansApi::revokeFlowVersionDeployment(api, Z, "latest", "0", C, R); },
         "POST " + deployments + "/0/operations/revoke"},
        {"stopFlowVersionDeployment",
         [](auto& api) { FlowVersionDeploymentPlansApi::stopFlowVersionDeployment(api, Z, "latest", "0", C, R); },
         "POST " + deployments + "/0/operations/stop"},
        {"createFlowVersionUndeployment",
         [&](auto& api) {
             FlowVersionUndeploymentsApi::createFlowVersionUndeployment(api, Z, "latest", settings, C, R);
         },
         "POST " + undeployments, R"({"ttl":86400,"deploymentEnvironment":"dev"})"},
        {"deleteFlowVersionUndeployment",
         [](auto& api) {
             FlowVersionUndeploymentsApi::deleteFlowVersionUndeployment(api, Z, "latest", "2", C, R, std::nullopt);
         },
         "DELETE " + undeployments + "/2"},
        {"deleteFlowVersionUndeployment, query map",
         [](auto& api) {
             FlowVersionUndeploymentsApi::deleteFlowVersionUndeployment.withQuery(api, Z, "latest", "2", C, R,
                                                                                  QueryMap{{"force", "true"}});
         },
         "DELETE " + undeployments + "/2?force=true"},
        {"deleteFlowVersionUndeployments",
         [](auto& api) { FlowVersionUndeploymentsApi::deleteFlowVersionUndeployments(api, Z, "latest", C, R, true); },
         "DELETE " + undeployments + "?force=true"},
        {"deleteFlowVersionUndeployments, query map",
         [](auto& api) {
             FlowVersionUndeploymentsApi::deleteFlowVersionUndeployments.withQuery(api, Z, "latest", C, R, QueryMap{});
         },
         "DELETE " + undeployments},
        {"flowVersionUndeploymentExists",
         [](auto& api) { FlowVersionUndeploymentsApi::flowVersionUndeploymentExists(api, Z, "latest", "2", C, R); },
         "HEAD " + undeployments + "/2"},
        {"getFlowVersionUndeployment",
         [](auto& api) { FlowVersionUndeploymentsApi::getFlowVersionUndeployment(api, Z, "latest", "2", C, R); },
         "GET " + undeployments + "/2"},
        {"getFlowVersionUndeployments",
         [](auto& api) {
             FlowVersionUndeploymentsApi::getFlowVersionUndeployments(api, Z, "latest", C, R, std::nullopt, 50,
                                                                      std::nullopt, std::nullopt, "undeployed");
         },
         "GET " + undeployments + "?limit=50&states=undeployed"},
        {"getFlowVersionUndeployments, query map",
         [](auto& api) {
             FlowVersionUndeploymentsApi::getFlowVersionUndeployments.withQuery(api, Z, "latest", C, R,
                                                                                QueryMap{{"offset", "3"}});
         },
         "GET " + undeployments + "?offset=3"},
        {"executeFlowVersionUndeployment",
         [](auto& api) {
             FlowVersionUndeploymentPlansApi::executeFlowVersionUndeployment(api, Z, "latest", "2", C, R);
         },
         "POST " + undeployments + "/2/operations/execute"},
        {"getFlowVersionUndeploymentStatus",
         [](auto& api) {
             FlowVersionUndeploymentPlansApi::getFlowVersionUndeploymentStatus(api, Z, "latest", "2", C, R);
         },
         "GET " + undeployments + "/2/status"},
        {"stopFlowVersionUndeployment",
         [](auto& api) { FlowVersionUndeploymentPlansApi::stopFlowVersionUndeployment(api, Z, "latest", "2", C, R); },
         "POST " + undeployments + "/2/operations/stop"},
    });
}

TEST(FlowApisTest, PatternsAndTheirVersions) {
    EchoPlatform echo;
    FlowPatternCreateBody create;
    create.fromFlow.emplace().zri = Z;
    create.fromFlow->versionId = "1";
    create.fromFlow->name = "p";
    FlowPatternDetail detail;
    detail.description = "d";
    FlowPatternUpdateBody update;
    update.flow.emplace().comments = "c";
    const std::string updateJson = R"({"flow":{"comments":"c","resources":[]}})";
    echo.check({
        {"createFlowPattern", [&](auto& api) { FlowPatternsApi::createFlowPattern(api, create, C, R); },
         "POST /patterns", R"({"fromFlow":{"zri":"zri:ostrel:flow:eu:acc:my flow","versionId":"1","name":"p"}})"},
        {"deleteFlowPattern", [](auto& api) { FlowPatternsApi::deleteFlowPattern(api, P, C, R, true); },
         "DELETE " + PATTERN + "?force=true"},
        {"deleteFlowPattern, query map",
         [](auto& api) { FlowPatternsApi::deleteFlowPattern.withQuery(api, P, C, R, QueryMap{}); },
         "DELETE " + PATTERN},
        {"deleteFlowPatterns", [](auto& api) { FlowPatternsApi::deleteFlowPatterns(api, C, R, std::nullopt); },
         "DELETE /patterns"},
        {"deleteFlowPatterns, query map",
         [](auto& api) {
             FlowPatternsApi::deleteFlowPatterns.withQuery(api, C, R, QueryMap{{"force", "true"}});
         },
         "DELETE /patterns?force=true"},
        {"flowPatternExists", [](auto& api) { FlowPatternsApi::flowPatternExists(api, P, C, R); }, "HEAD " + PATTERN},
        {"getFlowPattern", [](auto& api) { FlowPatternsApi::getFlowPattern(api, P, C, R, false); },
         "GET " + PATTERN + "?withLatestVersion=false"},
        {"getFlowPattern, query map",
         [](auto& api) { FlowPatternsApi::getFlowPattern.withQuery(api, P, C, R, QueryMap{}); }, "GET " + PATTERN},
        {"getFlowPatterns",
         [](auto& api) { FlowPatternsApi::getFlowPatterns(api, C, R, 0, 20, std::nullopt, "created:desc", "k", true); },
         "GET /patterns?offset=0&limit=20&sort=created%3Adesc&kind=k&linkable=true"},
        {"getFlowPatterns, query map",
         [](auto& api) {
             FlowPatternsApi::getFlowPatterns.withQuery(api, C, R, QueryMap{{"linkable", "false"}});
         },
         "GET /patterns?linkable=false"},
        {"updateFlowPattern", [&](auto& api) { FlowPatternsApi::updateFlowPattern(api, P, detail, C, R); },
         "POST " + PATTERN, R"({"name":null,"description":"d"})"},
        {"deleteFlowPatternVersion",
         [](auto& api) { FlowPatternVersionsApi::deleteFlowPatternVersion(api, P, "4", C, R, false); },
         "DELETE " + PATTERN + "/versions/4?force=false"},
        {"deleteFlowPatternVersion, query map",
         [](auto& api) { FlowPatternVersionsApi::deleteFlowPatternVersion.withQuery(api, P, "4", C, R, QueryMap{}); },
         "DELETE " + PATTERN + "/versions/4"},
        {"deleteFlowPatternVersions",
         [](auto& api) { FlowPatternVersionsApi::deleteFlowPatternVersions(api, P, C, R, true); },
         "DELETE " + PATTERN + "/versions?force=true"},
        {"deleteFlowPatternVersions, query map",
         [](auto& api) {
             FlowPatternVersionsApi::deleteFlowPatternVersions.withQuery(api, P, C, R, QueryMap{{"force", "false"}});
         },
         "DELETE " + PATTERN + "/versions?force=false"},
        {"flowPatternVersionExists",
         [](auto& api) { FlowPatternVersionsApi::flowPatternVersionExists(api, P, "latest", C, R); },
         "HEAD " + PATTERN + "/versions/latest"},
        {"getFlowPatternVersion", [](auto& api) { FlowPatternVersionsApi::getFlowPatternVersion(api, P, "4", C, R); },
         "GET " + PATTERN + "/versions/4"},
        {"getFlowPatternVersions",
         [](auto& api) { FlowPatternVersionsApi::getFlowPatternVersions(api, P, C, R, 1, 1, "x y", std::nullopt); },
         "GET " + PATTERN + "/versions?offset=1&limit=1&q=x%20y"},
        {"getFlowPatternVersions, the query map of its own",
         [](auto& api) {
             FlowPatternVersionsApi::getFlowPatternVersions.withQuery(
                 api, P, C, R, FlowPatternVersionsApi::GetFlowPatternVersionsQueryParams().sort("version:desc"));
         },
         "GET " + PATTERN + "/versions?sort=version%3Adesc"},
        {"updateFlowPatternVersion",
         [&](auto& api) { FlowPatternVersionsApi::updateFlowPatternVersion(api, P, "4", C, R, update); },
         "POST " + PATTERN + "/versions/4", updateJson},
        {"updateLatestFlowPatternVersion",
         [&](auto& api) { FlowPatternVersionsApi::updateLatestFlowPatternVersion(api, P, update, C, R); },
         "POST " + PATTERN + "/versions", updateJson},
    });
}

TEST(FlowApisTest, ResourceNamesStayOnePathSegment) {
    EchoPlatform echo;
    echo.check({
        {"slashes, a query and a fragment",
         [](auto& api) { FlowsApi::getFlow(api, "zri:o:flow:::a/../../patterns?x=1#f", C, R, std::nullopt); },
         "GET /flows/zri%3Ao%3Aflow%3A%3A%3Aa%2F..%2F..%2Fpatterns%3Fx%3D1%23f"},
        {"a percent sign is encoded again", [](auto& api) { FlowVersionsApi::getFlowVersion(api, "a%2Fb", "1", C, R); },
         "GET /flows/a%252Fb/versions/1"},
        {"a lone dot segment",
         [](auto& api) { FlowVersionDeploymentsApi::getFlowVersionDeployment(api, "..", ".", "..", C, R); },
         "GET /flows/%2E%2E/versions/%2E/deployments/%2E%2E"},
        {"an empty name", [](auto& api) { FlowPatternsApi::getFlowPattern(api, "", C, R, std::nullopt); },
         "GET /patterns/"},
    });
}

TEST(FlowApisTest, AnswersAbsentIdentifiersAndFailures) {
    support::FakePlatform platform;
    const auto api = support::restClientOver(platform.url() + BASE);
    platform.on("GET", BASE + FLOW + "/versions",
                support::Reply::json(R"({"offset":0,"count":1,"total":1,"items":[{"versionId":"0","x":1}]})"));
    platform.on("HEAD", BASE + FLOW, support::Reply{200, ""});
    platform.on("GET", BASE + FLOW + "/versions/latest/deployments/0",
                support::Reply::json(R"({"deploymentId":"0","planState":"someday","plans":[{"deltas":[]}]})"));
    platform.on("GET", BASE + FLOW, support::Reply{204, ""});
    platform.on("GET", BASE + "/patterns", support::Reply::json(R"({"items":{"zri":"p"}})"));
    platform.on("POST", BASE + "/flows", support::Reply::json(R"({"name":)"));
    platform.on("DELETE", BASE + FLOW, support::Reply::json(R"({"message":"Conflict"})", 409));

    const auto versions = FlowVersionsApi::getFlowVersions.withQuery(api, Z, std::nullopt, std::nullopt, QueryMap{});
    ASSERT_TRUE(versions);
    EXPECT_EQ(versions->limit, 20);
    ASSERT_EQ(versions->items->size(), 1u);
    EXPECT_EQ(versions->items->at(0).versionId, "0");
    EXPECT_FALSE(versions->items->at(0).deployments);

    FlowsApi::flowExists(api, Z, std::nullopt, std::nullopt);
    const auto deployment =
        FlowVersionDeploymentsApi::getFlowVersionDeployment(api, Z, "latest", "0", std::nullopt, std::nullopt);
    ASSERT_TRUE(deployment);
    EXPECT_FALSE(deployment->planState);
    EXPECT_TRUE(deployment->platformStates->empty());
    EXPECT_FALSE(FlowsApi::getFlow(api, Z, std::nullopt, std::nullopt, std::nullopt));

    // Absent identifiers send no header.
    for (const auto& request : platform.requests()) {
        EXPECT_EQ(request.header("X-Correlation-ID"), std::nullopt);
        EXPECT_EQ(request.header("X-Request-ID"), std::nullopt);
    }

    const auto statusOf = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const apiclient::CliServiceException& e) {
            return e.status();
        } catch (const std::exception&) {
            return -1;
        }
        return 0;
    };
    EXPECT_EQ(statusOf([&] { FlowPatternsApi::flowPatternExists(api, P, C, R); }), 404);
    EXPECT_EQ(statusOf([&] { FlowsApi::deleteFlow(api, Z, C, R, std::nullopt, std::nullopt); }), 409);
    // An object where a list belongs, and malformed JSON, fail the call.
    EXPECT_NE(statusOf([&] {
                  FlowPatternsApi::getFlowPatterns(api, C, R, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                   std::nullopt, std::nullopt);
              }),
              0);
    EXPECT_NE(statusOf([&] { FlowsApi::createFlow(api, C, R, FlowCreateBody{}); }), 0);
}

// The client that the flow client factory builds reaches the looked-up "flow" v0 with the run's token.
TEST(FlowApisTest, TheFactoryClientReachesTheLookedUpService) {
    qev::test::CommandHarness harness([](CommandRegistry&) {});
    auto& platform = harness.platform();
    platform.on("GET", "/lookup/v1/platform/apis/flow/v0", support::Reply::json(platform.apiListing({{"flow", "v0"}})));
    platform.on("GET", BASE + "/flows", support::Reply::json(R"({"total":1,"items":[{"zri":"z","name":"n"}]})"));
    auto context = harness.context();
    const auto client = apiclient::FlowClientFactory(*context).clientFor<FlowsApi>();
    const auto page = FlowsApi::getFlows(client, C, R, std::nullopt, 1, std::nullopt, std::nullopt, std::nullopt);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->items->at(0).name, "n");
    const auto requests = platform.requestsTo("GET", BASE + "/flows");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].query, "limit=1");
    EXPECT_TRUE(requests[0].header("Authorization").value_or("").starts_with("Bearer "));
    EXPECT_EQ(requests[0].header("X-Request-ID"), R);
}

}  // namespace
