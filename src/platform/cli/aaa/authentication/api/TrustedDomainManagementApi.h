#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/cli/aaa/authentication/model/TrustedDomainRecords.h"
#include "platform/cli/apiclient/RestClient.h"
#include "platform/cli/apiclient/RestOperation.h"

namespace ostrel::platform::cli::aaa::authentication::api {

// The trusted domains of an app and the switch that turns them on (built with AuthenticationClientFactory). Path
// values travel as one segment each: a domain URI's ":" and "/" are percent-encoded.
class TrustedDomainManagementApi {
public:
    template <class T>
    using Operation = apiclient::Operation<T>;
    using Headers = std::vector<std::pair<std::string, std::string>>;

    static inline const Headers ACCEPT{{"Accept", "application/json"}};

    static inline const Operation<void> addManyTrustedDomains{
        {"TrustedDomainManagementApi",
         "addManyTrustedDomains",
         {"String", "TrustedDomainsRequest"},
         "POST",
         "/apps/{app}/trustedDomains",
         {{"Content-Type", "application/json"}, {"Accept", "application/json"}}}};
    static inline const Operation<void> addTrustedDomain{{"TrustedDomainManagementApi",
                                                          "addTrustedDomain",
                                                          {"String", "String"},
                                                          "PUT",
                                                          "/apps/{app}/trustedDomains/{trustedDomainUri}",
                                                          ACCEPT}};
    static inline const Operation<model::TrustedDomainPartialSuccessResponse> deleteManyTrustedDomains{
        {"TrustedDomainManagementApi",
         "deleteManyTrustedDomains",
         {"String", "String"},
         "DELETE",
         "/apps/{app}/trustedDomains",
         ACCEPT}};
    static inline const Operation<void> deleteTrustedDomain{{"TrustedDomainManagementApi",
                                                             "deleteTrustedDomain",
                                                             {"String", "String"},
                                                             "DELETE",
                                                             "/apps/{app}/trustedDomains/{trustedDomainUri}",
                                                             ACCEPT}};
    static inline const Operation<void> disableTrustedDomains{{"TrustedDomainManagementApi",
                                                               "disableTrustedDomains",
                                                               {"String"},
                                                               "DELETE",
                                                               "/apps/{app}/trustedDomainsEnabled",
                                                               ACCEPT}};
    static inline const Operation<void> enableTrustedDomains{{"TrustedDomainManagementApi",
                                                              "enableTrustedDomains",
                                                              {"String"},
                                                              "PUT",
                                                              "/apps/{app}/trustedDomainsEnabled",
                                                              ACCEPT}};
    static inline const Operation<void> getTrustedDomain{{"TrustedDomainManagementApi",
                                                          "getTrustedDomain",
                                                          {"String", "String"},
                                                          "GET",
                                                          "/apps/{app}/trustedDomains/{trustedDomainUri}",
                                                          ACCEPT}};
    static inline const Operation<model::GetEnableTrustedDomainsResponse> getTrustedDomainsEnabled{
        {"TrustedDomainManagementApi",
         "getTrustedDomainsEnabled",
         {"String"},
         "GET",
         "/apps/{app}/trustedDomainsEnabled",
         ACCEPT}};
    static inline const Operation<model::TrustedDomainPageWToken> listTrustedDomains{{"TrustedDomainManagementApi",
                                                                                      "listTrustedDomains",
                                                                                      {"String", "String", "Integer"},
                                                                                      "GET",
                                                                                      "/apps/{app}/trustedDomains",
                                                                                      ACCEPT}};
    static inline const Operation<model::TrustedDomainPageWToken> listTrustedDomainsWithMap{
        {"TrustedDomainManagementApi",
         "listTrustedDomains",
         {"String", "Map"},
         "GET",
         "/apps/{app}/trustedDomains",
         ACCEPT}};

    explicit TrustedDomainManagementApi(apiclient::RestClient client) : client_(std::move(client)) {}

    void addMany(const std::string& app, const model::TrustedDomainsRequest& body) const;
    void add(const std::string& app, const std::string& trustedDomainUri) const;
    // `list`: the domain URIs joined with ","; no record when the service answers without a body.
    std::optional<model::TrustedDomainPartialSuccessResponse> deleteMany(const std::string& app,
                                                                         const std::optional<std::string>& list) const;
    void remove(const std::string& app, const std::string& trustedDomainUri) const;
    void disable(const std::string& app) const;
    void enable(const std::string& app) const;
    // Succeeds when the service knows the domain for the app, fails otherwise.
    void get(const std::string& app, const std::string& trustedDomainUri) const;
    std::optional<model::GetEnableTrustedDomainsResponse> getEnabled(const std::string& app) const;
    std::optional<model::TrustedDomainPageWToken> list(const std::string& app,
                                                       const std::optional<std::string>& pageToken,
                                                       const std::optional<std::int32_t>& limit) const;
    // The query keys and values as given (already encoded).
    std::optional<model::TrustedDomainPageWToken> list(const std::string& app,
                                                       const std::map<std::string, std::string>& encodedQuery) const;

private:
    apiclient::RestClient client_;
};

}  // namespace ostrel::platform::cli::aaa::authentication::api
