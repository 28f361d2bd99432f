// The REST interfaces of trusted domains, SAML identity providers, devices, app authorization and self-service against
// the fake platform: request lines, argument order, query, headers and bodies; path values as one segment each.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/http/HttpClient.h"
#include "base/json/JsonRecords.h"
#include "platform/cli/CliRecordSupport.h"
#include "platform/cli/aaa/app/authorization/management/api/AuthorizationManagementApi.h"
#include "platform/cli/aaa/authentication/api/ManageSamlIdentityProvidersApi.h"
#include "platform/cli/aaa/authentication/api/TrustedDomainManagementApi.h"
#include "platform/cli/aaa/device/management/api/ManageDeviceAccountsApi.h"
#include "platform/cli/aaa/selfservice/Realm.h"
#include "platform/cli/aaa/selfservice/api/AppRegistrationApi.h"
#include "platform/cli/apiclient/CliServiceException.h"
#include "platform/cli/apiclient/HttpRequestLogger.h"
#include "support/CommandHarness.h"
#include "support/FakePlatform.h"
#include "support/SleepRecordingClock.h"

namespace {

using namespace ostrel::platform::cli;
namespace authn = ostrel::platform::cli::aaa::authentication;
namespace dev = ostrel::platform::cli::aaa::device::management;
namespace authz = ostrel::platform::cli::aaa::app::authorization::management::api;
using qev::test::CommandHarness;

// One expected request: method, path as sent (still encoded), query, the headers that must be there with their
// values (nullopt: must not be sent) and the body.
struct Wire {
    std::string method;
    // Relative to the base path of the interface, which check() puts in front.
    std::string path;
    // Written without the "?"; an empty text means that no query may be sent.
    std::string query;
    // Only the headers listed here are compared, so a request may carry others without failing the
    // case.
    std::vector<std::pair<std::string, std::optional<std::string>>> headers;
    // Empty means that the request must have no body at all.
    std::string body;
};

// One row of a table. The call is stored and runs later inside check(), so the lambdas may capture
// the test's locals by reference as long as check() is called in the same test.
struct Case {
    // Put into the failure output, since all rows of a table fail at the same source lines.
    std::string label;
    std::function<void()> call;
    Wire expected;
};

// Answers every request with `{}` (or no body for DELETE) and checks each case's request.
struct EchoPlatform {
    support::FakePlatform platform;
    EchoPlatform() {
        // The prefix "/" covers every path, so a request to a wrong path is answered too and then
        // fails in the comparison of paths, where both values are printed.
        for (const std::string method : {"GET", "PUT", "POST", "PATCH"}) {
            platform.onPrefix(method, "/", [](const support::RecordedRequest&) { return support::Reply::json("{}"); });
        }
        // A 204 without a body also tests the reading of an absent answer:
        // deleteManyTrustedDomains has to return an empty result for it.
        platform.onPrefix("DELETE", "/", [](const support::RecordedRequest&) { return support::Reply{204, ""}; });
    }
    // The base path of the interface goes into the client's address, so the interface functions
    // add only what follows it.
    apiclient::RestClient client(const std::string& api) { return support::restClientOver(platform.url() + api); }

    // Runs the cases one after the other and compares the single request that each of them sent.
    // The base must be the same path that was given to client(), because the recorded path
    // contains it.
    void check(const std::string& base, const std::vector<Case>& cases) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.label);
            // Drops the requests of the case before, so that the count below speaks of this case
            // alone.
            platform.clearRecords();
            c.call();
            const auto requests = platform.requests();
            // Protects front() from an empty list. A failed ASSERT returns from check(), so the
            // cases after it do not run, while the test itself goes on after the call.
            ASSERT_EQ(requests.size(), 1u);
            const auto& request = requests.front();
            EXPECT_EQ(request.method, c.expected.method);
            EXPECT_EQ(request.path, base + c.expected.path);
            EXPECT_EQ(request.query, c.expected.query);
            // Both sides are optional, so an expected nullopt matches only if the header was not
            // sent, and an empty value would not do.
            for (const auto& [name, value] : c.expected.headers) EXPECT_EQ(request.header(name), value) << name;
            // No case passes a token; it comes with the client and has to be on every request.
            EXPECT_EQ(request.header("Authorization"), "Bearer the-token");
            // Bodies compare as JSON: the key order of the text is the mapper's.
            if (c.expected.body.empty()) {
                // Compared as text, because an empty body is not JSON that could be parsed.
                EXPECT_EQ(request.body, "");
            } else {
                EXPECT_EQ(base::json::parseJson(request.body), base::json::parseJson(c.expected.body)) << request.body;
            }
        }
    }
};

