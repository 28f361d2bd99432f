#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/cli/aaa/authentication/api/QueryParams.h"
#include "platform/cli/aaa/authentication/model/SamlIdpRecords.h"
#include "platform/cli/apiclient/RestClient.h"
#include "platform/cli/apiclient/RestOperation.h"

namespace ostrel::platform::cli::aaa::authentication::api {

// The two identifiers every SAML call sends; an absent one leaves its header out.
struct CallIds {
    std::optional<std::string> xCorrelationID;
    std::optional<std::string> xRequestID;
};

// The SAML identity provider configurations of a realm (built with AuthenticationClientFactory). The realm and the
// provider are resource names, each sent as one path segment.
class ManageSamlIdentityProvidersApi {
public:
    template <class T>
    using Operation = apiclient::Operation<T>;
    using Headers = std::vector<std::pair<std::string, std::string>>;

    static inline const Headers READ{
        {"Accept", "application/json"}, {"X-Correlation-ID", "{xCorrelationID}"}, {"X-Request-ID", "{xRequestID}"}};
    static inline const Headers WRITE{{"Content-Type", "application/json"},
                                      {"Accept", "application/json"},
                                      {"X-Correlation-ID", "{xCorrelationID}"},
                                      {"X-Request-ID", "{xRequestID}"}};

    static inline const Operation<model::SamlIdpConfigValidateOnlyResponse> createIdpConfig{
        {"ManageSamlIdentityProvidersApi",
         "createIdpConfig",
         {"String", "SamlIdpConfigRequest", "Boolean", "String", "String"},
         "POST",
         "/realms/{realm}/samlIdentityProviders",
         WRITE}};
    static inline const Operation<model::SamlIdpConfigValidateOnlyResponse> createIdpConfigWithMap{
        {"ManageSamlIdentityProvidersApi",
         "createIdpConfig",
         {"String", "SamlIdpConfigRequest", "String", "String", "Map"},
         "POST",
         "/realms/{realm}/samlIdentityProviders",
         WRITE}};
    static inline const Operation<void> deleteIdpConfig{{"ManageSamlIdentityProvidersApi",
                                                         "deleteIdpConfig",
                                                         {"String", "String", "String", "String"},
                                                         "DELETE",
                                                         "/realms/{realm}/samlIdentityProviders/{samlIdentityProvider}",
                                                         READ}};
    static inline const Operation<void> disableIdpConfig{
        {"ManageSamlIdentityProvidersApi",
         "disableIdpConfig",
         {"String", "String", "String", "String"},
         "POST",
         "/realms/{realm}/samlIdentityProviders/{samlIdentityProvider}/disable",
         READ}};
    static inline const Operation<void> enableIdpConfig{
        {"ManageSamlIdentityProvidersApi",
         "enableIdpConfig",
         {"String", "String", "String", "String"},
         "POST",
         "/realms/{realm}/samlIdentityProviders/{samlIdentityProvider}/enable",
         READ}};
    static inline const Operation<model::SamlIdpConfigResponse> getIdpConfig{
        {"ManageSamlIdentityProvidersApi",
         "getIdpConfig",
         {"String", "String", "String", "String"},
         "GET",
         "/realms/{realm}/samlIdentityProviders/{samlIdentityProvider}",
         READ}};
    static inline const Operation<model::SamlIdpConfigResponseWithPageToken> getIdpConfigs{
        {"ManageSamlIdentityProvidersApi",
         "getIdpConfigs",
         {"String", "Boolean", "String", "Integer", "String", "String"},
         "GET",
         "/realms/{realm}/samlIdentityProviders",
         READ}};
    static inline const Operation<model::SamlIdpConfigResponseWithPageToken> getIdpConfigsWithMap{
        {"ManageSamlIdentityProvidersApi",
         "getIdpConfigs",
         {"String", "String", "String", "Map"},
         "GET",
         "/realms/{realm}/samlIdentityProviders",
         READ}};
    static inline const Operation<model::SamlIdpConfigResponse> updateIdpConfig{
        {"ManageSamlIdentityProvidersApi",
         "updateIdpConfig",
         {"String", "String", "SamlIdpUpdateRequest", "String", "String"},
         "PATCH",
         "/realms/{realm}/samlIdentityProviders/{samlIdentityProvider}",
         WRITE}};

