#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "platform/cli/CliRecordSupport.h"
#include "platform/cli/aaa/WireCases.h"
#include "platform/cli/aaa/group/management/api/GrantsApi.h"
#include "platform/cli/apiclient/CliServiceException.h"
#include "support/FakePlatform.h"

namespace {

using namespace ostrel::platform::cli;
using aaa::group::management::api::GrantsApi;
using Text = std::optional<std::string>;
using QueryMap = std::map<std::string, std::string>;
using support::WireCase;

const std::string base = "/account/v1.1";
const std::string catalog = "zri:ostrel:data:::my-catalog";
const std::string encodedCatalog = "zri%3Aostrel%3Adata%3A%3A%3Amy-catalog";
const std::string grantPath = "/grants/resources/" + encodedCatalog + "/entities/u-1/actions/read";

struct GrantsApiTest : ::testing::Test {
    GrantsApiTest() { support::answerEverything(platform, base, R"({"entityId":{"id":"u-1"}})"); }
    support::FakePlatform platform;
    apiclient::RestClient grants = support::restClientOver(platform.url() + base);
};

TEST_F(GrantsApiTest, RequestLinesOfEachOperation) {
    const auto& g = grants;
    support::checkWire(
        platform, base,
        {
            {"addGrant", [&] { GrantsApi::addGrant(g, catalog, "u-1", "read", "user"); },
             "POST " + grantPath + "?entityType=user"},
            {"addGrant on the catalog's content",
             [&] { GrantsApi::addGrant(g, catalog + ":x", "u-1", "read", std::string("user")); },
             "POST /grants/resources/" + encodedCatalog + "%3Ax/entities/u-1/actions/read?entityType=user"},
            {"getGrant without a kind", [&] { GrantsApi::getGrant(g, catalog, "u-1", "read", Text{}); },
             "GET " + grantPath},
            {"removeGrant", [&] { GrantsApi::removeGrant(g, catalog, "u-1", "read", "group"); },
             "DELETE " + grantPath + "?entityType=group"},
            {"getGrants", [&] { GrantsApi::getGrants(g, catalog, "u-1", "app"); },
             "GET /grants/resources/" + encodedCatalog + "/entities/u-1?entityType=app"},
            {"listGrants with a kind and a count only",
             [&] { GrantsApi::listGrants(g, catalog, "user", std::nullopt, std::nullopt, 25); },
             "GET /grants/resources/" + encodedCatalog + "/entities?entityType=user&count=25"},
            {"listGrants with cross-realm grants", [&] { GrantsApi::listGrants(g, catalog, "user", true, "t 1", 25); },
             "GET /grants/resources/" + encodedCatalog +
                 "/entities?entityType=user&includeCrossRealmGrants=true&pageToken=t%201&count=25"},
            {"listGrants, query map",
             [&] {
                 GrantsApi::listGrants.withQuery(g, catalog, QueryMap{{"count", "5"}});
             },
             "GET /grants/resources/" + encodedCatalog + "/entities?count=5"},
            {"addGrant, query map", [&] { GrantsApi::addGrant.withQuery(g, catalog, "u-1", "read", QueryMap{}); },
             "POST " + grantPath},
        });
    EXPECT_EQ(GrantsApi::getGrants(grants, catalog, "u-1", "user")->entityId->id, "u-1");
}

// A slash or a dot segment in a path value never changes which path is called with the caller's token: each value
// stays one segment ("/" as %2F, a lone "." or ".." encoded) and the path is sent as it is.
TEST_F(GrantsApiTest, PathValuesStayOneSegment) {
    const auto& g = grants;
    const std::string resources = "/grants/resources/";
    support::checkWire(
        platform, base,
        {
            {"an entity id with slashes and dots", [&] { GrantsApi::getGrants(g, "r", "x/../../..", "user"); },
             "GET " + resources + "r/entities/x%2F..%2F..%2F..?entityType=user"},
            {"a resource name of dots", [&] { GrantsApi::removeGrant(g, "..", ".", "read", Text{}); },
             "DELETE " + resources + "%2E%2E/entities/%2E/actions/read"},
            {"an action that climbs", [&] { GrantsApi::addGrant(g, "r", "u", "../../apps/a", Text{}); },
             "POST " + resources + "r/entities/u/actions/..%2F..%2Fapps%2Fa"},
            {"an asterisk stays, a tilde is encoded", [&] { GrantsApi::addGrant(g, "zri:c:*", "u~1", "read", Text{}); },
             "POST " + resources + "zri%3Ac%3A*/entities/u%7E1/actions/read"},
        });
}

TEST_F(GrantsApiTest, AFailedAnswerIsTheErrorDecodersFailure) {
    platform.on("POST", base + grantPath, support::Reply::json(R"({"title":"Forbidden"})", 403));
    try {
        GrantsApi::addGrant(grants, catalog, "u-1", "read", "user");
        FAIL() << "no failure";
    } catch (const std::exception& e) {
        const auto service = apiclient::findServiceException(std::current_exception());
        ASSERT_TRUE(service) << e.what();
        EXPECT_EQ(service->status(), 403);
        EXPECT_NE(std::string(e.what()).find("GrantsApi#addGrant(String,String,String,String)"), std::string::npos)
            << e.what();
    }
}

}  // namespace