// Shared entries for the header lists of the cases. The type is spelled out so that the plain
// texts become the optional values that Wire holds.
const std::pair<std::string, std::optional<std::string>> ACCEPT{"Accept", "application/json"};
const std::pair<std::string, std::optional<std::string>> JSON{"Content-Type", "application/json"};
// The nullopt turns the entry into a ban: the header must be missing when the caller gave no id.
const std::pair<std::string, std::optional<std::string>> NO_CORRELATION{"X-Correlation-ID", std::nullopt};
const std::pair<std::string, std::optional<std::string>> NO_REQUEST_ID{"X-Request-ID", std::nullopt};

// Covers each call on trusted domains once, and the list call with several argument sets. A domain
// is itself a URI, so it is the path value most likely to break the path it is put into.
TEST(TrustedDomainManagementApi, RequestLines) {
    EchoPlatform echo;
    const apiclient::RestClient api(echo.client("/authentication/v1.1"));
    // Has a colon, slashes and a space, which all need encoding inside one path segment. The space
    // becomes %20 and not "+", which in a path would be a plain plus sign.
    const std::string uri = "https://example.com/a b";
    const std::string encoded = "https%3A%2F%2Fexample.com%2Fa%20b";
    echo.check(
        "/authentication/v1.1",
        {
            {"add many: the URIs under data, in their order",
             [&] {
                 // The list is wrapped in an object under "data"; JSON arrays compare in order, so
                 // swapped URIs would fail.
                 authn::api::TrustedDomainManagementApi::addManyTrustedDomains(
                     api, "app-1",
                     authn::model::TrustedDomainsRequest{std::vector<std::string>{"https://a", "https://b"}});
             },
             {"POST", "/apps/app-1/trustedDomains", "", {JSON, ACCEPT}, R"({"data":["https://a","https://b"]})"}},
            {"add one: the URI is one path segment",
             [&] { authn::api::TrustedDomainManagementApi::addTrustedDomain(api, "app-1", uri); },
             {"PUT", "/apps/app-1/trustedDomains/" + encoded, "", {ACCEPT, {"Content-Type", std::nullopt}}, ""}},
            {"delete many: the list joined by commas, commas encoded",
             [&] {
                 // The result is empty because the fake platform answers DELETE without a body.
                 // The two URIs are handed over as one text, so the comma between them is encoded
                 // like the rest, as %2C.
                 EXPECT_FALSE(authn::api::TrustedDomainManagementApi::deleteManyTrustedDomains(api, "app-1",
                                                                                               "https://a,https://b"));
             },
             {"DELETE", "/apps/app-1/trustedDomains", "list=https%3A%2F%2Fa%2Chttps%3A%2F%2Fb", {ACCEPT}, ""}},
            {"delete one",
             [&] { authn::api::TrustedDomainManagementApi::deleteTrustedDomain(api, "app-1", uri); },
             {"DELETE", "/apps/app-1/trustedDomains/" + encoded, "", {ACCEPT}, ""}},
            {"switch off",
             [&] { authn::api::TrustedDomainManagementApi::disableTrustedDomains(api, "app-1"); },
             {"DELETE", "/apps/app-1/trustedDomainsEnabled", "", {ACCEPT}, ""}},
            {"switch on",
             [&] { authn::api::TrustedDomainManagementApi::enableTrustedDomains(api, "app-1"); },
             {"PUT", "/apps/app-1/trustedDomainsEnabled", "", {ACCEPT}, ""}},
            {"get one",
             [&] { authn::api::TrustedDomainManagementApi::getTrustedDomain(api, "app-1", "https://a"); },
             {"GET", "/apps/app-1/trustedDomains/https%3A%2F%2Fa", "", {ACCEPT}, ""}},
            {"get the switch",
             [&] { EXPECT_TRUE(authn::api::TrustedDomainManagementApi::getTrustedDomainsEnabled(api, "app-1")); },
             {"GET", "/apps/app-1/trustedDomainsEnabled", "", {ACCEPT}, ""}},
            {"list with only a limit",
             [&] { authn::api::TrustedDomainManagementApi::listTrustedDomains(api, "app-1", std::nullopt, 25); },
             {"GET", "/apps/app-1/trustedDomains", "limit=25", {ACCEPT}, ""}},
            {"list with token and limit, in that order",
             [&] { authn::api::TrustedDomainManagementApi::listTrustedDomains(api, "app-1", "t/1", 5); },
             {"GET", "/apps/app-1/trustedDomains", "pageToken=t%2F1&limit=5", {ACCEPT}, ""}},
            {"list, query-map form: values as given",
             [&] {
                 // Values in the map are expected to be encoded already: "t%2F1" goes out
                 // unchanged. Encoding it again would send "t%252F1".
                 authn::api::TrustedDomainManagementApi::listTrustedDomains.withQuery(
                     api, "app-1", std::map<std::string, std::string>{{"pageToken", "t%2F1"}});
             },
             {"GET", "/apps/app-1/trustedDomains", "pageToken=t%2F1", {ACCEPT}, ""}},
        });
}

// Goes through the calls on SAML identity providers and their templates, in the form with single
// arguments and in the form that takes a ready set of query values. Both forms must lead to the
// same kind of request.
TEST(SamlIdentityProviderApis, RequestLinesAndQueryMaps) {
    EchoPlatform echo;
    const apiclient::RestClient api(echo.client("/authentication/v1.1"));
    const apiclient::RestClient templates(echo.client("/authentication/v1.1"));
    using Api = authn::api::ManageSamlIdentityProvidersApi;
    // Realm and provider names contain colons and a slash. Each has to arrive as one segment, so
    // the encoded forms are written out by hand here and not computed by the code under test.
    const std::string realm = "zri:ostrel:account::org/r1";
    const std::string realmSegment = "zri%3Aostrel%3Aaccount%3A%3Aorg%2Fr1";
    const std::string idp = "zri:ostrel:authentication::r1:saml/okta";
    const std::string idpSegment = "zri%3Aostrel%3Aauthentication%3A%3Ar1%3Asaml%2Fokta";
    // The correlation id comes first in this type and the request id second, as the header list
    // below shows. The CallIds of the device interface has them the other way round.
    const authn::api::CallIds ids{"corr-1", "req-1"};
    const std::vector<std::pair<std::string, std::optional<std::string>>> idHeaders{
        ACCEPT, {"X-Correlation-ID", "corr-1"}, {"X-Request-ID", "req-1"}};
    // A copy, so that calls without a body keep the shorter list; only requests with a body are
    // checked for the JSON content type.
    auto withBody = idHeaders;
    withBody.push_back(JSON);
    const std::string base = "/realms/" + realmSegment + "/samlIdentityProviders";
    echo.check(
        "/authentication/v1.1",
        {
            {"validate only",
             [&] {
                 // The validateOnly argument travels in the query, while the three texts of the
                 // request go into the body in the order name, template, metadata.
                 authn::api::ManageSamlIdentityProvidersApi::createIdpConfig(api, realm, {"n", "okta", "bWV0YQ"}, true,
                                                                             ids);
             },
             {"POST", base, "validateOnly=true", withBody,
              R"({"name":"n","identityProviderTemplateId":"okta","metadataContent":"bWV0YQ"})"}},
            {"create without validateOnly has no query; absent ids send no header",
             [&] {
                 // Fields that are not set are sent as null in a create request. An update request
                 // behaves differently and leaves them out, as its case further down shows.
                 authn::api::ManageSamlIdentityProvidersApi::createIdpConfig(
                     api, realm, authn::model::SamlIdpConfigRequest{}, std::nullopt, {});
             },
             {"POST",
              base,
              "",
              {ACCEPT, JSON, NO_CORRELATION, NO_REQUEST_ID},
              R"({"name":null,"identityProviderTemplateId":null,"metadataContent":null})"}},
            {"create, query-map form",
             [&] {
                 // The map form takes the ids before the query values, while the form with single
                 // arguments takes them last.
                 authn::api::ManageSamlIdentityProvidersApi::createIdpConfig.withQuery(
                     api, realm, authn::model::SamlIdpConfigRequest{"n"}, ids,
                     std::map<std::string, std::optional<std::string>>{{"validateOnly", "true"}});
             },
             {"POST", base, "validateOnly=true", withBody,
              R"({"name":"n","identityProviderTemplateId":null,"metadataContent":null})"}},
            {"delete",
             [&] { authn::api::ManageSamlIdentityProvidersApi::deleteIdpConfig(api, realm, idp, ids); },
             {"DELETE", base + "/" + idpSegment, "", idHeaders, ""}},
            {"disable",
             [&] { authn::api::ManageSamlIdentityProvidersApi::disableIdpConfig(api, realm, idp, ids); },
             {"POST", base + "/" + idpSegment + "/disable", "", idHeaders, ""}},
            {"enable",
             [&] { authn::api::ManageSamlIdentityProvidersApi::enableIdpConfig(api, realm, idp, ids); },
             {"POST", base + "/" + idpSegment + "/enable", "", idHeaders, ""}},
            {"get",
             [&] { authn::api::ManageSamlIdentityProvidersApi::getIdpConfig(api, realm, idp, ids); },
             {"GET", base + "/" + idpSegment, "", idHeaders, ""}},
            {"list: enabled, pageToken and limit in that order",
             [&] { authn::api::ManageSamlIdentityProvidersApi::getIdpConfigs(api, realm, false, "p q", 10, ids); },
             {"GET", base, "enabled=false&pageToken=p%20q&limit=10", idHeaders, ""}},
            {"list with only a limit",
             [&] {
                 // The two absent arguments must vanish from the query completely, without leaving
                 // an empty "enabled=" or "pageToken=" behind.
                 authn::api::ManageSamlIdentityProvidersApi::getIdpConfigs(api, realm, std::nullopt, std::nullopt, 3,
                                                                           ids);
             },
             {"GET", base, "limit=3", idHeaders, ""}},
            {"list, builder: an absent value keeps its key and is not sent",
             [&] {
                 // The builder starts empty and takes only the values that are set on it, which
                 // spares the caller a nullopt for each value not wanted.
                 authn::api::ManageSamlIdentityProvidersApi::getIdpConfigs.withQuery(
                     api, realm, ids, Api::GetIdpConfigsQueryParams().enabled(std::nullopt).limit(7));
             },
             {"GET", base, "limit=7", idHeaders, ""}},
            {"update sends only what is set",
             [&] { authn::api::ManageSamlIdentityProvidersApi::updateIdpConfig(api, realm, idp, {{"new name"}}, ids); },
             {"PATCH", base + "/" + idpSegment, "", withBody, R"({"name":"new name"})"}},
            {"templates",
             [&] { authn::api::SamlIdentityProviderTemplatesApi::listOfIdpTemplates(templates, "tok", 2, ids); },
             {"GET", "/samlIdentityProvidersTemplates", "pageToken=tok&limit=2", idHeaders, ""}},
            {"templates, builder",
             [&] {
                 // The templates do not belong to a realm, so the call takes none and the path
                 // starts at the top of the interface.
                 authn::api::SamlIdentityProviderTemplatesApi::listOfIdpTemplates.withQuery(
                     templates, ids,
                     authn::api::SamlIdentityProviderTemplatesApi::ListOfIdpTemplatesQueryParams().limit(4));
             },
             {"GET", "/samlIdentityProvidersTemplates", "limit=4", idHeaders, ""}},
        });
    // Looks at the builder without sending anything. A key set to nullopt stays in the map, so the
    // size is 2 and not 1; leaving it out is done when the request is sent. Numbers are held as
    // text, 25 as "25".
    const auto params = Api::GetIdpConfigsQueryParams().enabled(std::nullopt).limit(25);
    EXPECT_EQ(params.size(), 2u);
    EXPECT_FALSE(params.at("enabled").has_value());
    EXPECT_EQ(params.at("limit"), "25");
}

// The calls of this interface take the ids in different places: after the path values in some,
// before the query values in others. Every call is made once with single arguments, and those with
// a query also with a map.
TEST(ManageDeviceAccountsApi, RequestLinesInEachArgumentOrder) {
    EchoPlatform echo;
    const apiclient::RestClient api(echo.client("/authentication/v1.1"));
    using Filter = dev::api::ManageDeviceAccountsApi::Filter;
    // The device name contains a slash, so without encoding "d-1" would become a segment of its
    // own.
    const std::string device = "zri:ostrel:authentication::r1:device/d-1";
    const std::string segment = "zri%3Aostrel%3Aauthentication%3A%3Ar1%3Adevice%2Fd-1";
    // Here the request id is the first value and the correlation id the second. Swapping them
    // still compiles, as both are texts, and only the header comparison would notice.
    const dev::api::CallIds ids{"req-1", "corr-1"};
    const std::vector<std::pair<std::string, std::optional<std::string>>> idHeaders{
        ACCEPT, {"X-Request-ID", "req-1"}, {"X-Correlation-ID", "corr-1"}};
    echo.check(
        "/authentication/v1.1",
        {
            {"delete one",
             [&] { dev::api::ManageDeviceAccountsApi::deleteDevice(api, device, ids); },
             {"DELETE", "/devices/" + segment, "", idHeaders, ""}},
            {"delete the devices of one identity",
             [&] { dev::api::ManageDeviceAccountsApi::deleteDevices(api, "zri:idp", "ext 1", ids); },
             {"DELETE", "/devices", "identityProvider=zri%3Aidp&externalId=ext%201", idHeaders, ""}},
            {"delete, query-map form",
             [&] {
                 // A map may hold just some of the keys: with only "externalId" given, no empty
                 // identityProvider is sent.
                 dev::api::ManageDeviceAccountsApi::deleteDevices.withQuery(
                     api, ids, std::map<std::string, std::string>{{"externalId", "e"}});
             },
             {"DELETE", "/devices", "externalId=e", idHeaders, ""}},
            {"get",
             [&] { dev::api::ManageDeviceAccountsApi::getDevice(api, device, ids); },
             {"GET", "/devices/" + segment, "", idHeaders, ""}},
            {"list with only a realm",
             [&] { dev::api::ManageDeviceAccountsApi::listDevices(api, ids, "zri:realm", Filter{}); },
             {"GET", "/devices", "realm=zri%3Arealm", idHeaders, ""}},
            {"list with every key, in the table's order",
             [&] {
                 // The filter's values are, in order, identity provider, external id, page token
                 // and limit. The realm is a separate argument and comes first in the query.
                 dev::api::ManageDeviceAccountsApi::listDevices(api, ids, "r", Filter{"i", "e", "t", 50});
             },
             {"GET", "/devices", "realm=r&identityProvider=i&externalId=e&pageToken=t&limit=50", idHeaders, ""}},
            {"list, query-map form",
             [&] {
                 // The query follows the order of the map, and std::map sorts its keys, so limit
                 // stands before realm here, unlike in the case above.
                 dev::api::ManageDeviceAccountsApi::listDevices.withQuery(
                     api, ids, std::map<std::string, std::string>{{"limit", "5"}, {"realm", "r"}});
             },
             {"GET", "/devices", "limit=5&realm=r", idHeaders, ""}},
            {"project devices",
             [&] {
                 // The project is part of the path and not of the query. Filter values given as
                 // nullopt are skipped, so the external id and the limit end up next to each
                 // other.
                 dev::api::ManageDeviceAccountsApi::listProjectDevices(api, "zri:p/1", ids,
                                                                       Filter{std::nullopt, "e", std::nullopt, 1});
             },
             {"GET", "/projects/zri%3Ap%2F1/devices", "externalId=e&limit=1", idHeaders, ""}},
            {"project devices, query-map form",
             [&] {
                 // The path value is still encoded by the call in this form; only the query values
                 // are taken as given.
                 dev::api::ManageDeviceAccountsApi::listProjectDevices.withQuery(
                     api, "p", ids, std::map<std::string, std::string>{{"pageToken", "x"}});
             },
             {"GET", "/projects/p/devices", "pageToken=x", idHeaders, ""}},
            {"update without a value sends {}",
             [&] { dev::api::ManageDeviceAccountsApi::updateDevice(api, device, dev::model::UpdateDevice{}, {}); },
             {"PATCH", "/devices/" + segment, "", {ACCEPT, JSON, NO_CORRELATION, NO_REQUEST_ID}, "{}"}},
            {"update false",
             [&] {
                 // A false is a value and has to be sent. It must not be confused with a value
                 // that is not set, which gives the empty object of the case above.
                 dev::api::ManageDeviceAccountsApi::updateDevice(api, device, dev::model::UpdateDevice{false}, ids);
             },
             {"PATCH", "/devices/" + segment, "", idHeaders, R"({"enabled":false})"}},
        });
}

// Shows which path values are encoded and how. A slash inside a value becomes %2F, which leaves
// its dots harmless to the path: "x/../../.." turns into "x%2F..%2F..%2F..". A value that is
// nothing but "." or ".." needs its dots encoded as well, as it would be a dot segment otherwise.
TEST(AuthorizationManagementApi, RequestLinesAndPathValuesThatCannotChangeThePath) {
    EchoPlatform echo;
    const apiclient::RestClient api(echo.client("/account/v1"));
    echo.check(
        "/account/v1",
        {
            {"the signed-in app with every permission",
             [&] { authz::AuthorizationManagementApi::introspectApplicationAuthorization(api, true); },
             {"GET", "/app/me/authorization", "includeAllPermissions=true", {ACCEPT}, ""}},
            {"no query without the argument",
             [&] { authz::AuthorizationManagementApi::introspectApplicationAuthorization(api, std::nullopt); },
             {"GET", "/app/me/authorization", "", {ACCEPT}, ""}},
            {"query-map form",
             [&] {
                 // The value is given as the text "false" and not as a bool, since the map form
                 // passes texts through.
                 authz::AuthorizationManagementApi::introspectApplicationAuthorization.withQuery(
                     api, std::map<std::string, std::string>{{"includeAllPermissions", "false"}});
             },
             {"GET", "/app/me/authorization", "includeAllPermissions=false", {ACCEPT}, ""}},
            {"another app",
             [&] { authz::AuthorizationManagementApi::getAppAuthorizationManagement(api, "client:1", false); },
             {"GET", "/app/client%3A1/authorization", "includeAllPermissions=false", {ACCEPT}, ""}},
            {"another app, query-map form",
             [&] {
                 // An empty map gives the same request as an absent argument, with no query.
                 authz::AuthorizationManagementApi::getAppAuthorizationManagement.withQuery(
                     api, "c", std::map<std::string, std::string>{});
             },
             {"GET", "/app/c/authorization", "", {ACCEPT}, ""}},
            // A "/" stays encoded and lone dot segments are encoded: the value stays one segment.
            {"a slash stays %2F",
             [&] { authz::AuthorizationManagementApi::getAppAuthorizationManagement(api, "x/../../..", std::nullopt); },
             {"GET", "/app/x%2F..%2F..%2F../authorization", "", {ACCEPT}, ""}},
            {"a lone ..",
             [&] { authz::AuthorizationManagementApi::getAppAuthorizationManagement(api, "..", std::nullopt); },
             {"GET", "/app/%2E%2E/authorization", "", {ACCEPT}, ""}},
            {"a lone .",
             [&] { authz::AuthorizationManagementApi::getAppAuthorizationManagement(api, ".", std::nullopt); },
             {"GET", "/app/%2E/authorization", "", {ACCEPT}, ""}},
        });
}

// Tries the same dot values in interfaces other than the one above, because each builds its own
// paths. The requests are not cleared in between and are compared together at the end, in the
// order of the calls.
TEST(AuthorizationManagementApi, DotSegmentsInEveryInterfaceNeverReachAnotherPath) {
    EchoPlatform echo;
    const apiclient::RestClient devices(echo.client("/authentication/v1.1"));
    const apiclient::RestClient domains(echo.client("/authentication/v1.1"));
    dev::api::ManageDeviceAccountsApi::getDevice(devices, "..", {});
    // Takes two path values at once: the lone ".." has its dots encoded, while "../../x" keeps
    // them, because its encoded slashes already make it an ordinary segment.
    authn::api::TrustedDomainManagementApi::addTrustedDomain(domains, "..", "../../x");
    dev::api::ManageDeviceAccountsApi::listProjectDevices(devices, ".", {},
                                                          dev::api::ManageDeviceAccountsApi::Filter{});
    const auto requests = echo.platform.requests();
    // The indexes below need all three requests, so the test stops here if one is missing.
    ASSERT_EQ(requests.size(), 3u);
    // With plain dots, "/authentication/v1.1/devices/.." would be shortened by the usual URL rules
    // to "/authentication/v1.1/", which is a different resource.
    EXPECT_EQ(requests[0].path, "/authentication/v1.1/devices/%2E%2E");
    EXPECT_EQ(requests[1].path, "/authentication/v1.1/apps/%2E%2E/trustedDomains/..%2F..%2Fx");
    EXPECT_EQ(requests[2].path, "/authentication/v1.1/projects/%2E/devices");
}

// Uses a platform with answers of its own, since the empty objects of EchoPlatform would not show
// whether fields are read. It covers a full answer, an answer to a DELETE and an error status.
TEST(IdentityApis, AnswersAreReadAndFailuresPropagate) {
    support::FakePlatform platform;
    // The key "x" is unknown to the model and must not make the reading fail. The keys "policies"
    // and "policyContracts" are left out on purpose for the checks below.
    platform.on(
        "GET", "/account/v1/app/me/authorization",
        support::Reply::json(
            R"({"app":{"clientId":"c","status":"active"},"permissions":[{"id":"PERM-1","effect":"Allow","customerId":"K"}],"plans":[{"id":"1","planId":"P"}],"x":1})"));
    platform.on("GET", "/authentication/v1.1/devices/d", support::Reply::json(R"({"error":"Not Found"})", 404));
    platform.on("DELETE", "/authentication/v1.1/apps/a/trustedDomains",
                support::Reply::json(R"({"items":[{"trustedDomain":"https://a","status":204}]})"));
    const apiclient::RestClient api(support::restClientOver(platform.url() + "/account/v1"));
    const auto answer = authz::AuthorizationManagementApi::introspectApplicationAuthorization(api, true);
    // The following lines dereference the answer, so the test must not go on without one.
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->permissions->at(0).customerId, "K");
    // Two lists that are missing from the JSON are read differently: policies stays without a
    // value, while policyContracts of a plan is there and empty.
    EXPECT_FALSE(answer->policies.has_value());
    EXPECT_TRUE(answer->plans->at(0).policyContracts->empty());

    const apiclient::RestClient domains(support::restClientOver(platform.url() + "/authentication/v1.1"));
    // The 204 is the status of the single item inside the body and not that of the reply, so the
    // body of a DELETE answer has to be parsed.
    EXPECT_EQ(authn::api::TrustedDomainManagementApi::deleteManyTrustedDomains(domains, "a", "https://a")
                  ->items->at(0)
                  .status,
              204);

    const apiclient::RestClient devices(support::restClientOver(platform.url() + "/authentication/v1.1"));
    // A try block and not EXPECT_THROW, because the status inside the exception is checked too.
    // FAIL() returns from the test if the call does not throw.
    try {
        dev::api::ManageDeviceAccountsApi::getDevice(devices, "d", {});
        FAIL() << "no failure";
    } catch (const apiclient::CliServiceException& e) {
        // The status of the reply reaches the caller unchanged, so that it can tell a missing
        // device from other failures.
        EXPECT_EQ(e.status(), 404);
    }
}

// Feeds a request and a response straight into the logger and searches the collected text. Nothing
// is sent, so the test can place values in headers and bodies as it likes.
TEST(IdentityApis, TheRequestLogMasksSecretFieldsOfBodies) {
    // Filled through the logger's callback, which holds it by reference, so it has to be declared
    // before the logger and live longer.
    std::vector<std::string> lines;
    qev::test::SleepRecordingClock clock;
    // The level has to include bodies: with less detail the secrets would be missing simply
    // because nothing was written.
    apiclient::HttpRequestLogger logger(
        apiclient::HttpRequestLogger::Level::FULL, [&](const std::string& line) { lines.push_back(line); }, clock);
    base::http::Request request;
    request.method = "POST";
    request.url = "https://account.test/apps/a/apiKeys";
    request.headers.add("Authorization", "Bearer tok-123");
    // Authorization for a proxy is a header of its own and has to be masked like the first one.
    request.headers.add("Proxy-Authorization", "Basic cHMosVb0gYNerw==");
    // Mixes two fields that must be masked with a name that must stay readable.
    request.body = R"({"name":"n","secret":"Y29udGVudHM","accessKeySecret":"AKS-1"})";
    logger.logRequest("ApiKeyManagementApi#create(String)", request, request.body);
    base::http::Response response;
    response.status = 200;
    // The answer is masked as well. The accessKeySecret has another value here than in the
    // request, so the search can tell which of the two directions let one through.
    response.body = R"({"apiKeyId":"plain-api-key","apiKey":"zri:k","accessKeySecret":"AKS-2","name":"n"})";
    logger.logResponse("ApiKeyManagementApi#create(String)", response, std::chrono::milliseconds(1), false);
    // The lines are joined because it does not matter in which of them a secret would appear.
    std::string all;
    for (const auto& line : lines) all += line;
    // Covers values from both headers, the request body and the response body, so a single
    // unmasked place is enough to fail.
    for (const std::string secret : {"tok-123", "cHMosVb0gYNerw==", "Y29udGVudHM", "AKS-1", "AKS-2", "plain-api-key"}) {
        EXPECT_EQ(all.find(secret), std::string::npos) << secret;
    }
    // Proves that bodies were written at all. Without this line an empty log would pass every
    // check above.
    EXPECT_NE(all.find(R"("name":"n")"), std::string::npos);
}

// Shows that realmOf keeps no answer from an earlier call, even within the same context. The fake
// service gives another answer each time, so a remembered one would be noticed.
TEST(ExecutionContextRealm, AsksTheAccountServiceAtEveryCall) {
    // No commands are registered, as the test needs only the context and the platform of the
    // harness.
    CommandHarness harness([](CommandRegistry&) {});
    harness.clock(std::make_shared<qev::test::SleepRecordingClock>());
    auto& platform = harness.platform();
    // Copied into the handler below, which has to put the platform's own address into its answer.
    const std::string base = platform.url();
    // Answers the lookup of the account service with an address on this same platform, so the
    // request for the realm arrives at the handler registered next.
    platform.on("GET", "/lookup/v1/platform/apis/account/v1", [base](const support::RecordedRequest&) {
        return support::Reply::json(R"([{"api":"account","version":"v1","baseURL":")" + base + R"(/account/v1"}])");
    });
    // Counts the requests and thereby picks the answer: "realm-1" and "realm-2" for the first two,
    // then a 403. The handler holds it by reference, so the test can read the final count.
    int calls = 0;
    platform.on("GET", "/account/v1/app/me", [&calls](const support::RecordedRequest& request) {
        ++calls;
        // Checked inside the handler, so it holds for each request the handler answers and not
        // just for the last one.
        EXPECT_EQ(request.header("Accept"), "application/json");
        EXPECT_TRUE(request.body.empty());
        if (calls >= 3) return support::Reply::json(R"({"error":"Forbidden"})", 403);
        return support::Reply::json(R"({"realm":"realm-)" + std::to_string(calls) + R"(","status":"Active"})");
    });
    auto context = harness.context();
    EXPECT_EQ(aaa::selfservice::realmOf(*context), "realm-1");
    EXPECT_EQ(aaa::selfservice::realmOf(*context), "realm-2");
    // The third request is refused, and the refusal must reach the caller; falling back to
    // "realm-2" would hide that the app lost its access.
    EXPECT_ANY_THROW(aaa::selfservice::realmOf(*context));
    // Exactly one request for each call: none was answered from memory, and the refused one was
    // not sent again.
    EXPECT_EQ(calls, 3);
    // Has to take the place of the counting handler for the same path, which would go on answering
    // 403. The reply now succeeds but has no realm.
    platform.on("GET", "/account/v1/app/me", support::Reply::json(R"({"status":"active"})"));
    try {
        aaa::selfservice::realmOf(*context);
        FAIL() << "no failure";
    } catch (const std::runtime_error& e) {
        // A successful answer without a realm is a failure too, and not an empty realm that later
        // calls would put into their paths.
        EXPECT_STREQ(e.what(), "The account service named no realm for the signed-in app");
    }
}

}  // namespace