    // The query map of getIdpConfigs; the paging utility adds "pageToken" itself.
    class GetIdpConfigsQueryParams : public QueryParams {
    public:
        GetIdpConfigsQueryParams& enabled(const std::optional<bool>& value) {
            store("enabled", value);
            return *this;
        }
        GetIdpConfigsQueryParams& limit(const std::optional<std::int32_t>& value) {
            store("limit", value);
            return *this;
        }
    };

    explicit ManageSamlIdentityProvidersApi(apiclient::RestClient client) : client_(std::move(client)) {}

    // With `validateOnly` true the service checks the request and its metadata and stores nothing.
    std::optional<model::SamlIdpConfigValidateOnlyResponse> create(const std::string& realm,
                                                                   const model::SamlIdpConfigRequest& body,
                                                                   const std::optional<bool>& validateOnly,
                                                                   const CallIds& ids) const;
    std::optional<model::SamlIdpConfigValidateOnlyResponse> create(
        const std::string& realm, const model::SamlIdpConfigRequest& body, const CallIds& ids,
        const std::map<std::string, std::optional<std::string>>& encodedQuery) const;
    void remove(const std::string& realm, const std::string& samlIdentityProvider, const CallIds& ids) const;
    void disable(const std::string& realm, const std::string& samlIdentityProvider, const CallIds& ids) const;
    void enable(const std::string& realm, const std::string& samlIdentityProvider, const CallIds& ids) const;
    std::optional<model::SamlIdpConfigResponse> get(const std::string& realm, const std::string& samlIdentityProvider,
                                                    const CallIds& ids) const;
    std::optional<model::SamlIdpConfigResponseWithPageToken> list(const std::string& realm,
                                                                  const std::optional<bool>& enabled,
                                                                  const std::optional<std::string>& pageToken,
                                                                  const std::optional<std::int32_t>& limit,
                                                                  const CallIds& ids) const;
    std::optional<model::SamlIdpConfigResponseWithPageToken> list(
        const std::string& realm, const CallIds& ids,
        const std::map<std::string, std::optional<std::string>>& encodedQuery) const;
    std::optional<model::SamlIdpConfigResponse> update(const std::string& realm,
                                                       const std::string& samlIdentityProvider,
                                                       const model::SamlIdpUpdateRequest& body,
                                                       const CallIds& ids) const;

private:
    apiclient::RestClient client_;
};

// The templates of the identity provider kinds that the service knows.
class SamlIdentityProviderTemplatesApi {
public:
    static inline const apiclient::Operation<model::IdpTemplateResponseWithPageToken> listOfIdpTemplates{
        {"SamlIdentityProviderTemplatesApi",
         "listOfIdpTemplates",
         {"String", "Integer", "String", "String"},
         "GET",
         "/samlIdentityProvidersTemplates",
         ManageSamlIdentityProvidersApi::READ}};
    static inline const apiclient::Operation<model::IdpTemplateResponseWithPageToken> listOfIdpTemplatesWithMap{
        {"SamlIdentityProviderTemplatesApi",
         "listOfIdpTemplates",
         {"String", "String", "Map"},
         "GET",
         "/samlIdentityProvidersTemplates",
         ManageSamlIdentityProvidersApi::READ}};

    class ListOfIdpTemplatesQueryParams : public QueryParams {
    public:
        ListOfIdpTemplatesQueryParams& limit(const std::optional<std::int32_t>& value) {
            store("limit", value);
            return *this;
        }
    };

    explicit SamlIdentityProviderTemplatesApi(apiclient::RestClient client) : client_(std::move(client)) {}

    std::optional<model::IdpTemplateResponseWithPageToken> list(const std::optional<std::string>& pageToken,
                                                                const std::optional<std::int32_t>& limit,
                                                                const CallIds& ids) const;
    std::optional<model::IdpTemplateResponseWithPageToken> list(
        const CallIds& ids, const std::map<std::string, std::optional<std::string>>& encodedQuery) const;

private:
    apiclient::RestClient client_;
};

}  // namespace ostrel::platform::cli::aaa::authentication::api
