// API lookup for the command clients and the service client factories, against the fake platform's lookup service.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/apiclient/ApiLookupClientFactory.h"
#include "platform/cli/apiclient/LookupUtils.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/lookup/model/API.h"
#include "platform/cli/util/PortalUtils.h"
#include "support/CommandHarness.h"

namespace {

using namespace ostrel::platform::cli;
using namespace ostrel::platform::cli::apiclient;
using qev::test::CommandHarness;

// The lookup service answers GET /lookup/v1/platform/apis/{api}/{version} with `answer(api, version)`.
void serveLookupOf(support::FakePlatform& platform,
                   std::function<std::string(const std::string&, const std::string&)> answer) {
    platform.onPrefix("GET", "/lookup/v1/platform/apis/", [answer](const support::RecordedRequest& request) {
        const std::string rest = request.path.substr(std::string("/lookup/v1/platform/apis/").size());
        const auto slash = rest.find('/');
        return support::Reply::json(answer(rest.substr(0, slash), rest.substr(slash + 1)));
    });
}

std::string entry(const std::string& api, const std::string& version, const std::string& baseUrl) {
    return R"({"api":")" + api + R"(","version":")" + version + R"(","baseURL":")" + baseUrl + R"("})";
}

// Each API at <platform>/<api>/<version>.
void serveEveryApi(support::FakePlatform& platform) {
    const std::string url = platform.url();
    serveLookupOf(platform, [url](const std::string& api, const std::string& version) {
        return "[" + entry(api, version, url + "/" + api + "/" + version) + "]";
    });
}

// Answers what the service was sent as Authorization.
struct WhoApi : RestInterface {
    static inline const Declare declare{"WhoApi", {}};
    static inline const auto who = declare.get<boost::json::value>("who", "/who");
};

std::string authorizationSeenBy(const RestClient& client) {
    return std::string(WhoApi::who(client)->as_object().at("auth").as_string());
}

std::vector<std::optional<std::string>> requestedScopes(const support::FakePlatform& platform) {
    std::vector<std::optional<std::string>> scopes;
    for (const auto& request : platform.requests()) {
        if (request.method != "POST" || request.path != "/oauth2/token") continue;
        auto form = request.formFields();
        auto scope = form.find("scope");
        scopes.push_back(scope == form.end() ? std::nullopt : std::optional<std::string>(scope->second));
    }
    return scopes;
}

TEST(LookupUtils, FixedBaseUrlsByExactNameVersionAndPartition) {
    struct Case {
        std::string api, version, partition;
        std::optional<std::string> pathEnd;
    };
    for (const auto& c : std::vector<Case>{
             {"pipelines", "v3", "ostrel", "/pipeline-service/v3/"},
             {"pipelines", "v3", "ostrel-dev", "/pipeline-service/v3/"},
             {"interactive", "v1", "ostrel", "/interactive/v1"},
             {"interactive", "v1", "ostrel-dev", "/interactive/v1"},
             {"pipelines", "v3", "ostrel-cn", std::nullopt},
             {"interactive", "v1", "ostrel-cn-dev", std::nullopt},
             {"pipelines", "V3", "ostrel", std::nullopt},
             {"pipelines", "v2", "ostrel", std::nullopt},
         }) {
        const auto fixed = LookupUtils::fixedBaseUrl(c.api, c.version, c.partition);
        ASSERT_EQ(fixed.has_value(), c.pathEnd.has_value()) << c.api << " " << c.version << " " << c.partition;
        if (!fixed) continue;
        EXPECT_EQ(fixed->rfind("https://", 0), 0u);
        EXPECT_EQ(fixed->substr(fixed->size() - c.pathEnd->size()), *c.pathEnd);
    }
    EXPECT_NE(*LookupUtils::fixedBaseUrl("pipelines", "v3", "ostrel"),
              *LookupUtils::fixedBaseUrl("pipelines", "v3", "ostrel-dev"));
}

TEST(LookupUtils, PlatformWideLookupSignsInAndTakesTheFirstEntry) {
    CommandHarness harness([](CommandRegistry&) {});
    auto& platform = harness.platform();
    serveLookupOf(platform, [](const std::string& api, const std::string& version) -> std::string {
        if (api == "account")
            return "[" + entry(api, version, "https://a/1") + "," + entry(api, version, "https://a/2") + "]";
        return "[]";
    });
    auto context = harness.context();
    // The harness credentials are of the staging partition: pipelines v3 is fixed, yet the lookup client signed in.
    EXPECT_EQ(LookupUtils::lookup("pipelines", "v3", *context),
              *LookupUtils::fixedBaseUrl("pipelines", "v3", "ostrel-dev"));
    EXPECT_EQ(platform.count("GET", "/lookup/v1/platform/apis/pipelines/v3"), 0u);
    EXPECT_EQ(requestedScopes(platform).size(), 1u);

    EXPECT_EQ(LookupUtils::lookup("account", "v1.1", *context), "https://a/1");
    EXPECT_EQ(platform.count("GET", "/lookup/v1/platform/apis/account/v1.1"), 1u);
    try {
        LookupUtils::lookup("pipelines", "v2", *context);
        FAIL() << "found";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "No API pipelines v2 found");
    }
}

