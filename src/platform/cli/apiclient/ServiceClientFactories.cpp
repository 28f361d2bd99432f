#include "platform/cli/apiclient/ServiceClientFactories.h"

#include "platform/cli/aaa/project/management/ApiClient.h"
#include "platform/cli/apiclient/LookupUtils.h"

namespace ostrel::platform::cli::apiclient {

void LookedUpClientFactory::init(ExecutionContext& context) {
    endpoint_ = LookupUtils::lookup(std::string(api_.apiKey), std::string(api_.apiVersion), context);
}

void NotificationClientFactory::init(ExecutionContext& context, const zri::ZRI& catalog) {
    endpoint_ = LookupUtils::lookup(std::string(Api::NOTIFICATION_V2.apiKey),
                                    std::string(Api::NOTIFICATION_V2.apiVersion), catalog.toString(), context);
}

void ProjectMigrationClientFactory::init(ExecutionContext& context) {
    LookedUpClientFactory::init(context);
    endpoint_ = appendPathSegment(endpoint_, "v2");
}

namespace {

RestArgs grantArgs(const std::string& resourceZri, const std::string& entityId, const std::string& actionId) {
    RestArgs args;
    args.path("resourceZri", resourceZri).path("entityId", entityId).path("actionId", actionId);
    return args;
}

}  // namespace

using O = AuthorizationGrantsApi::Operations;

std::optional<AuthorizationGrantsApi::EntityGrant> AuthorizationGrantsApi::addGrant(const std::string& resourceZri,
                                                                                    const std::string& entityId,
                                                                                    const std::string& actionId,
                                                                                    const Text& entityType) const {
    return client_.call(O::addGrant, grantArgs(resourceZri, entityId, actionId).query("entityType", entityType));
}

std::optional<AuthorizationGrantsApi::EntityGrant> AuthorizationGrantsApi::addGrant(const std::string& resourceZri,
                                                                                    const std::string& entityId,
                                                                                    const std::string& actionId,
                                                                                    const QueryMap& query) const {
    return client_.call(O::addGrantWithMap, grantArgs(resourceZri, entityId, actionId).encodedQueries(query));
}

std::optional<AuthorizationGrantsApi::EntityGrant> AuthorizationGrantsApi::getGrant(const std::string& resourceZri,
                                                                                    const std::string& entityId,
                                                                                    const std::string& actionId,
                                                                                    const Text& entityType) const {
    return client_.call(O::getGrant, grantArgs(resourceZri, entityId, actionId).query("entityType", entityType));
}

std::optional<AuthorizationGrantsApi::EntityGrant> AuthorizationGrantsApi::getGrant(const std::string& resourceZri,
                                                                                    const std::string& entityId,
                                                                                    const std::string& actionId,
                                                                                    const QueryMap& query) const {
    return client_.call(O::getGrantWithMap, grantArgs(resourceZri, entityId, actionId).encodedQueries(query));
}

std::optional<AuthorizationGrantsApi::EntityGrant> AuthorizationGrantsApi::getGrants(const std::string& resourceZri,
                                                                                     const std::string& entityId,
                                                                                     const Text& entityType) const {
    return client_.call(
        O::getGrants,
        RestArgs().path("resourceZri", resourceZri).path("entityId", entityId).query("entityType", entityType));
}

std::optional<AuthorizationGrantsApi::EntityGrant> AuthorizationGrantsApi::getGrants(const std::string& resourceZri,
                                                                                     const std::string& entityId,
                                                                                     const QueryMap& query) const {
    return client_.call(O::getGrantsWithMap,
                        RestArgs().path("resourceZri", resourceZri).path("entityId", entityId).encodedQueries(query));
}

std::optional<AuthorizationGrantsApi::EntityGrants> AuthorizationGrantsApi::listGrants(
    const std::string& resourceZri, const Text& entityType, const Text& pageToken,
    const std::optional<std::int32_t>& count) const {
    return client_.call(O::listGrants, RestArgs()
                                           .path("resourceZri", resourceZri)
                                           .query("entityType", entityType)
                                           .query("pageToken", pageToken)
                                           .query("count", aaa::project::management::queryText(count)));
}

std::optional<AuthorizationGrantsApi::EntityGrants> AuthorizationGrantsApi::listGrants(const std::string& resourceZri,
                                                                                       const QueryMap& query) const {
    return client_.call(O::listGrantsWithMap, RestArgs().path("resourceZri", resourceZri).encodedQueries(query));
}

void AuthorizationGrantsApi::removeGrant(const std::string& resourceZri, const std::string& entityId,
                                         const std::string& actionId, const Text& entityType) const {
    client_.call(O::removeGrant, grantArgs(resourceZri, entityId, actionId).query("entityType", entityType));
}

void AuthorizationGrantsApi::removeGrant(const std::string& resourceZri, const std::string& entityId,
                                         const std::string& actionId, const QueryMap& query) const {
    client_.call(O::removeGrantWithMap, grantArgs(resourceZri, entityId, actionId).encodedQueries(query));
}

}  // namespace ostrel::platform::cli::apiclient
