#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/cli/apiclient/Api.h"
#include "platform/cli/apiclient/ClientFactoryBase.h"
#include "zri/ZRI.h"

// The client factories of the platform services that the commands reach outside the data client: one per service,
// each with the (API name, version) it looks up, whether its token is for the run's scope and its time-outs.
namespace ostrel::platform::cli::apiclient {

// A factory whose base URL is the platform-wide lookup of its API (LookupUtils), found before anything else.
class LookedUpClientFactory : public ClientFactoryBase {
public:
    std::string getEndpoint() const override { return endpoint_; }
    RequestOptions getClientBuilder() const override { return options_; }
    bool isScopeSupported() const override { return scoped_; }

protected:
    LookedUpClientFactory(const Api& api, bool scoped, RequestOptions options = {})
        : api_(api), scoped_(scoped), options_(options) {}
    void init(ExecutionContext& context) override;

    const Api& api() const { return api_; }
    std::string endpoint_;

private:
    const Api& api_;
    bool scoped_;
    RequestOptions options_;
};

// Connect and read time-outs of the services with long calls.
inline constexpr RequestOptions ARTIFACT_OPTIONS{std::chrono::milliseconds(10'000), std::chrono::milliseconds(180'000)};
inline constexpr RequestOptions FLOW_OPTIONS{std::chrono::milliseconds(60'000), std::chrono::milliseconds(900'000)};
inline constexpr RequestOptions TAV_OPTIONS{std::chrono::milliseconds(60'000), std::chrono::milliseconds(300'000)};
// The time-outs of the other services.
inline constexpr RequestOptions DEFAULT_OPTIONS{};

// The factory of a service that needs nothing but the lookup of `ServiceApi`. `Service` tells apart the factories of
// services on one API: a run keeps one client per factory type.
template <class Service, const Api& ServiceApi, bool Scoped, const RequestOptions& Options = DEFAULT_OPTIONS>
class LookedUpFactoryOf final : public LookedUpClientFactory {
public:
    explicit LookedUpFactoryOf(ExecutionContext& context) : LookedUpClientFactory(ServiceApi, Scoped, Options) {
        construct(context);
    }
};

using AppAuthorizationManagementClientFactory =
    LookedUpFactoryOf<struct AppAuthorizationManagementService, Api::ACCOUNT_V1, true>;

class ArtifactClientFactory final : public LookedUpClientFactory {
public:
    static constexpr const Api& ARTIFACT_API = Api::ARTIFACT_V1;
    explicit ArtifactClientFactory(ExecutionContext& context)
        : LookedUpClientFactory(ARTIFACT_API, true, ARTIFACT_OPTIONS) {
        construct(context);
    }
    // Every client sends `accessToken`; none is asked of the context.
    ArtifactClientFactory(ExecutionContext& context, const std::string& accessToken)
        : LookedUpClientFactory(ARTIFACT_API, true, ARTIFACT_OPTIONS) {
        constructWithToken(context, accessToken);
    }
};

using AuthenticationClientFactory = LookedUpFactoryOf<struct AuthenticationService, Api::AUTHENTICATION_V1_1, true>;

using AuthorizationClientFactory = LookedUpFactoryOf<struct AuthorizationService, Api::AUTHORIZATION_V1_1, true>;

using DeviceManagementClientFactory = LookedUpFactoryOf<struct DeviceManagementService, Api::AUTHENTICATION_V1_1, true>;

using FlowClientFactory = LookedUpFactoryOf<struct FlowService, Api::FLOW_V0, true, FLOW_OPTIONS>;

using GroupManagementClientFactory = LookedUpFactoryOf<struct GroupManagementService, Api::ACCOUNT_V1_1, true>;

// The base URL is given (the caller looks up INGEST_V1 for the catalog) and taken unchecked.
class IngestionClientFactory final : public ClientFactoryBase {
public:
    IngestionClientFactory(ExecutionContext& context, const std::string& baseUrl) : baseUrl_(baseUrl) {
        constructWithEndpoint(baseUrl, context);
    }
    std::string getEndpoint() const override { return baseUrl_; }
    bool isScopeSupported() const override { return true; }

private:
    std::string baseUrl_;
};

using MapProjectsClientFactory = LookedUpFactoryOf<struct MapProjectsService, Api::FLOW_V0, true>;

using MarketplaceClientFactory = LookedUpFactoryOf<struct MarketplaceService, Api::MARKETPLACE_V2, false>;

// The base URL is the lookup of notification v2 for the catalog.
class NotificationClientFactory final : public ClientFactoryBase {
public:
    NotificationClientFactory(ExecutionContext& context, const zri::ZRI& catalog) { construct(context, catalog); }
    std::string getEndpoint() const override { return endpoint_; }
    bool isScopeSupported() const override { return true; }

protected:
    void init(ExecutionContext& context, const zri::ZRI& catalog) override;

private:
    std::string endpoint_;
};

using TAVClientFactory = LookedUpFactoryOf<struct TavService, Api::LOCATION_SERVICE_REGISTRY_V1, true, TAV_OPTIONS>;

using TAVInternalClientFactory =
    LookedUpFactoryOf<struct TavInternalService, Api::LOCATION_SERVICE_REGISTRY_V1, true, TAV_OPTIONS>;

using PipelineClientFactory = LookedUpFactoryOf<struct PipelineService, Api::PIPELINE_V2, true>;

using PipelineV3ClientFactory = LookedUpFactoryOf<struct PipelineV3Service, Api::PIPELINE_V3, true>;

// The looked-up pipelines v2 base URL with the path segment "v2" joined on (one "/" between them).
class ProjectMigrationClientFactory final : public LookedUpClientFactory {
public:
    static constexpr const Api& PIPELINE_API = Api::PIPELINE_V2;
    explicit ProjectMigrationClientFactory(ExecutionContext& context) : LookedUpClientFactory(PIPELINE_API, true) {
        construct(context);
    }

protected:
    void init(ExecutionContext& context) override;
};

using ProjectsClientFactory = LookedUpFactoryOf<struct ProjectsService, Api::ACCOUNT_V1_1, true>;

using SelfServiceClientProvisioningFactory =
    LookedUpFactoryOf<struct SelfServiceClientProvisioningService, Api::ACCOUNT_V1, false>;

using ShareClientFactory = LookedUpFactoryOf<struct ShareService, Api::ACCOUNT_V1, false>;

}  // namespace ostrel::platform::cli::apiclient
