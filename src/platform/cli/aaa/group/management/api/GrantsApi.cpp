#include "platform/cli/aaa/group/management/api/GrantsApi.h"

#include "platform/cli/aaa/project/management/ApiClient.h"

namespace ostrel::platform::cli::aaa::group::management::api {

using aaa::project::management::queryText;
using apiclient::RestArgs;

namespace {

RestArgs grantPath(const std::string& resourceZri, const std::string& entityId, const std::string& actionId) {
    RestArgs args;
    args.path("resourceZri", resourceZri).path("entityId", entityId).path("actionId", actionId);
    return args;
}

}  // namespace

std::optional<model::EntityGrant> GrantsApi::addGrant(const std::string& resourceZri, const std::string& entityId,
                                                      const std::string& actionId, const Text& entityType) const {
    return client_.call(Operations::addGrant,
                        grantPath(resourceZri, entityId, actionId).query("entityType", entityType));
}

std::optional<model::EntityGrant> GrantsApi::addGrant(const std::string& resourceZri, const std::string& entityId,
                                                      const std::string& actionId, const QueryMap& query) const {
    return client_.call(Operations::addGrantWithMap, grantPath(resourceZri, entityId, actionId).encodedQueries(query));
}

std::optional<model::EntityGrant> GrantsApi::getGrant(const std::string& resourceZri, const std::string& entityId,
                                                      const std::string& actionId, const Text& entityType) const {
    return client_.call(Operations::getGrant,
                        grantPath(resourceZri, entityId, actionId).query("entityType", entityType));
}

std::optional<model::EntityGrant> GrantsApi::getGrant(const std::string& resourceZri, const std::string& entityId,
                                                      const std::string& actionId, const QueryMap& query) const {
    return client_.call(Operations::getGrantWithMap, grantPath(resourceZri, entityId, actionId).encodedQueries(query));
}

void GrantsApi::removeGrant(const std::string& resourceZri, const std::string& entityId, const std::string& actionId,
                            const Text& entityType) const {
    client_.call(Operations::removeGrant, grantPath(resourceZri, entityId, actionId).query("entityType", entityType));
}

void GrantsApi::removeGrant(const std::string& resourceZri, const std::string& entityId, const std::string& actionId,
                            const QueryMap& query) const {
    client_.call(Operations::removeGrantWithMap, grantPath(resourceZri, entityId, actionId).encodedQueries(query));
}

std::optional<model::EntityGrant> GrantsApi::getGrants(const std::string& resourceZri, const std::string& entityId,
                                                       const Text& entityType) const {
    return client_.call(
        Operations::getGrants,
        RestArgs().path("resourceZri", resourceZri).path("entityId", entityId).query("entityType", entityType));
}

std::optional<model::EntityGrant> GrantsApi::getGrants(const std::string& resourceZri, const std::string& entityId,
                                                       const QueryMap& query) const {
    return client_.call(Operations::getGrantsWithMap,
                        RestArgs().path("resourceZri", resourceZri).path("entityId", entityId).encodedQueries(query));
}

std::optional<model::EntityGrantsList> GrantsApi::listGrants(const std::string& resourceZri, const Text& entityType,
                                                             const std::optional<bool>& includeCrossRealmGrants,
                                                             const Text& pageToken,
                                                             const std::optional<std::int32_t>& count) const {
    return client_.call(Operations::listGrants,
                        RestArgs()
                            .path("resourceZri", resourceZri)
                            .query("entityType", entityType)
                            .query("includeCrossRealmGrants", queryText(includeCrossRealmGrants))
                            .query("pageToken", pageToken)
                            .query("count", queryText(count)));
}

std::optional<model::EntityGrantsList> GrantsApi::listGrants(const std::string& resourceZri,
                                                             const QueryMap& query) const {
    return client_.call(Operations::listGrantsWithMap,
                        RestArgs().path("resourceZri", resourceZri).encodedQueries(query));
}

}  // namespace ostrel::platform::cli::aaa::group::management::api
