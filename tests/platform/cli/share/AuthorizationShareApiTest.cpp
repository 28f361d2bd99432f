#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/json/JsonRecords.h"
#include "base/json/JsonWriter.h"
#include "platform/cli/CliRecordSupport.h"
#include "platform/cli/apiclient/CliServiceException.h"
#include "platform/cli/auth/AuthorizationUtil.h"
#include "platform/cli/share/api/AuthorizationShareApi.h"
#include "support/FakePlatform.h"
#include "support/MockConnection.h"

namespace {

using support::ordered;
using support::readBack;

using namespace ostrel::platform::cli;
using namespace ostrel::platform::cli::share;
using namespace ostrel::platform::cli::share::model;
using auth::Action;
using auth::AuthorizationUtil;
using credentials::Environment;
using ostrel::platform::cli::share::api::AuthorizationShareApi;
using ::testing::_;
using ::testing::Invoke;

const ostrel::zri::ZRI catalog = ostrel::zri::ZRI::fromString("zri:ostrel:data:::my-catalog");

TEST(ShareRecordsTest, WrittenAndReadByTheirConventions) {
    support::checkCases({
        {"only action and effect",
         [] {
             return ordered(NewPermission{"readResource", NewPermission::EffectEnum::ALLOW, {}, {}});
         },
         R"({"action":"readResource","effect":"allow"})"},
        {"resource and service after them",
         [] {
             return ordered(NewPermission{"share", NewPermission::EffectEnum::DENY, "zri:r", "authorization"});
         },
         R"({"action":"share","effect":"deny","resource":"zri:r","serviceId":"authorization"})"},
        {"an action never set is written as null",
         [] {
             return ordered(NewPermission{{}, NewPermission::EffectEnum::ALLOW, {}, {}});
         },
         R"({"action":null,"effect":"allow"})"},
        {"no permissions", [] { return ordered(NewPermissions{}); }, R"({"permissions":[]})"},
        {"an unknown or capitalised status reads as absent; 64-bit times; unknown keys dropped",
         [] {
             return readBack<AuthorizationResponse>(
                        R"({"status":"ACTIVE","createdTime":4102444800,"updatedTime":9007199254740993,"x":1})") +
                    readBack<AuthorizationResponse>(R"({"status":"suspended","user":{"userId":"u","email":"e"}})");
         },
         R"({"createdTime":4102444800,"updatedTime":9007199254740993}{"user":{"userId":"u","email":"e"}})"},
        {"a listed status",
         [] { return readBack<AuthorizationResponse>(R"({"status":"invited","roles":[{"name":"r"}]})"); },
         R"({"roles":[{"name":"r"}],"status":"invited"})"},
        {"group answer with policies",
         [] {
             return readBack<GroupPermissions>(
                 R"({"name":"g","policies":[{"policyId":"p","allowUpdates":false}],"permissions":[{"effect":"allow"}]})");
         },
         R"({"name":"g","permissions":[{"effect":"allow"}],"policies":[{"policyId":"p","allowUpdates":false}]})"},
        {"app answer with policies and plans",
         [] {
             return readBack<AppAuthorizationResponse>(
                 R"({"app":{"clientId":"c"},"policies":[{"id":"1"}],"plans":[{"id":"2","planId":"P","policies":[{"policyId":"q","contractId":"k"}]}],"permissions":[{"expiresAt":"2030-01-01T00:00:00.5+02:00"}]})");
         },
         R"({"app":{"clientId":"c"},"permissions":[{"expiresAt":"2030-01-01T00:00:00.500+02:00"}],"policies":[{"id":"1"}],"plans":[{"id":"2","planId":"P","policies":[{"policyId":"q","contractId":"k"}]}]})"},
    });
    EXPECT_EQ(
        records::text(App{}),
        "class App {\n    clientId: null\n    name: null\n    description: null\n    status: null\n    zri: null\n"
        "    realm: null\n}");
}

TEST(AuthorizationUtilTest, BuildsTwoPermissionsPerActionWithTheServiceOfEachAction) {
    const std::string r = catalog.toString();
    const std::string staging = "SERVICE-bdc28f82-ae0b-4592-a954-2711f5a17f07";
    EXPECT_EQ(
        ordered(AuthorizationUtil::buildPermissions(Environment::STAGING, catalog, {Action::READ, Action::SHARE})),
        R"({"permissions":[)"
        R"({"action":"read","effect":"allow","resource":")" +
            r + R"(","serviceId":")" + staging +
            R"("},)"
            R"({"action":"read","effect":"allow","resource":")" +
            r + R"(:*","serviceId":")" + staging +
            R"("},)"
            R"({"action":"share","effect":"allow","resource":")" +
            r +
            R"(","serviceId":"authorization"},)"
            R"({"action":"share","effect":"allow","resource":")" +
            r + R"(:*","serviceId":"authorization"}]})");
    EXPECT_EQ(ordered(AuthorizationUtil::buildPermissions(Environment::PRODUCTION, catalog, {})),
              R"({"permissions":[]})");
    EXPECT_EQ(AuthorizationUtil::buildPermissions(Environment::PRODUCTION, catalog, {Action::READ, Action::READ})
                  .permissions->size(),
              4u);

    // Production and its China twin differ only in the non-share service.
    auto production =
        AuthorizationUtil::buildPermissions(Environment::PRODUCTION, catalog, {Action::WRITE, Action::SHARE});
    auto china =
        AuthorizationUtil::buildPermissions(Environment::PRODUCTION_CN, catalog, {Action::WRITE, Action::SHARE});
    for (std::size_t i = 0; i < 4; ++i) {
        if (i < 2) {
            EXPECT_NE((*production.permissions)[i].serviceId, (*china.permissions)[i].serviceId);
            (*china.permissions)[i].serviceId = (*production.permissions)[i].serviceId;
        }
    }
    EXPECT_EQ(production, china);
}

