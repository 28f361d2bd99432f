#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/cli/aaa/group/management/model/GrantRecords.h"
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

// The grants on a resource (built with GroupManagementClientFactory): the request lines of the group-management
// GrantsApi, with a listing that answers EntityGrants. Path values are one percent-encoded segment each ("/" stays
// "%2F"); the query-map forms take keys and values already encoded.
class AuthorizationGrantsApi {
public:
    using Text = std::optional<std::string>;
    using QueryMap = std::map<std::string, std::string>;
    using EntityGrant = aaa::group::management::model::EntityGrant;
    using EntityGrants = aaa::group::management::model::EntityGrants;

    struct Operations {
        static constexpr const char* ACTION_PATH =
            "/grants/resources/{resourceZri}/entities/{entityId}/actions/{actionId}";
        static constexpr const char* ENTITY_PATH = "/grants/resources/{resourceZri}/entities/{entityId}";
        static constexpr const char* LIST_PATH = "/grants/resources/{resourceZri}/entities";
        static inline const std::vector<std::pair<std::string, std::string>> ACCEPT = {{"Accept", "application/json"}};
        static inline const Operation<EntityGrant> addGrant{{"AuthorizationGrantsApi",
                                                             "addGrant",
                                                             {"String", "String", "String", "String"},
                                                             "POST",
                                                             ACTION_PATH,
                                                             ACCEPT}};
        static inline const Operation<EntityGrant> addGrantWithMap{
            {"AuthorizationGrantsApi", "addGrant", {"String", "String", "String", "Map"}, "POST", ACTION_PATH, ACCEPT}};
        static inline const Operation<EntityGrant> getGrant{{"AuthorizationGrantsApi",
                                                             "getGrant",
                                                             {"String", "String", "String", "String"},
                                                             "GET",
                                                             ACTION_PATH,
                                                             ACCEPT}};
        static inline const Operation<EntityGrant> getGrantWithMap{
            {"AuthorizationGrantsApi", "getGrant", {"String", "String", "String", "Map"}, "GET", ACTION_PATH, ACCEPT}};
        static inline const Operation<EntityGrant> getGrants{
            {"AuthorizationGrantsApi", "getGrants", {"String", "String", "String"}, "GET", ENTITY_PATH, ACCEPT}};
        static inline const Operation<EntityGrant> getGrantsWithMap{
            {"AuthorizationGrantsApi", "getGrants", {"String", "String", "Map"}, "GET", ENTITY_PATH, ACCEPT}};
        static inline const Operation<EntityGrants> listGrants{{"AuthorizationGrantsApi",
                                                                "listGrants",
                                                                {"String", "String", "String", "Integer"},
                                                                "GET",
                                                                LIST_PATH,
                                                                ACCEPT}};
        static inline const Operation<EntityGrants> listGrantsWithMap{
            {"AuthorizationGrantsApi", "listGrants", {"String", "Map"}, "GET", LIST_PATH, ACCEPT}};
        static inline const Operation<void> removeGrant{{"AuthorizationGrantsApi",
                                                         "removeGrant",
                                                         {"String", "String", "String", "String"},
                                                         "DELETE",
                                                         ACTION_PATH,
                                                         ACCEPT}};
        static inline const Operation<void> removeGrantWithMap{{"AuthorizationGrantsApi",
                                                                "removeGrant",
                                                                {"String", "String", "String", "Map"},
                                                                "DELETE",
                                                                ACTION_PATH,
                                                                ACCEPT}};
    };

    explicit AuthorizationGrantsApi(RestClient client) : client_(std::move(client)) {}

    std::optional<EntityGrant> addGrant(const std::string& resourceZri, const std::string& entityId,
                                        const std::string& actionId, const Text& entityType) const;
    std::optional<EntityGrant> addGrant(const std::string& resourceZri, const std::string& entityId,
                                        const std::string& actionId, const QueryMap& query) const;
    std::optional<EntityGrant> getGrant(const std::string& resourceZri, const std::string& entityId,
                                        const std::string& actionId, const Text& entityType) const;
    std::optional<EntityGrant> getGrant(const std::string& resourceZri, const std::string& entityId,
                                        const std::string& actionId, const QueryMap& query) const;
    std::optional<EntityGrant> getGrants(const std::string& resourceZri, const std::string& entityId,
                                         const Text& entityType) const;
    std::optional<EntityGrant> getGrants(const std::string& resourceZri, const std::string& entityId,
                                         const QueryMap& query) const;
    // The query in the order entityType, pageToken, count.
    std::optional<EntityGrants> listGrants(const std::string& resourceZri, const Text& entityType,
                                           const Text& pageToken, const std::optional<std::int32_t>& count) const;
    std::optional<EntityGrants> listGrants(const std::string& resourceZri, const QueryMap& query) const;
    void removeGrant(const std::string& resourceZri, const std::string& entityId, const std::string& actionId,
                     const Text& entityType) const;
    void removeGrant(const std::string& resourceZri, const std::string& entityId, const std::string& actionId,
                     const QueryMap& query) const;

private:
    RestClient client_;
};

}  // namespace ostrel::platform::cli::apiclient
