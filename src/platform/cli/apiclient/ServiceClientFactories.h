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

class AppAuthorizationManagementClientFactory final : public LookedUpClientFactory {
public:
    static constexpr const Api& ACCOUNT_API = Api::ACCOUNT_V1;
    explicit AppAuthorizationManagementClientFactory(ExecutionContext& context)
        : LookedUpClientFactory(ACCOUNT_API, true) {
        construct(context);
    }
};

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

class AuthenticationClientFactory final : public LookedUpClientFactory {
public:
    static constexpr const Api& ACCOUNT_API = Api::AUTHENTICATION_V1_1;
    explicit AuthenticationClientFactory(ExecutionContext& context) : LookedUpClientFactory(ACCOUNT_API, true) {
        construct(context);
    }
};

class AuthorizationClientFactory final : public LookedUpClientFactory {
public:
    static constexpr const Api& ACCOUNT_API = Api::AUTHORIZATION_V1_1;
    explicit AuthorizationClientFactory(ExecutionContext& context) : LookedUpClientFactory(ACCOUNT_API, true) {
        construct(context);
    }
};

class DeviceManagementClientFactory final : public LookedUpClientFactory {
public:
    static constexpr const Api& ACCOUNT_API = Api::AUTHENTICATION_V1_1;
    explicit DeviceManagementClientFactory(ExecutionContext& context) : LookedUpClientFactory(ACCOUNT_API, true) {
        construct(context);
    }
};

class FlowClientFactory final : public LookedUpClientFactory {
public:
    static constexpr const Api& FLOW_API = Api::FLOW_V0;
    explicit FlowClientFactory(ExecutionContext& context) : LookedUpClientFactory(FLOW_API, true, FLOW_OPTIONS) {
        construct(context);
    }
};

class GroupManagementClientFactory final : public LookedUpClientFactory {
public:
    static constexpr const Api& ACCOUNT_API = Api::ACCOUNT_V1_1;
    explicit GroupManagementClientFactory(ExecutionContext& context) : LookedUpClientFactory(ACCOUNT_API, true) {
        construct(context);
    }
};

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

class MapProjectsClientFactory final : public LookedUpClientFactory {
public:
    static constexpr const Api& MAP_MAKING_V0_API = Api::FLOW_V0;
    explicit MapProjectsClientFactory(ExecutionContext& context) : LookedUpClientFactory(MAP_MAKING_V0_API, true) {
        construct(context);
    }
};

class MarketplaceClientFactory final : public LookedUpClientFactory {
public:
    static constexpr const Api& MARKETPLACE_API = Api::MARKETPLACE_V2;
    explicit MarketplaceClientFactory(ExecutionContext& context) : LookedUpClientFactory(MARKETPLACE_API, false) {
        construct(context);
    }
};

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

class TAVClientFactory final : public LookedUpClientFactory {
public:
    static constexpr const Api& TAV_API = Api::LOCATION_SERVICE_REGISTRY_V1;
    explicit TAVClientFactory(ExecutionContext& context) : LookedUpClientFactory(TAV_API, true, TAV_OPTIONS) {
        construct(context);
    }
};

class TAVInternalClientFactory final : public LookedUpClientFactory {
public:
    static constexpr const Api& TAV_API = Api::LOCATION_SERVICE_REGISTRY_V1;
    explicit TAVInternalClientFactory(ExecutionContext& context) : LookedUpClientFactory(TAV_API, true, TAV_OPTIONS) {
        construct(context);
    }
};

class PipelineClientFactory final : public LookedUpClientFactory {
public:
    static constexpr const Api& PIPELINE_API = Api::PIPELINE_V2;
    explicit PipelineClientFactory(ExecutionContext& context) : LookedUpClientFactory(PIPELINE_API, true) {
        construct(context);
    }
};

class PipelineV3ClientFactory final : public LookedUpClientFactory {
public:
    static constexpr const Api& PIPELINE_API = Api::PIPELINE_V3;
    explicit PipelineV3ClientFactory(ExecutionContext& context) : LookedUpClientFactory(PIPELINE_API, true) {
        construct(context);
    }
};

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

class ProjectsClientFactory final : public LookedUpClientFactory {
public:
    static constexpr const Api& ACCOUNT_API = Api::ACCOUNT_V1_1;
    explicit ProjectsClientFactory(ExecutionContext& context) : LookedUpClientFactory(ACCOUNT_API, true) {
        construct(context);
    }
};

class SelfServiceClientProvisioningFactory final : public LookedUpClientFactory {
public:
    static constexpr const Api& ACCOUNT_API = Api::ACCOUNT_V1;
    explicit SelfServiceClientProvisioningFactory(ExecutionContext& context)
        : LookedUpClientFactory(ACCOUNT_API, false) {
        construct(context);
    }
};

class ShareClientFactory final : public LookedUpClientFactory {
public:
    static constexpr const Api& ACCOUNT_API = Api::ACCOUNT_V1;
    explicit ShareClientFactory(ExecutionContext& context) : LookedUpClientFactory(ACCOUNT_API, false) {
        construct(context);
    }
};

}  // namespace ostrel::platform::cli::apiclient