TEST(AuthorizationUtilTest, ServiceIdsAndActionTexts) {
    struct Case {
        Action action;
        Environment environment;
        std::string serviceId;
    };
    const std::vector<Case> cases = {
        {Action::READ, Environment::PRODUCTION, "SERVICE-3612ea21-67df-4743-b51b-be25a3173173"},
        {Action::MANAGE, Environment::STAGING, "SERVICE-bdc28f82-ae0b-4592-a954-2711f5a17f07"},
        {Action::WRITE, Environment::PRODUCTION_CN, "SERVICE-803a9856-7859-443f-a304-26f5ecf23a16"},
        {Action::DELETE_, Environment::STAGING_CN, "SERVICE-01684bee-6b25-4355-ae6a-1a7755673ca2"},
        {Action::SHARE_RESOURCE, Environment::PRODUCTION, "SERVICE-3612ea21-67df-4743-b51b-be25a3173173"},
        {Action::SHARE, Environment::STAGING_CN, "authorization"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AuthorizationUtil::getServiceId(c.action, c.environment), c.serviceId) << auth::toString(c.action);
    }
    EXPECT_EQ(auth::actionFromValue("read"), Action::READ);
    EXPECT_EQ(auth::actionFromValue("shareResource"), Action::SHARE_RESOURCE);
    EXPECT_EQ(auth::toString(Action::MODIFY_RESOURCE), "modifyResource");
    for (const auto& [text, message] :
         std::vector<std::pair<std::optional<std::string_view>, std::string>>{{"Read", "Unexpected value 'Read'"},
                                                                              {std::nullopt, "Unexpected value 'null'"},
                                                                              {" read", "Unexpected value ' read'"}}) {
        try {
            auth::actionFromValue(text);
            ADD_FAILURE() << message;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(e.what(), message);
        }
    }
}

struct AuthorizationShareApiTest : ::testing::Test {
    support::FakePlatform platform;
    apiclient::RestClient api{support::restClientOver(platform.url() + "/account/v1")};
};

