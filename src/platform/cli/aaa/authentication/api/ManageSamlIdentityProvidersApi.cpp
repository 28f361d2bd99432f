#include "platform/cli/aaa/authentication/api/ManageSamlIdentityProvidersApi.h"

namespace ostrel::platform::cli::aaa::authentication::api {

using apiclient::argumentText;
using apiclient::RestArgs;

namespace {

RestArgs withIds(const CallIds& ids) {
    RestArgs args;
    args.header("xCorrelationID", ids.xCorrelationID).header("xRequestID", ids.xRequestID);
    return args;
}

RestArgs providerArgs(const std::string& realm, const std::string& samlIdentityProvider, const CallIds& ids) {
    RestArgs args = withIds(ids);
    args.path("realm", realm).path("samlIdentityProvider", samlIdentityProvider);
    return args;
}

}  // namespace

std::optional<model::SamlIdpConfigValidateOnlyResponse> ManageSamlIdentityProvidersApi::create(
    const std::string& realm, const model::SamlIdpConfigRequest& body, const std::optional<bool>& validateOnly,
    const CallIds& ids) const {
    RestArgs args = withIds(ids);
    args.path("realm", realm).json(body).query("validateOnly", argumentText(validateOnly));
    return client_.call(createIdpConfig, args);
}

std::optional<model::SamlIdpConfigValidateOnlyResponse> ManageSamlIdentityProvidersApi::create(
    const std::string& realm, const model::SamlIdpConfigRequest& body, const CallIds& ids,
    const std::map<std::string, std::optional<std::string>>& encodedQuery) const {
    RestArgs args = withIds(ids);
    args.path("realm", realm).json(body).encodedQueries(encodedQuery);
    return client_.call(createIdpConfigWithMap, args);
}

void ManageSamlIdentityProvidersApi::remove(const std::string& realm, const std::string& samlIdentityProvider,
                                            const CallIds& ids) const {
    client_.call(deleteIdpConfig, providerArgs(realm, samlIdentityProvider, ids));
}

void ManageSamlIdentityProvidersApi::disable(const std::string& realm, const std::string& samlIdentityProvider,
                                             const CallIds& ids) const {
    client_.call(disableIdpConfig, providerArgs(realm, samlIdentityProvider, ids));
}

void ManageSamlIdentityProvidersApi::enable(const std::string& realm, const std::string& samlIdentityProvider,
                                            const CallIds& ids) const {
    client_.call(enableIdpConfig, providerArgs(realm, samlIdentityProvider, ids));
}

std::optional<model::SamlIdpConfigResponse> ManageSamlIdentityProvidersApi::get(const std::string& realm,
                                                                                const std::string& samlIdentityProvider,
                                                                                const CallIds& ids) const {
    return client_.call(getIdpConfig, providerArgs(realm, samlIdentityProvider, ids));
}

std::optional<model::SamlIdpConfigResponseWithPageToken> ManageSamlIdentityProvidersApi::list(
    const std::string& realm, const std::optional<bool>& enabled, const std::optional<std::string>& pageToken,
    const std::optional<std::int32_t>& limit, const CallIds& ids) const {
    RestArgs args = withIds(ids);
    args.path("realm", realm)
        .query("enabled", argumentText(enabled))
        .query("pageToken", pageToken)
        .query("limit", argumentText(limit));
    return client_.call(getIdpConfigs, args);
}

std::optional<model::SamlIdpConfigResponseWithPageToken> ManageSamlIdentityProvidersApi::list(
    const std::string& realm, const CallIds& ids,
    const std::map<std::string, std::optional<std::string>>& encodedQuery) const {
    RestArgs args = withIds(ids);
    args.path("realm", realm).encodedQueries(encodedQuery);
    return client_.call(getIdpConfigsWithMap, args);
}

std::optional<model::SamlIdpConfigResponse> ManageSamlIdentityProvidersApi::update(
    const std::string& realm, const std::string& samlIdentityProvider, const model::SamlIdpUpdateRequest& body,
    const CallIds& ids) const {
    RestArgs args = providerArgs(realm, samlIdentityProvider, ids);
    args.json(body);
    return client_.call(updateIdpConfig, args);
}

std::optional<model::IdpTemplateResponseWithPageToken> SamlIdentityProviderTemplatesApi::list(
    const std::optional<std::string>& pageToken, const std::optional<std::int32_t>& limit, const CallIds& ids) const {
    RestArgs args = withIds(ids);
    args.query("pageToken", pageToken).query("limit", argumentText(limit));
    return client_.call(listOfIdpTemplates, args);
}

std::optional<model::IdpTemplateResponseWithPageToken> SamlIdentityProviderTemplatesApi::list(
    const CallIds& ids, const std::map<std::string, std::optional<std::string>>& encodedQuery) const {
    RestArgs args = withIds(ids);
    args.encodedQueries(encodedQuery);
    return client_.call(listOfIdpTemplatesWithMap, args);
}

}  // namespace ostrel::platform::cli::aaa::authentication::api