TEST(LookupUtils, ResourceLookupParsesTheNameAndSendsNoRegion) {
    CommandHarness harness([](CommandRegistry&) {});
    auto& platform = harness.platform();
    const std::string catalog = "zri:ostrel-dev:data:::my-catalog";
    platform.onPrefix("GET", "/lookup/v1/resources/", [](const support::RecordedRequest& request) {
        if (request.path.find("/ingest/") != std::string::npos) {
            return support::Reply::json("[" + entry("ingest", "v1", "https://ingest/1") + "]");
        }
        return support::Reply::json("[]");
    });
    auto context = harness.context();
    context->switchScope("project-7");
    EXPECT_EQ(LookupUtils::lookup("ingest", "v1", catalog, *context), "https://ingest/1");
    try {
        LookupUtils::lookup("notification", "v2", catalog, *context);
        FAIL() << "found";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "No API notification v2 found for the resource " + catalog);
    }
    for (const auto& request : platform.requests()) {
        if (request.path.rfind("/lookup/v1/resources/", 0) != 0) continue;
        EXPECT_EQ(request.query, "");
        EXPECT_NE(request.path.find("my-catalog/apis/"), std::string::npos) << request.path;
    }
    EXPECT_EQ(requestedScopes(platform), (std::vector<std::optional<std::string>>{"project-7"}));
    const auto before = platform.requests().size();
    EXPECT_THROW(LookupUtils::lookup("ingest", "v1", "not-a-name", *context), std::exception);
    EXPECT_EQ(platform.requests().size(), before);
}

TEST(LookupUtils, PathSegmentsAreJoinedWithOneSlash) {
    for (const auto& [base, joined] : std::vector<std::pair<std::string, std::string>>{
             {"https://h/pipeline/v2", "https://h/pipeline/v2/v2"},
             {"https://h/pipeline/v2/", "https://h/pipeline/v2/v2"},
             {"https://h", "https://h/v2"},
         }) {
        EXPECT_EQ(appendPathSegment(base, "v2"), joined);
        EXPECT_EQ(appendPathSegment(base, "/v2"), joined);
    }
}

TEST(ApiLookupClientFactory, TheLookupEndpointComesFromTheCredentials) {
    for (const auto& [configured, endpoint] : std::vector<std::pair<std::string, std::string>>{
             {"https://lookup.example/lookup/v1", "https://lookup.example/lookup/v1"},
             {"https://lookup.example/lookup/v1/", "https://lookup.example/lookup/v1"},
             {"http://127.0.0.1:8080", "http://127.0.0.1:8080/lookup/v1"},
         }) {
        EXPECT_EQ(ApiLookupClientFactory::lookupEndpoint(configured), endpoint);
    }
    CommandHarness harness([](CommandRegistry&) {});
    auto& platform = harness.platform();
    auto context = harness.context();
    ApiLookupClientFactory factory(*context);
    EXPECT_EQ(factory.getEndpoint(), platform.url() + "/lookup/v1");
}