TEST_F(AuthorizationShareApiTest, SharesWithEachKindOfPrincipal) {
    platform.on("POST", "/account/v1/user/u%2F1/authorization/share/permissions",
                support::Reply::json(R"({"status":"active","user":{"userId":"u/1","email":"e"}})"));
    platform.on("POST", "/account/v1/group/g-1/authorization/share/permissions",
                support::Reply::json(R"({"name":"g","policies":[{"policyId":"p"}]})"));
    platform.on("POST", "/account/v1/app/a-1/authorization/share/permissions",
                support::Reply::json(R"({"app":{"clientId":"a-1"},"plans":[{"id":"1","planId":"P"}]})"));
    const auto body = AuthorizationUtil::buildPermissions(Environment::PRODUCTION, catalog, {Action::READ});

    const auto user = AuthorizationShareApi::shareUserAuthorization(api, "u/1", body);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->status, AuthorizationResponse::StatusEnum::ACTIVE);
    EXPECT_EQ(AuthorizationShareApi::shareGroupAuthorization(api, "g-1", body)->policies->at(0).policyId, "p");
    EXPECT_EQ(AuthorizationShareApi::shareAppAuthorization(api, "a-1", body)->plans->at(0).planId, "P");

    const auto requests = platform.requests();
    ASSERT_EQ(requests.size(), 3u);
    for (const auto& request : requests) {
        EXPECT_EQ(request.header("Content-Type"), "application/json");
        EXPECT_EQ(request.header("Accept"), "application/json");
        EXPECT_EQ(request.header("Authorization"), "Bearer the-token");
        EXPECT_EQ(base::json::readRecord<NewPermissions>(request.body), body);
    }
}

TEST_F(AuthorizationShareApiTest, RemovalSendsOnlyTheGivenKeys) {
    platform.on("DELETE", "/account/v1/permissions", support::Reply{204, ""});
    const auto& remove = AuthorizationShareApi::removePermissionsByResource;
    remove(api, catalog.toString(), "u 1", std::nullopt, std::nullopt);
    remove(api, catalog.toString() + ":*", std::nullopt, "g-1", std::nullopt);
    remove(api, std::nullopt, std::nullopt, std::nullopt, "a-1");
    remove.withQuery(api, std::map<std::string, std::string>{{"zri", "zri%3Ax"}, {"appId", "a"}});
    const auto requests = platform.requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].query, "zri=zri%3Aostrel%3Adata%3A%3A%3Amy-catalog&userId=u%201");
    EXPECT_EQ(requests[1].query, "zri=zri%3Aostrel%3Adata%3A%3A%3Amy-catalog%3A*&groupId=g-1");
    EXPECT_EQ(requests[2].query, "appId=a-1");
    EXPECT_EQ(requests[3].query, "appId=a&zri=zri%3Ax");
    EXPECT_TRUE(requests[0].body.empty());
}

TEST_F(AuthorizationShareApiTest, AFailedAnswerIsTheErrorDecodersFailure) {
    platform.on("POST", "/account/v1/user/u/authorization/share/permissions",
                support::Reply::json(R"({"error":"Forbidden"})", 403));
    try {
        AuthorizationShareApi::shareUserAuthorization(api, "u", NewPermissions{});
        FAIL() << "no failure";
    } catch (const apiclient::CliServiceException& e) {
        EXPECT_EQ(e.status(), 403);
        EXPECT_THAT(e.what(),
                    ::testing::StartsWith("Service returned error 403 while requesting "
                                          "AuthorizationShareApi#shareUserAuthorization(String,NewPermissions)"));
    }
}

TEST(AuthorizationShareApiLogicTest, AnAnswerThatIsNoRecordFailsTheCall) {
    auto connection = std::make_shared<support::MockConnection>();
    const auto api = support::restClientOver("https://share.test/v1", connection);
    const auto& shareWithApp = AuthorizationShareApi::shareAppAuthorization;
    EXPECT_CALL(*connection, execute(_))
        .WillOnce(Invoke([](const base::http::Request& request) {
            EXPECT_EQ(request.method, "POST");
            EXPECT_EQ(request.url, "https://share.test/v1/app/a%20b/authorization/share/permissions");
            return support::answer(200, R"({"app":{"clientId":"c"},"unknown":[1,2]})");
        }))
        .WillOnce(Invoke([](const base::http::Request&) { return support::answer(200, R"({"app":"not a record"})"); }))
        .WillOnce(Invoke([](const base::http::Request&) { return support::answer(204, ""); }));
    EXPECT_EQ(shareWithApp(api, "a b", NewPermissions{})->app->clientId, "c");
    EXPECT_ANY_THROW(shareWithApp(api, "a b", NewPermissions{}));
    EXPECT_FALSE(shareWithApp(api, "a b", NewPermissions{}));
}

}  // namespace