template <class Factory>
struct FactoryCase {
    static void check(ExecutionContext& context, support::FakePlatform& platform, const std::string& path, bool scoped,
                      RequestOptions options) {
        platform.clearRecords();
        Factory factory(context);
        EXPECT_EQ(factory.getEndpoint(), platform.url() + path) << path;
        EXPECT_EQ(factory.isScopeSupported(), scoped) << path;
        EXPECT_EQ(factory.getClientBuilder().connectTimeout, options.connectTimeout) << path;
        EXPECT_EQ(factory.getClientBuilder().readTimeout, options.readTimeout) << path;
        // The lookup's own token has no scope; the factory's is for the run's scope when it supports scopes, else
        // the run's unscoped token is used again.
        std::vector<std::optional<std::string>> expected{std::nullopt};
        if (scoped) expected.emplace_back("run-scope");
        EXPECT_EQ(requestedScopes(platform), expected) << path;
    }
};

TEST(ServiceClientFactories, LookedUpPairScopeAndTimeOutsOfEachFactory) {
    CommandHarness harness([](CommandRegistry&) {});
    auto& platform = harness.platform();
    serveEveryApi(platform);
    auto context = harness.context();
    context->switchScope("run-scope");
    // Tokens are kept per scope for a run: a context per factory makes every sign-in visible.
    auto check = [&](auto tag, const std::string& path, bool scoped, RequestOptions options) {
        using Factory = typename decltype(tag)::type;
        auto own = harness.context();
        own->switchScope("run-scope");
        FactoryCase<Factory>::check(*own, platform, path, scoped, options);
    };
    const RequestOptions defaults{};
    check(std::type_identity<AppAuthorizationManagementClientFactory>{}, "/account/v1", true, defaults);
    check(std::type_identity<ArtifactClientFactory>{}, "/artifact/v1", true, ARTIFACT_OPTIONS);
    check(std::type_identity<AuthenticationClientFactory>{}, "/authentication/v1.1", true, defaults);
    check(std::type_identity<AuthorizationClientFactory>{}, "/authorization/v1.1", true, defaults);
    check(std::type_identity<DeviceManagementClientFactory>{}, "/authentication/v1.1", true, defaults);
    check(std::type_identity<FlowClientFactory>{}, "/flow/v0", true, FLOW_OPTIONS);
    check(std::type_identity<GroupManagementClientFactory>{}, "/account/v1.1", true, defaults);
    check(std::type_identity<MapProjectsClientFactory>{}, "/flow/v0", true, defaults);
    check(std::type_identity<MarketplaceClientFactory>{}, "/marketplace/v2", false, defaults);
    check(std::type_identity<TAVClientFactory>{}, "/location-service-registry/v1", true, TAV_OPTIONS);
    check(std::type_identity<TAVInternalClientFactory>{}, "/location-service-registry/v1", true, TAV_OPTIONS);
    check(std::type_identity<PipelineClientFactory>{}, "/pipelines/v2", true, defaults);
    check(std::type_identity<ProjectMigrationClientFactory>{}, "/pipelines/v2/v2", true, defaults);
    check(std::type_identity<ProjectsClientFactory>{}, "/account/v1.1", true, defaults);
    check(std::type_identity<SelfServiceClientProvisioningFactory>{}, "/account/v1", false, defaults);
    check(std::type_identity<ShareClientFactory>{}, "/account/v1", false, defaults);
    EXPECT_EQ(ARTIFACT_OPTIONS.readTimeout, std::chrono::milliseconds(180'000));
    EXPECT_EQ(FLOW_OPTIONS.connectTimeout, std::chrono::milliseconds(60'000));
    EXPECT_EQ(FLOW_OPTIONS.readTimeout, std::chrono::milliseconds(900'000));
    EXPECT_EQ(TAV_OPTIONS.readTimeout, std::chrono::milliseconds(300'000));
}

TEST(ServiceClientFactories, MigrationBaseUrlEndingInASlashGetsOneSlashBeforeV2) {
    CommandHarness harness([](CommandRegistry&) {});
    auto& platform = harness.platform();
    serveLookupOf(platform, [](const std::string& api, const std::string& version) {
        return "[" + entry(api, version, "https://pipelines.example/pipeline/v2/") + "]";
    });
    auto context = harness.context();
    ProjectMigrationClientFactory factory(*context);
    EXPECT_EQ(factory.getEndpoint(), "https://pipelines.example/pipeline/v2/v2");
}

TEST(ServiceClientFactories, GivenTokensBaseUrlsAndCatalogs) {
    CommandHarness harness([](CommandRegistry&) {});
    auto& platform = harness.platform();
    serveEveryApi(platform);
    platform.onPrefix("GET", "/lookup/v1/resources/", [](const support::RecordedRequest& request) {
        if (request.path.find("c1/apis/notification/v2") == std::string::npos) return support::Reply::json("[]");
        return support::Reply::json("[" + entry("notification", "v2", "https://notify/v2") + "]");
    });
    platform.onPrefix("GET", "/artifact/v1/", [](const support::RecordedRequest& request) {
        return support::Reply::json("{\"auth\":\"" + request.header("Authorization").value_or("") + "\"}");
    });
    {
        auto context = harness.context();
        context->switchScope("run-scope");
        ArtifactClientFactory factory(*context, "given-token");
        // The lookup client signed in without scope; the factory asked for no token of its own.
        EXPECT_EQ(requestedScopes(platform), (std::vector<std::optional<std::string>>{std::nullopt}));
        EXPECT_EQ(factory.getEndpoint(), platform.url() + "/artifact/v1");
        EXPECT_EQ(authorizationSeenBy(factory.build<WhoApi>()), "Bearer given-token");
        EXPECT_EQ(requestedScopes(platform).size(), 1u);
    }
    platform.clearRecords();
    {
        auto context = harness.context();
        IngestionClientFactory ingestion(*context, "https://ingest.example/v1");
        EXPECT_EQ(ingestion.getEndpoint(), "https://ingest.example/v1");
        EXPECT_EQ(platform.count("GET", "/lookup/v1/platform/apis"), 0u);
        NotificationClientFactory notification(*context, ostrel::zri::ZRI::fromString("zri:ostrel-dev:data:::c1"));
        EXPECT_EQ(notification.getEndpoint(), "https://notify/v2");
        try {
            NotificationClientFactory missing(*context, ostrel::zri::ZRI::fromString("zri:ostrel-dev:data:::c2"));
            FAIL() << "constructed";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "No API notification v2 found for the resource zri:ostrel-dev:data:::c2");
        }
    }
}

TEST(PortalUtils, OnePortalPerPlatformPartition) {
    for (const char* partition : {"ostrel", "ostrel-dev", "ostrel-cn", "ostrel-cn-dev"}) {
        const auto url = PortalUtils::getPortalUrl(partition);
        ASSERT_TRUE(url) << partition;
        EXPECT_EQ(url->rfind("https://", 0), 0u);
        EXPECT_EQ(url->back(), '/');
    }
    EXPECT_NE(PortalUtils::getPortalUrl("ostrel"), PortalUtils::getPortalUrl("ostrel-dev"));
    EXPECT_FALSE(PortalUtils::getPortalUrl("local"));
    EXPECT_FALSE(PortalUtils::getPortalUrl("other"));
}

}  // namespace
